#!/usr/bin/env bash
# Builds iodefconv and converts the bundled example header; prints the result.
# Leaves the program in build/default and nothing else behind.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== installing what the build needs (scripts/setup.sh)" >&2
scripts/setup.sh
echo "== building build/default/iodefconv" >&2
cmake --preset default >/dev/null
cmake --build --preset default --target iodefconv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== converting examples/sample.h" >&2
build/default/iodefconv -q -o "$work/sample.io" examples/sample.h
cat "$work/sample.io"
echo "iodefconv is at build/default/iodefconv (README.md: Installing)" >&2
