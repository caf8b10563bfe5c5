#!/bin/sh
# Every expected output in tests/golden passes the line-form check.
# $1 (the command line's path) is not needed here.
set -e
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/check_io_lines.py" "$here"/golden/*.io
