#!/usr/bin/env python3
"""Draws the light that runs along an animated skinned gauge.

    draw_gauge_light.py [--check]

Writes resources/images/ACGL.png: 60 x 20 RGBA, white in every pixel; the
alpha draws a soft vertical hourglass centred on column 30. The top and
bottom rows rise from 0 at the ends to 134..140 over the middle columns;
towards the middle row (9) the lit band narrows to about 30 columns and its
peak falls to 89; across the band the alpha falls by 20 every 3 columns
beyond a plateau (up to 9 columns either side) that shrinks to nothing in the middle row. The four
corners are 0. Pure Python, deterministic; with --check nothing is written
and the exit code tells whether the committed file is up to date.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 60, 20
CENTRE_X, MIDDLE_ROW = 30, 9
TOP_PEAK, MIDDLE_PEAK = 140, 89


def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    ihdr = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
            chunk(b'IEND', b''))


def alpha(x, y):
    # v: 0 in the middle row, 1 in the top and bottom rows.
    v = min(1.0, abs(y - MIDDLE_ROW) / float(MIDDLE_ROW))
    peak = MIDDLE_PEAK + (TOP_PEAK - MIDDLE_PEAK) * v
    plateau = 8.8 * v
    dx = abs(x - CENTRE_X)
    if dx <= plateau:
        a = peak - 6.0 * v * (dx / plateau) ** 2 if plateau else peak
    else:
        a = peak - 6.0 * v - 20.0 * (dx - plateau) / 3.0
    return max(0, int(a))


def pixel(x, y):
    return (255, 255, 255, alpha(x, y))


def main():
    check = '--check' in sys.argv[1:]
    data = png(WIDTH, HEIGHT, pixel)
    path = os.path.join(HERE, 'ACGL.png')
    old = open(path, 'rb').read() if os.path.exists(path) else None
    assert alpha(0, 0) == alpha(WIDTH - 1, 0) == alpha(0, HEIGHT - 1) == alpha(WIDTH - 1, HEIGHT - 1) == 0
    if old == data:
        return 0
    if check:
        print('out of date: ACGL.png')
        return 1
    with open(path, 'wb') as f:
        f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
