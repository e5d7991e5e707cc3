#!/usr/bin/env bash
# Configures and builds the project into ./build with Ninja.
#
#   scripts/build.sh [-DOPTION=VALUE ...] [TARGET ...]
#
# CMake options given here (for example -DQUIZMARO_BUILD_TESTS=OFF) are remembered
# with the build folder; when they differ from the last configuration, or the
# folder has none yet, the project is configured again. Without targets everything
# is built.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every option has its value spelled out, so that a configuration made with other
# values (CMake keeps them in its cache) is put back; later -D arguments win.
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMARO_WERROR=$werror
         -DQUIZMARO_BUILD_TESTS=ON -DQUIZMARO_BUILD_BENCH=ON -DQUIZMARO_BUILD_SERVER=ON)
targets=()
for arg in "$@"; do
  case "$arg" in
    -D*) options+=("$arg") ;;
    *) targets+=("$arg") ;;
  esac
done

stamp=build/.quizmaro-configure-options
wanted="${options[*]}"
if [ ! -f build/build.ninja ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  cmake -S . -B build -G Ninja "${options[@]}"
  printf '%s' "$wanted" > "$stamp"
fi
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build build
else
  cmake --build build --target "${targets[@]}"
fi
