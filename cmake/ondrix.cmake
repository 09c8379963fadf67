# Shared build helpers: one static library per source folder, one test
# executable per test folder.

set(ONDRIX_WARNINGS -Wall -Wextra -Wpedantic)
if(ONDRIX_WERROR)
  list(APPEND ONDRIX_WARNINGS -Werror)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/sanitizers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/precompiled_headers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

# ondrix_add_library(NAME SOURCES ... LIBS ...)
function(ondrix_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ONDRIX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  ondrix_use_pch(${name} FALSE ${ARG_LIBS})
endfunction()

# ondrix_add_program(NAME SOURCES ... LIBS ...)
function(ondrix_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ONDRIX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ondrix_version)
  add_dependencies(${name} ondrix_version_header)
  ondrix_use_pch(${name} FALSE ${ARG_LIBS})
endfunction()

# ondrix_add_test(NAME SOURCES ... LIBS ... [ENVIRONMENT ...])
# Tests run with the offscreen platform so that widget tests need no display.
function(ondrix_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ONDRIX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  ondrix_use_pch(${name} TRUE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    ONDRIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ONDRIX_BIN_DIR="${ONDRIX_BIN_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/tests/data-home;${ARG_ENVIRONMENT}"
      TIMEOUT 300)
endfunction()
