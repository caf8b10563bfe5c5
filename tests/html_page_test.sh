#!/usr/bin/env bash
# The HTML page in a real browser, headless Chromium: the page of a small
# header shows its blocks and diagrams and its search filters blocks,
# registers and fields as one types; the pages of the corpus headers (when
# the corpus lies beside the project) keep their counts and find a
# register by its name; no page fetches anything. $1 is the command's path.
# Skipped when Chromium or python3-websocket is missing.
set -u
cli=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ]; then
  echo "skipped: chromium is not installed"
  exit 0
fi
# Debian's python3, where python3-websocket puts its module.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
if ! "$python" -c 'import websocket' 2>/dev/null; then
  echo "skipped: python3-websocket is not installed"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

"$cli" -q -f html -o "$work/html_page.html" "$here/data/html_page.h" </dev/null ||
  { echo "FAIL: the fixture does not convert"; exit 1; }
timeout 300 "$python" "$here/html/page_check.py" "$chromium" fixture "$work/html_page.html" ||
  status=1

corpus="$here/../../shared/corpus"
if [ -d "$corpus" ]; then
  pages=()
  for header in "$corpus"/sh_*.h "$corpus"/h8_*.h; do
    [ -f "$header" ] || continue
    name=$(basename "$header" .h)
    cpu=${name%%_*}
    if "$cli" -q -f html -c "$cpu" -o "$work/$name.html" "$header" </dev/null 2>/dev/null; then
      pages+=("$work/$name.html")
    else
      echo "FAIL: $name.h does not convert"
      status=1
    fi
  done
  if [ ${#pages[@]} -gt 0 ]; then
    timeout 600 "$python" "$here/html/page_check.py" "$chromium" any "${pages[@]}" || status=1
  fi
else
  echo "skipped: the corpus pages (no ../shared/corpus)"
fi

[ "$status" -eq 0 ] && echo "all checks passed"
exit "$status"
