# Sourced by scripts/sanitize.sh, scripts/fuzz.sh and scripts/tsan.sh: configures
# (once) a clang build and names its folder in $clang_build_dir.
#
# By default the build in ./build-asan that sanitize.sh and fuzz.sh share: every
# library is built with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage instrumentation (fuzz/Instrumentation.cmake); the tests and the fuzz
# targets come from the same objects, so CI compiles the project with clang for
# them only once. tsan.sh sets clang_build_dir and clang_build_options first, for
# a ThreadSanitizer build of its own (the two sanitizers exclude each other).
clang_build_dir="${clang_build_dir:-build-asan}"
if [ -z "${clang_build_options+set}" ]; then
  clang_build_options=(-DQUIZMARO_BUILD_FUZZ=ON)
fi
# The sanitizers slow every test down several times: a longer time-out per test.
if [ ! -f "$clang_build_dir/build.ninja" ]; then
  cmake -S . -B "$clang_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMARO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DQUIZMARO_BUILD_TESTS=ON -DQUIZMARO_BUILD_BENCH=OFF -DQUIZMARO_TEST_TIMEOUT=600 \
    "${clang_build_options[@]}"
fi
