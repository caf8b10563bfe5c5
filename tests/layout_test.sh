#!/bin/sh
# The layout check against the compiler: first the check itself on a
# fixture with one fault of each kind, then the output of the command line
# ($1) for every golden and example header (both CPU families) and every case header in
# tests/layout/cases (NAME.sh.h or NAME.h8.h).
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
layout=$here/layout
status=0

faults=$layout/faults
if ! python3 "$layout/check_layout.py" --cpu sh "$faults/faults.h" "$faults/right.io" >/dev/null; then
  echo "the check finds a problem in a right output"
  status=1
fi
found=$(python3 "$layout/check_layout.py" --cpu sh "$faults/faults.h" "$faults/faults.io" | grep -v "^/\|^$faults\|lines, .* objects in")
if [ "$found" != "$(cat "$faults/expected")" ]; then
  printf 'the check reports on faults.io:\n%s\nexpected:\n%s\n' "$found" "$(cat "$faults/expected")"
  status=1
fi

for cpu in sh h8; do
  "$layout/check_headers.sh" "$cli" $cpu "$here"/golden/*.h "$here"/../examples/*.h || status=1
done
# The case headers are laid out by the declaration reader and the layout
# pass, which lay out as the compiler does where the statement parser did not.
for cpu in sh h8; do
  "$layout/check_headers.sh" "$cli" $cpu "$layout"/cases/*.$cpu.h || status=1
done
exit $status
