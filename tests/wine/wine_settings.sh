#!/usr/bin/env bash
# Writes the registry settings of the Wine end-to-end test as a .reg file
# (UTF-16 with a byte order mark, as regedit wants it for Japanese names).
#
#   wine_settings.sh OUTPUT.reg
#
# - The Japanese dialog fonts map to the IPA fonts: IPA P Gothic has the
#   metrics of "ＭＳ Ｐゴシック", so the dialog's layout comes out as on
#   Windows.
# - Wine draws the window frames itself, so that the caption, its icon and
#   the system menu are there without a window manager.
set -euo pipefail
out=${1:?usage: wine_settings.sh OUTPUT.reg}
text=$(cat <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS PGothic"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS Gothic"="IPAGothic"
REG
)
{
  printf '\xff\xfe'
  printf '%s\n' "$text" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
} >"$out"
