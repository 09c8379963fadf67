# Install rules and the Debian package (cpack -G DEB, see scripts/package.sh):
# the four programs, the window's pictures, desktop entries and icons, manual
# pages made from each program's --help, and the example stations.
include(GNUInstallDirs)

set(ONDRIX_PROGRAMS Ondrix-40 Ondrix-40_IO_FW_upgrade_tool ondrix40-cli ondrix40-sim)
install(TARGETS ${ONDRIX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window looks for its pictures beside itself, then in PREFIX/share/ondrix40/pictures.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/app/pictures/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ondrix40/pictures
        FILES_MATCHING PATTERN "*.gif")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ondrix40.desktop ${PROJECT_SOURCE_DIR}/packaging/ondrix40-fw-upgrade.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ondrix40.svg ${PROJECT_SOURCE_DIR}/packaging/ondrix40-fw-upgrade.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The demo of an installed window serves PREFIX/share/doc/ondrix40/examples/demo_station.ini.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ondrix40/examples
        FILES_MATCHING PATTERN "*.ini")
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ondrix40)

# Manual pages: help2man runs each program with --help and --version. Off in
# the sanitizer and fuzz builds, whose programs are not packaged.
find_program(ONDRIX_HELP2MAN help2man)
find_program(ONDRIX_GZIP gzip)
set(manpages_default OFF)
if(ONDRIX_HELP2MAN AND ONDRIX_GZIP AND NOT ONDRIX_SANITIZE AND NOT ONDRIX_FUZZ)
  set(manpages_default ON)
endif()
option(ONDRIX_MANPAGES "Make the manual pages with help2man" ${manpages_default})
if(ONDRIX_MANPAGES)
  set(descriptions
    "Ondrix-40|engineering tool of the Ondrix-40 modular I/O station"
    "Ondrix-40_IO_FW_upgrade_tool|firmware upgrade program of the Ondrix-40 I/O modules"
    "ondrix40-cli|command-line engineering tool of the Ondrix-40 modular I/O station"
    "ondrix40-sim|Ondrix-40 station simulator on loopback")
  set(pages)
  foreach(entry ${descriptions})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 program)
    list(GET parts 1 description)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${ONDRIX_HELP2MAN} --no-info --section=1 --name=${description}
              --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${ONDRIX_GZIP} -9nf ${page}
      DEPENDS ${program}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND pages ${page}.gz)
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondrix40)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ondrix-40 engineering tool developers")
set(CPACK_PACKAGE_CONTACT "Ondrix-40 engineering tool developers <ondrix40-tool@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Engineering tool of the Ondrix-40 modular I/O station")
set(CPACK_PACKAGE_DESCRIPTION
    "Connects to an Ondrix-40 station over Modbus/TCP and its command channel, uploads, edits and downloads\n"
    "the configuration of every I/O module, keeps it in a settings file, watches every channel live,\n"
    "trends channels, passes HART frames and upgrades module firmware. Comes with a command-line tool\n"
    "and a station simulator.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Only the install rules above go into the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
