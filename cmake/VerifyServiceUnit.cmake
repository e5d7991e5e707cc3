# cmake -DUNIT=<unit file> -DSERVER=<built quizmaro-server> -DOUT=<folder> -P VerifyServiceUnit.cmake
# systemd-analyze verify checks that the unit's program exists, so the unit is
# verified with the program just built in place of /usr/bin/quizmaro-server.
file(READ ${UNIT} text)
string(REPLACE "/usr/bin/quizmaro-server" "${SERVER}" text "${text}")
get_filename_component(name ${UNIT} NAME)
file(WRITE ${OUT}/${name} "${text}")
execute_process(COMMAND systemd-analyze verify --man=no ${OUT}/${name} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "systemd-analyze verify ${name} failed")
endif()
