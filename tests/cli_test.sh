#!/usr/bin/env bash
# The command line iodefconv: usage, messages, exit status, how the options
# reach the output, and which files it creates. $1 is the command's path.
. "$(dirname "$0")/testing/cli_checks.sh"

crlf() { printf '%s\r\n' "$@"; }

cannot_open="ファイルを開くことができませんでした。"
analysis_failed="ファイルの解析に失敗しました。"
converted="変換しました。"

cat >bits.h <<'EOF'
struct st_p {
  union {
    unsigned char BYTE;
    struct {
      unsigned char B7:1;
      unsigned char B6:1;
    } BIT;
  } DR;
  unsigned int CR;
};
#define P1 (*(volatile struct st_p *)0xFFFF1000)
EOF

# --- help and version
run --help
expect_status 0 "--help"
for word in "Usage: iodefconv" "INPUT" "-o,--output" "--cpu" "--compressed" "--no-auto-update" \
  "--on-problem" "-q,--quiet" "--version" "Exit status"; do
  expect_grep out "$word" "--help"
done
awk 'length($0) > 80 { bad = 1 } END { exit bad }' out || fail "--help: lines wider than 80 columns"
[ -s err ] && fail "--help wrote to standard error"

run --version
expect_status 0 "--version"
expect_grep out "Ver 1.04" "--version"

# --- an input that cannot be opened: message 107 after the file's path,
# then the system's reason
mkdir sub folder.h
for input in missing.h sub/missing.h; do
  run "$input"
  expect_status 1 "$input"
  expect_file err "$input$cannot_open(No such file or directory)" "$input"
  [ -s out ] && fail "$input: printed on standard output"
done
[ -e missing.io ] || [ -e sub/missing.io ] && fail "missing.h: an output file was created"
run folder.h
expect_status 1 "a folder as input"
expect_file err "folder.h$cannot_open(Is a directory)" "a folder as input"

# --- usage errors
run
expect_status 2 "no INPUT"
run --bogus bits.h
expect_status 2 "unknown option"
run --cpu arm bits.h
expect_status 2 "--cpu arm"
run --on-problem maybe bits.h
expect_status 2 "--on-problem maybe"
run -o a.io bits.h b.h
expect_status 2 "-o with two inputs"
[ -e bits.io ] || [ -e a.io ] && fail "a usage error created a file"

# --- a conversion, and the options in the output's fields
run bits.h
expect_status 0 "bits.h"
expect_file out "$converted bits.io" "bits.h"
[ -s err ] && fail "bits.h: wrote to standard error"
crlf "IoAdd(P1_DR,      ,0xffff1000,0x000000ff, 8,0x07,true,2,0x00)" \
  "IoAdd(B7,         ,0xffff1000,0n00000000000000000000000010000000, 8,0x0f,true,2,0x00)" \
  "IoAdd(B6,         ,0xffff1000,0n00000000000000000000000001000000, 8,0x0f,true,2,0x00)" \
  "IoAdd(P1_CR,      ,0xffff1004,0xffffffff,32,0x07,true,2,0x00)" >expected-sh.io
cmp -s bits.io expected-sh.io || fail "bits.h: bits.io differs from expected-sh.io"

run -q -o quiet.io bits.h
expect_status 0 "-q"
[ -s out ] && fail "-q: printed '$(cat out)'"
cmp -s quiet.io expected-sh.io || fail "-o quiet.io: differs from expected-sh.io"

run --cpu H8 --compressed --no-auto-update -o h8.io bits.h
expect_status 0 "--cpu H8 --compressed --no-auto-update"
crlf "IoAdd(P1_DR,      ,0xffff1000,0x000000ff, 8,0x03,false,2,0x00)" \
  "IoAdd(B7,         ,0xffff1000,0n00000000000000000000000010000000, 8,0x0b,false,2,0x00)" \
  "IoAdd(B6,         ,0xffff1000,0n00000000000000000000000001000000, 8,0x0b,false,2,0x00)" \
  "IoAdd(P1_CR,      ,0xffff1002,0x0000ffff,16,0x03,false,2,0x00)" >expected-h8.io
cmp -s h8.io expected-h8.io || fail "--cpu H8 -p -j: h8.io differs from expected-h8.io"

# --- the default output path: the final component's extension becomes .io
mkdir dir.v2
cp bits.h dir.v2/timer.h
cp bits.h timer
run dir.v2/timer.h
expect_status 0 "dir.v2/timer.h"
[ -f dir.v2/timer.io ] || fail "dir.v2/timer.h did not write dir.v2/timer.io"
run timer
expect_status 0 "timer"
[ -f timer.io ] || fail "timer did not write timer.io"

# --- several inputs: one run each, in order; one failure fails the whole
cp bits.h second.h
run bits.h missing.h second.h
expect_status 1 "bits.h missing.h second.h"
expect_file out "$converted bits.io
$converted second.io" "bits.h missing.h second.h"
expect_file err "missing.h$cannot_open(No such file or directory)" "bits.h missing.h second.h"
cmp -s second.io expected-sh.io || fail "second.h: second.io differs from expected-sh.io"

# --- nothing to write: message 118, exit status 1, and no output file
printf '/* no definitions */\n' >empty.h
run empty.h
expect_status 1 "empty.h"
# The reason comes first, as a warning; then the failure itself.
expect_grep err "empty.h: 警告: " "empty.h"
expect_grep err "empty.h$analysis_failed" "empty.h"
[ -e empty.io ] && fail "empty.h: empty.io was created"

# --- an output that names the input, through a link: refused, input kept
cp bits.h keep.h
ln -s keep.h link.io
run -o link.io keep.h
expect_status 1 "output linked to the input"
expect_file err "link.ioファイルは入力ファイルと同じファイルです。" "output linked to the input"
cmp -s keep.h bits.h || fail "output linked to the input: the input changed"

# --- syntax problems and the abort question
cat >problem.h <<'EOF'
struct st_p {
  unsigned char DR:1 x;
  unsigned char SR;
};
#define P1 (*(volatile struct st_p *)0xFFFF1000)
EOF
question="中断しますか？"
run problem.h # not a terminal: continue
expect_status 1 "problem.h without a terminal"
expect_file err "problem.h:2: problem.hに構文上の不具合が発生しました。：2行
$question n" "problem.h without a terminal"
expect_grep problem.io "IoAdd(P1_SR," "problem.h without a terminal"

cp problem.io continued.io
run --on-problem abort problem.h
expect_status 1 "--on-problem abort"
expect_grep err "$question y" "--on-problem abort"
cmp -s problem.io continued.io || fail "--on-problem abort: problem.io changed"

printf 'maybe\nn\n' | "$cli" --on-problem ask problem.h >out 2>err
status=$?
expect_status 1 "--on-problem ask, answered n"
expect_grep problem.io "IoAdd(P1_SR," "--on-problem ask, answered n"

run --on-problem continue -q problem.h
expect_status 1 "--on-problem continue"
[ -s out ] && fail "--on-problem continue: printed on standard output"

finish_checks
