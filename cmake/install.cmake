# What "cmake --install" puts in place on Linux, and the .deb that CPack
# makes of it (cpack -G DEB in the build folder).
include(GNUInstallDirs)

# The manual page: one source, the version filled in by the build.
set(IODEF_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/iodefconv.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/iodefconv.1.in ${IODEF_MAN_PAGE} @ONLY)

install(TARGETS iodefconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${IODEF_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/iodefconv.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME iodefconv)
install(FILES README.md CHANGELOG.md LICENSE docs/FORMAT.md docs/LAYOUT.md docs/MESSAGES.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME iodefconv)
set(CPACK_PACKAGE_VENDOR "iodefconv developers")
set(CPACK_PACKAGE_CONTACT "iodefconv developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts Renesas SH/H8 I/O header files into TORVA I/O definition files")
set(CPACK_PACKAGE_DESCRIPTION
    "iodefconv reads the C header that declares a microcontroller's peripheral registers and writes the .io file that the TORVA debugger loads.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)  # the release program is linked statically
include(CPack)
