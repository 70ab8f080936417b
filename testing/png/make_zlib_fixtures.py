#!/usr/bin/env python3
"""Writes zlib streams made by Python's zlib as reference inputs for the
decompression tests: <sample>-<kind>.z / .zr (zlib / raw deflate) and <sample>.raw (the expected bytes)."""
import os
import random
import zlib

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zlib-python")
os.makedirs(out, exist_ok=True)
rnd = random.Random(1234)

def text(n):
    words = [b"skin", b"card", b"logbook", b"trip", b"png", b"row", b"\x00\xff"]
    data = bytearray()
    while len(data) < n:
        data += rnd.choice(words) + b" "
    return bytes(data[:n])

samples = {
    "empty": b"",
    "one": b"A",
    "text": text(5000),
    "random": bytes(rnd.getrandbits(8) for _ in range(66000)),
    "zeros": bytes(100000),
}
for name, raw in samples.items():
    with open(os.path.join(out, f"{name}.raw"), "wb") as f:
        f.write(raw)
    for level in ((0, 1, 9) if name in ("text", "one") else (1, 9)):
        with open(os.path.join(out, f"{name}-l{level}.z"), "wb") as f:
            f.write(zlib.compress(raw, level))
    c = zlib.compressobj(6, zlib.DEFLATED, -15, 9)
    with open(os.path.join(out, f"{name}-raw15.zr"), "wb") as f:
        f.write(c.compress(raw) + c.flush())
    # Several blocks through a full flush in the middle.
    c = zlib.compressobj(6)
    half = len(raw) // 2
    with open(os.path.join(out, f"{name}-flushed.z"), "wb") as f:
        f.write(c.compress(raw[:half]) + c.flush(zlib.Z_FULL_FLUSH) + c.compress(raw[half:]) + c.flush())
