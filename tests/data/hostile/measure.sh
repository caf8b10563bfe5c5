#!/usr/bin/env bash
# Times the command line on each header given: the best of three runs' wall
# and CPU time (user + sys) and the peak memory, against the limits of one
# second and 3 x input + 16 MB. Needs GNU time (/usr/bin/time).
#
#   tests/data/hostile/measure.sh build/default/iodefconv FILE...
set -euo pipefail
cli=$1
shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf "| %s | %s | %s | %s | %s | %s |\n" input bytes "wall s" "CPU s" "peak MB" "limit MB"
printf "|---|---:|---:|---:|---:|---:|\n"
for f in "$@"; do
  size=$(stat -c %s "$f")
  best=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %U %S %M" -o "$out/t" \
      "$cli" --on-problem=continue -q "$f" -o "$out/out.io" >/dev/null 2>&1 || true
    read -r wall user sys kb < <(tail -n 1 "$out/t")
    line=$(awk -v w="$wall" -v u="$user" -v s="$sys" -v k="$kb" \
      'BEGIN { printf "%.2f %.2f %.1f", w, u + s, k / 1024 }')
    if [[ -z $best ]] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best=$line
    fi
  done
  read -r wall cpu mb <<<"$best"
  limit=$(awk -v b="$size" 'BEGIN { printf "%.1f", (3 * b + 16 * 1048576) / 1048576 }')
  printf "| %s | %d | %s | %s | %s | %s |\n" "$(basename "$f")" "$size" "$wall" "$cpu" "$mb" "$limit"
done
