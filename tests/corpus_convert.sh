#!/bin/bash
# Converts every header of a folder of real I/O header files with both CPU
# families, using the sanitizer build, and checks each output's lines.
#
#   tests/corpus_convert.sh [CORPUS_DIR [IODEFCONV]]
#
# CORPUS_DIR defaults to ../shared/corpus beside the project, IODEFCONV to
# build/debug/iodefconv (cmake --preset debug && cmake --build --preset
# debug --target iodefconv). Outputs go to a temporary folder that is kept
# and printed, to be looked at. A conversion fails the script when it hangs
# (timeout), crashes, prints a sanitizer report, ends with an exit status
# other than 0 or 1, or writes lines that check_io_lines.py rejects.
# Exit status: 0 when every conversion passed, 1 otherwise.
set -u

corpus_kind=io
. "$(dirname "$0")/corpus_common.sh"

failed=0
count=0
shopt -s nullglob
for header in "$corpus"/*.h; do
  name=$(basename "$header" .h)
  for cpu in sh h8; do
    count=$((count + 1))
    io="$out/$name.$cpu.io"
    log="$out/$name.$cpu.log"
    # Syntax problems are answered "continue", so that the whole header is
    # parsed and written.
    timeout "$limit" "$cli" --cpu "$cpu" --on-problem continue -o "$io" "$header" \
      </dev/null >"$log" 2>&1
    status=$?
    problem=$(run_problem "$status" "$log")
    if [ -n "$problem" ]; then
      :
    elif [ ! -f "$io" ]; then
      # A failed run writes no file; one that succeeds must.
      [ $status -eq 0 ] && problem="no output after exit status 0"
    elif ! python3 "$here/check_io_lines.py" "$io" >>"$log" 2>&1; then
      problem="lines rejected by check_io_lines.py"
    fi
    lines=$([ -f "$io" ] && wc -l <"$io" || echo 0)
    messages=$(grep -c . "$log")
    if [ -n "$problem" ]; then
      failed=$((failed + 1))
      printf 'FAIL %-28s %-3s %s (see %s)\n' "$name" "$cpu" "$problem" "$log"
    else
      printf 'ok   %-28s %-3s exit %d, %6d lines, %d message lines\n' "$name" "$cpu" "$status" \
        "$lines" "$messages"
    fi
  done
done
echo "$count conversions, $failed failed; outputs and logs in $out"
[ $count -gt 0 ] && [ $failed -eq 0 ]
