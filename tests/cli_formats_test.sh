#!/usr/bin/env bash
# --format on the command line: each format's default extension, with one
# input, several, a folder and the standard streams; the clash refusals; a
# failed run that keeps the previous output; --list, which lists the same
# lines whatever the format. (What each format holds: the tests beside the
# writers.) $1 is the command's path.
. "$(dirname "$0")/testing/cli_checks.sh"

cat >good.h <<'EOF_H'
struct st_p {
  union {
    unsigned char BYTE;
    struct { unsigned char B7:1; unsigned char B6:1; } BIT;
  } DR;
  unsigned int CR;
};
#define P1 (*(volatile struct st_p *)0xFFFF1000)
EOF_H
printf 'struct st_a { char X; };\n' >noblock.h
cp good.h other.h

# Each format writes INPUT with its own extension, alone or into a folder;
# the value is read without case.
for format in io svd json html; do
  run -f "$format" good.h
  expect_status 0 "-f $format good.h"
  [ -s "good.$format" ] || fail "-f $format: good.$format not written"
  expect_grep err "good.$format" "-f $format announces its output"
  run --format="${format^^}" -o "dir-$format/" good.h other.h
  expect_status 0 "--format=${format^^} -o dir/ with two inputs"
  cmp -s "dir-$format/good.$format" "good.$format" ||
    fail "-f $format -o dir/: good.$format differs from the one beside its input"
  [ -s "dir-$format/other.$format" ] || fail "-f $format -o dir/: other.$format not written"
  # Standard output gives the same bytes as a file. (A map names its chip
  # after the input file, so one read from standard input differs.)
  "$cli" -f "$format" -o - good.h >"piped.$format" 2>err || fail "-f $format -o - failed: $(cat err)"
  cmp -s "piped.$format" "good.$format" || fail "-f $format: standard output differs from a file"
  "$cli" -f "$format" - <good.h >"stdin.$format" 2>err || fail "-f $format - failed: $(cat err)"
  [ -s "stdin.$format" ] || fail "-f $format: nothing written from standard input"
done
cmp -s good.io <("$cli" -o - good.h 2>/dev/null) || fail "-f io differs from the default"

# A format that does not exist is a wrong command line.
run -f xml good.h
expect_status 2 "-f xml"
expect_grep err "「xml」は指定できません。" "-f xml"

# Refused before anything is written: the outputs of the format clash.
cp good.h a.h
cp good.h a.c
before=$(ls -AR)
run -f svd a.h a.c
expect_status 2 "-f svd a.h a.c (both write a.svd)"
run -f json a.h a.json
expect_status 2 "-f json a.h a.json (an output over another input)"
[ "$(ls -AR)" = "$before" ] || fail "a refused command line wrote a file"
# The same inputs in .io clash nowhere in another format.
cp good.h a.svd
run -f json -o outdir/ a.h
expect_status 0 "-f json beside an input named a.svd"

# A failed run keeps what the output held.
printf 'kept\n' >keep.json
run -f json -o keep.json noblock.h
expect_status 1 "-f json with nothing to write"
expect_file keep.json "kept" "-f json with nothing to write"

# --list lists the lines of the register list, the same for every format.
run --list -o list.io good.h
cp out list.expected
for format in svd json html; do
  run --list -f "$format" -o "list.$format" good.h
  expect_status 0 "--list -f $format"
  cmp -s out list.expected || fail "--list -f $format lists other lines than -f io"
done
run --list -f svd good.h -o -
expect_status 2 "--list -f svd with the output on standard output"
expect_grep err ".svdファイル" "--list -f svd -o - names the format"

finish_checks
