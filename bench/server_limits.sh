#!/usr/bin/env bash
# The reference server against hostile clients, in figures (not a CTest test):
#   - its peak memory (VmHWM) after a GET with a 1 GB body and a POST with 300 MB,
#     and how much of each body it took;
#   - how long a normal request waits while ten clients send their request a byte
#     every 3 s.
# Usage: bench/server_limits.sh [SERVER_BINARY]   (default build/quizmaro-server)
# Needs about 1.5 GB of memory for a server that takes the bodies.
set -euo pipefail
cd "$(dirname "$0")/.."
SERVER="${1:-build/quizmaro-server}"
DATA="$(mktemp -d)"
SLOW=()
cleanup() {
  kill "${SLOW[@]}" "$PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$DATA"
}
trap cleanup EXIT
# A write to a connection the server has closed fails instead of ending the script.
trap '' PIPE

"$SERVER" --port 0 --data "$DATA" 2>"$DATA/log" &
PID=$!
PORT=""
for _ in $(seq 1 50); do
  PORT="$(grep -o '127\.0\.0\.1:[0-9]*' "$DATA/log" | head -n1 | cut -d: -f2 || true)"
  [ -n "$PORT" ] && break
  sleep 0.1
done
[ -n "$PORT" ] || { echo "the server did not start" >&2; cat "$DATA/log" >&2; exit 1; }

peak() { grep VmHWM "/proc/$PID/status" | awk '{print $2 " kB"}'; }

# Sends a request head and then BYTES bytes of body; prints how many went out
# before the server closed the connection.
send_body() {
  local head="$1" bytes="$2"
  exec 3<>"/dev/tcp/127.0.0.1/$PORT"
  printf '%b' "$head" >&3
  local sent
  sent="$( (head -c "$bytes" /dev/zero 2>/dev/null | tr '\0' a 2>/dev/null | dd bs=64k iflag=fullblock 2>&1 >&3 || true) \
    | awk '/bytes/ {print $1}')"
  exec 3<&- 3>&- || true
  echo "${sent:-0}"
}

# Seconds a plain GET takes, answer included.
normal_request() {
  local start end
  start=$(date +%s%N)
  exec 4<>"/dev/tcp/127.0.0.1/$PORT"
  printf 'GET /script_update.php?s=x&sv=2046&dv=7 HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n' >&4
  cat <&4 >/dev/null
  exec 4<&- 4>&-
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }'
}

echo "server: $SERVER (pid $PID, port $PORT)"
echo "peak memory at start: $(peak)"
# The smaller body first: the peak only grows.
taken=$(send_body 'POST /script_bug.php HTTP/1.1\r\nHost: bench\r\nContent-Length: 314572800\r\n\r\n' 314572800)
echo "POST with 300 MB: $taken bytes taken, peak memory $(peak)"
taken=$(send_body 'GET /script_update.php HTTP/1.1\r\nHost: bench\r\nContent-Length: 1073741824\r\n\r\n' 1073741824)
echo "GET with a 1 GB body: $taken bytes taken, peak memory $(peak)"

# Ten clients, each sending its request line a byte every 3 s.
for _ in $(seq 1 10); do
  (
    exec 5<>"/dev/tcp/127.0.0.1/$PORT"
    for c in G E T ' ' / x ' ' H T T P; do printf '%s' "$c" >&5 2>/dev/null || exit 0; sleep 3; done
  ) &
  SLOW+=($!)
done
sleep 1
echo "a normal request behind ten slow clients: $(normal_request) s"
