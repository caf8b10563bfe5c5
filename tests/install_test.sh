#!/usr/bin/env bash
# Installing: "cmake --install" into a fresh prefix puts the program, its
# manual page, the bash completion and the documents in place, and the .deb
# that CPack makes holds the program and the manual page. $1 is the
# command's path, $2 the build folder.
set -u
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -3 "$work/install.log")"
for file in bin/iodefconv share/man/man1/iodefconv.1 share/bash-completion/completions/iodefconv \
  share/doc/iodefconv/README.md share/doc/iodefconv/FORMAT.md share/doc/iodefconv/LICENSE \
  share/doc/iodefconv/CHANGELOG.md; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
"$prefix/bin/iodefconv" --version 2>&1 | grep -q "Ver 1.04" || fail "the installed program does not run"
grep -q '^\.TH IODEFCONV 1 .*iodefconv [0-9]' "$prefix/share/man/man1/iodefconv.1" ||
  fail "the manual page has no version"
grep -q '@' "$prefix/share/man/man1/iodefconv.1" && fail "the manual page holds an unfilled @VARIABLE@"
if command -v man >/dev/null; then
  MANPATH="$prefix/share/man" man -P cat iodefconv 2>/dev/null | grep -q -- "--dump-tables" ||
    fail "man does not find the installed page"
fi

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
    >"$work/cpack.log" 2>&1) || fail "cpack -G DEB failed: $(tail -3 "$work/cpack.log")"
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    fail "no .deb made"
  else
    contents=$(dpkg-deb -c "$deb")
    for file in ./usr/bin/iodefconv ./usr/share/man/man1/iodefconv.1 ./usr/share/doc/iodefconv/LICENSE; do
      grep -qF " $file" <<<"$contents" || fail "the .deb lacks $file"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = iodefconv ] || fail "the .deb is not named iodefconv"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
