# cmake "-DBINARIES=a;b" "-DFORBIDDEN=libQt6Widgets;libcurl" -P CheckLinkedLibraries.cmake
# Fails when one of the binaries loads a forbidden shared library: the database
# tool and the server must run on a machine without a desktop or an HTTP client.
set(problems "")
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE linked RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND problems "  ${binary}: ldd failed\n")
  endif()
  foreach(library IN LISTS FORBIDDEN)
    if(linked MATCHES "${library}")
      string(APPEND problems "  ${binary} loads ${library}\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Forbidden libraries:\n${problems}")
endif()
