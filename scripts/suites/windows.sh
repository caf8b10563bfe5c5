#!/usr/bin/env bash
# The Windows executables: cross-built with mingw-w64 (the windows preset)
# and tested end to end under Wine on a virtual display. Needs the packages
# of "scripts/setup.sh windows".
set -euo pipefail
cd "$(dirname "$0")/../.."
tests/wine/e2e.sh
