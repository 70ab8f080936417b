#!/usr/bin/env python3
"""Writes the image files of the alpha image list tests.

    make_imagelist_files.py --out DIR       the test files
    make_imagelist_files.py --corpus DIR    fuzz seeds (DIR/imagelist_item_fuzz, DIR/bmp_reader_fuzz)

Each region of a picture has its own colour, so a test can tell where every
pixel came from:
  trans.png     16 x 16 RGBA: transparent ground, opaque blue square at
                (4..11, 4..11), column 15 half-transparent red (alpha 128)
  strip3.png    48 x 16 RGBA: three opaque glyphs red, green, blue
  big.png       32 x 32 RGBA: a colour ramp, alpha 255 (for resampling)
  icon32.ico    16 x 16, 32 bits: left half opaque green, right half transparent
  red24.bmp     16 x 16, 24 bits: red ground (bottom-left red), yellow square
                at (4..11, 4..11)
  bmp_as.png    red24.bmp's bytes under a PNG name
  icon_as.cur   icon32.ico's bytes under a cursor name
  broken.png    a PNG whose compressed body is damaged
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from pictures import bmp24, png_rgba  # noqa: E402


def ico32(w, h, pixel):
    xor = bytearray()
    mask = bytearray()
    mstride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        row = bytearray(mstride)
        for x in range(w):
            r, g, b, a = pixel(x, y)
            xor += bytes((b, g, r, a))
            if a == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    blob = info + bytes(xor) + bytes(mask)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(blob), 22) + blob


def trans(x, y):
    if x == 15:
        return (255, 0, 0, 128)
    if 4 <= x <= 11 and 4 <= y <= 11:
        return (0, 0, 255, 255)
    return (0, 0, 0, 0)


def strip3(x, y):
    return [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)][x // 16]


def ramp(x, y):
    return (x * 8, y * 8, 255 - x * 4 - y * 3, 255)


def red24(x, y):
    return (255, 255, 0) if 4 <= x <= 11 and 4 <= y <= 11 else (255, 0, 0)


def icon(x, y):
    return (0, 255, 0, 255) if x < 8 else (0, 0, 0, 0)


def files():
    t = png_rgba(16, 16, trans, level=-1)
    broken = bytearray(t)
    idat = broken.find(b"IDAT")
    for i in range(idat + 8, idat + 20):  # inside the zlib body, CRC left stale
        broken[i] ^= 0x5A
    b = bmp24(16, 16, red24)
    i = ico32(16, 16, icon)
    return {
        "trans.png": t,
        "strip3.png": png_rgba(48, 16, strip3, level=-1),
        "big.png": png_rgba(32, 32, ramp, level=-1),
        "icon32.ico": i,
        "red24.bmp": b,
        "bmp_as.png": b,
        "icon_as.cur": i,
        "broken.png": bytes(broken),
    }


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("--out", "--corpus"):
        print(__doc__)
        return 2
    out = sys.argv[2]
    f = files()
    if sys.argv[1] == "--out":
        for name, data in f.items():
            write(os.path.join(out, name), data)
        return 0
    # The item decoder's input: one byte of format (0 PNG, 1 ICO, 2 BMP), then the file.
    seeds = {"png": (0, f["trans.png"]), "ico": (1, f["icon32.ico"]), "bmp": (2, f["red24.bmp"]),
             "broken": (0, f["broken.png"])}
    for name, (kind, data) in seeds.items():
        write(os.path.join(out, "imagelist_item_fuzz", name), bytes([kind]) + data)
    write(os.path.join(out, "bmp_reader_fuzz", "red24"), f["red24.bmp"])
    write(os.path.join(out, "bmp_reader_fuzz", "pal4"),
          struct.pack("<2sIHHI", b"BM", 14 + 40 + 64 + 8, 0, 0, 14 + 40 + 64)
          + struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 4, 0, 8, 0, 0, 16, 0) + bytes(range(64)) + b"\x01\0\0\0\x23\0\0\0")
    # Packed DIBs, as bitmap resources hold them: a version-5 header with
    # RGBA bit fields, and a core header with a three-byte colour table.
    v5 = struct.pack("<IiiHHIIiiII", 124, 2, 1, 1, 32, 3, 8, 0, 0, 0, 0)
    v5 += struct.pack("<IIII", 0xFF, 0xFF00, 0xFF0000, 0xFF000000) + bytes(124 - 56)
    write(os.path.join(out, "bmp_reader_fuzz", "dib_v5_rgba"),
          v5 + bytes((0x80, 0x40, 0x20, 0xFF, 1, 2, 3, 4)))
    write(os.path.join(out, "bmp_reader_fuzz", "dib_core_1bit"),
          struct.pack("<IHHHH", 12, 2, 2, 1, 1) + bytes((0, 0, 0, 255, 255, 255)) + bytes((0x80, 0, 0, 0, 0x40, 0, 0, 0)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
