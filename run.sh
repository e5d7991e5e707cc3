#!/usr/bin/env bash
# Installs what is missing, builds, starts the reference maker's server on
# 127.0.0.1 with the demo database, then the program; the server stops when the
# program ends.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh

PORT="${QUIZMARO_PORT:-8046}"
DATA="${QUIZMARO_SERVER_DATA:-$PWD/build/server-data}"
mkdir -p "$DATA/published" "$DATA/reklamy"
# The recovery download serves the demo database; the demo advertisements' pictures
# are served from reklamy/.
cp -f build/baza.db "$DATA/baza_demo.db"
cp -f build/reklamy/*.jpg "$DATA/reklamy/"

build/quizmaro-server --port "$PORT" --data "$DATA" &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true' EXIT

# Wait until the server answers (at most about 5 s).
for _ in $(seq 1 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then break; fi
  sleep 0.1
done

export QUIZMARO_SERVER="http://127.0.0.1:$PORT"
export QUIZMARO_WEBSITE="http://127.0.0.1:$PORT"
set +e
build/quizmaro "$@"
status=$?
set -e
exit $status
