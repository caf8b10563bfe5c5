# Shared set-up of the corpus checks (sourced, not run): the corpus folder
# ($1), the command ($2, the sanitizer build by default), the time limit per
# run, a kept folder for the results named after $corpus_kind, sanitizer
# options that stop at the first report, and the problems every check looks
# for.
here=$(cd "$(dirname "$0")" && pwd)
project=$(dirname "$here")
corpus=${1:-$project/../shared/corpus}
cli=${2:-$project/build/debug/iodefconv}
limit=${CORPUS_TIMEOUT:-120}

if [ ! -x "$cli" ]; then
  echo "no executable $cli" >&2
  exit 1
fi
out=$(mktemp -d "${TMPDIR:-/tmp}/corpus-$corpus_kind.XXXXXX")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Prints what went wrong with a run whatever it was asked to do, or nothing:
# no result in time, a sanitizer report, an exit status other than 0 or 1.
#   run_problem STATUS LOG
run_problem() {
  if [ "$1" -eq 124 ]; then
    echo "no result within ${limit}s"
  elif grep -qE "Sanitizer|runtime error:" "$2"; then
    echo "sanitizer report"
  elif [ "$1" -gt 1 ]; then
    echo "exit status $1"
  fi
}
