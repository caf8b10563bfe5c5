#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: the unit and
# end-to-end tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the further suites that the project has.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows
jobs=$(nproc)

echo "== release build and tests"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

for suite in scripts/suites/*.sh; do
  [[ -e "$suite" ]] || continue
  echo "== $(basename "$suite" .sh)"
  "$suite"
done
echo "== all tests passed"
