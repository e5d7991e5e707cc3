# The folders of src/ are layers, each a library that may include only the layers
# below it. The order is checked at every build, so an upward include fails the
# build instead of slowly turning the layers back into one tangle.
set(QUIZMARO_LAYERS base model network widgets windows)

file(GLOB_RECURSE QUIZMARO_LAYER_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
set(QUIZMARO_LAYER_STAMP ${CMAKE_BINARY_DIR}/layers.checked)
add_custom_command(
  OUTPUT ${QUIZMARO_LAYER_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src "-DLAYERS=${QUIZMARO_LAYERS}"
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${QUIZMARO_LAYER_STAMP}
  DEPENDS ${QUIZMARO_LAYER_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking that each folder of src/ includes only the layers below it"
  VERBATIM)
add_custom_target(check_layers ALL DEPENDS ${QUIZMARO_LAYER_STAMP})

# quizmaro_layer(NAME) makes the library of a layer wait for the check.
function(quizmaro_layer target)
  add_dependencies(${target} check_layers)
endfunction()
