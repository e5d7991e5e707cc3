# Every CTest test has a time-out, so a test that hangs fails (and names itself)
# instead of holding CI until someone notices. The longest test takes a few
# seconds; the bound leaves room for a loaded machine and for the sanitizer builds,
# which run everything several times slower (they raise it further).
set(QUIZMARO_TEST_TIMEOUT 120 CACHE STRING "Seconds a single CTest test may take before it fails")

# Called at the end of every CMakeLists.txt that has add_test: the tests of that
# folder that have no time-out of their own get the project's. (The GoogleTest
# binaries pass it to gtest_discover_tests themselves, tests/CMakeLists.txt.)
function(quizmaro_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${QUIZMARO_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
