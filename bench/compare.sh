#!/usr/bin/env bash
# Whole-process comparison on synthetic headers of growing size.
#
# For each header it times, in one run and alternating the commands round by
# round:
#   iodefconv IN OUT.io        the converter
#   cat IN > /dev/null; cat OUT.io > X
#                              the floor of the job: read the input and write
#                              the output the format requires (the
#                              converter's own output, made in the untimed run)
#   cat IN > OUT               read the input, write as many bytes
#   gcc -fsyntax-only IN       a real C front end reading the same header
#   iodefconv_file_work IN OUT.io BYTES
#                              the converter's file work alone: the input
#                              read through the converter's window, as many
#                              bytes written as its output, and the same safe
#                              save (a new file made durable and renamed over
#                              OUT.io); the converter's time above it is the
#                              conversion itself
#   BASE IN OUT.io             with --base: an earlier build of the converter,
#                              in the same turns, so that two builds are
#                              compared at the same moments of the machine
# and reports the medians, the ratios (the converter against the floor
# first), the peak memory of each command (/usr/bin/time -v) and how time
# and memory grow from 1 MB to the largest header, the one just under the
# member-table capacity.
#
# Usage: bench/compare.sh [options]
#   --bin PATH     converter to time (default build/default/iodefconv)
#   --base PATH    an earlier converter to time in the same turns; its output
#                  must be the same bytes as the converter's
#   --file-work PATH  the file-work program (default: iodefconv_file_work
#                  beside the converter, left out when there is none)
#   --no-file-work leave the file work out
#   --rounds N     timed runs of each command per header (default 5)
#   --mem-runs N   runs under /usr/bin/time -v per command and header (default 3)
#   --sizes LIST   headers, space separated: sizes such as 300K, 1M, 10M, or
#                  "max" (default "300K 1M 10M max")
#   --max-records N  member-table records of the "max" header (default 1048000,
#                  just under the capacity of 1048576)
#   --seed N       generator seed (default 1)
#   --work DIR     where headers and outputs go (default /tmp/iodefconv-bench);
#                  generated headers are kept there and reused
#   --no-gcc       leave the C front end out
#   --fresh        remove the outputs before every timed run, so that each
#                  command writes a new file; by default each run overwrites
#                  the output of the run before, as a user converting again
#                  does (the kernel then also drops the old file's pages)
#
# Needs bash 5 (for EPOCHREALTIME), python3, gcc and GNU time
# (apt-get install time). Prints Markdown tables on stdout.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/default/iodefconv
base=
rounds=5
mem_runs=3
sizes="300K 1M 10M max"
max_records=1048000
seed=1
work=/tmp/iodefconv-bench
use_gcc=1
fresh=0
file_work=
use_file_work=1

while [ $# -gt 0 ]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --mem-runs) mem_runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --max-records) max_records=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --no-gcc) use_gcc=0; shift ;;
    --file-work) file_work=$2; shift 2 ;;
    --no-file-work) use_file_work=0; shift ;;
    --fresh) fresh=1; shift ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

[ -n "${EPOCHREALTIME:-}" ] || { echo "bash 5 or newer is needed" >&2; exit 2; }
[ -x "$bin" ] || { echo "no converter at $bin: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
if [ "$use_file_work" = 1 ]; then
  if [ -n "$file_work" ]; then
    [ -x "$file_work" ] || { echo "no file-work program at $file_work" >&2; exit 2; }
  elif [ -x "$(dirname "$bin")/iodefconv_file_work" ]; then
    file_work=$(dirname "$bin")/iodefconv_file_work
  else
    use_file_work=0
  fi
fi
if [ -n "$base" ]; then
  [ -x "$base" ] || { echo "no converter at $base" >&2; exit 2; }
  base=$(cd "$(dirname "$base")" && pwd)/$(basename "$base")
fi
mkdir -p "$work"

log() { echo "$*" >&2; }

# --- Headers -----------------------------------------------------------------

declare -a names files bytes records
for s in $sizes; do
  if [ "$s" = max ]; then
    f=$work/max-$max_records-s$seed.h
    args=(--records "$max_records")
  else
    f=$work/$s-s$seed.h
    args=(--size "$s")
  fi
  if [ ! -s "$f" ] || [ ! -s "$f.records" ]; then
    log "generating $f"
    python3 "$root/bench/gen_header.py" "${args[@]}" --seed "$seed" -o "$f" 2>"$f.log"
    sed -n 's/.*bytes, \([0-9]*\) member-table.*/\1/p' "$f.log" >"$f.records"
  fi
  names+=("$s")
  files+=("$f")
  bytes+=("$(stat -c %s "$f")")
  records+=("$(cat "$f.records")")
done

# --- Commands ----------------------------------------------------------------

cmds=(iodefconv floor cat)
[ "$use_file_work" = 1 ] && cmds+=(file_work)
[ "$use_gcc" = 1 ] && cmds+=(gcc)
[ -n "$base" ] && cmds+=(base)

# run CMD IN OUT: one run of a command, its output thrown away.
run() {
  case $1 in
    iodefconv) "$bin" -o "$3.io" "$2" >/dev/null 2>&1 ;;
    floor) cat "$2" >/dev/null; cat "$3.ref.io" >"$3.floor" ;;
    cat) cat "$2" >"$3.cat" ;;
    gcc) gcc -fsyntax-only "$2" >/dev/null 2>&1 ;;
    base) "$base" -o "$3.base.io" "$2" >/dev/null 2>&1 ;;
    file_work) "$file_work" "$2" "$3.work.io" "$out_size" ;;
  esac
}

# memory CMD IN OUT: peak resident set of one run, in KB.
memory() {
  local m=$work/time.txt
  case $1 in
    iodefconv) /usr/bin/time -v -o "$m" "$bin" -o "$3.io" "$2" >/dev/null 2>&1 ;;
    floor) /usr/bin/time -v -o "$m" sh -c 'cat "$1" >/dev/null; cat "$2.ref.io" >"$2.floor"' sh "$2" "$3" ;;
    cat) /usr/bin/time -v -o "$m" cat "$2" >"$3.cat" ;;
    gcc) /usr/bin/time -v -o "$m" gcc -fsyntax-only "$2" >/dev/null 2>&1 ;;
    base) /usr/bin/time -v -o "$m" "$base" -o "$3.base.io" "$2" >/dev/null 2>&1 ;;
    file_work) /usr/bin/time -v -o "$m" "$file_work" "$2" "$3.work.io" "$out_size" ;;
  esac
  sed -n 's/.*Maximum resident set size (kbytes): *//p' "$m"
}

# cpu_ms: CPU time (user + sys, ms) that the shell's finished children have
# used so far, left in $cpu. `times` is a builtin and runs in this shell (not
# in a command substitution, whose children are its own).
cpu_ms() {
  local shell_line u s
  times >"$work/times.txt"
  { read -r shell_line; read -r u s; } <"$work/times.txt"
  to_ms "$u"
  cpu=$ms
  to_ms "$s"
  cpu=$((cpu + ms))
}
to_ms() { # 1m2.345s -> ms=62345
  local m=${1%%m*} rest=${1#*m}
  rest=${rest%s}
  ms=$((10#$m * 60000 + 10#${rest%.*} * 1000 + 10#${rest#*.}))
}

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

declare -A t_med c_med m_med
declare -a out_bytes
for i in "${!names[@]}"; do
  f=${files[$i]}
  out=$work/out
  log "timing ${names[$i]} (${bytes[$i]} bytes): $rounds rounds of ${cmds[*]}"
  # One untimed run of each command first (the header is then in the page
  # cache); the converter must succeed, or its times would mean nothing.
  if ! "$bin" -o "$out.ref.io" "$f" >/dev/null 2>&1; then
    echo "the converter failed on $f" >&2
    exit 1
  fi
  out_bytes[$i]=$(stat -c %s "$out.ref.io")
  out_size=${out_bytes[$i]}
  # Two builds are compared only on the same work.
  if [ -n "$base" ]; then
    "$base" -o "$out.base.io" "$f" >/dev/null 2>&1 || { echo "the base converter failed on $f" >&2; exit 1; }
    cmp -s "$out.ref.io" "$out.base.io" || { echo "the two converters write different outputs for $f" >&2; exit 1; }
  fi
  for c in "${cmds[@]}"; do run "$c" "$f" "$out"; done
  declare -A walls=() cpus=()
  for ((r = 0; r < rounds; r++)); do
    # Rotate the order every round so that no command always goes first.
    for ((k = 0; k < ${#cmds[@]}; k++)); do
      c=${cmds[$(((k + r) % ${#cmds[@]}))]}
      [ "$fresh" = 1 ] && rm -f "$out.io" "$out.cat" "$out.floor" "$out.base.io" "$out.work.io"
      cpu_ms
      c0=$cpu
      t0=$EPOCHREALTIME
      run "$c" "$f" "$out"
      t1=$EPOCHREALTIME
      cpu_ms
      c1=$cpu
      walls[$c]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", (b - a) * 1000}') "
      cpus[$c]+="$((c1 - c0)) "
    done
  done
  declare -A mems=()
  for ((r = 0; r < mem_runs; r++)); do
    for ((k = 0; k < ${#cmds[@]}; k++)); do
      c=${cmds[$(((k + r) % ${#cmds[@]}))]}
      rm -f "$out.io" "$out.cat" "$out.floor" "$out.base.io" "$out.work.io"
      mems[$c]+="$(memory "$c" "$f" "$out") "
    done
  done
  for c in "${cmds[@]}"; do
    t_med[$i,$c]=$(echo "${walls[$c]}" | tr ' ' '\n' | grep . | median)
    c_med[$i,$c]=$(echo "${cpus[$c]}" | tr ' ' '\n' | grep . | median)
    m_med[$i,$c]=$(echo "${mems[$c]}" | tr ' ' '\n' | grep . | median)
  done
  rm -f "$out.io" "$out.cat" "$out.floor" "$out.ref.io" "$out.base.io" "$out.work.io"
done

# --- Report ------------------------------------------------------------------

calc() { awk "BEGIN {printf \"$1\", $2}"; }
has_gcc() { [ "$use_gcc" = 1 ]; }
has_base() { [ -n "$base" ]; }
has_file_work() { [ "$use_file_work" = 1 ]; }

# time_table TITLE ARRAY: one row per header from the medians in ARRAY.
time_table() {
  local -n med=$2
  local i ti tf tc tg tb tw row base_head= base_rule=
  echo "### $1"
  echo
  if has_base; then
    base_head=" base | base / floor |"
    base_rule="---:|---:|"
  fi
  if has_file_work; then
    base_head+=" file work | file work / floor | (iodefconv - file work) / floor |"
    base_rule+="---:|---:|---:|"
  fi
  if has_gcc; then
    echo "| header | bytes | output bytes | iodefconv | floor | iodefconv / floor |$base_head cat | gcc -fsyntax-only | iodefconv MB/s | gcc / iodefconv | iodefconv / cat |"
    echo "|---|---:|---:|---:|---:|---:|$base_rule---:|---:|---:|---:|---:|"
  else
    echo "| header | bytes | output bytes | iodefconv | floor | iodefconv / floor |$base_head cat | iodefconv MB/s | iodefconv / cat |"
    echo "|---|---:|---:|---:|---:|---:|$base_rule---:|---:|---:|"
  fi
  for i in "${!names[@]}"; do
    ti=${med[$i,iodefconv]}
    tc=${med[$i,cat]}
    # A median of 0 ms (CPU time below the clock's resolution) counts as 0.5.
    [ "$(calc %d "$ti * 1000")" = 0 ] && ti=0.5
    [ "$(calc %d "$tc * 1000")" = 0 ] && tc=0.5
    tf=${med[$i,floor]}
    [ "$(calc %d "$tf * 1000")" = 0 ] && tf=0.5
    row="| ${names[$i]} | ${bytes[$i]} | ${out_bytes[$i]} | $(calc %.1f "$ti") | $(calc %.1f "$tf")"
    row+=" | **$(calc %.2f "$ti / $tf")**"
    if has_base; then
      tb=${med[$i,base]}
      [ "$(calc %d "$tb * 1000")" = 0 ] && tb=0.5
      row+=" | $(calc %.1f "$tb") | $(calc %.2f "$tb / $tf")"
    fi
    if has_file_work; then
      tw=${med[$i,file_work]}
      row+=" | $(calc %.1f "$tw") | $(calc %.2f "$tw / $tf") | $(calc %.2f "($ti - $tw) / $tf")"
    fi
    row+=" | $(calc %.1f "$tc")"
    if has_gcc; then
      tg=${med[$i,gcc]}
      row+=" | $(calc %.1f "$tg")"
    fi
    row+=" | $(calc %.1f "${bytes[$i]} / 1048576 / ($ti / 1000)")"
    has_gcc && row+=" | $(calc %.1f "$tg / $ti")"
    row+=" | $(calc %.1f "$ti / $tc") |"
    echo "$row"
  done
  echo
}

echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
echo "Converter: $bin; $rounds timed rounds, $mem_runs memory runs; medians;"
has_base && echo "base (in the same turns): $base;"
has_file_work && echo "file work (the converter's reading, writing and safe save alone): $file_work;"
if [ "$fresh" = 1 ]; then
  echo "each timed run writes a new file."
else
  echo "each timed run overwrites the output of the one before."
fi
echo
time_table "Wall time (ms, median)" t_med
time_table "CPU time, user + sys (ms, median)" c_med

echo "### Peak memory (MB, median of maximum resident set size)"
echo
echo "| header | input MB | iodefconv | floor | cat | $(has_gcc && echo 'gcc -fsyntax-only | ')$(has_base && echo 'base | ')$(has_file_work && echo 'file work | ')limit 3 x input + 16 MB |"
echo "|---|---:|---:|---:|---:|$(has_gcc && echo '---:|')$(has_base && echo '---:|')$(has_file_work && echo '---:|')---:|"
for i in "${!names[@]}"; do
  row="| ${names[$i]} | $(calc %.1f "${bytes[$i]} / 1048576")"
  row+=" | $(calc %.1f "${m_med[$i,iodefconv]} / 1024") | $(calc %.1f "${m_med[$i,floor]} / 1024") | $(calc %.1f "${m_med[$i,cat]} / 1024")"
  has_gcc && row+=" | $(calc %.1f "${m_med[$i,gcc]} / 1024")"
  has_base && row+=" | $(calc %.1f "${m_med[$i,base]} / 1024")"
  has_file_work && row+=" | $(calc %.1f "${m_med[$i,file_work]} / 1024")"
  row+=" | $(calc %.1f "3 * ${bytes[$i]} / 1048576 + 16") |"
  echo "$row"
done

# Growth from the 1 MB header (or the smallest above it) to the largest.
first=-1
for i in "${!names[@]}"; do
  if [ "$first" -lt 0 ] && [ "${bytes[$i]}" -ge 1000000 ]; then first=$i; fi
done
last=$((${#names[@]} - 1))
if [ "$first" -ge 0 ] && [ "$first" -lt "$last" ]; then
  size_growth=$(calc %.6f "${bytes[$last]} / ${bytes[$first]}")
  echo
  echo "### Growth from ${names[$first]} to ${names[$last]}"
  echo
  echo "The input grows x$(calc %.1f "$size_growth"); the last column divides each figure's growth"
  echo "by the input's (1.00 = proportional, above 1 = faster than linear)."
  echo
  echo "| figure | ${names[$first]} | ${names[$last]} | growth | growth / input growth |"
  echo "|---|---:|---:|---:|---:|"
  growth_row() { # LABEL A B DIVISOR
    echo "| $1 | $(calc %.1f "$2 / $4") | $(calc %.1f "$3 / $4") | x$(calc %.1f "$3 / $2") | $(calc %.2f "$3 / $2 / $size_growth") |"
  }
  for c in "${cmds[@]}"; do
    growth_row "$c wall (ms)" "${t_med[$first,$c]}" "${t_med[$last,$c]}" 1
    growth_row "$c CPU (ms)" "${c_med[$first,$c]}" "${c_med[$last,$c]}" 1
    growth_row "$c peak memory (MB)" "${m_med[$first,$c]}" "${m_med[$last,$c]}" 1024
  done
fi

echo
echo "### Converter cost per input MB"
echo
echo "Constant from row to row = linear; the smallest headers carry the process start."
echo
echo "| header | CPU ms / MB | wall ms / MB | peak memory MB / input MB |"
echo "|---|---:|---:|---:|"
for i in "${!names[@]}"; do
  mb=$(calc %.6f "${bytes[$i]} / 1048576")
  echo "| ${names[$i]} | $(calc %.1f "${c_med[$i,iodefconv]} / $mb") | $(calc %.1f "${t_med[$i,iodefconv]} / $mb") | $(calc %.2f "${m_med[$i,iodefconv]} / 1024 / $mb") |"
done
