#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: the unit and
# end-to-end tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the further suites that the project has
# (scripts/suites). Each stage prints a heading; the end is a summary that
# names every stage that failed and every check that was skipped.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
failed=()
skipped=()
started=$SECONDS

# stage NAME COMMAND...: runs a stage under a heading, its output shown as
# it comes and kept for the summary's list of skipped checks.
stage() {
  local name=$1
  shift
  echo
  echo "== $name ($(((SECONDS - started) / 60)) min so far)"
  "$@" 2>&1 | tee "$log/stage.log"
  local status=${PIPESTATUS[0]}
  # Checks that could not run say "skipped: ..."; ctest lists its own.
  while IFS= read -r line; do skipped+=("$name: $line"); done < <(
    sed -n 's/^skipped: //p' "$log/stage.log"
    sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log/stage.log")
  ((status == 0)) || failed+=("$name")
}

echo "== installing packages (scripts/setup.sh windows): compilers, Wine, a virtual"
echo "   display, fonts and lintian; about 150 packages the first time, nothing after"
scripts/setup.sh windows || exit 1

stage "release build and tests" bash -c "cmake --preset default >/dev/null &&
  cmake --build --preset default -j $jobs && ctest --preset default -j $jobs"
stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer" bash -c "
  cmake --preset debug >/dev/null && cmake --build --preset debug -j $jobs &&
  ctest --preset debug -j $jobs"
for suite in scripts/suites/*.sh; do
  [[ -e "$suite" ]] || continue
  stage "$(basename "$suite" .sh)" "$suite"
done

echo
echo "== summary ($(((SECONDS - started) / 60)) min)"
if ((${#skipped[@]})); then
  echo "skipped checks:"
  printf '  %s\n' "${skipped[@]}"
else
  echo "no check was skipped"
fi
if ((${#failed[@]})); then
  echo "FAILED stages:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "all tests passed"
