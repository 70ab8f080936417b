#!/usr/bin/env python3
"""Draws the two default form-shadow pictures of the skin engine.

    draw_shadows.py [--check]

Writes resources/images/shadow_active.png and shadow_inactive.png: 33 x 33
RGBA, black whose alpha falls off from the middle towards the edges (the
active one darker). Pure Python, deterministic; with --check nothing is
written and the exit code tells whether the committed files are up to date.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 33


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


def shadow(peak):
    def pixel(x, y):
        # Distance to the nearest edge, 0 .. 16; alpha grows with it.
        d = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
        return (0, 0, 0, peak * d * d // (16 * 16))
    return pixel


PICTURES = {
    'shadow_active.png': shadow(160),
    'shadow_inactive.png': shadow(90),
}


def main():
    check = '--check' in sys.argv[1:]
    stale = []
    for name, pixel in PICTURES.items():
        data = png(SIZE, SIZE, pixel)
        path = os.path.join(HERE, name)
        old = open(path, 'rb').read() if os.path.exists(path) else None
        if old != data:
            stale.append(name)
            if not check:
                with open(path, 'wb') as f:
                    f.write(data)
    if check and stale:
        print('out of date: ' + ', '.join(stale))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
