#!/usr/bin/env bash
# Warnings and problems on the command line: the FILE:LINE: form, --strict
# and -w, standard input named <stdin>. $1 is the command's path.
. "$(dirname "$0")/testing/cli_checks.sh"
expect_err() { [ "$(cat err)" = "$1" ] || fail "$2: standard error holds '$(cat err)', expected '$1'"; }

mkdir sub
cat >sub/typo.h <<'H'
struct st_a {
  unsigend char X;
  unsigned char Y;
};
#define A (*(volatile struct st_a *)0xFFFF0000)
H
typo_warning="sub/typo.h:2: 警告: 「unsigend」は型の語ではありません。32ビットの型として読みました。「unsigned」の書き誤りではありませんか。"

# A warning: on standard error in the form editors jump to; exit status 0.
run -q sub/typo.h
expect_status 0 "a warning"
expect_err "$typo_warning" "a warning"
cp sub/typo.io plain.io

# -w: nothing printed, the same output.
rm sub/typo.io
run -q -w sub/typo.h
expect_status 0 "-w"
expect_err "" "-w"
cmp -s sub/typo.io plain.io || fail "-w: the output differs"

# --strict: the run fails, a line says so and nothing says it was
# converted; the output is still written. With -w it passes.
strict_failure="sub/typo.hファイルに警告があったため、--strictにより失敗としました。(警告1件)"
rm sub/typo.io
run --strict sub/typo.h
expect_status 1 "--strict"
expect_err "$typo_warning
$strict_failure" "--strict"
cmp -s sub/typo.io plain.io || fail "--strict: the output differs"
run --strict -w sub/typo.h
expect_status 0 "--strict -w"
expect_err "変換しました。 sub/typo.io" "--strict -w"

# Standard input is named <stdin>.
"$cli" - <sub/typo.h >out 2>err
[ "$(cat err)" = "<stdin>${typo_warning#sub/typo.h}
変換しました。 <stdout>" ] || fail "<stdin>: '$(cat err)'"

# A problem keeps its text, after FILE:LINE:, on the line of its statement.
printf 'struct st_a {\n  char X;\n  char Y:1 Z;\n};\n#define A (*(volatile struct st_a *)0xFFFF0000)\n' >sub/bad.h
run --on-problem continue sub/bad.h
expect_status 1 "a syntax problem"
expect_err "sub/bad.h:3: bad.hに構文上の不具合が発生しました。：3行(名前「Y」の後に、二つ目の名前「Z」があります)
中断しますか？ n" "a syntax problem"

# A run that writes nothing says why as it fails.
printf 'struct st_a {\n  char X;\n};\n' >sub/none.h
run sub/none.h
expect_status 1 "nothing written"
expect_err "none.hファイルの解析に失敗しました。(struct・unionのブロックをアドレスに置く定義（#define NAME (*(volatile struct st_x *)0x…)）がありません)" "nothing written"

# --dump-tables warns as well, and --strict fails it.
run --dump-tables --strict sub/typo.h
expect_status 1 "--dump-tables --strict"
expect_err "$typo_warning
$strict_failure" "--dump-tables --strict"

finish_checks
