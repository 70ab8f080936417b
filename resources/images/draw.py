#!/usr/bin/env python3
"""Draws the program's pictures and puts them into the form files.

    draw.py [--check]

Writes into resources/images/:
  logo.bmp               156 x 56, main window and about box
  glyph_<name>.bmp       48 x 16 speed-button strips (up, disabled, down);
                         the bottom-left pixel is the transparent colour
  msg_<kind>.ico         32 x 32 message-box icons (error, quest, warn, info)
  Mirobex.ico            program icon, 32 x 32 and 16 x 16
  S<F|R|D|E|C>.png       48 x 16 RGBA strips of the edit buttons (normal, hot,
                         disabled): folder, reload, date, ellipsis, calculator
and rewrites the hex blocks of the pictures in resources/forms/*.txt.
With --check nothing is written; the exit code tells whether the committed
files are up to date.

Pure Python, deterministic output: the committed files are what this script
draws.
"""
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FORMS = os.path.join(os.path.dirname(HERE), "forms")

# --------------------------------------------------------------------------
# A tiny RGBA canvas.


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(c) == 3:
                c = (c[0], c[1], c[2], 255)
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0..x1-1, y0..y1-1."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.put(x, y0, c)
            self.put(x, y1 - 1, c)
        for y in range(y0, y1):
            self.put(x0, y, c)
            self.put(x1 - 1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            for oy in range(width):
                for ox in range(width):
                    self.put(x0 + ox, y0 + oy, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def shape(self, inside, c, ss=4):
        """Fills where inside(x, y) holds (pixel centres, supersampled);
        partly covered pixels get partial alpha over transparent pixels and
        are mixed over opaque ones."""
        for y in range(self.h):
            for x in range(self.w):
                n = 0
                for j in range(ss):
                    for i in range(ss):
                        if inside(x + (i + 0.5) / ss, y + (j + 0.5) / ss):
                            n += 1
                if n == 0:
                    continue
                a = n / (ss * ss)
                old = self.px[y][x]
                if old[3] == 0:
                    self.px[y][x] = (c[0], c[1], c[2], round(255 * a))
                else:
                    mix = tuple(round(c[k] * a + old[k] * (1 - a)) for k in range(3))
                    self.px[y][x] = (mix[0], mix[1], mix[2], max(old[3], round(255 * a)))


# 5 x 7 capitals and signs for the logo and the icons.
FONT = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
}


def text(cv, x, y, s, c, scale=1, gap=1):
    for ch in s:
        rows = FONT[ch]
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "1":
                    cv.rect(x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, c)
        x += (5 + gap) * scale


# --------------------------------------------------------------------------
# File formats.


def bmp24(cv, background=(192, 192, 192)):
    """A BMP file, 24 bits, bottom-up; transparent pixels get the background."""
    stride = (cv.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):
        row = bytearray()
        for x in range(cv.w):
            r, g, b, a = cv.get(x, y)
            if a < 255:
                r = round((r * a + background[0] * (255 - a)) / 255)
                g = round((g * a + background[1] * (255 - a)) / 255)
                b = round((b * a + background[2] * (255 - a)) / 255)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def png(cv):
    """An RGBA PNG file (8 bits per channel, no filter)."""
    raw = bytearray()
    for y in range(cv.h):
        raw.append(0)
        for x in range(cv.w):
            raw += bytes(cv.get(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", cv.w, cv.h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def ico(canvases):
    """An icon file with one 32-bit image (alpha and AND mask) per canvas."""
    images = []
    for cv in canvases:
        xor = bytearray()
        for y in range(cv.h - 1, -1, -1):
            for x in range(cv.w):
                r, g, b, a = cv.get(x, y)
                xor += bytes((b, g, r, a))
        mstride = ((cv.w + 31) // 32) * 4
        mask = bytearray()
        for y in range(cv.h - 1, -1, -1):
            row = bytearray(mstride)
            for x in range(cv.w):
                if cv.get(x, y)[3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append((cv.w, cv.h, info + bytes(xor) + bytes(mask)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, blob in images:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, _, blob in images:
        out += blob
    return bytes(out)


# --------------------------------------------------------------------------
# The pictures.

NAVY = (24, 48, 112)
GOLD = (212, 170, 48)
WHITE = (255, 255, 255)


def chip_card(cv, x0, y0, w, h, body=(40, 96, 176)):
    r = max(2, h // 8)

    def rounded(x, y):
        cx = min(max(x, x0 + r), x0 + w - r)
        cy = min(max(y, y0 + r), y0 + h - r)
        return x0 <= x <= x0 + w and y0 <= y <= y0 + h and (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    cv.shape(rounded, body)
    # contact field
    cw, ch = max(3, w * 3 // 10), max(3, h * 4 // 10)
    cx0, cy0 = x0 + w // 6, y0 + h * 3 // 10
    cv.rect(cx0, cy0, cx0 + cw, cy0 + ch, GOLD)
    if cw >= 8:
        cv.line(cx0, cy0 + ch // 2, cx0 + cw - 1, cy0 + ch // 2, (150, 112, 24))
        cv.line(cx0 + cw // 2, cy0, cx0 + cw // 2, cy0 + ch - 1, (150, 112, 24))
    # stripe of text lines
    if h >= 20:
        for k in range(3):
            yy = y0 + h * 3 // 10 + k * (ch // 3 + 1)
            cv.line(x0 + w // 2, yy, x0 + w - w // 8, yy, (200, 220, 255))


def logo():
    cv = Canvas(156, 56)
    for y in range(56):
        for x in range(156):
            t = x / 155
            cv.put(x, y, (round(232 - 40 * t), round(236 - 30 * t), 248))
    chip_card(cv, 8, 10, 50, 34)
    text(cv, 66, 16, "MIROBEX", NAVY, scale=2, gap=1)
    cv.line(66, 34, 146, 34, GOLD, width=2)
    cv.frame(0, 0, 156, 56, (128, 128, 160))
    return cv


# Glyph symbols on a 16 x 16 cell, drawn in the given colour.
def sym_ok(cv, ox, c):
    cv.line(ox + 3, 8, ox + 6, 11, c, 2)
    cv.line(ox + 6, 11, ox + 12, 4, c, 2)


def sym_no(cv, ox, c):
    cv.line(ox + 4, 4, ox + 11, 11, c, 2)
    cv.line(ox + 11, 4, ox + 4, 11, c, 2)


def sym_stop(cv, ox, c):
    cv.rect(ox + 4, 4, ox + 12, 12, c)


def sym_retry(cv, ox, c):
    cv.shape(lambda x, y: 16 <= (x - ox - 8) ** 2 + (y - 8) ** 2 <= 30 and not (x > ox + 8 and y < 8), c)
    cv.line(ox + 9, 2, ox + 12, 4, c)
    cv.line(ox + 12, 4, ox + 9, 6, c)


def sym_next(cv, ox, c):
    cv.line(ox + 3, 8, ox + 11, 8, c, 2)
    cv.line(ox + 8, 4, ox + 12, 8, c, 2)
    cv.line(ox + 12, 8, ox + 8, 12, c, 2)


def sym_back(cv, ox, c):
    cv.line(ox + 4, 8, ox + 12, 8, c, 2)
    cv.line(ox + 7, 4, ox + 3, 8, c, 2)
    cv.line(ox + 3, 8, ox + 7, 12, c, 2)


def sym_save(cv, ox, c):
    cv.frame(ox + 2, 2, ox + 14, 14, c)
    cv.rect(ox + 5, 3, ox + 11, 7, c)
    cv.rect(ox + 5, 9, ox + 11, 13, c)


def sym_tocard(cv, ox, c):
    cv.frame(ox + 1, 7, ox + 15, 15, c)
    cv.rect(ox + 3, 10, ox + 6, 13, c)
    cv.line(ox + 10, 1, ox + 10, 5, c, 2)
    cv.line(ox + 8, 4, ox + 10, 6, c)
    cv.line(ox + 13, 4, ox + 11, 6, c)


def sym_delete(cv, ox, c):
    cv.rect(ox + 3, 3, ox + 13, 5, c)
    cv.frame(ox + 4, 5, ox + 12, 15, c)
    cv.line(ox + 6, 7, ox + 6, 13, c)
    cv.line(ox + 9, 7, ox + 9, 13, c)
    cv.rect(ox + 6, 1, ox + 10, 3, c)


TRANSPARENT = (128, 128, 0)  # the strip's bottom-left pixel


def strip(symbol, colour):
    cv = Canvas(48, 16, TRANSPARENT + (255,))
    symbol(cv, 0, colour)
    # disabled: embossed grey
    symbol(cv, 17, WHITE)
    symbol(cv, 16, (128, 128, 128))
    # down: one pixel lower right
    symbol(cv, 33, colour)
    cv.put(0, 15, TRANSPARENT)  # the bottom-left pixel names the transparent colour
    return cv


GLYPHS = {
    "ok": (sym_ok, (0, 128, 0)),
    "ja": (sym_ok, (0, 128, 0)),
    "nein": (sym_no, (192, 0, 0)),
    "cancel": (sym_no, (192, 0, 0)),
    "abort": (sym_stop, (192, 0, 0)),
    "retry": (sym_retry, (0, 0, 160)),
    "ignore": (sym_next, (0, 0, 160)),
    "back": (sym_back, (0, 0, 128)),
    "save": (sym_save, (0, 0, 128)),
    "tocard": (sym_tocard, (0, 0, 128)),
    "delete": (sym_delete, (128, 0, 0)),
}


# Edit-button glyphs: symbols drawn with soft edges on a transparent ground.


def edit_folder(cv, ox, c):
    cv.shape(lambda x, y: ox + 1 <= x <= ox + 7 and 3 <= y <= 5, c)
    cv.shape(lambda x, y: ox + 1 <= x <= ox + 15 and 4.5 <= y <= 13.5, c)
    cv.shape(lambda x, y: ox + 2.5 <= x <= ox + 13.5 and 6.5 <= y <= 12, WHITE)


def edit_reload(cv, ox, c):
    def ring(x, y):
        d = (x - ox - 8) ** 2 + (y - 8) ** 2
        return 3.5 ** 2 <= d <= 6 ** 2 and not (x > ox + 8 and y < 8)
    cv.shape(ring, c)
    cv.shape(lambda x, y: y >= 1.5 and x >= ox + 8.5 and (x - ox - 8.5) + (y - 1.5) <= 6.5 and y <= 8, c)


def edit_date(cv, ox, c):
    cv.shape(lambda x, y: ox + 1.5 <= x <= ox + 14.5 and 2.5 <= y <= 14.5, c)
    cv.shape(lambda x, y: ox + 3 <= x <= ox + 13 and 6 <= y <= 13, WHITE)
    for i in range(3):
        for j in range(2):
            x0, y0 = ox + 4 + 3 * i, 7 + 3 * j
            cv.rect(x0, y0, x0 + 2, y0 + 2, c)


def edit_ellipsis(cv, ox, c):
    for i in range(3):
        cx = ox + 3.5 + 4.5 * i
        cv.shape(lambda x, y, cx=cx: (x - cx) ** 2 + (y - 11) ** 2 <= 1.6 ** 2, c)


def edit_calc(cv, ox, c):
    cv.shape(lambda x, y: ox + 2.5 <= x <= ox + 13.5 and 0.5 <= y <= 15.5, c)
    cv.rect(ox + 4, 2, ox + 12, 5, WHITE)
    for i in range(3):
        for j in range(3):
            x0, y0 = ox + 4 + 3 * i, 7 + 3 * j
            cv.rect(x0, y0, x0 + 2, y0 + 2, WHITE)


EDIT_GLYPHS = {
    "SF": (edit_folder, (196, 148, 32)),
    "SR": (edit_reload, (32, 128, 48)),
    "SD": (edit_date, (40, 80, 176)),
    "SE": (edit_ellipsis, (48, 48, 48)),
    "SC": (edit_calc, (96, 96, 112)),
}


def edit_strip(symbol, colour):
    """Normal, hot (lighter) and disabled (grey, half transparent)."""
    cv = Canvas(48, 16)
    symbol(cv, 0, colour)
    symbol(cv, 16, tuple(min(255, v + 64) for v in colour))
    symbol(cv, 32, (128, 128, 128))
    for y in range(16):
        for x in range(32, 48):
            r, g, b, a = cv.get(x, y)
            cv.px[y][x] = (r, g, b, a // 2)
    return cv


def round_icon(colour, sign, sign_colour=WHITE):
    cv = Canvas(32, 32)
    cv.shape(lambda x, y: (x - 16) ** 2 + (y - 16) ** 2 <= 14.5 ** 2, (64, 64, 64))
    cv.shape(lambda x, y: (x - 16) ** 2 + (y - 16) ** 2 <= 13.5 ** 2, colour)
    if sign == "X":
        cv.line(10, 10, 21, 21, sign_colour, 3)
        cv.line(21, 10, 10, 21, sign_colour, 3)
    else:
        text(cv, 11, 9, sign, sign_colour, scale=2)
    return cv


def warn_icon():
    cv = Canvas(32, 32)

    def tri(x, y, inset):
        top, bottom = 2 + inset * 1.6, 29 - inset
        if y < top or y > bottom:
            return False
        half = (y - 2) * 14.5 / 27 - inset
        return abs(x - 16) <= half

    cv.shape(lambda x, y: tri(x, y, 0), (64, 64, 64))
    cv.shape(lambda x, y: tri(x, y, 1.5), (255, 208, 0))
    text(cv, 11, 10, "!", (0, 0, 0), scale=2)
    return cv


def program_icon(size):
    cv = Canvas(size, size)
    chip_card(cv, 1, size // 5, size - 2, size * 3 // 5)
    return cv


def pictures():
    files = {"logo.bmp": bmp24(logo())}
    for name, (sym, colour) in GLYPHS.items():
        files["glyph_%s.bmp" % name] = bmp24(strip(sym, colour))
    files["msg_error.ico"] = ico([round_icon((208, 0, 0), "X")])
    files["msg_quest.ico"] = ico([round_icon((32, 80, 200), "?")])
    files["msg_warn.ico"] = ico([warn_icon()])
    files["msg_info.ico"] = ico([round_icon((32, 80, 200), "i")])
    files["Mirobex.ico"] = ico([program_icon(32), program_icon(16)])
    for name, (sym, colour) in EDIT_GLYPHS.items():
        files["%s.png" % name] = png(edit_strip(sym, colour))
    return files


# --------------------------------------------------------------------------
# Form files: (form file, component, property) -> stored picture data.
# Picture.Data holds the graphic's class name as a short string and the
# graphic's data; a bitmap's data is its file size (32 bits) and the file.


def bitmap_data(bmp):
    return struct.pack("<I", len(bmp)) + bmp


def picture_data(cls, blob):
    return bytes([len(cls)]) + cls.encode() + blob


def form_blocks(files):
    logo_pic = picture_data("TBitmap", bitmap_data(files["logo.bmp"]))

    def glyph(n):
        return bitmap_data(files["glyph_%s.bmp" % n])

    def icon(n):
        return picture_data("TIcon", files["msg_%s.ico" % n])

    return {
        "FM_Mirobex.txt": {("Image1", "Picture.Data"): logo_pic},
        "A_FMInfo.txt": {("Image2", "Picture.Data"): logo_pic, ("MNI_Zuruck", "Glyph.Data"): glyph("back")},
        "FM_Message.txt": {
            ("IM_Error", "Picture.Data"): icon("error"),
            ("IM_Info", "Picture.Data"): icon("info"),
            ("IM_Quest", "Picture.Data"): icon("quest"),
            ("IM_Warn", "Picture.Data"): icon("warn"),
            ("Bt_Ok", "Glyph.Data"): glyph("ok"),
            ("Bt_Ja", "Glyph.Data"): glyph("ja"),
            ("Bt_Nein", "Glyph.Data"): glyph("nein"),
            ("Bt_Cancel", "Glyph.Data"): glyph("cancel"),
            ("Bt_Abort", "Glyph.Data"): glyph("abort"),
            ("Bt_Retry", "Glyph.Data"): glyph("retry"),
            ("Bt_Ignor", "Glyph.Data"): glyph("ignore"),
        },
        "F_ChipCard.txt": {
            ("BT_WriteToFile", "Glyph.Data"): glyph("save"),
            ("BT_WriteToChi", "Glyph.Data"): glyph("tocard"),
            ("BT_DeleteData", "Glyph.Data"): glyph("delete"),
        },
    }


def hex_block(data, indent):
    h = data.hex().upper()
    lines = [h[i:i + 64] for i in range(0, len(h), 64)]
    return "{\n" + "\n".join(indent + l for l in lines) + "}"


def put_block(text, component, prop, data):
    m = re.search(r"^(\s*)(object|inherited|inline) %s: \w+\s*$" % re.escape(component), text, re.M)
    if not m:
        raise SystemExit("no component %s" % component)
    p = re.compile(r"^(\s*)%s = \{[0-9A-Fa-f\s]*\}" % re.escape(prop), re.M)
    b = p.search(text, m.end())
    nxt = re.search(r"^\s*(object|inherited|inline) \w+: \w+\s*$", text[m.end():], re.M)
    if not b or (nxt and b.start() > m.end() + nxt.start()):
        raise SystemExit("no %s = {} in %s" % (prop, component))
    indent = b.group(1) + "  "
    return text[: b.start()] + b.group(1) + prop + " = " + hex_block(data, indent) + text[b.end():]


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    files = pictures()
    out = {os.path.join(HERE, n): d for n, d in files.items()}
    for form, blocks in form_blocks(files).items():
        path = os.path.join(FORMS, form)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for (comp, prop), data in blocks.items():
            text = put_block(text, comp, prop, data)
        out[path] = text.encode("utf-8")
    for path, data in sorted(out.items()):
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        stale.append(path)
        if not check:
            with open(path, "wb") as f:
                f.write(data)
    if check and stale:
        print("out of date: " + ", ".join(os.path.relpath(p) for p in stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
