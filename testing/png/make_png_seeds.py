#!/usr/bin/env python3
"""PNG files written with struct and zlib only, byte for byte the same on every run.

Without arguments: the seed corpora of the PNG reader and zlib stream fuzz
targets (small PNG files of every colour type, zlib streams in the fuzz
target's input form), under testing/corpus/.

With --corpus DIR: the reference corpus of the reader tests.
  DIR/positive/*.png   legal files: every colour type and bit depth, both
                       interlace modes, sizes that skip Adam7 passes, each
                       filter type forced, split and empty IDATs, palettes of
                       1/16/256 entries, tRNS/bKGD/gAMA variants
  DIR/negative/*.png   damaged files
  DIR/negative/expected.tsv
                       name <TAB> exception class <TAB> message ('*' for a
                       file that may load or raise, but must not crash)
With --check DIR: runs pngfix over DIR/positive and fails on any complaint.
"""
import os
import struct
import subprocess
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
LEGAL = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]


def chunk(kind, data, crc=None, length=None):
    body = kind + data
    if crc is None:
        crc = zlib.crc32(body) & 0xFFFFFFFF
    if length is None:
        length = len(data)
    return struct.pack(">I", length) + body + struct.pack(">I", crc)


def ihdr(w, h, depth, ctype, interlace=0, compression=0, filt=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, compression, filt, interlace))


def png(w, h, depth, ctype, rows, interlace=0, extra=b"", split=1):
    z = zlib.compress(rows)
    step = max(1, (len(z) + split - 1) // split)
    idat = b"".join(chunk(b"IDAT", z[i:i + step]) for i in range(0, len(z), step))
    return SIGNATURE + ihdr(w, h, depth, ctype, interlace) + extra + idat + chunk(b"IEND", b"")


# --- fuzz seeds (unfiltered noise rows; kept as they were) -------------------

def rows_of(w, h, bpp_bits, filt=0):
    rb = (w * bpp_bits + 7) // 8
    out = b""
    for y in range(h):
        out += bytes([filt % 5]) + bytes(((x * 31 + y * 17) & 0xFF) for x in range(rb))
        filt += 1
    return out


def adam7_rows(w, h, bpp_bits):
    out = b""
    filt = 0
    for r0, c0, rs, cs in ADAM7:
        if w <= c0:
            continue
        pw = (w + cs - 1 - c0) // cs
        for y in range(r0, h, rs):
            out += rows_of(pw, 1, bpp_bits, filt)
            filt += 1
    return out


def write_seeds(root):
    png_dir = os.path.join(root, "corpus", "png_reader_fuzz")
    zlib_dir = os.path.join(root, "corpus", "zlib_stream_fuzz")
    os.makedirs(png_dir, exist_ok=True)
    os.makedirs(zlib_dir, exist_ok=True)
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


# --- reference corpus: real images, really filtered ---------------------------

class Rng:
    """A small LCG, so the files never depend on Python's random module."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s >> 8


def image(w, h, ctype, depth, seed, colours=None):
    """Samples per pixel: noise on the left half, ramps on the right."""
    rng = Rng(seed)
    top = (colours - 1) if ctype == 3 else (1 << depth) - 1
    ch = CHANNELS[ctype]
    img = []
    for y in range(h):
        row = []
        for x in range(w):
            for c in range(ch):
                if x < w // 2:
                    v = rng.next() % (top + 1)
                else:
                    v = ((x * 37 + y * 11 + c * 50) * (top + 1) // 256) % (top + 1)
                row.append(v)
        img.append(row)
    return img


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in samples)
    if depth == 8:
        return bytes(samples)
    out = bytearray((len(samples) * depth + 7) // 8)
    for i, v in enumerate(samples):
        bit = i * depth
        out[bit // 8] |= v << (8 - depth - bit % 8)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(ftype, row, prev, bpp):
    out = bytearray([ftype])
    for i, v in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        pred = (0, a, b, (a + b) >> 1, paeth(a, b, c))[ftype]
        out.append((v - pred) & 0xFF)
    return bytes(out)


def scanlines(img, w, h, ctype, depth, interlace, filters):
    """The filtered, uncompressed image data. filters: 0..4 forces that type,
    'cycle' turns through all five row by row."""
    ch = CHANNELS[ctype]
    bpp = max(1, ch * depth // 8)
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    out = bytearray()
    n = 0
    for r0, c0, rs, cs in passes:
        if w <= c0 or h <= r0:
            continue
        prev = None
        for y in range(r0, h, rs):
            samples = []
            for x in range(c0, w, cs):
                samples += img[y][x * ch:(x + 1) * ch]
            row = pack_row(samples, depth)
            if prev is None:
                prev = bytes(len(row))
            ftype = n % 5 if filters == "cycle" else filters
            out += filter_row(ftype, row, prev, bpp)
            prev = row
            n += 1
    return bytes(out)


def idats(data, plan="one", level=6):
    """IDAT chunks for the image data under a split plan."""
    z = zlib.compress(data, level)
    if plan == "one":
        return chunk(b"IDAT", z)
    if plan == "bytes":  # one byte per chunk
        return b"".join(chunk(b"IDAT", z[i:i + 1]) for i in range(len(z)))
    if plan == "empty-first":
        return chunk(b"IDAT", b"") + chunk(b"IDAT", z)
    if plan == "empty-between":
        half = len(z) // 2
        return chunk(b"IDAT", z[:half]) + chunk(b"IDAT", b"") + chunk(b"IDAT", b"") + chunk(b"IDAT", z[half:])
    if plan == "empty-last":
        return chunk(b"IDAT", z) + chunk(b"IDAT", b"")
    if plan == "trailer-apart":  # the Adler-32 trailer in a chunk of its own
        return chunk(b"IDAT", z[:-4]) + chunk(b"IDAT", z[-4:])
    if plan == "flushed":  # zlib full flushes inside the stream, chunks cut there
        c = zlib.compressobj(level)
        parts = []
        step = max(1, len(data) // 3)
        for i in range(0, len(data), step):
            parts.append(c.compress(data[i:i + step]) + c.flush(zlib.Z_FULL_FLUSH))
        parts.append(c.flush())
        return b"".join(chunk(b"IDAT", p) for p in parts)
    raise ValueError(plan)


def palette(n, seed):
    rng = Rng(seed + 7)
    return bytes(rng.next() & 0xFF for _ in range(3 * n))


def build(w, h, ctype, depth, interlace=0, filters="cycle", seed=1, colours=None, plan="one",
          before=b"", after=b"", gamma=None, trns=None, bkgd=None, level=6):
    """A legal file; trns/bkgd as raw chunk data; PLTE made for colour type 3."""
    if ctype == 3 and colours is None:
        colours = min(256, 1 << depth)
    img = image(w, h, ctype, depth, seed, colours)
    pre = b""
    if gamma is not None:
        pre += chunk(b"gAMA", struct.pack(">I", gamma))
    if ctype == 3:
        pre += chunk(b"PLTE", palette(colours, seed))
    if trns is not None:
        pre += chunk(b"tRNS", trns)
    if bkgd is not None:
        pre += chunk(b"bKGD", bkgd)
    data = scanlines(img, w, h, ctype, depth, interlace, filters)
    return (SIGNATURE + ihdr(w, h, depth, ctype, interlace) + before + pre + idats(data, plan, level) + after
            + chunk(b"IEND", b""))


SIZES = [(1, 1), (2, 2), (3, 5), (7, 1), (1, 7), (5, 3), (4, 4), (8, 8), (9, 9), (17, 13)]


def positives():
    files = {}
    seed = 1
    # Every colour type and depth, both interlace modes, sizes that leave out
    # Adam7 passes (1x1 has only the first, 7x1 no odd rows...), filters
    # turning row by row.
    for ctype, depths in LEGAL.items():
        for depth in depths:
            for il in (0, 1):
                for w, h in SIZES:
                    files[f"ct{ctype}_d{depth}_{w}x{h}{'_i' if il else ''}"] = build(w, h, ctype, depth, il, seed=seed)
                    seed += 1
                # Each filter type forced on every row.
                for f in range(5):
                    files[f"ct{ctype}_d{depth}_17x13{'_i' if il else ''}_f{f}"] = build(17, 13, ctype, depth, il, f,
                                                                                        seed=seed)
                    seed += 1
    # Image data split in many ways, empty chunks among them.
    for plan in ("bytes", "empty-first", "empty-between", "empty-last", "trailer-apart", "flushed"):
        for ctype, depth, il in ((2, 8, 0), (3, 4, 1), (6, 16, 1), (0, 1, 0)):
            files[f"split_{plan}_ct{ctype}_d{depth}{'_i' if il else ''}"] = build(13, 11, ctype, depth, il,
                                                                                seed=seed, plan=plan)
            seed += 1
    files["level0_ct6_d8"] = build(20, 20, 6, 8, seed=seed, level=0)
    files["level9_ct2_d16_i"] = build(20, 20, 2, 16, 1, seed=seed + 1, level=9)
    seed += 2
    # Palettes of 1, 16 and 256 entries, with and without full tRNS.
    for depth, n in ((1, 1), (2, 1), (4, 1), (8, 1), (4, 16), (8, 16), (8, 256)):
        for il in (0, 1):
            files[f"pal{n}_d{depth}{'_i' if il else ''}"] = build(9, 7, 3, depth, il, seed=seed, colours=n)
            files[f"pal{n}_d{depth}{'_i' if il else ''}_trns"] = build(
                9, 7, 3, depth, il, seed=seed, colours=n, trns=bytes((i * 53) & 0xFF for i in range(n)))
            seed += 1
    files["pal256_d8_trns1"] = build(16, 16, 3, 8, seed=seed, colours=256, trns=b"\x00")
    files["pal16_d4_bkgd"] = build(8, 8, 3, 4, seed=seed, colours=16, bkgd=b"\x0f")
    seed += 1
    # tRNS of grey and RGB images, at each depth; the value is one the image shows.
    for depth in LEGAL[0]:
        for il in (0, 1):
            top = (1 << depth) - 1
            files[f"trns_ct0_d{depth}{'_i' if il else ''}"] = build(
                11, 6, 0, depth, il, seed=seed, trns=struct.pack(">H", top // 3))
            seed += 1
    for depth in (8, 16):
        for il in (0, 1):
            top = (1 << depth) - 1
            files[f"trns_ct2_d{depth}{'_i' if il else ''}"] = build(
                11, 6, 2, depth, il, seed=seed, trns=struct.pack(">HHH", top, top // 2, 0))
            seed += 1
    # bKGD of every colour type.
    for ctype, depths in LEGAL.items():
        if ctype == 3:
            continue
        for depth in depths:
            top = (1 << depth) - 1
            data = struct.pack(">H", top // 2) if ctype in (0, 4) else struct.pack(">HHH", top, 0, top // 3)
            files[f"bkgd_ct{ctype}_d{depth}"] = build(6, 5, ctype, depth, seed=seed, bkgd=data)
            seed += 1
    # gAMA: identity against 2.2, linear, 1/1.8, a dark one; on every type,
    # low-bit greys included (their palette carries the gamma).
    for g in (45455, 100000, 55556, 22727, 400000):
        for ctype, depth in ((0, 1), (0, 2), (0, 4), (0, 8), (0, 16), (2, 8), (2, 16), (3, 8), (4, 8), (4, 16),
                             (6, 8), (6, 16)):
            files[f"gama{g}_ct{ctype}_d{depth}"] = build(10, 4, ctype, depth, seed=seed, gamma=g)
            seed += 1
    files["gama55556_trns_ct2_d8_i"] = build(10, 10, 2, 8, 1, seed=seed, gamma=55556, trns=b"\x00\x10\x00\x20\x00\x30")
    # Ancillary chunks the reader skips, before and after the image data.
    files["text_around_ct6_d8"] = build(5, 5, 6, 8, seed=seed + 1, before=chunk(b"tEXt", b"Comment\x00skin"),
                                        after=chunk(b"tIME", bytes([7, 234, 12, 12, 6, 0, 0])))
    files["phys_ct0_d8"] = build(5, 5, 0, 8, seed=seed + 2, before=chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1)))
    return files


def negatives():
    """name -> (data, exception class, message); class '*' loads or raises."""
    invalid = ("EInvalidGraphic", "Cannot load image. Invalid or unexpected PNG image format.")
    crc = ("EInvalidGraphic", "Cannot load image. CRC error found in PNG file.")
    pal = ("EInvalidGraphic", "Cannot load image. Palette in PNG file is invalid.")
    colour = ("EInvalidGraphic", "Invalid color format in PNG file.")
    extra = ("EInvalidGraphic", "Cannot load image. Extra compressed data found in PNG file.")
    comp = ("EInvalidGraphic", "Cannot load image. Compression error found in PNG file.")
    critical = ("EInvalidGraphic", "Cannot load PNG image. Unexpected but critical chunk detected.")
    scheme = ("EInvalidGraphic", "Cannot load image. The compression scheme is not supported for PNG files.")
    read = ("EReadError", "Stream read error")
    anything = ("*", "")

    good = build(6, 4, 2, 8, seed=99)
    data = scanlines(image(6, 4, 2, 8, 99), 6, 4, 2, 8, 0, "cycle")
    z = zlib.compress(data)
    end = chunk(b"IEND", b"")

    def rgb(extra_before_idat=b"", idat=None, header=None):
        return SIGNATURE + (header or ihdr(6, 4, 8, 2)) + extra_before_idat + (idat or chunk(b"IDAT", z)) + end

    neg = {}
    neg["signature"] = (b"\x89PNG\r\n\x1a\x0b" + good[8:],) + invalid
    neg["first_chunk_not_ihdr"] = (SIGNATURE + chunk(b"gAMA", struct.pack(">I", 45455)) + good[8:],) + invalid
    neg["ihdr_short"] = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBB", 6, 4, 8, 2, 0, 0)) + good[33:],) + invalid
    neg["ihdr_long"] = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBBB", 6, 4, 8, 2, 0, 0, 0, 0)) + good[33:],) \
        + invalid
    neg["width_zero"] = (rgb(header=ihdr(0, 4, 8, 2)),) + invalid
    neg["height_zero"] = (rgb(header=ihdr(6, 0, 8, 2)),) + invalid
    neg["width_over_2g"] = (rgb(header=ihdr(0x80000000, 4, 8, 2)),) + invalid
    neg["huge_dimensions"] = (rgb(header=ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6)),) + invalid
    neg["huge_width"] = (rgb(header=ihdr(0x7FFFFFFF, 1, 16, 6)),) + invalid
    neg["huge_height_grey1"] = (rgb(header=ihdr(1, 0x7FFFFFFF, 1, 0)),) + invalid
    neg["ihdr_crc"] = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", 6, 4, 8, 2, 0, 0, 0), crc=1) + good[33:],) \
        + crc
    neg["idat_crc"] = (rgb(idat=chunk(b"IDAT", z, crc=0xDEADBEEF)),) + crc
    neg["plte_crc"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", bytes(6), crc=0) + chunk(b"IDAT", zlib.compress(
        bytes(6))) + end,) + crc
    pal_img = chunk(b"IDAT", zlib.compress(bytes(6)))
    neg["plte_257_entries"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", bytes(771)) + pal_img + end,) + pal
    neg["plte_not_triples"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", bytes(7)) + pal_img + end,) + pal
    neg["plte_empty"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", b"") + pal_img + end,) + pal
    neg["plte_oversized_on_rgb"] = (rgb(chunk(b"PLTE", bytes(3 * 300))),) + pal
    for ct, d in ((1, 8), (5, 8), (7, 8), (0, 3), (0, 32), (2, 4), (3, 16), (4, 2), (6, 1), (2, 0)):
        neg[f"colour_ct{ct}_d{d}"] = (rgb(header=ihdr(6, 4, d, ct)),) + colour
    neg["compression_method_1"] = (rgb(header=ihdr(6, 4, 8, 2, compression=1)),) + scheme
    neg["gama_short"] = (rgb(chunk(b"gAMA", b"\x00\x01")),) + invalid
    neg["gama_long"] = (rgb(chunk(b"gAMA", bytes(5))),) + invalid
    neg["bkgd_rgb_short"] = (rgb(chunk(b"bKGD", bytes(2))),) + invalid
    neg["bkgd_grey_long"] = (SIGNATURE + ihdr(2, 2, 8, 0) + chunk(b"bKGD", bytes(6)) + pal_img + end,) + invalid
    neg["bkgd_pal_long"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", bytes(6)) + chunk(b"bKGD", bytes(2))
                            + pal_img + end,) + invalid
    neg["trns_rgb_short"] = (rgb(chunk(b"tRNS", bytes(2))),) + invalid
    neg["trns_grey_long"] = (SIGNATURE + ihdr(2, 2, 8, 0) + chunk(b"tRNS", bytes(6)) + pal_img + end,) + invalid
    neg["trns_pal_257"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", bytes(6)) + chunk(b"tRNS", bytes(257))
                           + pal_img + end,) + invalid
    neg["no_idat"] = (SIGNATURE + ihdr(6, 4, 8, 2) + end,) + invalid
    neg["critical_chunk"] = (rgb(chunk(b"ABCD", b"xyz")),) + critical
    neg["image_data_short"] = (rgb(idat=chunk(b"IDAT", zlib.compress(data[:-5]))),) + extra
    neg["idat_after_stream_end"] = (rgb(idat=chunk(b"IDAT", zlib.compress(data[:-5]) + b"junk")),) + extra
    neg["idat_truncated"] = (rgb(idat=chunk(b"IDAT", z[:len(z) // 2])),) + comp
    neg["idat_corrupt"] = (rgb(idat=chunk(b"IDAT", z[:2] + b"\xff" * (len(z) - 2))),) + comp
    neg["zlib_header_bad"] = (rgb(idat=chunk(b"IDAT", b"\x78\x00" + z[2:])),) + comp
    neg["length_past_end"] = (rgb(idat=chunk(b"IDAT", z, length=len(z) + 1000)),) + read
    neg["length_over_2g"] = (rgb(idat=chunk(b"IDAT", z, length=0x80000000)),) + invalid
    neg["length_ffffffff"] = (rgb(chunk(b"tEXt", b"a\x00b", length=0xFFFFFFFF)),) + invalid
    neg["length_short"] = (rgb(idat=chunk(b"IDAT", z, length=len(z) - 3)),) + read
    neg["truncated_in_signature"] = (good[:5],) + read
    neg["truncated_after_ihdr"] = (good[:33],) + read
    neg["truncated_in_idat"] = (good[:-20],) + read
    neg["no_iend"] = (good[:-12],) + read
    neg["empty_file"] = (b"",) + read
    # Damage the reader is allowed to read through: it only must not crash.
    neg["pal_without_plte"] = (SIGNATURE + ihdr(2, 2, 8, 3) + pal_img + end,) + anything
    neg["pal_index_beyond_plte"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", bytes(6)) + chunk(
        b"IDAT", zlib.compress(b"\x00\xff\x07\x00\x02\x80")) + end,) + anything
    neg["filter_type_9"] = (rgb(idat=chunk(b"IDAT", zlib.compress(b"\x09" + data[1:]))),) + anything
    neg["bkgd_index_beyond_plte"] = (SIGNATURE + ihdr(2, 2, 8, 3) + chunk(b"PLTE", bytes(6)) + chunk(b"bKGD", b"\xf0")
                                     + pal_img + end,) + anything
    return neg


def write_corpus(out):
    pos_dir = os.path.join(out, "positive")
    neg_dir = os.path.join(out, "negative")
    os.makedirs(pos_dir, exist_ok=True)
    os.makedirs(neg_dir, exist_ok=True)
    for name, data in positives().items():
        with open(os.path.join(pos_dir, name + ".png"), "wb") as f:
            f.write(data)
    lines = []
    for name, (data, cls, msg) in sorted(negatives().items()):
        with open(os.path.join(neg_dir, name + ".png"), "wb") as f:
            f.write(data)
        lines.append(f"{name}.png\t{cls}\t{msg}\n")
    with open(os.path.join(neg_dir, "expected.tsv"), "w") as f:
        f.writelines(lines)


def check_corpus(out):
    pos_dir = os.path.join(out, "positive")
    names = sorted(n for n in os.listdir(pos_dir) if n.endswith(".png"))
    bad = 0
    skipped = 0
    for n in names:
        # pngfix (1.6.39) never returns on a zero-length IDAT inside the
        # stream; libpng itself reads these files (the reference test).
        if "empty-between" in n:
            skipped += 1
            continue
        try:
            r = subprocess.run(["pngfix", os.path.join(pos_dir, n)], capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            bad += 1
            print(f"pngfix hangs on {n}")
            continue
        if r.returncode != 0:
            bad += 1
            print(f"pngfix rejects {n} ({r.returncode}): {r.stdout.strip()} {r.stderr.strip()}")
    print(f"{len(names) - bad - skipped} passed, {bad} failed, {skipped} skipped")
    return 1 if bad or not names else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--corpus":
        write_corpus(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == "--check":
        return check_corpus(argv[2])
    if len(argv) == 1:
        write_seeds(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
