#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (clang, so the build also proves the project compiles with clang
# under -Werror) and runs the whole CTest suite, window tests included, on the
# offscreen platform. Any report of either sanitizer fails the run.
#
#   scripts/sanitize.sh            build and run every test
#   scripts/sanitize.sh -R Ini     extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The sanitizers' settings hold for the build too: gtest_discover_tests, the demo
# pictures and the demo database run freshly built binaries.
source scripts/sanitizer-options.sh
ASAN_OPTIONS+=":detect_stack_use_after_return=1:check_initialization_order=1"

if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMARO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DQUIZMARO_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=$sanitizers" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
fi
start=$SECONDS
cmake --build build-asan -j2
echo "== sanitizer build: $((SECONDS - start)) s"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
