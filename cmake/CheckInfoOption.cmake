# cmake -DPROGRAM=... -DOPTION=... -DEXPECTED=<regex> [-DSTATUS=n] [-DSTREAM=err] -P CheckInfoOption.cmake
# Runs the program with the option and no display to open a window on; it must
# print what EXPECTED matches (on standard output, or on standard error with
# STREAM=err) and end with status STATUS (0 unless given).
cmake_policy(SET CMP0054 NEW)  # "err" below is a word, not a variable
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{QT_QPA_PLATFORM} xcb)
if(NOT DEFINED STATUS)
  set(STATUS 0)
endif()
execute_process(COMMAND ${PROGRAM} ${OPTION} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "${PROGRAM} ${OPTION} ended with ${status}: ${err}")
endif()
if(STREAM STREQUAL "err")
  set(out "${err}")
endif()
if(NOT out MATCHES "${EXPECTED}")
  message(FATAL_ERROR "${PROGRAM} ${OPTION} printed:\n${out}")
endif()
