#!/usr/bin/env bash
# Installs what building and testing iodefconv needs on a Debian machine.
# Pass "windows" to add the cross-compiler and Wine for the Windows builds.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev libpugixml-dev libxml2-utils chromium python3
          python3-websocket
          groff-base lintian dpkg-dev)
if [[ " $* " == *" windows "* ]]; then
  packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xdotool
             imagemagick fonts-ipafont-gothic zip x11-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
