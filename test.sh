#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests, and runs every test
# through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --tests
scripts/build.sh --tests
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
