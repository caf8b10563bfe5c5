#!/usr/bin/env bash
# Fuzzes whole conversions for a bounded time with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer. Fails on a crash, a sanitizer report, a
# broken promise of the conversion (tests/fuzz/conversion_check.h), an input
# that runs longer than 5 seconds, or memory over 2 GB.
#
#   FUZZ_SECONDS  total fuzzing time (default 180)
#   FUZZ_JOBS     fuzzing processes side by side (default 1); each gets
#                 FUZZ_SECONDS / FUZZ_JOBS
#
# The corpus grows in build/fuzz/corpus from run to run; a finding is left in
# build/fuzz/artifacts. Keep it as a regression under tests/fuzz/regressions
# (replayed by the unit tests and at the start of this script).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-180}
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target iodefconv_fuzz
fuzzer=build/fuzz/iodefconv_fuzz
work=build/fuzz
mkdir -p "$work/corpus" "$work/artifacts"
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

# Regressions first: each must now pass.
shopt -s nullglob
regressions=(tests/fuzz/regressions/*)
if ((${#regressions[@]})); then
  "$fuzzer" -timeout=5 -rss_limit_mb=2048 "${regressions[@]}" 2>"$seeds/replay.log" || {
    cat "$seeds/replay.log"
    echo "fuzz: a regression input fails again" >&2
    exit 1
  }
fi

# Seeds: the project's own headers, each behind a few settings bytes (SH,
# H8 converted twice, all options with every question answered Yes).
n=0
for h in examples/*.h tests/golden/*.h tests/data/*.h tests/data/*/*.h; do
  for control in '\x00' '\x05' '\xfa'; do
    { printf "$control"; cat "$h"; } >"$seeds/seed$((n++))"
  done
done
echo "fuzz: $n seeds, ${seconds}s in $jobs process(es)"

per_job=$((seconds / jobs))
pids=()
for ((j = 0; j < jobs; j++)); do
  "$fuzzer" -max_total_time="$per_job" -timeout=5 -rss_limit_mb=2048 \
    -dict=tests/fuzz/convert.dict -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 "$work/corpus" "$seeds" >"$seeds/job$j.log" 2>&1 &
  pids+=($!)
done
# Progress while the fuzzers run: time and executions so far.
fuzz_start=$SECONDS
while kill -0 "${pids[@]}" 2>/dev/null; do
  sleep 15
  done_runs=0
  for ((j = 0; j < jobs; j++)); do
    last=$(grep -aoE '^#[0-9]+' "$seeds/job$j.log" | tail -n 1)
    last=${last#\#}
    done_runs=$((done_runs + ${last:-0}))
  done
  echo "fuzz: $((SECONDS - fuzz_start))s of ${per_job}s, $done_runs executions so far"
done
status=0
for ((j = 0; j < jobs; j++)); do
  wait "${pids[$j]}" || status=1
done
total=0
for ((j = 0; j < jobs; j++)); do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$seeds/job$j.log")
  total=$((total + ${runs:-0}))
done
if ((status != 0)); then
  for ((j = 0; j < jobs; j++)); do tail -n 60 "$seeds/job$j.log"; done
  echo "fuzz: FAILED after $total executions; the input is in $work/artifacts" >&2
  exit 1
fi
echo "fuzz: $total executions, no finding"
