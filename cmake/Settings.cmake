# Build-wide settings, in one place. Every target of the project links one of the
# two interface targets below: the product code (src/, tools/, server/, bench/,
# fuzz/) quizmaro_settings, the tests quizmaro_test_settings.
#
# - Strict Qt: no implicit conversion between 8-bit text and QString (each one
#   names its encoding: QLatin1String, QString::fromUtf8, toUtf8...), no narrowing
#   conversion between a signal's and a slot's arguments, no Qt API that was
#   deprecated up to the Qt of Debian 12 (6.4).
# - The compiler's warnings, errors with QUIZMARO_WERROR (CI).
# - The generated Version.h (see Version.h.in): the version is written once, in
#   project(VERSION).

# The number the program reports to the maker's server (sv=) is its version
# without the dots, 2.0.46 -> 2046: major * 1000 + minor * 100 + patch, so it keeps
# growing with the version as long as minor and patch stay below 10 and 100.
if(PROJECT_VERSION_MINOR GREATER 9 OR PROJECT_VERSION_PATCH GREATER 99)
  message(FATAL_ERROR "Version ${PROJECT_VERSION} has no version number the server can compare "
                      "(minor must stay below 10, patch below 100)")
endif()
math(EXPR QUIZMARO_VERSION_NUMBER
     "${PROJECT_VERSION_MAJOR} * 1000 + ${PROJECT_VERSION_MINOR} * 100 + ${PROJECT_VERSION_PATCH}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)

add_library(quizmaro_common_settings INTERFACE)
target_compile_options(quizmaro_common_settings INTERFACE -Wall -Wextra -Wpedantic)
if(QUIZMARO_WERROR)
  target_compile_options(quizmaro_common_settings INTERFACE -Werror)
endif()
target_compile_definitions(quizmaro_common_settings INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  # Qt 6.5 renamed QT_DISABLE_DEPRECATED_BEFORE to QT_DISABLE_DEPRECATED_UP_TO (same
  # meaning); Qt 6.4 reads only the old name, later ones take the new one first.
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(quizmaro_common_settings INTERFACE ${PROJECT_BINARY_DIR}/generated)

add_library(quizmaro_settings INTERFACE)
target_link_libraries(quizmaro_settings INTERFACE quizmaro_common_settings)
target_compile_definitions(quizmaro_settings INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

# The tests build their tables from plain string literals ("Zła odpowiedź" where a
# QString is expected) by the thousand; spelling out each conversion there would
# make the tables hard to read and catch no fault of the program, whose own code
# keeps the casts off. Everything else is shared.
add_library(quizmaro_test_settings INTERFACE)
target_link_libraries(quizmaro_test_settings INTERFACE quizmaro_common_settings)

# Called once every target is defined: fails the configuration when a target that
# compiles code reaches neither settings target through what it links, so a new
# target cannot quietly build without them.
function(quizmaro_check_settings)
  set(pending ${PROJECT_SOURCE_DIR})
  set(targets "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${found})
    list(APPEND pending ${subdirs})
  endwhile()
  set(missing "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    # What the target links, and what each of the project's libraries among them
    # passes on publicly.
    get_target_property(reached ${target} LINK_LIBRARIES)
    set(seen "")
    set(settled FALSE)
    while(reached)
      list(POP_FRONT reached library)
      if(library IN_LIST seen OR NOT TARGET ${library})
        continue()
      endif()
      list(APPEND seen ${library})
      if(library STREQUAL "quizmaro_settings" OR library STREQUAL "quizmaro_test_settings")
        set(settled TRUE)
        break()
      endif()
      get_target_property(passed ${library} INTERFACE_LINK_LIBRARIES)
      if(passed)
        list(APPEND reached ${passed})
      endif()
    endwhile()
    if(NOT settled)
      list(APPEND missing ${target})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "Targets without the build-wide settings (link quizmaro_settings, or "
                        "quizmaro_test_settings for tests; cmake/Settings.cmake): ${missing}")
  endif()
endfunction()
