# What "cmake --install" puts in place on Linux, and the .deb that CPack
# makes of it (cpack -G DEB in the build folder). "cmake --install --strip"
# installs the program without its debugging information (the .deb is
# always stripped).
include(GNUInstallDirs)

set(IODEF_MAINTAINER "iodefconv developers <iodefconv@example.org>"
    CACHE STRING "The Maintainer of the .deb: a name and an address")

# The manual page: one source, the version filled in by the build, and
# installed compressed as Debian wants it.
set(IODEF_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/iodefconv.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/iodefconv.1.in ${IODEF_MAN_PAGE} @ONLY)

# The Debian changelog of this version (named as a native package's), and
# the copyright file in Debian's machine-readable form, the licence text
# taken from LICENSE.
string(TIMESTAMP IODEF_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(IODEF_DEBIAN_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
file(WRITE ${IODEF_DEBIAN_CHANGELOG}
  "iodefconv (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}; CHANGELOG.md.gz in this folder tells what\n"
  "    changed.\n\n"
  " -- ${IODEF_MAINTAINER}  ${IODEF_PACKAGE_DATE}\n")
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE IODEF_LICENSE_LINES)
set(IODEF_LICENSE_TEXT "")
set(IODEF_LICENSE_HOLDER "")
foreach(line IN LISTS IODEF_LICENSE_LINES)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(IODEF_LICENSE_HOLDER ${CMAKE_MATCH_1})
  elseif(IODEF_LICENSE_HOLDER AND line STREQUAL "")
    string(APPEND IODEF_LICENSE_TEXT " .\n")
  elseif(IODEF_LICENSE_HOLDER)
    string(APPEND IODEF_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" IODEF_LICENSE_TEXT "${IODEF_LICENSE_TEXT}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: iodefconv\n\n"
  "Files: *\n"
  "Copyright: ${IODEF_LICENSE_HOLDER}\n"
  "License: Expat\n"
  "${IODEF_LICENSE_TEXT}")

# Compressed with -n: no name or time stamp, the same bytes on every build.
find_program(IODEF_GZIP gzip REQUIRED)
set(IODEF_GZIPPED ${IODEF_MAN_PAGE}.gz ${IODEF_DEBIAN_CHANGELOG}.gz
    ${CMAKE_CURRENT_BINARY_DIR}/debian/CHANGELOG.md.gz)
add_custom_command(
  OUTPUT ${IODEF_GZIPPED}
  COMMAND sh -c "${IODEF_GZIP} -9n <'${IODEF_MAN_PAGE}' >'${IODEF_MAN_PAGE}.gz'"
  COMMAND sh -c "${IODEF_GZIP} -9n <'${IODEF_DEBIAN_CHANGELOG}' >'${IODEF_DEBIAN_CHANGELOG}.gz'"
  COMMAND sh -c "${IODEF_GZIP} -9n <'${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md' >'${CMAKE_CURRENT_BINARY_DIR}/debian/CHANGELOG.md.gz'"
  DEPENDS ${IODEF_MAN_PAGE} ${IODEF_DEBIAN_CHANGELOG} ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md
  COMMENT "Compressing the manual page and the changelogs"
  VERBATIM)
add_custom_target(iodefconv_docs ALL DEPENDS ${IODEF_GZIPPED})

install(TARGETS iodefconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${IODEF_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/iodefconv.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME iodefconv)
# The documents where the README links them: docs/, docs/images/ and
# examples/ beside it.
# The installed README links the changelog as it is installed: compressed.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/README.md IODEF_README)
string(REPLACE "](CHANGELOG.md)" "](CHANGELOG.md.gz)" IODEF_README "${IODEF_README}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/README.md "${IODEF_README}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/README.md LICENSE
              ${CMAKE_CURRENT_BINARY_DIR}/debian/CHANGELOG.md.gz
              ${IODEF_DEBIAN_CHANGELOG}.gz ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB IODEF_DOCS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.md)
install(FILES ${IODEF_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/sample.h DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME iodefconv)
set(CPACK_PACKAGE_VENDOR "iodefconv developers")
set(CPACK_PACKAGE_CONTACT "${IODEF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converts Renesas SH/H8 I/O headers into TORVA I/O definition files")
# The summary above is the first line; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "iodefconv reads the C header that declares the peripheral registers of an
SH or H8 microcontroller (structs and unions with bit fields, placed at
their addresses by #define lines) and writes the .io file that the TORVA
debugger loads: one IoAdd line per register, register half, array element
and bit field.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
