# cmake -DPROGRAM=... -DOPTION=... -DEXPECTED=<regex> -P CheckInfoOption.cmake
# Runs the program with the option and no display to open a window on; it must
# print what EXPECTED matches and end with status 0.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{QT_QPA_PLATFORM} xcb)
execute_process(COMMAND ${PROGRAM} ${OPTION} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${OPTION} ended with ${status}: ${err}")
endif()
if(NOT out MATCHES "${EXPECTED}")
  message(FATAL_ERROR "${PROGRAM} ${OPTION} printed:\n${out}")
endif()
