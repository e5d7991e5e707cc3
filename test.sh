#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
# Every C++ file in the style of .clang-format (`cmake --build build --target format` fixes it).
cmake --build build --target format-check
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
