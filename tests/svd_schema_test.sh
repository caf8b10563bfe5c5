#!/bin/sh
# The SVD that the command line ($1) writes for every SH and H8 header of
# the corpus and every fixture in tests/data/maps is valid against the
# CMSIS-SVD schema. $2 is the build folder, where the outputs go.
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
schema=$here/../../shared/schemas/CMSIS-SVD.xsd
corpus=$here/../../shared/corpus
if [ ! -f "$schema" ]; then
  echo "skipped: no schema at $schema"
  exit 0
fi
if ! command -v xmllint >/dev/null 2>&1; then
  echo "skipped: no xmllint (Debian package libxml2-utils)"
  exit 0
fi
out=$2/svd_schema_test
rm -rf "$out"
mkdir -p "$out"
status=0
checked=0

check() {  # CPU HEADER
  svd=$out/$(basename "$2" .h).svd
  if ! "$cli" -q -w --on-problem continue -c "$1" -f svd -o "$svd" "$2"; then
    echo "not converted: $2"
    status=1
  elif ! xmllint --noout --schema "$schema" "$svd" 2>"$out/xmllint.txt"; then
    echo "not valid: $svd (from $2)"
    head -n 20 "$out/xmllint.txt"
    status=1
  fi
  checked=$((checked + 1))
}

for h in "$here"/data/maps/*.h; do
  case $h in
    *.h8.h) check h8 "$h" ;;
    *) check sh "$h" ;;
  esac
done
if [ -d "$corpus" ]; then
  for h in "$corpus"/sh_*.h; do [ -f "$h" ] && check sh "$h"; done
  for h in "$corpus"/h8_*.h; do [ -f "$h" ] && check h8 "$h"; done
else
  echo "skipped: the corpus headers (no $corpus)"
fi
echo "$checked SVD files checked against the schema"
exit $status
