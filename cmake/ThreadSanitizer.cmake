# Compiler flags of a ThreadSanitizer build (QUIZMARO_TSAN=ON, scripts/tsan.sh):
# every library, tool and test of the project is instrumented, so a data race
# between two threads of the project's own code stops the test that shows it.
# Qt, libcurl, libmicrohttpd and SQLite come from Debian and are not instrumented;
# scripts/tsan.supp says which of their reports are not ours.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUIZMARO_TSAN needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(QUIZMARO_BUILD_FUZZ)
  message(FATAL_ERROR "QUIZMARO_TSAN and QUIZMARO_BUILD_FUZZ cannot share a build: "
                      "ThreadSanitizer and AddressSanitizer exclude each other")
endif()
add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
add_link_options(-fsanitize=thread)
