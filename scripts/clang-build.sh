# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: configures (once) the clang
# build in ./build-asan that both share. Every library is built with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage
# instrumentation (fuzz/Instrumentation.cmake); the tests and the fuzz targets come
# from the same objects, so CI compiles the project with clang only once.
clang_build_dir=build-asan
if [ ! -f "$clang_build_dir/build.ninja" ]; then
  cmake -S . -B "$clang_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMARO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DQUIZMARO_BUILD_FUZZ=ON -DQUIZMARO_BUILD_TESTS=ON -DQUIZMARO_BUILD_BENCH=OFF
fi
