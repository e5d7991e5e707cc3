#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (clang, so the build also proves the project compiles with clang
# under -Werror; the fuzz targets are built from the same objects) and runs the whole CTest suite, window tests included, on the
# offscreen platform. Any report of either sanitizer fails the run.
#
#   scripts/sanitize.sh            build and run every test
#   scripts/sanitize.sh -R Ini     extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# The sanitizers' settings hold for the build too: gtest_discover_tests, the demo
# pictures and the demo database run freshly built binaries.
source scripts/sanitizer-options.sh
ASAN_OPTIONS+=":detect_stack_use_after_return=1:check_initialization_order=1"
source scripts/clang-build.sh

start=$SECONDS
cmake --build "$clang_build_dir" -j2
echo "== sanitizer build: $((SECONDS - start)) s"
cd "$clang_build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
