#!/bin/bash
# Converts every header of a folder of real I/O header files with the CPU
# family its name gives (sh_*: --cpu sh, h8_*: --cpu h8) and checks the
# warnings: an SH or H8 header gets none, any other gets the warning of
# another family. The warnings of every header are kept to be read.
#
#   tests/corpus_warnings.sh [CORPUS_DIR [IODEFCONV]]
#
# The defaults are those of corpus_convert.sh. Exit status: 0 when every
# header passed, 1 otherwise.
set -u

corpus_kind=warnings
. "$(dirname "$0")/corpus_common.sh"

family_warning="RXやRL78のヘッダの語です"
failed=0
count=0
shopt -s nullglob
for header in "$corpus"/*.h; do
  name=$(basename "$header" .h)
  case $name in
    sh_*) cpu=sh ;;
    h8_*) cpu=h8 ;;
    *) cpu=other ;;
  esac
  count=$((count + 1))
  log="$out/$name.log"
  timeout "$limit" "$cli" --cpu "${cpu/other/sh}" --on-problem continue -q -o "$out/$name.io" \
    "$header" >/dev/null 2>"$log"
  status=$?
  problem=$(run_problem "$status" "$log")
  warnings=$(grep -c ": 警告: " "$log")
  if [ -z "$problem" ] && [ "$cpu" != other ] && [ "$warnings" -gt 0 ]; then
    problem="$warnings warning(s)"
  fi
  if [ -z "$problem" ] && [ "$cpu" = other ] && ! grep -q "$family_warning" "$log"; then
    problem="no warning of another family"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name ($cpu): $problem; see $log"
    failed=$((failed + 1))
  else
    echo "ok   $name ($cpu): $warnings warning(s)"
  fi
done
echo "$count headers, $failed failed; warnings in $out"
[ "$failed" -eq 0 ]
