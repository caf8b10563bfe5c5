#!/usr/bin/env bash
# The bash completion: registered for iodefconv with bash's complete, and
# what it offers for file names with blanks, --output=, option values and
# options. $1 is the command's path (unused).
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/testing/cli_checks.sh"
. "$root/completion/iodefconv.bash"

complete -p iodefconv | grep -q -- '-F _iodefconv' || fail "complete -p: not registered"

mkdir 'my dir' out
touch 'a b.h' c.h d.txt 'my dir/e f.h' 'out/x y.io'

# complete_line WORDS...: completes the last word, as bash would after the
# words were typed (COMP_WORDBREAKS splits "=" off as a word of its own);
# leaves the offers, sorted, one a line, in $offers.
complete_line() {
  COMP_WORDS=(iodefconv "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _iodefconv
  offers=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
}
nl=$'\n'
cases=(
  # words typed (separated by |)  | the offers expected (separated by |)
  "a"                             "a b.h"
  "my"                            "my dir"
  "my dir/"                       "my dir/e f.h"
  "-o|out/x"                      "out/x y.io"
  "--output|=|out/"               "out/x y.io"
  "--output|="                    "$(printf '%s|' * | sed 's/|$//')"
  "--cpu|=|h"                     "h8"
  "--cpu|"                        "h8|sh"
  "--on-problem|a"                "abort|ask"
  "--pointer-width|"              "16|32"
  "--no-"                         "--no-auto-update"
  "--s"                           "--strict"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  IFS='|' read -r -a words <<<"${cases[i]}"
  [[ ${cases[i]} == *'|' ]] && words+=("")
  complete_line "${words[@]}"
  expected=$(tr '|' '\n' <<<"${cases[i + 1]}" | sort)
  [ "$offers" = "$expected" ] ||
    fail "'${cases[i]}': offered '${offers//$nl/|}', expected '${cases[i + 1]}'"
done

finish_checks
