#!/usr/bin/env bash
# Checks the output of the command line against the layout clang gives
# (tests/layout/check_layout.py): every golden header, then every SH and H8
# header of the shared corpus (../shared/corpus, named in its MANIFEST.tsv),
# read where it lies. Without the corpus folder only the goldens are checked.
# Then random headers in the maker's style (tests/layout/gen_headers.py): a
# fixed set of seeds and one fresh seed, SH and H8. GEN_FEATURES names the
# feature groups (maker and c by default), GEN_SEEDS the fixed seeds.
set -uo pipefail
cd "$(dirname "$0")/../.."
cli=build/default/iodefconv
if [[ ! -x $cli ]]; then
  cmake --preset default >/dev/null && cmake --build --preset default -j "$(nproc)" --target iodefconv || exit 1
fi
check=tests/layout/check_headers.sh
status=0
for cpu in sh h8; do
  "$check" "$cli" "$cpu" tests/golden/*.h || status=1
done

python3 tests/layout/gen_headers.py --cli "$cli" --features "${GEN_FEATURES:-maker,c}" \
  --seeds "${GEN_SEEDS:-1-40}" --fresh --jobs "$(nproc)" || status=1

corpus=${LAYOUT_CORPUS:-../shared/corpus}
if [[ ! -f $corpus/MANIFEST.tsv ]]; then
  echo "skipped: the corpus headers (no corpus at $corpus)"
  exit $status
fi
while IFS=$'\t' read -r name _ _ _ _ family _; do
  case $family in
    SH) cpu=sh ;;
    H8) cpu=h8 ;;
    *) continue ;;
  esac
  "$check" "$cli" "$cpu" "$corpus/$name.h" || status=1
done < <(tail -n +2 "$corpus/MANIFEST.tsv")
exit $status
