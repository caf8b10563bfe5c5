#!/usr/bin/env bash
# Installing: "cmake --install --strip" into a fresh prefix puts the
# program, its compressed manual page, the bash completion and the
# documents in place, where the installed README links them; one version
# number shows in --version, the manual page, the .deb and the changelogs;
# the .deb that CPack makes passes lintian without an error or a warning.
# $1 is the command's path, $2 the build folder.
set -u
build=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

version=$(sed -n 's/^project(iodefconv VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -3 "$work/install.log")"
doc=share/doc/iodefconv
for file in bin/iodefconv share/man/man1/iodefconv.1.gz share/bash-completion/completions/iodefconv \
  $doc/README.md $doc/docs/FORMAT.md $doc/LICENSE $doc/copyright $doc/changelog.gz \
  $doc/CHANGELOG.md.gz; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
if command -v readelf >/dev/null; then
  readelf -S "$prefix/bin/iodefconv" | grep -q '\.debug_info' && fail "--strip left debugging information"
fi
[ "$("$prefix/bin/iodefconv" --version 2>&1)" = "iodefconv $version" ] ||
  fail "--version: '$("$prefix/bin/iodefconv" --version 2>&1)', expected 'iodefconv $version'"
man_page=$(gzip -dc "$prefix/share/man/man1/iodefconv.1.gz")
grep -q "^\.TH IODEFCONV 1 .*\"iodefconv $version\"" <<<"$man_page" || fail "the manual page has not version $version"
grep -q '@' <<<"$man_page" && fail "the manual page holds an unfilled @VARIABLE@"
if command -v man >/dev/null; then
  MANPATH="$prefix/share/man" man -P cat iodefconv 2>/dev/null | grep -q -- "--dump-tables" ||
    fail "man does not find the installed page"
fi
[ "$(grep -m1 -oE '^## [0-9][0-9.]*' "$root/CHANGELOG.md")" = "## $version" ] ||
  fail "CHANGELOG.md: the newest version is not $version"
gzip -dc "$prefix/$doc/changelog.gz" | head -1 | grep -qF "iodefconv ($version)" ||
  fail "the Debian changelog: not version $version"

# Every relative link of the installed README leads to an installed file.
while IFS= read -r link; do
  [ -e "$prefix/$doc/$link" ] || fail "the installed README links $link, which is not installed"
done < <(grep -oE '\]\([^)#:]+\)' "$prefix/$doc/README.md" | sed 's/^](//; s/)$//' | sort -u)

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
    >"$work/cpack.log" 2>&1) || fail "cpack -G DEB failed: $(tail -3 "$work/cpack.log")"
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    fail "no .deb made"
  else
    contents=$(dpkg-deb -c "$deb")
    for file in ./usr/bin/iodefconv ./usr/share/man/man1/iodefconv.1.gz ./usr/$doc/copyright; do
      grep -qF " $file" <<<"$contents" || fail "the .deb lacks $file"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = iodefconv ] || fail "the .deb is not named iodefconv"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb is not version $version"
    if command -v lintian >/dev/null; then
      # Errors and warnings only; notes and hints are advice.
      lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.log" 2>&1 ||
        fail "lintian: $(grep -E '^[EW]:' "$work/lintian.log" | tr '\n' ' ')"
    else
      echo "skipped: lintian is not installed (scripts/setup.sh installs it)"
    fi
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
