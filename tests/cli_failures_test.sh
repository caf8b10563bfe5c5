#!/usr/bin/env bash
# Failures of the command line, one row each: a signal that ends a run
# while its temporary output exists, and every output that cannot be
# written. Each row checks the exit status, the message, that the previous
# output d/keep.io is there byte for byte with its mode, and that nothing
# else was left in its folder. $1 is the command's path.
. "$(dirname "$0")/testing/cli_checks.sh"

cannot_write="ファイルに書き込むことができませんでした。"

cat >good.h <<'EOF_H'
struct st_p {
  unsigned char DR;
  unsigned char SR;
};
#define P1 (*(volatile struct st_p *)0xFFFF1000)
EOF_H
# A warning (a misspelt type word), so that something goes to standard
# error while the temporary output exists.
sed 's/unsigned char SR/unsigend char SR/' good.h >warns.h
# Some 6 KB of output: more than a 1 KB limit on the file size.
printf 'struct st_b {\n  unsigned char R[100];\n};\n%s\n' \
  '#define B (*(volatile struct st_b *)0xFFFF2000)' >big.h

mkdir d
"$cli" -q -o d/keep.io good.h || fail "the first conversion failed"
cp d/keep.io keep.orig
chmod 640 d/keep.io
mkfifo fifo
ulimit -c 0  # SIGQUIT would leave a core file

# by_signal SIG: the run waits for more of its input on a FIFO while its
# temporary output exists, and gets SIG. Job control keeps SIGINT and
# SIGQUIT from being ignored in the background.
by_signal() {
  exec 3<>fifo
  set -m
  "$cli" -o d/keep.io - <fifo >out 2>err &
  local pid=$!
  set +m
  head -n 3 good.h >&3
  for _ in $(seq 100); do
    compgen -G 'd/.keep.io.*' >/dev/null && break
    sleep 0.05
  done
  compgen -G 'd/.keep.io.*' >/dev/null || fail "SIG$1: no temporary file while the run waits"
  kill -s "$1" "$pid"
  wait "$pid"
  status=$?
  exec 3>&-
}

# with_closed_stderr ARGS...: standard error is a pipe whose reader has
# gone; SIGPIPE as by default.
with_closed_stderr() {
  python3 -c '
import os, signal, subprocess, sys
r, w = os.pipe()
os.close(r)
code = subprocess.run(sys.argv[1:], stderr=w, stdout=subprocess.DEVNULL).returncode
sys.exit(128 - code if code < 0 else code)' "$cli" "$@"
  status=$?
  : >err
}

# with_limit ARGS...: a file size limit of 1 KB, SIGXFSZ as by default.
with_limit() {
  (
    ulimit -f 1
    trap - XFSZ
    exec "$cli" "$@" >out 2>err
  )
  status=$?
}

# to_full ARGS...: standard output is a full device.
to_full() {
  "$cli" "$@" >/dev/full 2>err
  status=$?
}

full_row=no
[ -w /dev/full ] && full_row=yes
rows=(
  # name | yes: run the row | command | exit status | message
  "SIGINT|yes|by_signal INT|130|"
  "SIGTERM|yes|by_signal TERM|143|"
  "SIGHUP|yes|by_signal HUP|129|"
  "SIGQUIT|yes|by_signal QUIT|131|"
  "SIGPIPE: messages to a closed pipe|yes|with_closed_stderr -o d/keep.io warns.h|141|"
  "SIGXFSZ: beyond the file size limit|yes|with_limit -o d/keep.io big.h|1|d/keep.io${cannot_write}(File too large)"
  ".io on a full device|$full_row|to_full -o /dev/full good.h|1|/dev/full${cannot_write}(No space left on device)"
  ".io on a full standard output|$full_row|to_full -o - good.h|1|<stdout>${cannot_write}(No space left on device)"
  "--list on a full standard output|$full_row|to_full -q --list -o list.io good.h|1|<stdout>${cannot_write}(No space left on device)"
  "--dump-tables on a full standard output|$full_row|to_full --dump-tables good.h|1|<stdout>${cannot_write}(No space left on device)"
  "--dump-tables on a full device|$full_row|to_full --dump-tables -o /dev/full good.h|1|/dev/full${cannot_write}(No space left on device)"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name enabled command expected message <<<"$row"
  if [ "$enabled" != yes ]; then
    echo "skipped: $name (no /dev/full)"
    continue
  fi
  # shellcheck disable=SC2086
  $command
  [ "$status" -eq "$expected" ] || fail "$name: exit status $status, expected $expected ($(cat err))"
  [ "$(cat err)" = "$message" ] || fail "$name: printed '$(cat err)', expected '$message'"
  cmp -s d/keep.io keep.orig || fail "$name: keep.io changed"
  [ "$(ls -A d)" = "keep.io" ] || fail "$name: the folder holds $(ls -A d | tr '\n' ' ')"
  [ "$(stat -c %a d/keep.io)" = 640 ] || fail "$name: keep.io lost its mode 640"
done

finish_checks
