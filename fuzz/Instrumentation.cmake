# Compiler flags of a fuzzing build (QUIZMARO_BUILD_FUZZ=ON). Every library of the
# project is compiled with libFuzzer's coverage instrumentation, so the fuzzers are
# guided by what happens inside the code they feed, and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so a memory fault or undefined behaviour stops the run
# at the input that caused it. Only the fuzz targets themselves link libFuzzer's main.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUIZMARO_BUILD_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(NOT QUIZMARO_BUILD_SERVER)
  message(FATAL_ERROR "QUIZMARO_BUILD_FUZZ needs QUIZMARO_BUILD_SERVER: one target fuzzes the reference server")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
