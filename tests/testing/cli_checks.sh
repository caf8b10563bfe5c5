# The shared set-up of the command-line test scripts (sourced, not run):
# the command's path ($1 of the script) as $cli, a temporary folder that is
# the current folder and is removed at the end, and the checks. Each check
# that fails prints one FAIL line; finish_checks reports and sets the exit
# status.
set -u
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run ARGS...: runs the command with standard input from /dev/null; leaves
# $status, and standard output and error in the files out and err.
run() {
  "$cli" "$@" >out 2>err </dev/null
  status=$?
}
expect_status() { [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1 ($(cat err))"; }
expect_file() { [ "$(cat "$1")" = "$2" ] || fail "$3: $1 holds '$(cat "$1")', expected '$2'"; }
expect_grep() { grep -qF -- "$2" "$1" || fail "$3: '$2' not in $1"; }

finish_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
