# Cross-compiling the Windows executables (64-bit) with mingw-w64 on Debian.
# The posix thread model gives std::thread and friends; everything is linked
# statically so that the .exe files need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IODEF_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${IODEF_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${IODEF_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${IODEF_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${IODEF_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CLI11 is header-only, so the host's copy serves the Windows build as well.
# Only its own folder is offered to the compiler (never the host's whole
# /usr/include), through a link in the build tree.
if(NOT CLI11_INCLUDE AND EXISTS /usr/include/CLI/CLI.hpp AND CMAKE_BINARY_DIR)
  set(_iodef_cli11_dir "${CMAKE_BINARY_DIR}/host-headers")
  if(NOT EXISTS "${_iodef_cli11_dir}/CLI")
    file(MAKE_DIRECTORY "${_iodef_cli11_dir}")
    file(CREATE_LINK /usr/include/CLI "${_iodef_cli11_dir}/CLI" SYMBOLIC)
  endif()
  set(CLI11_INCLUDE "${_iodef_cli11_dir}" CACHE PATH "CLI11 headers for the Windows build")
endif()

# nlohmann-json is header-only too: its folder alone, linked the same way.
if(NOT NLOHMANN_JSON_INCLUDE AND EXISTS /usr/include/nlohmann/json.hpp AND CMAKE_BINARY_DIR)
  set(_iodef_json_dir "${CMAKE_BINARY_DIR}/host-headers")
  if(NOT EXISTS "${_iodef_json_dir}/nlohmann")
    file(MAKE_DIRECTORY "${_iodef_json_dir}")
    file(CREATE_LINK /usr/include/nlohmann "${_iodef_json_dir}/nlohmann" SYMBOLIC)
  endif()
  set(NLOHMANN_JSON_INCLUDE "${_iodef_json_dir}" CACHE PATH "nlohmann-json headers for the Windows build")
endif()
