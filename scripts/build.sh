#!/usr/bin/env bash
# Configures (once) and builds the project into ./build with Ninja.
#   scripts/build.sh [TARGET...]          the named targets, or everything
#   scripts/build.sh --tests [TARGET...]  the same with the tests and benchmarks
# A build folder configured without the tests gets them when --tests asks for
# them; one that has them keeps them.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
if [ "${1:-}" = "--tests" ]; then tests=ON; shift; fi
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DQUIZMARO_WERROR=ON); fi
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIZMARO_BUILD_TESTS=$tests -DQUIZMARO_BUILD_BENCH=$tests "${extra[@]}"
elif [ $tests = ON ] && ! grep -q '^QUIZMARO_BUILD_TESTS:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -DQUIZMARO_BUILD_TESTS=ON -DQUIZMARO_BUILD_BENCH=ON
fi
if [ $# -gt 0 ]; then
  cmake --build build --target "$@"
else
  cmake --build build
fi
