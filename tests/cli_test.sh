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
grep -qE '^iodefconv [0-9]+\.[0-9]+\.[0-9]+$' out || fail "--version: '$(cat out)'"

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

# --- usage errors: exit status 2, a reason in Japanese, and a pointer to
# --help
usage_cases=(
  # arguments | the start of the reason
  "|入力ファイル（INPUT）を指定してください。"
  "--bogus bits.h|知らないオプションか、余分な引数です：--bogus"
  "--cpu arm bits.h|--cpu: 「arm」は指定できません。sh、h8のどれかを指定してください。"
  "--on-problem maybe bits.h|--on-problem: 「maybe」は指定できません。"
  "--pointer-width 8 bits.h|--pointer-width: 「8」は指定できません。16、32"
  "bits.h -o|--output：値を指定してください。"
  "-o a.io bits.h b.h|-o FILE：ファイル名で指定できるのは入力ファイル一つの出力だけです"
  "--list --dump-tables bits.h|--list と --dump-tables は一緒に指定できません。"
)
for row in "${usage_cases[@]}"; do
  IFS='|' read -r args reason <<<"$row"
  # shellcheck disable=SC2086
  run $args
  expect_status 2 "'$args'"
  [ "$(head -n 1 err)" = "iodefconv: $reason" ] || [[ $(head -n 1 err) == "iodefconv: $reason"* ]] ||
    fail "'$args': printed '$(head -n 1 err)', expected 'iodefconv: $reason'"
  [ "$(sed -n 2p err)" = "使い方は iodefconv --help で見られます。" ] || fail "'$args': no pointer to --help"
done
run -o "" bits.h
expect_status 2 "-o ''"
expect_grep err "-o：出力ファイルの名前が空です。" "-o ''"
[ -e bits.io ] || [ -e a.io ] && fail "a usage error created a file"

# --- a conversion, and the options in the output's fields
# Every message goes to standard error, the converted one too.
run bits.h
expect_status 0 "bits.h"
expect_file err "$converted bits.io" "bits.h"
[ -s out ] && fail "bits.h: wrote to standard output"
crlf "IoAdd(P1_DR,      ,0xffff1000,0x000000ff, 8,0x07,true,2,0x00)" \
  "IoAdd(B7,         ,0xffff1000,0n00000000000000000000000010000000, 8,0x0f,true,2,0x00)" \
  "IoAdd(B6,         ,0xffff1000,0n00000000000000000000000001000000, 8,0x0f,true,2,0x00)" \
  "IoAdd(P1_CR,      ,0xffff1004,0xffffffff,32,0x07,true,2,0x00)" >expected-sh.io
cmp -s bits.io expected-sh.io || fail "bits.h: bits.io differs from expected-sh.io"

run -q -o quiet.io bits.h
expect_status 0 "-q"
[ -s out ] || [ -s err ] && fail "-q: printed '$(cat out err)'"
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
expect_file err "$converted bits.io
missing.h$cannot_open(No such file or directory)
$converted second.io" "bits.h missing.h second.h"
cmp -s second.io expected-sh.io || fail "second.h: second.io differs from expected-sh.io"

# --- nothing to write: message 118 with its reason, exit status 1, and no
# output file. The reason is part of the failure: -w keeps it.
printf '/* no definitions */\n' >empty.h
for w in "" -w; do
  run $w empty.h
  expect_status 1 "empty.h $w"
  expect_file err "empty.h${analysis_failed}(struct・unionのブロックをアドレスに置く定義（#define NAME (*(volatile struct st_x *)0x…)）がありません)" "empty.h $w"
  [ -e empty.io ] && fail "empty.h $w: empty.io was created"
done

# --- a 0x1A before the end ends the input, as text mode reads it: a
# warning names its line. One at the very end is the usual end mark.
{ cat bits.h; printf '\x1a#define P2 (*(volatile struct st_p *)0xFFFF2000)\n'; } >sub.h
line=$(($(wc -l <bits.h) + 1))
run -o sub.io sub.h
expect_status 0 "0x1A on line $line"
expect_grep err "sub.h:$line: 警告: この行の0x1Aのバイトで入力が終わりました" "0x1A on line $line"
cmp -s sub.io expected-sh.io || fail "0x1A on line $line: read past it"
cat sub.h | "$cli" -o - - 2>err >/dev/null
expect_grep err "<stdin>:$line: 警告: この行の0x1A" "0x1A on line $line, from standard input"
{ cat bits.h; printf '\x1a\x1a'; } >eof_mark.h
run -o eof_mark.io eof_mark.h
expect_file err "$converted eof_mark.io" "0x1A at the end"
cmp -s eof_mark.io expected-sh.io || fail "0x1A at the end: the output differs"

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
expect_file err "problem.h:2: problem.hに構文上の不具合が発生しました。：2行(名前「DR」の後に、二つ目の名前「x」があります)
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

# A syntax problem says what is wrong, -w or not. C reads on past the end
# of the line, so what stands where the "]" should is the ";".
printf 'struct st_r {\n  char X;\n  char R[3;\n};\n' >synerr.h
for w in "" -w; do
  run $w --on-problem continue synerr.h
  expect_grep err "synerr.h:3: synerr.hに構文上の不具合が発生しました。：3行(「]」があるべきところに「;」があります)" "synerr.h $w"
done

finish_checks
