#!/usr/bin/env python3
"""Draws the colour dialog's pipette glyph.

    draw_pipette.py [--check]

Writes resources/images/pipette.bmp: 16 x 15, 24 bits, read as the resource
"ACPIPETTE". Magenta (0xFF00FF), the colour of the bottom-left pixel, is
transparent. A black pipette runs from its bulb at the top right to its
tip at the bottom left; the glass is white with grey shading, cyan liquid
(0, 191, 191) fills the tip and a cyan drop hangs below it. Pure Python,
deterministic; with --check nothing is written and the exit code tells
whether the committed file is up to date.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pipette.bmp")

W, H = 16, 15
KEY = (0xFF, 0x00, 0xFF)
BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x80, 0x80, 0x80)
CYAN = (0, 191, 191)


def pipette():
    px = {}
    # The bulb: a black disc of radius 2 round (12, 3).
    for y in range(H):
        for x in range(W):
            if (x - 12) ** 2 + (y - 3) ** 2 <= 6:
                px[(x, y)] = BLACK
    # The glass: a diagonal band from the bulb down to the tip, one pixel of
    # black outline either side of a white core with grey shading below.
    for i in range(8):
        cx, cy = 10 - i, 5 + i
        px[(cx, cy)] = WHITE if i < 5 else CYAN
        px[(cx - 1, cy)] = GREY if i < 5 else CYAN
        px[(cx + 1, cy)] = BLACK
        px[(cx, cy + 1)] = BLACK
        px[(cx - 1, cy - 1)] = BLACK
    # The tip and the drop below it.
    px[(2, 13)] = BLACK
    px[(1, 14)] = CYAN
    px[(0, 14)] = KEY  # the key colour stays in the bottom-left corner
    return px


def draw():
    px = pipette()
    row_size = (W * 3 + 3) & ~3
    data = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(W):
            r, g, b = px.get((x, y), KEY)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 14 + len(header))
    return file_header + header + bytes(data)


def main():
    out = draw()
    if "--check" in sys.argv:
        with open(OUT, "rb") as f:
            return 0 if f.read() == out else 1
    with open(OUT, "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
