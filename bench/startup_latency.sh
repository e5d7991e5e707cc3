#!/usr/bin/env bash
# How long after its launch the real program shows its splash and its main window,
# against a bare Qt window started the same way, on one virtual X server with a
# session bus of its own, as a desktop has one (without it, the first widget's
# accessibility event makes Qt's AT-SPI bridge autolaunch a bus, in both programs):
#   bench/startup_latency.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target quizmaro quizmaro-bare-window quizmaro-startup-latency demo_database >/dev/null
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" build/bench/quizmaro-startup-latency build "${1:-15}"
