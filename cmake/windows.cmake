# The Windows executables: iodefconv.exe (the command line, defined in the
# main list) and iodefconv-gui.exe (the dialog), the zip package with both,
# and the helper that the Wine end-to-end test drives the dialog with.
enable_language(RC)
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(IODEF_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(IODEF_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(IODEF_DISPLAY_VERSION "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")

# Everything is Unicode: the W functions, and wmain / wWinMain as entries.
add_compile_definitions(UNICODE _UNICODE)
target_link_options(iodefconv PRIVATE -municode $<$<CONFIG:Release>:-s>)

# The icon is drawn by a script at build time.
set(IODEF_ICON ${IODEF_GENERATED_DIR}/iodefconv.ico)
add_custom_command(
  OUTPUT ${IODEF_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${IODEF_GENERATED_DIR}
  COMMAND Python3::Interpreter ${IODEF_SOURCE_DIR}/resources/icon_gen.py ${IODEF_ICON}
  DEPENDS ${IODEF_SOURCE_DIR}/resources/icon_gen.py
  COMMENT "Drawing the application icon"
  VERBATIM)

set(IODEF_RC ${IODEF_SOURCE_DIR}/resources/iodefconv.rc)
set_source_files_properties(${IODEF_RC} PROPERTIES
  OBJECT_DEPENDS "${IODEF_ICON};${IODEF_SOURCE_DIR}/resources/strings.inc;${IODEF_SOURCE_DIR}/resources/iodefconv.manifest;${IODEF_SOURCE_DIR}/src/app/win/resource.h"
  COMPILE_DEFINITIONS "IODEF_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};IODEF_VERSION_MINOR=${PROJECT_VERSION_MINOR};IODEF_VERSION_PATCH=${PROJECT_VERSION_PATCH}")

file(GLOB IODEF_WIN_SOURCES CONFIGURE_DEPENDS ${IODEF_SOURCE_DIR}/src/app/win/*.cc)
add_executable(iodefconv-gui WIN32 ${IODEF_WIN_SOURCES} ${IODEF_RC} ${IODEF_ICON})
target_include_directories(iodefconv-gui PRIVATE
  ${IODEF_SOURCE_DIR}/src ${IODEF_SOURCE_DIR}/resources ${IODEF_GENERATED_DIR})
target_link_libraries(iodefconv-gui PRIVATE iodefapplogic comctl32 comdlg32)
target_link_options(iodefconv-gui PRIVATE -municode $<$<CONFIG:Release>:-s>)

# The zip: both programs, a read-me and the licence, in one folder.
set(IODEF_PACKAGE_NAME iodefconv-${IODEF_DISPLAY_VERSION}-win64)
set(IODEF_PACKAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/package/${IODEF_PACKAGE_NAME})
configure_file(${CMAKE_CURRENT_LIST_DIR}/readme-windows.txt.in
  ${CMAKE_CURRENT_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${IODEF_SOURCE_DIR}/LICENSE
  ${CMAKE_CURRENT_BINARY_DIR}/package/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
add_custom_target(package-zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${IODEF_PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${IODEF_PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:iodefconv> $<TARGET_FILE:iodefconv-gui>
          ${CMAKE_CURRENT_BINARY_DIR}/package/README.txt
          ${CMAKE_CURRENT_BINARY_DIR}/package/LICENSE.txt ${IODEF_PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_CURRENT_BINARY_DIR}/package
          ${CMAKE_COMMAND} -E tar cf ${CMAKE_CURRENT_BINARY_DIR}/${IODEF_PACKAGE_NAME}.zip
          --format=zip ${IODEF_PACKAGE_NAME}
  DEPENDS iodefconv iodefconv-gui
  BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/${IODEF_PACKAGE_NAME}.zip
  COMMENT "Packing ${IODEF_PACKAGE_NAME}.zip"
  VERBATIM)

# Test helper (not part of the package): reads and drives the dialog's
# windows for tests/wine/e2e.sh.
set(IODEF_WINPROBE ${IODEF_SOURCE_DIR}/tests/wine/winprobe.cc)
if(EXISTS ${IODEF_WINPROBE})
  add_executable(winprobe ${IODEF_WINPROBE})
  target_link_options(winprobe PRIVATE -municode)
endif()
