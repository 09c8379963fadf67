# Writes the version header of the programs: the project's one version number
# and, when the sources are a git checkout, the revision they were built from.
# Run as a script at every build, so that a new commit shows without a fresh
# configure; the header is rewritten only when its text changes.
#   -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=...
set(text "${VERSION}")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10 --match "NoTagMatch"
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result ERROR_QUIET)
  if(result EQUAL 0 AND NOT revision STREQUAL "")
    set(text "${VERSION} (git ${revision})")
  endif()
endif()
set(content "// Written by the build: the version every program prints.\n#pragma once\n#define ONDRIX_VERSION_TEXT \"${text}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
