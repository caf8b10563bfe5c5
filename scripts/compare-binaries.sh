#!/usr/bin/env bash
# Runs two builds of the converter on the same inputs and reports every
# difference in what they give: the output file, standard output, standard
# error and the exit status.
#
#   scripts/compare-binaries.sh OLD NEW [CORPUS_DIR]
#
# Inputs:
#   - the golden headers (tests/golden), the layout cases (tests/layout),
#     with both CPUs, default options and -p -j, and --list;
#   - the real headers of CORPUS_DIR (default ../shared/corpus beside the
#     project) with the CPU their name gives (sh_, h8_; any other: sh and h8),
#     both option sets, --list, through a pipe, and --dump-tables;
#   - the fuzz regressions (tests/fuzz/regressions) with both CPUs;
#   - the big hostile inputs of tests/data/hostile/make_inputs.py.
# Each run happens in a folder of its own with the output named out.io, so
# that messages naming files are the same for both builds.
# Exit status: 0 when nothing differs, 1 otherwise.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "${1:?usage: $0 OLD NEW [CORPUS_DIR]}")
new=$(realpath "${2:?usage: $0 OLD NEW [CORPUS_DIR]}")
corpus=${3:-$root/../shared/corpus}
limit=${COMPARE_TIMEOUT:-120}
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-binaries.XXXXXX")
runs=0
differences=0

# run BIN DIR ARGS...: one run of BIN in DIR, standard input from $stdin.
run() {
  local bin=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  (cd "$dir" && timeout "$limit" "$bin" "$@" <"$stdin" >stdout 2>stderr
   echo $? >status)
}

# compare NAME ARGS...: both builds with the same arguments; "OUT" in ARGS
# stands for the output file.
compare() {
  local name=$1
  shift
  local args=()
  for a in "$@"; do args+=("${a/#OUT/out.io}"); done
  runs=$((runs + 1))
  local d=$work/$runs
  run "$old" "$d/old" "${args[@]}"
  run "$new" "$d/new" "${args[@]}"
  local what=()
  for f in out.io stdout stderr status; do
    if [ -e "$d/old/$f" ] || [ -e "$d/new/$f" ]; then
      cmp -s "$d/old/$f" "$d/new/$f" || what+=("$f")
    fi
  done
  if [ ${#what[@]} -gt 0 ]; then
    differences=$((differences + 1))
    echo "DIFF $name: ${what[*]} (in $d)"
    echo "     ${args[*]}"
  else
    rm -rf "$d"
  fi
}

stdin=/dev/null
shopt -s nullglob

# Headers of the project's tests.
for h in "$root"/tests/golden/*.h "$root"/tests/layout/*/*.h; do
  n=${h#$root/tests/}
  for cpu in sh h8; do
    compare "$n $cpu" --cpu "$cpu" -o OUT "$h"
    compare "$n $cpu -p -j" --cpu "$cpu" -p -j --on-problem continue -o OUT "$h"
    compare "$n $cpu --list" --cpu "$cpu" --list -o OUT "$h"
  done
done

# Real headers.
for h in "$corpus"/*.h; do
  n=$(basename "$h" .h)
  case $n in
    sh_*) cpus=sh ;;
    h8_*) cpus=h8 ;;
    *) cpus="sh h8" ;;
  esac
  for cpu in $cpus; do
    compare "$n $cpu" --cpu "$cpu" --on-problem continue -o OUT "$h"
    compare "$n $cpu -p -j" --cpu "$cpu" -p -j --on-problem continue -o OUT "$h"
    compare "$n $cpu --list" --cpu "$cpu" --on-problem continue --list -o OUT "$h"
    compare "$n $cpu -w" --cpu "$cpu" --on-problem continue -w -o OUT "$h"
    compare "$n $cpu --dump-tables" --cpu "$cpu" --on-problem continue --dump-tables "$h"
    stdin=$h
    compare "$n $cpu pipe" --cpu "$cpu" --on-problem continue -o - -
    stdin=/dev/null
  done
done

# Fuzz regressions: any bytes.
for f in "$root"/tests/fuzz/regressions/*; do
  n=fuzz/$(basename "$f")
  for cpu in sh h8; do
    compare "$n $cpu" --cpu "$cpu" --on-problem continue -o OUT "$f"
    compare "$n $cpu --list" --cpu "$cpu" --on-problem continue --list -o OUT "$f"
  done
done

# Hostile inputs, made once.
python3 "$root/tests/data/hostile/make_inputs.py" "$work/hostile" >/dev/null
for f in "$work"/hostile/*; do
  n=hostile/$(basename "$f")
  compare "$n sh" --cpu sh --on-problem continue -o OUT "$f"
  compare "$n h8 -p -j" --cpu h8 -p -j --on-problem continue -o OUT "$f"
  compare "$n sh --list" --cpu sh --on-problem continue --list -o OUT "$f"
done
rm -rf "$work/hostile"

echo "$runs comparisons, $differences with differences"
if [ $differences -eq 0 ]; then
  rmdir "$work" 2>/dev/null
  exit 0
fi
echo "kept in $work"
exit 1
