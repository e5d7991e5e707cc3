#!/usr/bin/env bash
# Starts build/quizmaro with the demo database under a virtual X server, waits until
# the main window is up and prints the process's peak memory (VmHWM). The program is
# not connected to a server here: the status report fails at once on a closed port.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUIZMARO_SERVER="http://127.0.0.1:9"
export QUIZMARO_WEBSITE="http://127.0.0.1:9"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  build/quizmaro & pid=$!
  sleep 3
  grep -E "VmHWM|VmRSS" /proc/$pid/status
  kill $pid; wait $pid 2>/dev/null || true
'
