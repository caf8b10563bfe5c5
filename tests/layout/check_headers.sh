#!/bin/sh
# Converts each header with the command line and checks the output against
# the compiler's layout (check_layout.py). Prints the problems and one
# summary line per header; exits with 1 if any header has a problem.
#   check_headers.sh IODEFCONV CPU HEADER...
cli=$1 cpu=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/layout.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
for header in "$@"; do
  io="$out/$(basename "$header" .h).io"
  "$cli" -q --on-problem continue --cpu "$cpu" -o "$io" "$header" 2>"$out/log"
  if [ ! -s "$io" ]; then
    echo "$header: no output ($(head -c 200 "$out/log"))"
    status=1
    continue
  fi
  python3 "$here/check_layout.py" --cpu "$cpu" "$header" "$io" || status=1
done
exit $status
