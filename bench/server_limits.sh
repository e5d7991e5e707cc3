#!/usr/bin/env bash
# The reference server against hostile clients, in figures (not a CTest test). Each
# part starts a server of its own on a fresh data folder, so each peak memory
# (VmHWM) belongs to that part alone:
#   1. a GET with a 1 GB body and a POST with 300 MB: how much of each body the
#      server took, and its peak memory;
#   2. a normal request while ten clients send their request a byte every 3 s;
#   3. a Range header with 1,000 ranges (3 KB) for a 462 KB picture: the size of the
#      reply and the peak memory;
#   4. a 60 MB published database: the first status report after it was published
#      (the server reads its db_ver and makes the program's install check, which
#      reads the whole file), a second one (the verdict is kept), then four parallel
#      downloads of it at 20 MB/s each: peak memory;
#   5. 500 connections, 250 that sent half a request line and went quiet and 250
#      that trickle their request a byte every 2 s: how long a normal request
#      waits, and the server's memory with all of them open. Goal: under 1 s and
#      under 100 MB.
# Usage: bench/server_limits.sh [SERVER_BINARY]   (default build/quizmaro-server)
# Needs about 1.5 GB of memory for a server that takes the bodies, curl and perl.
set -euo pipefail
cd "$(dirname "$0")/.."
SERVER="${1:-build/quizmaro-server}"
ROOT="$(mktemp -d)"
PID=""
BACKGROUND=()
stop_server() {
  if [ ${#BACKGROUND[@]} -gt 0 ]; then kill "${BACKGROUND[@]}" 2>/dev/null || true; fi
  BACKGROUND=()
  if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; wait "$PID" 2>/dev/null || true; fi
  PID=""
}
cleanup() {
  stop_server
  wait 2>/dev/null || true
  rm -rf "$ROOT"
}
trap cleanup EXIT
# A write to a connection the server has closed fails instead of ending the script.
trap '' PIPE

# start_server NAME: a server on a free port with the data folder $ROOT/NAME (made
# ready by the caller beforehand, or empty); sets PID, PORT and DATA.
start_server() {
  DATA="$ROOT/$1"
  mkdir -p "$DATA"
  "$SERVER" --port 0 --data "$DATA" 2>"$ROOT/$1.log" &
  PID=$!
  PORT=""
  for _ in $(seq 1 50); do
    PORT="$(grep -o '127\.0\.0\.1:[0-9]*' "$ROOT/$1.log" | head -n1 | cut -d: -f2 || true)"
    [ -n "$PORT" ] && break
    sleep 0.1
  done
  [ -n "$PORT" ] || { echo "the server did not start" >&2; cat "$ROOT/$1.log" >&2; exit 1; }
}

peak() { awk '/VmHWM/ {printf "%.0f MB", $2 / 1024}' "/proc/$PID/status"; }
resident() { awk '/VmRSS/ {printf "%.0f MB", $2 / 1024}' "/proc/$PID/status"; }
threads() { awk '/Threads/ {print $2}' "/proc/$PID/status"; }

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

# Seconds a plain GET takes, answer included (at most 60 s), and its status.
normal_request() {
  curl -s -o /dev/null --max-time 60 -w '%{time_total} s (status %{http_code})' \
    "http://127.0.0.1:$PORT/script_update.php?s=x&sv=2046&dv=7" || true
}

# The scrambled database file format: the plain bytes plus 0x0C and 0xFB
# alternately. Units of even length scramble the same wherever they stand.
scramble() { perl -0777 -pe 'my $i = 0; s/(.)/chr((ord($1) + ($i++ % 2 ? 0xFB : 0x0C)) % 256)/gse'; }

echo "server: $SERVER"

echo "== 1. request bodies"
start_server bodies
# The smaller body first: the peak only grows.
taken=$(send_body 'POST /script_bug.php HTTP/1.1\r\nHost: bench\r\nContent-Length: 314572800\r\n\r\n' 314572800)
echo "POST with 300 MB: $taken bytes taken, peak memory $(peak)"
taken=$(send_body 'GET /script_update.php HTTP/1.1\r\nHost: bench\r\nContent-Length: 1073741824\r\n\r\n' 1073741824)
echo "GET with a 1 GB body: $taken bytes taken, peak memory $(peak)"
stop_server

echo "== 2. ten slow clients"
start_server slow
for _ in $(seq 1 10); do
  (
    exec 5<>"/dev/tcp/127.0.0.1/$PORT"
    for c in G E T ' ' / x ' ' H T T P; do printf '%s' "$c" >&5 2>/dev/null || exit 0; sleep 3; done
  ) &
  BACKGROUND+=($!)
done
sleep 1
echo "a normal request behind ten slow clients: $(normal_request)"
stop_server

echo "== 3. a Range header with 1,000 ranges"
mkdir -p "$ROOT/range/reklamy"
{ printf '\xFF\xD8\xFF\xE0'; head -c $((462 * 1024 - 4)) /dev/zero; } >"$ROOT/range/reklamy/ad1.jpg"
start_server range
ranges="bytes=0-$(printf ',0-%.0s' $(seq 2 1000))"
echo "picture: $(stat -c %s "$DATA/reklamy/ad1.jpg") bytes, Range header: ${#ranges} bytes, memory at start $(resident)"
reply=$(curl -s -o /dev/null --max-time 120 -H "Range: $ranges" -w '%{http_code}, %{size_download} bytes' \
  "http://127.0.0.1:$PORT/reklamy/ad1.jpg" || true)
echo "reply: status $reply, peak memory $(peak) (goal: about the memory at start)"
stop_server

echo "== 4. a 60 MB published database"
mkdir -p "$ROOT/large/published"
start_server large
# One whole question the program would install, then sections it never reads.
first="[config]\ndb_ver=12\nl_pytania=1\nadscount=0\ne_teoretyczny=1\ne_praktyczny=1\ni_instrukcja=1\np_techniczne=1\nr_drogowy=1\nznaki=1\n[1]\nq=Pytanie?\na=Tak\nb=Nie\nc=Nie wiem\naa=a\n"
filler="[z]\nq=$(printf 'x%.0s' $(seq 1 1000))\n"
# Both even in length, so the filler scrambles the same at every place.
[ $(( $(printf "$first" | wc -c) % 2 )) -eq 0 ] || first="$first\n"
[ $(( $(printf "$filler" | wc -c) % 2 )) -eq 0 ] || filler="$filler\n"
unit="$(mktemp -p "$ROOT")"
for _ in $(seq 1 1024); do printf "$filler"; done | scramble >"$unit"
{
  printf "$first" | scramble
  for _ in $(seq 1 60); do cat "$unit"; done
} >"$ROOT/large.db"
mv "$ROOT/large.db" "$DATA/published/baza_12.db"
echo "published: $(stat -c %s "$DATA/published/baza_12.db") bytes, memory before $(resident)"
status_report() {
  curl -s --max-time 60 -w ' (%{time_total} s)' "http://127.0.0.1:$PORT/script_log.php?online&s=a&u=&sv=2046&dv=7&d="
}
echo "first status report after publishing: $(status_report), peak memory $(peak)"
echo "second status report: $(status_report), peak memory $(peak)"
for _ in 1 2 3 4; do
  curl -s -o /dev/null --max-time 120 --limit-rate 20M "http://127.0.0.1:$PORT/published/baza_12.db" &
  BACKGROUND+=($!)
done
wait "${BACKGROUND[@]}" 2>/dev/null || true
BACKGROUND=()
echo "four parallel downloads: peak memory $(peak)"
stop_server

echo "== 5. 500 idle and trickling connections"
start_server connections
echo "memory at start: $(resident), $(threads) threads"
fds=()
for i in $(seq 1 500); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$PORT"
  fds+=("$fd")
  if [ $((i % 2)) -eq 0 ]; then printf 'GET /script_upd' >&"$fd"; fi
done
# The other half trickle: a byte each every 2 s, on and on.
(
  while :; do
    for i in "${!fds[@]}"; do
      [ $((i % 2)) -eq 0 ] && { printf 'x' >&"${fds[$i]}" 2>/dev/null || true; }
    done
    sleep 2
  done
) &
BACKGROUND+=($!)
sleep 3
echo "a normal request with 500 connections open: $(normal_request) (goal: under 1 s)"
echo "server memory with them open: $(resident), peak $(peak), $(threads) threads (goal: under 100 MB)"
for fd in "${fds[@]}"; do exec {fd}>&-; done
stop_server
