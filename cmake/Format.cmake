# `format` rewrites every C++ file of the project in the style of .clang-format;
# `format-check` fails when a file differs from it (./test.sh runs the check).
find_program(CLANG_FORMAT_PROGRAM clang-format)
if(CLANG_FORMAT_PROGRAM)
  set(QUIZMARO_FORMAT_DIRS src tools server tests bench fuzz)
  set(QUIZMARO_FORMAT_GLOBS)
  foreach(dir IN LISTS QUIZMARO_FORMAT_DIRS)
    list(APPEND QUIZMARO_FORMAT_GLOBS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  endforeach()
  file(GLOB_RECURSE QUIZMARO_FORMAT_FILES CONFIGURE_DEPENDS ${QUIZMARO_FORMAT_GLOBS})
  add_custom_target(format
    COMMAND ${CLANG_FORMAT_PROGRAM} -i --style=file ${QUIZMARO_FORMAT_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Formatting the C++ files"
    VERBATIM)
  add_custom_target(format-check
    COMMAND ${CLANG_FORMAT_PROGRAM} --dry-run --Werror --style=file ${QUIZMARO_FORMAT_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the C++ files against .clang-format"
    VERBATIM)
endif()
