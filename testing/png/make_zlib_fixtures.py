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

# Deflate output at given parameters, for byte-for-byte comparison with our
# compressing side: <sample>-c<level>w<windowBits>m<memLevel>s<strategy>.z
# (.zr for raw deflate, negative window bits).
params = [(0, 15, 8, 0), (1, 15, 8, 0), (6, 15, 8, 0), (9, 15, 9, 0), (6, 9, 8, 0), (4, 12, 4, 1),
          (6, 15, 8, 2), (6, 15, 8, 3), (6, 15, 8, 4), (9, -15, 9, 0), (3, 10, 1, 0)]
for name in ("text", "zeros", "one", "empty"):
    raw = samples[name]
    for level, wbits, mem, strategy in params:
        # Stored blocks beyond 64 KB are cut where the caller's output buffer
        # ends, so level 0 is only comparable below that.
        if level == 0 and len(raw) > 65535:
            continue
        c = zlib.compressobj(level, zlib.DEFLATED, wbits, mem, strategy)
        ext = "zr" if wbits < 0 else "z"
        with open(os.path.join(out, f"{name}-c{level}w{wbits}m{mem}s{strategy}.{ext}"), "wb") as f:
            f.write(c.compress(raw) + c.flush())
c = zlib.compressobj(9, zlib.DEFLATED, 15, 9, 0)
with open(os.path.join(out, "random-c9w15m9s0.z"), "wb") as f:
    f.write(c.compress(samples["random"]) + c.flush())
