# Shared set-up of the corpus checks (sourced, not run): the corpus folder
# ($1), the command ($2, the sanitizer build by default), the time limit per
# run, a kept folder for the results named after $corpus_kind, and sanitizer
# options that stop at the first report.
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
