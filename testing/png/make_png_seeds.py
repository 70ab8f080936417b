#!/usr/bin/env python3
"""Writes the seed corpora of the PNG reader and zlib stream fuzz targets:
small PNG files of every colour type (interlaced, with PLTE, tRNS, gAMA,
bKGD, split image data) and zlib streams in the fuzz target's input form."""
import os
import struct
import zlib

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
png_dir = os.path.join(root, "corpus", "png_reader_fuzz")
zlib_dir = os.path.join(root, "corpus", "zlib_stream_fuzz")
os.makedirs(png_dir, exist_ok=True)
os.makedirs(zlib_dir, exist_ok=True)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(w, h, depth, ctype, rows, interlace=0, extra=b"", split=1):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace)
    z = zlib.compress(rows)
    step = max(1, (len(z) + split - 1) // split)
    idat = b"".join(chunk(b"IDAT", z[i:i + step]) for i in range(0, len(z), step))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + idat + chunk(b"IEND", b"")


def rows_of(w, h, bpp_bits, filt=0):
    rb = (w * bpp_bits + 7) // 8
    out = b""
    for y in range(h):
        out += bytes([filt % 5]) + bytes(((x * 31 + y * 17) & 0xFF) for x in range(rb))
        filt += 1
    return out


def adam7_rows(w, h, bpp_bits):
    starts = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]
    out = b""
    filt = 0
    for r0, c0, rs, cs in starts:
        if w <= c0:
            continue
        pw = (w + cs - 1 - c0) // cs
        for y in range(r0, h, rs):
            out += rows_of(pw, 1, bpp_bits, filt)
            filt += 1
    return out


seeds = {
    "grey1": png(9, 3, 1, 0, rows_of(9, 3, 1)),
    "grey2_trns": png(5, 4, 2, 0, rows_of(5, 4, 2), extra=chunk(b"tRNS", b"\x00\x02")),
    "grey4_bkgd": png(6, 2, 4, 0, rows_of(6, 2, 4), extra=chunk(b"bKGD", b"\x00\x07")),
    "grey16_gama": png(3, 3, 16, 0, rows_of(3, 3, 16), extra=chunk(b"gAMA", struct.pack(">I", 45455))),
    "rgb8_split": png(4, 4, 8, 2, rows_of(4, 4, 24), split=5),
    "rgb16_trns": png(2, 2, 16, 2, rows_of(2, 2, 48), extra=chunk(b"tRNS", bytes(6))),
    "pal2": png(7, 2, 2, 3, rows_of(7, 2, 2), extra=chunk(b"PLTE", bytes(range(12))) + chunk(b"tRNS", b"\x10")),
    "pal8_bkgd": png(3, 3, 8, 3, bytes([0, 0, 1, 2, 0, 2, 1, 0, 0, 0, 1, 1]),
                     extra=chunk(b"PLTE", bytes(range(9))) + chunk(b"bKGD", b"\x01")),
    "ga8": png(3, 2, 8, 4, rows_of(3, 2, 16)),
    "rgba8_interlaced": png(9, 9, 8, 6, adam7_rows(9, 9, 32), interlace=1),
    "grey2_interlaced": png(3, 5, 2, 0, adam7_rows(3, 5, 2), interlace=1),
    "rgba16": png(2, 3, 16, 6, rows_of(2, 3, 64), extra=chunk(b"tEXt", b"k\x00v")),
}
for name, data in seeds.items():
    with open(os.path.join(png_dir, name + ".png"), "wb") as f:
        f.write(data)

zseeds = {
    "stream_pieces": b"\x04" + zlib.compress(b"skin data " * 50),
    "buffer": b"\x01" + zlib.compress(bytes(range(256)) * 3, 9),
    "stream_fn": b"\x02" + zlib.compress(b"abc" * 1000) + b"tail",
    "roundtrip": b"\x03" + b"plain text to pack and unpack",
    "back_to_back": b"\x00" + zlib.compress(b"first") + zlib.compress(b"second"),
    "corrupt": b"\x00" + zlib.compress(b"x" * 100)[:-3] + b"\x00\x01\x02",
}
for name, data in zseeds.items():
    with open(os.path.join(zlib_dir, name), "wb") as f:
        f.write(data)
