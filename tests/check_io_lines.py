#!/usr/bin/env python3
"""Plausibility check of I/O definition files.

Usage: check_io_lines.py FILE.io...

Every line of every file must be exactly one of the five IoAdd line forms,
ended by CR LF (the last line too):

  hex mask      IoAdd(NAME,<pad>,0xAAAAAAAA,0xMMMMMMMM,WW,PORT,DISP,2,0x00)
  binary mask   IoAdd(NAME,<pad>,0xAAAAAAAA,0nBBBB...(32),WW,BITA,DISP,2,0x00)
  fixed masks   the hex form with 0x000000ff, 8 / 0x0000ffff,16 / 0xffffffff,32

NAME is a non-empty identifier (an array element carries its indices, as
in DR[1] or X[0][2]); NAME and its comma are padded with spaces to 12
columns. Addresses and masks are 8 lower-case hex digits; the width is
" 8", "16" or "32"; PORT is 0x07 or 0x03, BITA 0x0f or 0x0b, DISP true or
false, and one file uses one setting of each option throughout (PORT and
BITA change together).

Prints each bad line with its file and line number and exits with 1; exits
with 0 when every file passes. An empty file passes (it has no lines).
"""

import re
import sys

NAME = r"(?P<name>[A-Za-z0-9_$]+(?:\[\d+\])*)"
PAD = r"(?P<pad> *)"
ADDR = r"0x[0-9a-f]{8}"
DISP = r"(?P<disp>true|false)"
TAIL = r",2,0x00\)"

HEX_LINE = re.compile(
    r"IoAdd\(" + NAME + r"," + PAD + r"," + ADDR + r",0x[0-9a-f]{8},(?P<width> 8|16|32),"
    r"(?P<attr>0x07|0x03)," + DISP + TAIL)
BIN_LINE = re.compile(
    r"IoAdd\(" + NAME + r"," + PAD + r"," + ADDR + r",0n[01]{32},(?P<width> 8|16|32),"
    r"(?P<attr>0x0f|0x0b)," + DISP + TAIL)

# Which port attribute goes with which bit attribute.
PAIRED_ATTR = {"0x0f": "0x07", "0x0b": "0x03"}


def line_problem(text):
    """What is wrong with one line (without its CR LF), or None."""
    m = HEX_LINE.fullmatch(text)
    kind = "hex"
    if not m:
        m = BIN_LINE.fullmatch(text)
        kind = "bin"
    if not m:
        return "not an IoAdd line of a known form", None
    field = len(m.group("name")) + 1
    want = max(0, 12 - field)
    if len(m.group("pad")) != want:
        return "name field padded with %d spaces, not %d" % (len(m.group("pad")), want), None
    port = m.group("attr") if kind == "hex" else PAIRED_ATTR[m.group("attr")]
    return None, (port, m.group("disp"))


def check_file(path):
    """Prints the bad lines of one file; returns how many there were."""
    with open(path, "rb") as f:
        data = f.read()
    bad = 0
    settings = None
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    elif data:
        print("%s:%d: the last line has no line end" % (path, len(lines)))
        bad += 1
        lines[-1] += b"\r"  # judge the rest of it like any other line
    for number, raw in enumerate(lines, 1):
        problem = None
        if not raw.endswith(b"\r") or b"\r" in raw[:-1]:
            problem = "a line end other than CR LF"
        else:
            try:
                text = raw[:-1].decode("ascii")
            except UnicodeDecodeError:
                text = None
                problem = "bytes outside ASCII"
            if text is not None:
                problem, found = line_problem(text)
                if found is not None:
                    if settings is None:
                        settings = found
                    elif found != settings:
                        problem = "options %s/%s differ from the file's first line (%s/%s)" % (
                            found + settings)
        if problem:
            print("%s:%d: %s: %r" % (path, number, problem, raw))
            bad += 1
    return bad


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = 0
    for path in argv[1:]:
        bad += check_file(path)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
