#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the program, the database tool,
# the reference server and the demo database; ./test.sh builds the rest), starts
# the reference maker's server on 127.0.0.1 with the demo database, then the
# program; the server stops when the program ends.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --run
scripts/build.sh -DQUIZMARO_BUILD_TESTS=OFF -DQUIZMARO_BUILD_BENCH=OFF quizmaro quizmaro-db quizmaro-server demo_database

PORT="${QUIZMARO_PORT:-8046}"
DATA="${QUIZMARO_SERVER_DATA:-$PWD/build/server-data}"
mkdir -p "$DATA/published" "$DATA/reklamy"
# The recovery download serves the demo database; the demo advertisements' pictures
# are served from reklamy/.
cp -f build/baza.db "$DATA/baza_demo.db"
cp -f build/reklamy/*.jpg "$DATA/reklamy/"

# The server's messages go to the terminal and to a log, where the line that
# tells its address shows that it listens.
LOG="$DATA/server.log"
: > "$LOG"
build/quizmaro-server --port "$PORT" --data "$DATA" 2> >(tee -a "$LOG" >&2) &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true' EXIT

# Wait until the server says it listens (at most about 5 s). A server that ends
# instead (its port is taken) must not leave the program talking to whatever
# listens there.
ready=false
for _ in $(seq 1 50); do
  if grep -q 'adres http://' "$LOG"; then ready=true; break; fi
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ "$ready" != true ]; then
  echo "run.sh: the reference server did not start on port $PORT (see its message above)." >&2
  echo "run.sh: stop what listens there, or choose another port: QUIZMARO_PORT=8047 ./run.sh" >&2
  exit 1
fi

export QUIZMARO_SERVER="http://127.0.0.1:$PORT"
export QUIZMARO_WEBSITE="http://127.0.0.1:$PORT"
set +e
build/quizmaro "$@"
status=$?
set -e
exit $status
