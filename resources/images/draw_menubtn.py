#!/usr/bin/env python3
"""Draws the title bar's built-in menu-button picture.

    draw_menubtn.py [--check]

Writes resources/images/menubtn.bmp: 72 x 20, 24 bits, three states side by
side (normal, hot, pressed), each a button with rounded corners on the key
colour 0xFF00FF, read as the resource "MENUBTN". Pure Python, deterministic;
with --check nothing is written and the exit code tells whether the
committed file is up to date.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "menubtn.bmp")

W, H, STATE_W = 72, 20, 24
KEY = (0xFF, 0x00, 0xFF)
# (face, edge) per state, as (r, g, b).
STATES = [((0x3A, 0x5F, 0x9E), (0x1E, 0x33, 0x5A)),
          ((0x4F, 0x7F, 0xCF), (0x24, 0x40, 0x70)),
          ((0x24, 0x40, 0x70), (0x12, 0x22, 0x40))]


def pixel(x, y):
    state = x // STATE_W
    lx = x % STATE_W
    face, edge = STATES[state]
    # Corners of radius 2 are cut away.
    for cx, cy in ((0, 0), (STATE_W - 1, 0), (0, H - 1), (STATE_W - 1, H - 1)):
        if abs(lx - cx) + abs(y - cy) < 2:
            return KEY
    if lx in (0, STATE_W - 1) or y in (0, H - 1):
        return edge
    return face


def draw():
    row_size = (W * 3 + 3) & ~3
    data = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(W):
            r, g, b = pixel(x, y)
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
