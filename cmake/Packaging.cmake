# What an installed copy carries besides the program, its web process
# extension and its icons: the desktop entry, AppStream metadata, the manual
# page and the documents of a Debian package; and that package (cpack).

find_program(GZIP gzip REQUIRED)
set(PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# The newest entry of the release history gives the release version and date
# that the metadata and the manual page show.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DATA_DIR}/changelog)
file(STRINGS ${DATA_DIR}/changelog ENTRY_HEADS REGEX "^orvane \\(")
file(STRINGS ${DATA_DIR}/changelog ENTRY_TRAILERS REGEX "^ -- ")
list(GET ENTRY_HEADS 0 head)
list(GET ENTRY_TRAILERS 0 trailer)
if(NOT head MATCHES "^orvane \\(([^)]+)\\)")
  message(FATAL_ERROR "data/changelog: no version in \"${head}\"")
endif()
set(ORVANE_RELEASE_VERSION ${CMAKE_MATCH_1})
if(NOT trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "data/changelog: no date in \"${trailer}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND MONTHS ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(ORVANE_RELEASE_DATE "${year}-${month}-${day}")

configure_file(${DATA_DIR}/org.orvane.Orvane.metainfo.xml.in ${PACKAGING_DIR}/org.orvane.Orvane.metainfo.xml @ONLY)
configure_file(${DATA_DIR}/orvane.1.in ${PACKAGING_DIR}/orvane.1 @ONLY)
configure_file(${DATA_DIR}/changelog ${PACKAGING_DIR}/changelog COPYONLY)

# Manual pages and changelogs are installed compressed, without a name or
# time stamp in the archive, so a rebuild gives the same bytes.
set(COMPRESSED)
foreach(name orvane.1 changelog)
  add_custom_command(
    OUTPUT ${PACKAGING_DIR}/${name}.gz
    COMMAND ${GZIP} -9nkf ${PACKAGING_DIR}/${name}
    DEPENDS ${PACKAGING_DIR}/${name}
    VERBATIM)
  list(APPEND COMPRESSED ${PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(orvane_install_documents ALL DEPENDS ${COMPRESSED})

install(FILES ${DATA_DIR}/orvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_DIR}/org.orvane.Orvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGING_DIR}/orvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package is made by the program's own developers (a native package):
# its history is changelog, not changelog.Debian.
install(FILES ${DATA_DIR}/copyright ${PACKAGING_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane)

# A stripped install also drops the compiler's notes from the binaries, as
# Debian's own packages do (plain strip keeps them). The binaries' own rules,
# in their folders, have installed them by now.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      get_filename_component(name \"\${file}\" NAME)
      if(name STREQUAL \"$<TARGET_FILE_NAME:orvane>\" OR name STREQUAL \"$<TARGET_FILE_NAME:orvane-webext>\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment \"\$ENV{DESTDIR}\${file}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play browser games in their own window")
set(CPACK_PACKAGE_DESCRIPTION "Orvane is a desktop shell for browser games. Its home tab shows a game
portal, and every game opened from the portal gets a tab of its own in the
window's caption bar, with a toolbar for that game. A bottom bar, a tray
icon and the Alt+Q key hide and restore the whole window.

A built-in demo portal with a few small games works with no network.")
set(CPACK_PACKAGE_CONTACT "Orvane developers <developers@orvane.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": it holds no game itself, and games go to /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ORVANE_OFFICIAL_SITE}/")
# The libraries come from the binaries; the chrome's text is drawn in the
# CJK faces, which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
include(CPack)
