# ondrix_version: the include folder of ondrix_version.h, which every program's
# main file reads for --version (see write_version.cmake).
set(ONDRIX_VERSION_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_target(ondrix_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DOUTPUT=${ONDRIX_VERSION_DIR}/ondrix_version.h -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_LIST_DIR}/write_version.cmake
  BYPRODUCTS ${ONDRIX_VERSION_DIR}/ondrix_version.h
  COMMENT "Version header"
  VERBATIM)
add_library(ondrix_version INTERFACE)
target_include_directories(ondrix_version INTERFACE ${ONDRIX_VERSION_DIR})
add_dependencies(ondrix_version ondrix_version_header)
