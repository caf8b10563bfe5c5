#!/usr/bin/env bash
# Where the command line writes: a run that fails leaves the previous
# output byte for byte and no stray file; standard input and
# output, folders of outputs, batches and their clashes; --dump-tables with
# several inputs and -o. $1 is the command's path.
. "$(dirname "$0")/testing/cli_checks.sh"

analysis_failed="ファイルの解析に失敗しました。"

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
printf 'struct st_p {\n  unsigned char DR:1 x;\n  unsigned char SR;\n};\n%s\n' \
  '#define P1 (*(volatile struct st_p *)0xFFFF1000)' >problem.h
# Some 6 KB of output, to replace the small one.
printf 'struct st_b {\n  unsigned char R[100];\n};\n%s\n' \
  '#define B (*(volatile struct st_b *)0xFFFF2000)' >big.h
mkdir unreadable

# --- a failed run keeps the previous output: each case must fail, leave
# d/keep.io byte for byte and the folder d as it was.
mkdir d
"$cli" -q -o d/keep.io good.h || fail "the first conversion failed"
cp d/keep.io keep.orig
chmod 600 d/keep.io
check_kept() {  # check_kept CASE
  cmp -s d/keep.io keep.orig || fail "$1: keep.io changed"
  [ "$(ls -A d)" = "keep.io" ] || fail "$1: the folder holds $(ls -A d | tr '\n' ' ')"
  [ "$(stat -c %a d/keep.io)" = 600 ] || fail "$1: keep.io lost its mode 600"
}
safety_case() {  # safety_case CASE ARGS...: a run that must fail with status 1
  local what=$1
  shift
  run "$@"
  expect_status 1 "$what"
  check_kept "$what"
}
safety_case "abort after a syntax problem" --on-problem abort -o d/keep.io problem.h
safety_case "no register block" -o d/keep.io noblock.h
safety_case "a missing input" -o d/keep.io missing.h
"$cli" -o d/keep.io - <unreadable >out 2>err
status=$?
expect_status 1 "a read error (a folder on standard input)"
expect_grep err "<stdin>ファイルを読み込むことができませんでした。(Is a directory)" "a read error"
check_kept "a read error"
# (Signals and outputs that cannot be written: tests/cli_failures_test.sh.)

# A run that completes replaces the output: mode and link kept.
"$cli" -q -o d/keep.io big.h || fail "big.h into keep.io failed"
[ "$(stat -c %a d/keep.io)" = 600 ] || fail "a replaced output lost its mode 600"
ln -s d/keep.io link.io
"$cli" -q -o link.io good.h || fail "good.h through link.io failed"
[ -L link.io ] || fail "link.io is no longer a link"
cmp -s d/keep.io keep.orig || fail "keep.io was not written through link.io"

# --- standard input and output: the same bytes as from file to file
"$cli" -q -o file.io good.h
"$cli" - <good.h >piped.io 2>err || fail "- to standard output failed: $(cat err)"
cmp -s piped.io file.io || fail "standard input to standard output differs from file to file"
cat good.h | "$cli" -q -o stdin.io - || fail "- -o stdin.io failed"
cmp -s stdin.io file.io || fail "standard input to a file differs from file to file"
"$cli" -o - good.h >stdout.io 2>err || fail "-o - failed"
cmp -s stdout.io file.io || fail "a file to standard output differs from file to file"
"$cli" - <noblock.h >out 2>err
status=$?
expect_status 1 "nothing to write from standard input"
# The failure names the input <stdin>, and says why nothing was written.
[[ $(cat err) == "<stdin>$analysis_failed("*")" ]] || fail "standard input is not named <stdin>: $(cat err)"

# --- a folder of outputs
mkdir in sub outdir
cp good.h in/a.h
cp good.h sub/b.h
cp big.h c.h
run -o outdir in/a.h sub/b.h c.h
expect_status 0 "-o outdir with three inputs"
for name in a b; do cmp -s "outdir/$name.io" file.io || fail "-o outdir: $name.io differs"; done
"$cli" -q -o c.io c.h
cmp -s outdir/c.io c.io || fail "-o outdir: c.io differs"
expect_grep err "outdir/a.io" "-o outdir announces"
run -o new/folder/ in/a.h c.h
expect_status 0 "-o new/folder/ (made when missing)"
[ -f new/folder/a.io ] && [ -f new/folder/c.io ] || fail "-o new/folder/: outputs missing"

# --- refused before anything is written (exit status 2)
cp good.h a.h
cp good.h a.c
refused_case() {  # refused_case CASE ARGS...
  local what=$1
  shift
  local before
  before=$(ls -AR)
  run "$@"
  expect_status 2 "$what"
  [ "$(ls -AR)" = "$before" ] || fail "$what: a file was written"
  [ -s err ] || fail "$what: no reason given"
}
refused_case "a.h and a.c write a.io" a.h a.c
refused_case "the same input twice" a.h ./a.h
refused_case "two inputs into one folder" -o outdir in/a.h a.h
refused_case "an output over another input" a.h a.io
refused_case "-o FILE with two inputs" -o x.io a.h c.h
refused_case "-o - with two inputs" -o - a.h c.h
refused_case "standard input twice" - -
refused_case "standard input into a folder" -o outdir -
refused_case "--dump-tables into a folder" --dump-tables -o outdir a.h
refused_case "--dump-tables over an input" --dump-tables -o c.h a.h c.h

# --- --dump-tables: a heading per input when there are several, -o honoured
run --dump-tables a.h c.h
expect_status 0 "--dump-tables a.h c.h"
[ "$(grep -c '^==> ' out)" = 2 ] || fail "--dump-tables a.h c.h: not one heading per input"
expect_grep out "==> c.h <==" "--dump-tables a.h c.h"
run --dump-tables a.h
head -n 1 out | grep -q '^# declarations:' || fail "--dump-tables with one input: a heading"
cp out one.tables
run --dump-tables -o list.txt a.h
expect_status 0 "--dump-tables -o list.txt"
[ -s out ] && fail "--dump-tables -o list.txt printed on standard output"
cmp -s list.txt one.tables || fail "--dump-tables -o list.txt: not the listing"

finish_checks
