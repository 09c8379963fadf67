# Sanitizer and fuzzing builds, each in a build folder of its own
# (scripts/test.sh --sanitize, scripts/fuzz.sh).
#
# ONDRIX_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target; undefined behaviour ends the program like a memory error does, so a
# test that meets it fails.
# ONDRIX_FUZZ: the same, plus libFuzzer's coverage on every target and the
# fuzz targets of tests/fuzz; needs clang.

if(ONDRIX_SANITIZE OR ONDRIX_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ONDRIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ONDRIX_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# ondrix_add_fuzzer(NAME SOURCES ... LIBS ...): one libFuzzer program.
function(ondrix_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ONDRIX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
