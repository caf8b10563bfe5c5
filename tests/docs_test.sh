#!/usr/bin/env bash
# The documents say what the program does: every example command of the
# README, the manual page and --help runs; the manual page, the bash
# completion and --help list the same options; the example of
# docs/FORMAT.md is what the program writes. $1 is the command's path, $2
# the build folder (which holds the manual page).
set -u
cli=$(realpath "$1")
build=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- the example commands, each in an empty folder with the headers it names
run_example() {  # run_example SOURCE COMMAND
  local dir word
  dir=$(mktemp -d "$work/example.XXXXXX")
  set -f
  for word in $2; do
    case $word in
      \*.h) cp "$root/examples/sample.h" "$dir/one.h" && cp "$root/examples/sample.h" "$dir/two.h" ;;
      *.h)
        mkdir -p "$dir/$(dirname "$word")"
        cp "$root/examples/sample.h" "$dir/$word"
        ;;
    esac
  done
  set +f
  (cd "$dir" && PATH="$(dirname "$cli"):$PATH" bash -c "$2" >"$dir.out" 2>"$dir.err" </dev/null) ||
    fail "$1: '$2' failed: $(cat "$dir.err")"
}
count=0
# README.md: the lines of sh blocks that start with the program's name.
while IFS= read -r cmd; do
  run_example README.md "${cmd%%  #*}"
  count=$((count + 1))
done < <(awk '/^```sh/ { on = 1; next } /^```/ { on = 0 } on && /^iodefconv / { print }' \
  "$root/README.md")
# --help: the lines under "Examples:", up to the two blanks before the comment.
while IFS= read -r cmd; do
  run_example --help "$cmd"
  count=$((count + 1))
done < <("$cli" --help | awk '/^Examples:/ { on = 1; next } on && /^$/ { on = 0 }
  on { sub(/^  /, ""); sub(/  .*/, ""); print }')
# The manual page: the .B lines of its EXAMPLES section.
while IFS= read -r cmd; do
  run_example iodefconv.1 "$cmd"
  count=$((count + 1))
done < <(awk '/^\.SH EXAMPLES/ { on = 1; next } /^\.SH/ { on = 0 }
  on && /^\.B iodefconv/ { sub(/^\.B /, ""); gsub(/\\-/, "-"); print }' "$build/iodefconv.1")
[ "$count" -ge 8 ] || fail "only $count examples found"

# --- the same options in --help, the manual page and the completion
help_options=$("$cli" --help | awk '/^Options:/ { on = 1; next } /^[^ ]/ { on = 0 }
  on && /^  -/ { print $1 }' | tr ',' '\n' | sort -u)
man_options=$(awk '/^\.SH OPTIONS/ { on = 1; next } /^\.SH/ { on = 0 }
  on && prev == ".TP" { print } { prev = $0 }' "$build/iodefconv.1" |
  sed 's/\\-/-/g; s/\\f[BIR]//g' | grep -oE '(^|[ ,])--?[a-zA-Z][-a-zA-Z]*' |
  tr -d ' ,' | sort -u)
completion_options=$(sed -n 's/^ *local options=//p' "$root/completion/iodefconv.bash" |
  tr -d "'" | tr ' ' '\n' | grep . | sort -u)
[ -n "$help_options" ] || fail "no options found in --help"
[ "$man_options" = "$help_options" ] ||
  fail "the manual page and --help list other options: $(diff <(echo "$man_options") <(echo "$help_options") | grep '^[<>]' | tr '\n' ' ')"
[ "$completion_options" = "$help_options" ] ||
  fail "the completion and --help list other options: $(diff <(echo "$completion_options") <(echo "$help_options") | grep '^[<>]' | tr '\n' ' ')"
if command -v groff >/dev/null; then
  warnings=$(groff -k -man -Tutf8 -ww -z "$build/iodefconv.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi

# --- docs/FORMAT.md: the header of its example converts into the .io shown
awk '/^## Example/ { on = 1 } on && /^```c/ { c = 1; next } on && /^```$/ && c { c = 0; done = 1; next }
  c { print }' "$root/docs/FORMAT.md" >"$work/format.h"
awk '/^## Example/ { on = 1 } on && /^```$/ { n++; next } on && n == 2 { print }' \
  "$root/docs/FORMAT.md" | sed 's/$/\r/' >"$work/format.expected"
[ -s "$work/format.h" ] && [ -s "$work/format.expected" ] || fail "FORMAT.md: no example found"
"$cli" -o - "$work/format.h" >"$work/format.io" 2>"$work/err" || fail "FORMAT.md: the example fails"
cmp -s "$work/format.io" "$work/format.expected" ||
  fail "FORMAT.md: the program writes another .io: $(diff "$work/format.io" "$work/format.expected" | head -4)"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed ($count examples)"
