#!/usr/bin/env python3
"""Writes the application icon of iodefconv-gui.exe.

The picture: a header file (a white sheet with a folded corner and lines of
text), a microcontroller (a dark package with pins) over its lower corner,
and a green arrow from the sheet over to the chip. It is drawn from shapes in a unit square and
rendered with 4 x 4 supersampling into a 32 x 32 and a 16 x 16 image, each
stored as a 32-bit bitmap with alpha (plus the 1-bit mask that old readers
want).

Usage: icon_gen.py OUTPUT.ico [--png-dir DIR]  (DIR gets enlarged PNG previews)
"""

import struct
import sys
import zlib

SUPERSAMPLE = 4

# Colours as (r, g, b, a).
PAPER = (255, 255, 255, 255)
PAPER_EDGE = (96, 104, 120, 255)
FOLD = (200, 208, 222, 255)
TEXT = (40, 80, 170, 255)
CHIP = (44, 52, 66, 255)
CHIP_MARK = (120, 130, 148, 255)
PIN = (190, 196, 204, 255)
ARROW = (30, 150, 60, 255)


def inside_rect(x, y, x0, y0, x1, y1):
    return x0 <= x < x1 and y0 <= y < y1


def sample(x, y):
    """Colour of the picture at (x, y) in the unit square, or None."""
    # The chip with pins on all four sides, lying over the sheet's corner.
    cx0, cy0, cx1, cy1 = 0.52, 0.54, 0.90, 0.92
    if inside_rect(x, y, cx0, cy0, cx1, cy1):
        if (x - cx0 - 0.09) ** 2 + (y - cy0 - 0.09) ** 2 < 0.035 ** 2:
            return CHIP_MARK
        return CHIP
    pin_len, pins = 0.07, 3
    step = (cx1 - cx0) / pins
    for i in range(pins):
        p0 = cx0 + i * step + step * 0.3
        p1 = p0 + step * 0.4
        if inside_rect(x, y, p0, cy0 - pin_len, p1, cy0) or inside_rect(x, y, p0, cy1, p1, cy1 + pin_len):
            return PIN
        q0 = cy0 + i * step + step * 0.3
        q1 = q0 + step * 0.4
        if inside_rect(x, y, cx0 - pin_len, q0, cx0, q1) or inside_rect(x, y, cx1, q0, cx1 + pin_len, q1):
            return PIN

    # An arrow from the sheet's right edge over to the chip: right, then
    # down, with its head on the chip's pins.
    t = 0.04  # half the shaft's width
    ax = 0.76  # x of the downward part
    if inside_rect(x, y, 0.56, 0.20 - t, ax + t, 0.20 + t):
        return ARROW
    if inside_rect(x, y, ax - t, 0.20 - t, ax + t, 0.34):
        return ARROW
    if 0.32 <= y <= 0.46 and abs(x - ax) <= (0.46 - y) * 0.85:
        return ARROW

    # The sheet with a folded top-right corner and lines of text.
    sx0, sy0, sx1, sy1, fold = 0.06, 0.03, 0.54, 0.80, 0.15
    edge = 1.0 / 32
    if inside_rect(x, y, sx0, sy0, sx1, sy1):
        cx, cy = x - (sx1 - fold), y - sy0  # position in the corner square
        if cx >= 0 and cy < fold:
            if cx > cy + edge * 0.5:
                return None  # cut off
            if cx > cy - edge:
                return PAPER_EDGE
            return FOLD
        if x < sx0 + edge or x >= sx1 - edge or y < sy0 + edge or y >= sy1 - edge:
            return PAPER_EDGE
        for row, length in ((0.25, 0.24), (0.38, 0.34), (0.51, 0.30), (0.64, 0.16)):
            if inside_rect(x, y, sx0 + 0.08, row, sx0 + 0.08 + length, row + 0.06):
                return TEXT
        return PAPER
    return None


def render(size):
    """Rows of (r, g, b, a) pixels, top row first, premultiplied average."""
    n = size * SUPERSAMPLE
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    c = sample((px * SUPERSAMPLE + sx + 0.5) / n, (py * SUPERSAMPLE + sy + 0.5) / n)
                    if c:
                        w = c[3] / 255.0
                        r, g, b, a = r + c[0] * w, g + c[1] * w, b + c[2] * w, a + w
            count = SUPERSAMPLE * SUPERSAMPLE
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / count)))
        rows.append(row)
    return rows


def bmp_image(rows):
    """An icon image: BITMAPINFOHEADER, BGRA rows bottom-up, then the mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, blob in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        data += blob
    return out + data


def png(rows, scale):
    """A PNG of the image enlarged `scale` times, on a light checkerboard."""
    size = len(rows) * scale
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            r, g, b, a = rows[y // scale][x // scale]
            bg = 235 if ((x // 8) + (y // 8)) % 2 else 250
            for c in (r, g, b):
                raw.append(round((c * a + bg * (255 - a)) / 255))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    images = {size: render(size) for size in (32, 16)}
    with open(argv[1], "wb") as f:
        f.write(ico([(size, bmp_image(rows)) for size, rows in images.items()]))
    if len(argv) == 4 and argv[2] == "--png-dir":
        for size, rows in images.items():
            with open(f"{argv[3]}/icon{size}.png", "wb") as f:
                f.write(png(rows, 256 // size))


if __name__ == "__main__":
    main(sys.argv)
