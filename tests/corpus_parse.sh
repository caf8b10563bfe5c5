#!/bin/bash
# Parses every header of a folder of real I/O header files with both CPU
# families, using the sanitizer build, and checks that each parse reaches
# the end of its input. Not a ctest (the corpus lies outside the project);
# run it by hand:
#
#   tests/corpus_parse.sh [CORPUS_DIR [IODEFCONV]]
#
# CORPUS_DIR defaults to ../shared/corpus beside the project, IODEFCONV to
# build/debug/iodefconv (cmake --preset debug && cmake --build --preset
# debug --target iodefconv). Each header is parsed with "iodefconv
# --dump-tables --on-problem continue": syntax problems are answered "no",
# so only a full table can stop a parse early. A parse fails the script when
# it hangs (timeout), crashes, prints a sanitizer report, ends with an exit
# status other than 0 or 1, reports a full table, or (exit status 0) prints
# tables whose member table does not end in the end-of-statement separator
# that the statement loop writes last. Dumps and logs go to a temporary
# folder that is kept and printed, to be looked at.
# Exit status: 0 when every parse passed, 1 otherwise.
set -u

corpus_kind=parse
. "$(dirname "$0")/corpus_common.sh"

failed=0
count=0
shopt -s nullglob
for header in "$corpus"/*.h; do
  name=$(basename "$header" .h)
  for cpu in sh h8; do
    count=$((count + 1))
    dump="$out/$name.$cpu.tables"
    log="$out/$name.$cpu.log"
    timeout "$limit" "$cli" --cpu "$cpu" --on-problem continue --dump-tables "$header" \
      </dev/null >"$dump" 2>"$log"
    status=$?
    problem=$(run_problem "$status" "$log")
    if [ -n "$problem" ]; then
      :
    elif grep -q "許容量を超えました" "$log"; then
      problem="a table ran full"
    elif [ $status -eq 0 ] && ! grep -q "^# address table:" "$dump"; then
      problem="no tables printed"
    elif [ $status -eq 0 ] &&
      [ "$(grep '^member ' "$dump" | tail -n 1 | grep -o ' kind=[-0-9]*')" != " kind=-1" ]; then
      problem="the member table does not end in a separator"
    fi
    # Syntax problems and parse failures: one message and one question each.
    reports=$(grep -c "中断しますか" "$log")
    if [ $status -eq 0 ]; then
      sizes=$(grep -oE '^# [a-z]+ table: [0-9]+' "$dump" | awk '{print $4}' | paste -sd/)
    else
      sizes="-"
    fi
    if [ -n "$problem" ]; then
      failed=$((failed + 1))
      printf 'FAIL %-22s %-3s %s (see %s)\n' "$name" "$cpu" "$problem" "$log"
    else
      printf 'ok   %-22s %-3s exit %d, tables %-15s %d problem reports\n' "$name" "$cpu" \
        "$status" "$sizes" "$reports"
    fi
  done
done
echo "$count parses, $failed failed; tables (members/types/addresses) and logs in $out"
[ $count -gt 0 ] && [ $failed -eq 0 ]
