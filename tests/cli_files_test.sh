#!/usr/bin/env bash
# Files that cannot serve: each message names the file that failed, by its
# own path, with the system's reason, and the run fails with status 1 and
# changes nothing. Then --list: its table, and where it may not go. $1 is
# the command's path.
set -u
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
# The files the runs see are in f/; what the runs print stays outside it.
mkdir "$work/f"
cd "$work/f" || exit 1
out=$work/out.txt
err=$work/err.txt

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cannot_open="ファイルを開くことができませんでした。"
cannot_read="ファイルを読み込むことができませんでした。"
is_the_input="ファイルは入力ファイルと同じファイルです。"

cat >good.h <<'EOF_H'
struct st_p {                        /* port     */
  union {                            /* DR       */
    unsigned char BYTE;              /*  byte    */
    struct {                         /*  bits    */
      unsigned char B7 :1;           /*   B7     */
      unsigned char    :4;           /*          */
      unsigned char B2 :3;           /*   B2-B0  */
    } BIT;                           /*          */
  } DR;                              /*          */
  unsigned int   CR;                 /* control  */
  unsigned short TC[2];              /* counters */
};                                   /*          */
#define P1 (*(volatile struct st_p *)0xFFFF1000)
EOF_H

mkdir -p folder.h sub taken.io ro_dir
cp good.h ro_dir/in.h
cp good.h taken.h
ln -s good.h link.io
printf 'old\n' >ro.io
chmod 444 ro.io
chmod 555 ro_dir
# Permissions bind only those who are not root.
[ -w ro.io ] && writable_ro=1 || writable_ro=0

snapshot() { find . -printf '%p %s %m\n' | sort; }

# case_fails WHAT STDIN MESSAGE ARGS...: a run that must fail with status 1,
# print MESSAGE alone on standard error and change no file.
case_fails() {
  local what=$1 stdin=$2 message=$3 before after status
  shift 3
  before=$(snapshot)
  "$cli" "$@" <"$stdin" >"$out" 2>"$err"
  status=$?
  after=$(snapshot)
  [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
  [ "$(cat "$err")" = "$message" ] || fail "$what: printed '$(cat "$err")', expected '$message'"
  [ "$before" = "$after" ] || fail "$what: files changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')"
}

case_fails "input missing" /dev/null "sub/missing.h$cannot_open(No such file or directory)" \
  -o new.io sub/missing.h
case_fails "input is a folder" /dev/null "folder.h$cannot_open(Is a directory)" -o new.io folder.h
case_fails "a folder on standard input" folder.h "<stdin>$cannot_read(Is a directory)" -o new.io -
case_fails "output in a missing folder" /dev/null "nodir/x.io$cannot_open(No such file or directory)" \
  -o nodir/x.io good.h
case_fails "output under a file" /dev/null "good.h/x.io$cannot_open(Not a directory)" \
  -o good.h/x.io good.h
case_fails "output is the input through a link" /dev/null "link.io$is_the_input" -o link.io good.h
# (-o with a folder writes into it: a folder fails as the default output.)
case_fails "output is a folder" /dev/null "taken.io$cannot_open(Is a directory)" taken.h
if [ "$writable_ro" -eq 0 ]; then
  case_fails "read-only output" /dev/null "ro.io$cannot_open(Permission denied)" -o ro.io good.h
  case_fails "output in a read-only folder" /dev/null "ro_dir/in.io$cannot_open(Permission denied)" \
    ro_dir/in.h
fi
# (Outputs that cannot be written: tests/cli_failures_test.sh.)
case_fails "--dump-tables into a missing folder" /dev/null \
  "nodir/t.txt$cannot_open(No such file or directory)" --dump-tables -o nodir/t.txt good.h

# --- --list: one row for each line written, beside the .io as usual
"$cli" --list -q good.h >"$out" 2>"$err" || fail "--list good.h failed: $(cat "$err")"
cat >"$work/expected.txt" <<'EOF_L'
line  address     width  mask        name
   2  0xffff1000      8  0x000000ff  P1_DR
   5  0xffff1000      8  bit 7       B7
   7  0xffff1000      8  bits 2-0    B2
  10  0xffff1004     32  0xffffffff  P1_CR
  11  0xffff1008     16  0x0000ffff  TC[1]
  11  0xffff100a     16  0x0000ffff  TC[2]
EOF_L
cmp -s "$out" "$work/expected.txt" || fail "--list: the table differs: $(diff "$work/expected.txt" "$out" | grep '^[<>]' | tr '\n' ' ')"
[ "$(grep -c IoAdd good.io)" -eq 6 ] || fail "--list: good.io does not hold the 6 lines listed"
[ -s "$err" ] && fail "--list: wrote to standard error: $(cat "$err")"

# Several inputs: a heading for each table (the converted lines go to
# standard error); an input that fails lists nothing.
cp good.h second.h
"$cli" --list good.h sub/missing.h second.h >"$out" 2>"$err"
status=$?
[ "$status" -eq 1 ] || fail "--list with a missing input: exit status $status"
[ "$(grep -c '^==> ' "$out")" -eq 2 ] || fail "--list: headings $(grep '^==> ' "$out" | tr '\n' ' ')"
[ "$(sed -n 1p "$out")" = "==> good.h <==" ] || fail "--list: first line '$(sed -n 1p "$out")'"
[ "$(sed -n 9p "$out")" = "==> second.h <==" ] || fail "--list: line 9 '$(sed -n 9p "$out")'"
grep -q '変換しました' "$out" && fail "--list: the converted line went to standard output"

# Standard output carries the table: an .io may not go there too.
for args in "-o - good.h" "-" "--dump-tables good.h"; do
  # shellcheck disable=SC2086
  "$cli" --list $args <good.h >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 2 ] || fail "--list $args: exit status $status, expected 2"
  [ -s "$out" ] && fail "--list $args: printed on standard output"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
