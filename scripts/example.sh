#!/usr/bin/env bash
# Builds iodefconv and converts the bundled example header; prints the result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target iodefconv
out=$(mktemp -d)/sample.io
build/default/iodefconv -o "$out" examples/sample.h
cat "$out"
echo "iodefconv is at build/default/iodefconv (README.md: Installing)" >&2
