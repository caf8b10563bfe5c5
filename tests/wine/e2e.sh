#!/usr/bin/env bash
# End-to-end test of the Windows executables under Wine, on a virtual X
# display (Xvfb), in a Wine prefix of its own that lives only for this run.
#
# iodefconv-gui.exe: paths are typed into the fields and the convert button
# is pressed with real X input (xdotool); the message boxes are read through
# winprobe.exe (the windows' own texts); each .io file must be byte for byte
# what the Linux build writes for the same header and options. Then a convert
# with the emptied fields, the about box from the system menu, the close
# button and Esc. iodefconv.exe: the same bytes, and legible messages both on
# a pipe and on a terminal.
#
#   tests/wine/e2e.sh [--screenshots DIR]
#
# --screenshots DIR  also copies the screenshots of the main dialog and the
#                    about box to DIR (docs/images holds the committed ones)
# Screenshots, logs and the outputs of the last run stay in build/wine-e2e
# (IODEF_E2E_ARTIFACTS). The Linux converter is build/default/iodefconv
# (IODEF_LINUX_CLI), built when missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/wine"
artifacts=${IODEF_E2E_ARTIFACTS:-$root/build/wine-e2e}
screenshot_copy=""
while (($#)); do
  case $1 in
    --screenshots) screenshot_copy=$2; shift 2 ;;
    *) echo "usage: $0 [--screenshots DIR]" >&2; exit 2 ;;
  esac
done

# Texts the tool must show (kept here as the user sees them).
title="I/O定義ファイルコンバータ Ver 1.04"
box_caption="I/O定義ファイルコンバータ"
about_title="I/O定義ファイルコンバータのバージョン情報"
purpose="このツールはルネサスのI/OヘッダファイルをTORVAのI/O定義ファイルに変換します。"
converted="変換しました。"
cannot_open="ファイルを開くことができませんでした。"
about_line="I/O 定義ファイルコンバーターVersion 1.02"

for tool in wine Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup.sh windows installs it)" >&2; exit 1; }
done

# ---------------------------------------------------------------- build
echo "-- building the Windows executables"
cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows --target iodefconv iodefconv-gui winprobe package-zip >/dev/null
win="$root/build/windows"
linux_cli=${IODEF_LINUX_CLI:-$root/build/default/iodefconv}
if [[ ! -x $linux_cli ]]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target iodefconv >/dev/null
fi

# ---------------------------------------------------------------- results
passed=0
failed=0
ok() { echo "ok - $1"; passed=$((passed + 1)); }
not_ok() { echo "not ok - $1"; failed=$((failed + 1)); }
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then ok "$what"; else not_ok "$what"; fi
}
check_eq() {  # check_eq DESCRIPTION EXPECTED ACTUAL
  if [[ $2 == "$3" ]]; then ok "$1"; else not_ok "$1: expected [$2], got [$3]"; fi
}

# ---------------------------------------------------------------- sandbox
rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/iodef-wine.XXXXXX")
xvfb_pid=""
gui_pid=""
cleanup() {
  if [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then
    timeout 20 wineserver -k 2>/dev/null || true
  fi
  [[ -n $gui_pid ]] && kill "$gui_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

files="$work/files"
mkdir -p "$files"
# Windows name of a local path: Wine maps the root to drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

cp "$root/examples/sample.h" "$files/sample.h"

echo "-- starting Xvfb"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$artifacts/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "e2e: Xvfb did not start (see $artifacts/xvfb.log)" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers, and UTF-8 between Wine and the command line.
export WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8 LC_ALL=C.UTF-8
wine=wine
[[ -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64  # without the 32-bit notice

echo "-- creating the Wine prefix (the first start takes a while)"
start=$SECONDS
if ! timeout 300 wineboot -i >"$artifacts/wineboot.log" 2>&1; then
  echo "e2e: wineboot failed or timed out (see $artifacts/wineboot.log)" >&2
  exit 1
fi
timeout 60 wineserver -w || true
echo "   ready after $((SECONDS - start)) s"

# The dialog font "ＭＳ Ｐゴシック" and its relatives map to IPA P Gothic,
# which has the same metrics, so the layout looks as on Windows. Wine draws
# the window frames itself ("Managed"="N"), so that screenshots show the
# caption and the system menu works without a window manager.
"$here/wine_settings.sh" "$work/settings.reg"
"$wine" regedit /S "$work/settings.reg" 2>>"$artifacts/wine.log"
# The caption buttons need Wine's Marlett, which this build does not find by
# itself.
for font in /usr/share/wine/fonts/marlett.ttf; do
  [[ -f $font ]] && cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done
timeout 60 wineserver -w || true

probe() { "$wine" "$win/winprobe.exe" "$@" 2>>"$artifacts/wine.log"; }

screenshot() {  # screenshot NAME [HWND...]: those windows, or the whole screen
  local out="$artifacts/$1.png" x y w h l=99999 t=99999 r=0 b=0
  shift
  for hwnd in "$@"; do
    read -r x y w h < <(probe rect "$hwnd") || continue
    ((x < l)) && l=$x; ((y < t)) && t=$y
    ((x + w > r)) && r=$((x + w)); ((y + h > b)) && b=$((y + h))
  done
  if ((r > l && b > t)); then
    import -window root -crop "$((r - l))x$((b - t))+${l}+${t}" +repage "$out"
  else
    import -window root "$out"
  fi
  echo "$out"
}
# Waits for a window by its exact title; on failure, records the screen and
# the windows there are, and stops the test.
wait_window() {  # wait_window TITLE SECONDS STEP -> handle on stdout
  local h
  if h=$(probe wait "$1" "$(($2 * 1000))"); then
    echo "$h"
    return
  fi
  local shot
  shot=$(screenshot "failure-$3")
  {
    echo "not ok - $3: no window \"$1\" within $2 s; screenshot: $shot"
    echo "   windows on the screen:"
    probe windows | sed 's/^/     /'
  } >&2
  exit 1
}
click() {  # click HWND CONTROL_ID: a real mouse click in the control's middle
  local x y w h
  read -r x y w h < <(probe rect "$1" "$2")
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
type_text() { xdotool type --delay 15 -- "$1"; }
gone() { probe gone "$1" 10000; }
wait_exit() {  # wait_exit PID SECONDS
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
# Reads the message box that the dialog shows, checks its text, buttons
# and icon, and closes it with the Enter key.
# The text may run over several lines (a success with warnings lists them
# below the message): TEXT is its first line, and ALSO, when given, must
# stand in the rest; the buttons, the icon and the owner are the last three.
expect_box() {  # expect_box STEP TEXT BUTTONS ICON [ALSO]
  local box lines n rest
  box=$(wait_window "$box_caption" 30 "$1")
  mapfile -t lines < <(probe box "$box")
  n=${#lines[@]}
  rest=$(printf '%s\n' "${lines[@]:1:$((n > 4 ? n - 4 : 0))}")
  check_eq "$1: message" "$2" "${lines[0]:-}"
  if [[ -n ${5:-} ]]; then
    check "$1: the message also shows $5" grep -qF -- "$5" <<<"$rest"
  fi
  check_eq "$1: buttons" "$3" "${lines[n - 3]:-}"
  check_eq "$1: icon" "$4" "${lines[n - 2]:-}"
  check_eq "$1: owned by the dialog" "$main" "${lines[n - 1]:-}"
  check_eq "$1: the fields are disabled while the run's box is up" "0 0" \
    "$(probe enabled "$main" 1000) $(probe enabled "$main" 1001)"
  screenshot "$1" "$box" >/dev/null
  xdotool key Return
  check "$1: the box closes with Enter" gone "$box"
}

# ---------------------------------------------------------------- expected
"$linux_cli" -o "$work/expected-sh.io" "$files/sample.h" >/dev/null
"$linux_cli" --cpu h8 --compressed --no-auto-update -o "$work/expected-h8.io" "$files/sample.h" >/dev/null
check "the Linux build converts the header" test -s "$work/expected-sh.io"

# ---------------------------------------------------------------- dialog
echo "-- iodefconv-gui.exe"
(cd "$files" && exec "$wine" "$win/iodefconv-gui.exe" 2>>"$artifacts/wine.log") &
gui_pid=$!
main=$(wait_window "$title" 90 "start")
ok "the main dialog appears with the title $title"
check_eq "the X window carries the same title" "$title" \
  "$(xdotool getwindowname "$(xdotool search --name 'Ver 1\.04' | head -1)")"
check_eq "label 1007 states the purpose" "$purpose" "$(probe text "$main" 1007)"
check_eq "start: fields empty, SH chosen, both boxes clear, focus in the input field" \
  "||| 1 0 | 0 0 | 1000" \
  "|$(probe text "$main" 1000)|$(probe text "$main" 1001)| $(probe checked "$main" 1020) $(probe checked "$main" 1021) | $(probe checked "$main" 1006) $(probe checked "$main" 1008) | $(probe focus "$main")"
screenshot main-dialog "$main" >/dev/null

# Run 1: SH, both boxes clear; paths typed, the output without extension;
# the convert button clicked with the mouse.
type_text "$(winpath "$files/sample.h")"
xdotool key Tab
type_text "$(winpath "$files/gui-sh")"
click "$main" 1
expect_box "convert-sh" "$converted" "OK" "no icon" "sample.h:78: "
check "convert-sh: gui-sh.io is byte for byte the Linux output" cmp "$work/expected-sh.io" "$files/gui-sh.io"
check_eq "convert-sh: both fields emptied and enabled again" "||| 1 1" \
  "|$(probe text "$main" 1000)|$(probe text "$main" 1001)| $(probe enabled "$main" 1000) $(probe enabled "$main" 1001)"

# Run 2: H8 (mouse), both boxes (their mnemonics), fields reached through
# the labels' mnemonics, an output with another extension, Enter.
click "$main" 1021
xdotool key alt+p alt+j alt+u
type_text "$(winpath "$files/sample.h")"
xdotool key alt+o
type_text "$(winpath "$files/gui-h8.TXT")"
xdotool key Return
expect_box "convert-h8" "$converted" "OK" "no icon" "sample.h:78: "
check "convert-h8: gui-h8.io is byte for byte the Linux output with --cpu h8 -p -j" \
  cmp "$work/expected-h8.io" "$files/gui-h8.io"
check "convert-h8: nothing written under the typed extension" test ! -e "$files/gui-h8.TXT"
check_eq "convert-h8: the CPU choice and the boxes are kept" "0 1 1 1" \
  "$(probe checked "$main" 1020) $(probe checked "$main" 1021) $(probe checked "$main" 1006) $(probe checked "$main" 1008)"

# Run 3: the emptied fields again, the button's mnemonic: the file cannot be
# opened, and no file name stands in front of the message.
xdotool key alt+v
expect_box "convert-empty" "$cannot_open" "OK" "icon"
check "convert-empty: no output file made" test ! -e "$files/.io"

# The about box from the system menu: Alt+Space opens it, Up goes round
# to its last item (the one the dialog adds), Enter chooses it.
xdotool key alt+space
if menu=$(probe waitclass "#32768" 10000); then
  ok "Alt+Space opens the system menu"
  screenshot system-menu "$main" "$menu" >/dev/null
else
  not_ok "Alt+Space opens the system menu; screenshot: $(screenshot failure-system-menu)"
fi
xdotool key Up Return
about=$(wait_window "$about_title" 20 "about-box")
ok "the about box opens from the system menu"
probe controls "$about" >"$work/about.txt"
check "the about box shows $about_line" grep -qF -- "$about_line" "$work/about.txt"
screenshot about-box "$about" >/dev/null
xdotool key Return
check "the about box closes with OK (Enter)" gone "$about"

# Close button 1005 ends the program.
click "$main" 1005
check "the close button ends the program" wait_exit "$gui_pid" 20
wait "$gui_pid" 2>/dev/null && ok "the program exits with status 0" || not_ok "the program exits with status 0"
gui_pid=""

# Esc ends it too.
(cd "$files" && exec "$wine" "$win/iodefconv-gui.exe" 2>>"$artifacts/wine.log") &
gui_pid=$!
main=$(wait_window "$title" 60 "restart")
xdotool key Escape
check "Esc ends the program" wait_exit "$gui_pid" 20
gui_pid=""

# ---------------------------------------------------------------- command line
echo "-- iodefconv.exe"
(cd "$files" && "$wine" "$win/iodefconv.exe" -o cli-sh.io sample.h >"$work/cli.out" 2>"$work/cli.err")
check "iodefconv.exe: cli-sh.io is byte for byte the Linux output" cmp "$work/expected-sh.io" "$files/cli-sh.io"
(cd "$files" && "$wine" "$win/iodefconv.exe" --cpu h8 -p -j -o cli-h8.io "$(winpath "$files/sample.h")" >/dev/null 2>&1)
check "iodefconv.exe --cpu h8 -p -j: the same bytes as on Linux" cmp "$work/expected-h8.io" "$files/cli-h8.io"
check "iodefconv.exe reports the conversion in Japanese, on standard error" grep -qF "$converted" "$work/cli.err"
# The register maps: the same bytes as on Linux, under the default names.
for format in svd json html; do
  "$linux_cli" -f "$format" -o "$work/expected.$format" "$files/sample.h" >/dev/null 2>&1
  (cd "$files" && "$wine" "$win/iodefconv.exe" -f "$format" sample.h >/dev/null 2>&1)
  check "iodefconv.exe -f $format: sample.$format is byte for byte the Linux output" \
    cmp "$work/expected.$format" "$files/sample.$format"
done

status=0
(cd "$files" && "$wine" "$win/iodefconv.exe" missing.h >"$work/missing.out" 2>"$work/missing.err") || status=$?
check_eq "iodefconv.exe missing.h: exit status" "1" "$status"
check "iodefconv.exe missing.h on a pipe: missing.h$cannot_open" grep -qF "missing.h$cannot_open" "$work/missing.err"
# On a terminal the text goes through the console (WriteConsoleW).
(cd "$files" && timeout 60 script -qec "$wine $win/iodefconv.exe missing.h" /dev/null >"$work/tty.out" 2>&1) || true
check "iodefconv.exe missing.h on a terminal: missing.h$cannot_open" grep -qF "missing.h$cannot_open" "$work/tty.out"
cp "$work"/*.out "$work"/*.err "$artifacts/" 2>/dev/null || true

# Wildcards: cmd.exe hands "*.h" over as it is, the program expands it.
cli_exe() {  # cli_exe DIR ARGS...: iodefconv.exe in DIR; output in $work/exe.out, .err
  local dir=$1
  shift
  (cd "$dir" && "$wine" "$win/iodefconv.exe" "$@" >"$work/exe.out" 2>"$work/exe.err")
}
batch="$work/batch"
mkdir -p "$batch/sub"
for name in a b c; do cp "$files/sample.h" "$batch/$name.h"; done
cp "$files/sample.h" "$batch/sub/d.h"
echo "not a header" >"$batch/notes.txt"
cli_exe "$batch" -q '*.h'
check "iodefconv.exe *.h converts every header of the folder" \
  bash -c "cd '$batch' && cmp a.io '$work/expected-sh.io' && cmp b.io '$work/expected-sh.io' && cmp c.io '$work/expected-sh.io' && [[ ! -e notes.io ]]"
cli_exe "$batch" -q -o 'out\' 'sub\*.h' 'a.?'
check "iodefconv.exe -o out\\ sub\\*.h a.?: the folder part kept, into out\\" \
  bash -c "cd '$batch' && cmp out/d.io '$work/expected-sh.io' && cmp out/a.io '$work/expected-sh.io'"
status=0
cli_exe "$batch" 'none*.h' || status=$?
check_eq "iodefconv.exe none*.h: exit status" "1" "$status"
check "iodefconv.exe none*.h: the pattern cannot be opened" grep -qF "none*.h$cannot_open" "$work/exe.err"

# A failed run leaves the output as it was, and nothing beside it.
keep="$work/keep"
mkdir -p "$keep"
printf 'struct st_a { char X; };\r\n' >"$keep/noblock.h"
cp "$work/expected-sh.io" "$keep/keep.io"
status=0
cli_exe "$keep" -o keep.io noblock.h || status=$?
check_eq "iodefconv.exe, nothing to write: exit status" "1" "$status"
check "iodefconv.exe, nothing to write: keep.io unchanged" cmp "$work/expected-sh.io" "$keep/keep.io"
check_eq "iodefconv.exe, nothing to write: no other file" "keep.io noblock.h" "$(cd "$keep" && ls -A | tr '\n' ' ' | sed 's/ $//')"
cli_exe "$keep" -q -o keep.io "$(winpath "$files/sample.h")"
check "iodefconv.exe replaces an existing output" cmp "$work/expected-sh.io" "$keep/keep.io"

# Standard input to standard output, as bytes.
(cd "$files" && "$wine" "$win/iodefconv.exe" - <sample.h >"$work/piped.io" 2>/dev/null)
check "iodefconv.exe - < sample.h > piped.io: the same bytes" cmp "$work/expected-sh.io" "$work/piped.io"

# Every example of the package's README.txt runs, in a folder of its own
# with the headers it names.
readme="$win/package/README.txt"
examples=0
while IFS= read -r line; do
  read -ra words <<<"$line"
  dir=$(mktemp -d "$work/readme.XXXXXX")
  for word in "${words[@]}"; do
    [[ $word == *.h && $word != *'*'* ]] && cp "$files/sample.h" "$dir/$word"
  done
  [[ " ${words[*]} " == *' *.h '* ]] && cp "$files/sample.h" "$dir/one.h"
  status=0
  cli_exe "$dir" "${words[@]:1}" || status=$?
  check_eq "README.txt: ${words[*]}" "0" "$status"
  examples=$((examples + 1))
done < <(tr -d '\r' <"$readme" | sed -n 's/^ *\(iodefconv\.exe [^ ].*\)/\1/p' | sed 's/  .*//')
check "README.txt: examples found" test "$examples" -ge 3

# ---------------------------------------------------------------- package
zip=$(ls "$win"/iodefconv-*-win64.zip 2>/dev/null | head -1)
check "the package holds both programs, the read-me and the licence" bash -c \
  "[[ -n '$zip' ]] && python3 -c 'import sys,zipfile; n=[x.rsplit(\"/\",1)[-1] for x in zipfile.ZipFile(sys.argv[1]).namelist()]; sys.exit(not {\"iodefconv.exe\",\"iodefconv-gui.exe\",\"README.txt\",\"LICENSE.txt\"} <= set(n))' '$zip'"

if [[ -n $screenshot_copy ]]; then
  mkdir -p "$screenshot_copy"
  cp "$artifacts/main-dialog.png" "$artifacts/about-box.png" "$screenshot_copy/"
  echo "screenshots copied to $screenshot_copy"
fi
echo "screenshots and logs: $artifacts"
echo "$passed passed, $failed failed"
((failed == 0))
