#!/usr/bin/env python3
"""Writes the skin core's test skins: the folder skin ACTEST, its container
made by an independent writer, the form file ACTEST_INT.txt holding that
container as an internal skin, and one small variant per fault.

  make_test_skins.py --out DIR          write everything under DIR
  make_test_skins.py --walk ASZ FOLDER  walk a container with Python's zlib
                                        and compare each entry with FOLDER

Every picture is written here byte by byte (BMP, PNG) or by ImageMagick
(JPEG); no existing skin or picture is used.
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from pictures import bmp24, png_rgba  # noqa: E402

# ---------------------------------------------------------------- images


def jpeg(path, width, height, colour):
    subprocess.run(['convert', '-size', '%dx%d' % (width, height), 'xc:' + colour, '-quality', '90', path],
                   check=True)


# State colours of the master bitmap's regions (r, g, b).
STATE_COLOURS = [(200, 40, 40), (40, 200, 40), (40, 40, 200)]
MAGENTA = (255, 0, 255)
MASTER_W, MASTER_H = 120, 60


def master_pixel(x, y):
    # COMBOBTN border: (0,0)-(30,20), three 10-pixel states over a mask half;
    # one magenta pixel in the top-left corner of state 0.
    if x < 30 and y < 20:
        if (x, y) == (0, 0):
            return MAGENTA
        if y >= 10:
            return (255, 255, 255) if 2 <= x % 10 < 8 and 12 <= y < 18 else (0, 0, 0)
        return STATE_COLOURS[x // 10]
    # BOXCHECKED glyph: (30,0)-(60,10), three states.
    if 30 <= x < 60 and y < 10:
        return STATE_COLOURS[(x - 30) // 10]
    # SCROLLBTNTOP texture: (60,0)-(80,20).
    if 60 <= x < 80 and y < 20:
        return (90, 90, 160)
    # TABTOP word rectangle: (80,0)-(110,20), mask half below.
    if 80 <= x < 110 and y < 20:
        return STATE_COLOURS[(x - 80) // 10] if y < 10 else (0, 0, 0)
    small = small_master_pixel(x, y)
    if small is not None:
        return small
    return (128, 128, 128)


def edit_border_pixel(x, y):
    # Three 10 x 10 states over their 10-row mask.
    if y < 10:
        return STATE_COLOURS[x // 10]
    return (0, 0, 0) if (x % 10 in (0, 9) or y in (10, 19)) else (255, 255, 255)


def button_pixel(x, y):
    # Three 12 x 12 states; alpha falls towards the edges (soft alpha).
    r, g, b = STATE_COLOURS[x // 12]
    edge = min(x % 12, 11 - x % 12, y, 11 - y)
    return (r, g, b, min(255, 60 + edge * 40))


# ------------------------------------------------------ fixed-column values


def rect_cols(l, t, r, b):
    return '%04d %04d %04d %04d' % (l, t, r, b)


def border_value(rect, borders, states, mask, paint, common):
    return '^%s %04d %04d %04d %04d %d %d %d %d' % ((rect_cols(*rect),) + tuple(borders) +
                                                  (states, mask, paint, common))


def glyph_value(rect, states, mask):
    return '@%s %d %d' % (rect_cols(*rect), states, mask)


def texture_value(rect, paint, mask=None):
    v = '~%s %02d' % (rect_cols(*rect), paint)
    return v + (' %d' % mask if mask is not None else '')


# ------------------------------------------------- small masked images
# Images that small items and check boxes draw whole or cut in thirds, in
# the master bitmap's lower right (x >= 40, y >= 34):
#   SMALLFRAME's BORDERSMASK (84,34)-(120,58): three 12 x 12 states over
#     their mask; pixel (x, y) of state s is (20 + 20 x, 20 + 20 y,
#     100 + 50 s) except the key colour at (0, 0) and (11, 11); mask grey
#     (0, 127, 255)[(x + 2 y) mod 3]. Draw mode 4 (centre drawn).
#   check glyphs (40,34)-(79,60): unchecked, checked, grayed side by side,
#     one state of 13 x 13 each over its mask; pixel (x, y) of glyph g is
#     (30 + 15 x, 30 + 15 y, 60 + 80 g); mask grey (0, 100, 200, 255)
#     [(x + 2 y) mod 4]. Only the variant SMALLCHECK names them (ACTEST
#     keeps the system check box).
SMALLFRAME_RECT = (84, 34, 120, 58)
SMALLCHECK_RECTS = {'SMALLUNCHECKED': (40, 34, 53, 60), 'SMALLCHECKED': (53, 34, 66, 60),
                    'SMALLGRAYED': (66, 34, 79, 60)}


def small_master_pixel(x, y):
    left, top, right, bottom = SMALLFRAME_RECT
    if left <= x < right and top <= y < bottom:
        s, sx, sy = (x - left) // 12, (x - left) % 12, y - top
        if sy >= 12:
            g = (0, 127, 255)[(sx + 2 * (sy - 12)) % 3]
            return (g, g, g)
        if (sx, sy) in ((0, 0), (11, 11)):
            return MAGENTA
        return (20 + 20 * sx, 20 + 20 * sy, 100 + 50 * s)
    if 40 <= x < 79 and 34 <= y < 60:
        g, gx, gy = (x - 40) // 13, (x - 40) % 13, y - 34
        if gy >= 13:
            m = (0, 100, 200, 255)[(gx + 2 * (gy - 13)) % 4]
            return (m, m, m)
        return (30 + 15 * gx, 30 + 15 * gy, 60 + 80 * g)
    return None


SMALLFRAME_SECTION = ('[SMALLFRAME]\r\nBORDERSMASK=' + border_value(SMALLFRAME_RECT, (4, 4, 4, 4), 3, 1, 4, 0) +
                      '\r\n')
SMALLCHECK_GLOBAL = ''.join('%s=%s\r\n' % (name, glyph_value(rect, 1, 1)) for name, rect in SMALLCHECK_RECTS.items())


# ---------------------------------------------------------------- skins

GRADIENT = '0x00FF0000;0x000000FF;50;0;0;0x000000FF;0x0000FF00;100;1;0;'


def actest_options(version='8.0', extra_global='', sections=None):
    s = sections if sections is not None else ACTEST_SECTIONS + COMPOSITE_BARS_SECTIONS
    return ('; ACTEST, the skin core test skin\r\n[GLOBALINFO]\r\n'
            + (('VERSION=%s\r\n' % version) if version is not None else '') + extra_global + GLOBAL_KEYS + s)


GLOBAL_KEYS = (
    'AUTHOR=Skin core tests\r\n'
    'DESCRIPTION=Generated test skin\r\n'
    'MASTERBITMAP=MASTER.BMP\r\n'
    'BORDERWIDTH=5\r\n'
    'TITLEHEIGHT=0\r\n'
    'FORMOFFSET = 3\r\n'
    'BORDERCOLOR=$00102030\r\n'
    'SHADOW1OFFSET=2\r\n'
    'COLOR=$00E0E0E0\r\n'
    'FONTCOLOR=0x00000010\r\n'
    'HOTCOLOR=0x00C0FFC0\r\n'
    'BOXCHECKED=' + glyph_value((30, 0, 60, 10), 3, 0) + '\r\n'
    'BOXUNCHECKED=' + glyph_value((30, 0, 60, 10), 3, 0) + '\r\n')

ACTEST_SECTIONS = (
    '[EDIT]\r\nCOLOR=0x00FFFFFF\r\nFONTCOLOR=0x00000080\r\nBORDERSMASK=!EDITBORDER.BMP!3!1\r\n'
    '[BUTTON]\r\nCOLOR=0x00C0C0C0\r\nHOTCOLOR=0x00D0D0FF\r\nSTATES=4\r\nGIVEOWNFONT=true\r\n'
    'SHOWFOCUS=yes\r\nGRADIENTPERCENT=40\r\nGRADIENTDATA=' + GRADIENT + '\r\n'
    'BORDERSMASK=!BUTTON.PNG!3!0!0!3!3!3!3!1\r\n'
    '[PANEL]\r\nCOLOR=0x00406080\r\nFONTCOLOR=0x80000008\r\nTCLEFT=-1\r\n'
    '[PANEL_LOW]\r\nPARENTCLASS=PANEL\r\nTRANSPARENCY=10\r\n'
    '[CHECKBOX]\r\nPARENTCLASS=PANEL_LOW\r\nGLOW=4\r\n'
    '[GROUPBOX]\r\nTRANSPARENCY=50\r\n'
    '[TOOLBAR]\r\nGRADIENTPERCENT=50\r\nGRADIENTDATA=' + GRADIENT + '\r\nIMAGEPERCENT=30\r\n'
    'PATTERN=TEXTURE.JPG\r\n'
    '[COMBOBTN]\r\nBORDERSMASK=' + border_value((0, 0, 30, 20), (3, 3, 3, 3), 3, 1, 0, 0) + '\r\n'
    '[COMBOBOX]\r\nPARENTCLASS=EDIT\r\n'
    '[SELECTION]\r\nCOLOR=0x00800000\r\nHOTCOLOR=0x00A00000\r\nFONTCOLOR=0x00FFFFFF\r\n'
    'HOTFONTCOLOR=0x0000FFFF\r\n'
    '[MENUITEM]\r\nHOTCOLOR=0x00C08000\r\nHOTFONTCOLOR=0x00000000\r\n'
    '[TABTOP]\r\nBORDERSMASK=#TABTOP (80,0,110,20) (3,1,0,1)\r\n'
    '[TABBOTTOM]\r\nPARENTCLASS=TABTOP\r\n'
    '[SCROLLBTNTOP]\r\nPATTERN=' + texture_value((60, 0, 80, 20), 1) + '\r\n'
    '[SCROLLSLIDERH]\r\nPARENTCLASS=SCROLLBTNTOP\r\n' + SMALLFRAME_SECTION)


# ------------------------------------------ emulated scroll bars (ACTEST)
# The track halves, the arrows and the vertical thumb of the emulated scroll
# bars, each a solid colour: normal (COLOR) and hot (HOTCOLOR, which the
# pressed state 2 paints with too: a section has two colour states). (r, g, b):
#   SCROLLBAR1H  track before the thumb centre   (200, 120, 40) / (220, 140, 60)
#   SCROLLBAR2H  track after it                  (40, 120, 200) / (60, 140, 220)
#   SCROLLBTNLEFT                                (120, 40, 120) / (140, 60, 140)
#   SCROLLBTNRIGHT                               (40, 160, 80) / (70, 190, 110)
#   SCROLLBAR1V  track above the thumb centre    (180, 60, 60) / (210, 90, 90)
#   SCROLLBAR2V  track below it                  (60, 60, 180) / (90, 90, 210)
#   SCROLLBTNBOTTOM                              (60, 150, 60) / (100, 200, 100)
#   SCROLLSLIDERV vertical thumb                 (240, 200, 40) / (250, 230, 100)
# SCROLLBTNTOP and SCROLLSLIDERH are the core's (above). No glyphs, no masks.
SCROLL_COLOURS = [
    ('SCROLLBAR1H', (200, 120, 40), (220, 140, 60)),
    ('SCROLLBAR2H', (40, 120, 200), (60, 140, 220)),
    ('SCROLLBTNLEFT', (120, 40, 120), (140, 60, 140)),
    ('SCROLLBTNRIGHT', (40, 160, 80), (70, 190, 110)),
    ('SCROLLBAR1V', (180, 60, 60), (210, 90, 90)),
    ('SCROLLBAR2V', (60, 60, 180), (90, 90, 210)),
    ('SCROLLBTNBOTTOM', (60, 150, 60), (100, 200, 100)),
    ('SCROLLSLIDERV', (240, 200, 40), (250, 230, 100)),
]


def tcolor(rgb):
    r, g, b = rgb
    return '0x00%02X%02X%02X' % (b, g, r)


ACTEST_SECTIONS += ''.join('[%s]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (name, tcolor(n), tcolor(h))
                           for name, n, h in SCROLL_COLOURS)
# ------------------------------------- end of emulated scroll bars block


# ---------------------------------------------- page control (ACTEST block)
# ACTEST's sections of the skinned page control, after all the others so no
# section or image index moves; solid colours only (no image: ACTEST's files
# and image indexes are pinned). Colours (r, g, b), TColor $00BBGGRR:
#   PAGECONTROL        COLOR PAGE_FRAME[0]: the page frame, tabs at the top.
#   PAGECONTROLBOTTOM / PAGECONTROLLEFT / PAGECONTROLRIGHT  COLOR
#                      PAGE_FRAME[1] / [2] / [3].
#   UPDOWNBTN          COLOR PAGE_SPIN[0], HOTCOLOR PAGE_SPIN[1].
# The top tabs are ACTEST's TABTOP (border image states STATE_COLOURS), the
# bottom ones its TABBOTTOM. The side tabs' sections are in variants/PAGES
# only (the core pins ACTEST without TABLEFT):
#   TABLEFT / TABRIGHT COLOR PAGE_LEFT_TAB / PAGE_RIGHT_TAB [0] (normal),
#                      HOTCOLOR [1] (hot and active), FONTCOLOR / HOTFONTCOLOR
#                      PAGE_SIDE_FONT.
PAGE_FRAME = [(70, 110, 150), (120, 40, 80), (90, 90, 40), (40, 90, 90)]
PAGE_LEFT_TAB = [(210, 120, 60), (60, 120, 210)]
PAGE_RIGHT_TAB = [(120, 210, 60), (210, 60, 120)]
PAGE_SIDE_FONT = [(0, 0, 0), (255, 255, 255)]
PAGE_SPIN = [(30, 170, 90), (170, 30, 90)]


def page_sections():
    s = ''.join('[%s]\r\nCOLOR=%s\r\n' % (n, tcolor(c)) for n, c in zip(
        ('PAGECONTROL', 'PAGECONTROLBOTTOM', 'PAGECONTROLLEFT', 'PAGECONTROLRIGHT'), PAGE_FRAME))
    return s + '[UPDOWNBTN]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(PAGE_SPIN[0]), tcolor(PAGE_SPIN[1]))


def side_tab_sections():
    return ''.join('[%s]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n' % (
        name, tcolor(c[0]), tcolor(c[1]), tcolor(PAGE_SIDE_FONT[0]), tcolor(PAGE_SIDE_FONT[1]))
        for name, c in (('TABLEFT', PAGE_LEFT_TAB), ('TABRIGHT', PAGE_RIGHT_TAB)))


ACTEST_SECTIONS += page_sections()
# --------------------------------------- end of page control (ACTEST block)

# ------------------------------------ composite bars (ACTEST, FORMS)
# Sections of the skinned status bar, tool bar and the page control's menu
# tabs, appended to ACTEST's own (and so to FORMS's) after every other
# section, so no index moves; each state a solid colour (r, g, b):
#   STATUSBAR   COLOR COMP_STATUS, FONTCOLOR COMP_STATUS_FONT; no panel
#               frame and no DIVIDER: plain text on the background.
#   TOOLBUTTON  COLOR COMP_TOOL[0], HOTCOLOR COMP_TOOL[1] (states 1 and 2),
#               FONTCOLOR / HOTFONTCOLOR COMP_TOOL_FONT.
#   MENUBTN     COLOR COMP_MENU[0], HOTCOLOR COMP_MENU[1].
COMP_STATUS = (60, 100, 140)
COMP_STATUS_FONT = (250, 250, 200)
COMP_TOOL = [(100, 160, 60), (160, 60, 100)]
COMP_TOOL_FONT = [(10, 30, 10), (250, 240, 250)]
COMP_MENU = [(140, 120, 200), (200, 120, 140)]
COMPOSITE_BARS_SECTIONS = (
    '[STATUSBAR]\r\nCOLOR=%s\r\nFONTCOLOR=%s\r\n' % (tcolor(COMP_STATUS), tcolor(COMP_STATUS_FONT)) +
    '[TOOLBUTTON]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n' % (
        tcolor(COMP_TOOL[0]), tcolor(COMP_TOOL[1]), tcolor(COMP_TOOL_FONT[0]), tcolor(COMP_TOOL_FONT[1])) +
    '[MENUBTN]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(COMP_MENU[0]), tcolor(COMP_MENU[1])))
# ----------------------------- end of composite bars (ACTEST, FORMS)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('latin-1'))


def write_images(folder):
    write(os.path.join(folder, 'MASTER.BMP'), bmp24(MASTER_W, MASTER_H, master_pixel))
    write(os.path.join(folder, 'EDITBORDER.BMP'), bmp24(30, 20, edit_border_pixel))
    write(os.path.join(folder, 'BUTTON.PNG'), png_rgba(36, 12, button_pixel))
    jpeg(os.path.join(folder, 'TEXTURE.JPG'), 16, 16, '#3060C0')


# ------------------------------------------------------------ containers


def container(entries, count=None):
    """The independent writer: entries are (name, data) or
    (name, data, size, stream) to write a chosen size or stream."""
    out = bytearray(b'ASzf' + struct.pack('<I', len(entries) if count is None else count))
    for e in entries:
        name, data = e[0], e[1]
        size = e[2] if len(e) > 2 else len(data)
        stream = e[3] if len(e) > 3 else zlib.compress(data)
        n = name.encode('latin-1')
        out += struct.pack('<I', len(n)) + n + struct.pack('<I', size) + stream
    return bytes(out)


def folder_entries(folder):
    names = sorted(os.listdir(folder))
    order = []
    for ext in ('.dat', '.bmp', '.png', '.jpg'):
        order += [n for n in names if n.lower().endswith(ext)]
    return [(n, open(os.path.join(folder, n), 'rb').read()) for n in order]


def across_64k(options):
    """A container whose first image stream's trailer straddles offset 65536."""
    for size in range(65000, 66000):
        data = bytes((i * 7919) & 0xFF for i in range(size))
        stream = zlib.compress(data, 0)
        head = 8 + 4 + len('BIG.BMP') + 4
        end = head + len(stream)
        if end - 4 < 65536 < end:
            return container([('BIG.BMP', data, size, stream), ('Options.dat', options)])
    raise SystemExit('no size puts the trailer across 64 KiB')


def write_containers(out, actest):
    entries = folder_entries(actest)
    good = container(entries)
    write(os.path.join(out, 'packed-by-python', 'ACTEST.asz'), good)
    opts = [e for e in entries if e[0] == 'Options.dat'][0][1]
    d = os.path.join(out, 'containers')
    bad_adler = bytearray(good)
    # The first entry's stream ends with its Adler-32; flip its last byte.
    first = entries[0]
    end = 8 + 4 + len(first[0]) + 4 + len(zlib.compress(first[1]))
    bad_adler[end - 1] ^= 0xFF
    variants = {
        'good': good,
        'truncated': good[:len(good) // 2],
        'badadler': bytes(bad_adler),
        'hugen': container(entries, count=0x7FFFFFFF),
        'hugel': b'ASzf' + struct.pack('<II', 1, 0xFFFFFF00) + b'Options.dat',
        'huges': container([('Options.dat', opts, 0xFFFFFFF0)]),
        'sizemismatch': container([('Options.dat', opts, len(opts) + 1)]),
        'sizeshort': container([('Options.dat', opts, len(opts) - 1)]),
        'szero': container(entries + [('EMPTY.BMP', b'')]),
        'across64k': across_64k(opts),
        'noopts': container([e for e in entries if e[0] != 'Options.dat']),
        'empty': b'',
        'nomagic': b'PK\x03\x04' + good[4:],
        'dotdot': container(entries + [('..\\EVIL.BMP', b'x')]),
        'drive': container(entries + [('C:EVIL.BMP', b'x')]),
        'slash': container(entries + [('sub/EVIL.BMP', b'x')]),
        # The sixth entry's name (260 characters) is too long for a file.
        'longname': container(entries + [('L' * 256 + '.BMP', b'x')]),
        'caseopts': container([('OPTIONS.DAT' if e[0] == 'Options.dat' else e[0], e[1]) for e in entries]),
    }
    for name, data in variants.items():
        write(os.path.join(d, name + '.asz'), data)


# -------------------------------------------------------------- variants

# Title buttons of the hue-keeping variants: cut from the master bitmap and
# own bitmaps, each with a glow of the other kind.
TITLE_BUTTONS = ('BICONCLOSE=' + glyph_value((30, 0, 60, 10), 3, 0) + '\r\n'
                 'BICONCLOSEGLOW0=!BUTTON.PNG!1!0\r\n'
                 'BICONMAX=!EDITBORDER.BMP!3!1\r\n'
                 'BICONMAXGLOW0=' + glyph_value((80, 0, 110, 10), 3, 0) + '\r\n')

VARIANTS = {
    # name: Options.dat text
    'NOGLOBAL': ACTEST_SECTIONS.replace('[EDIT]', '[EDIT]', 1),
    'NOVERSION': actest_options(version=None),
    'V899': actest_options('8.99'),
    'V898': actest_options('8.98'),
    'VCOMMA': actest_options('7,5'),
    'V744': actest_options('7.44'),
    'V745': actest_options('7.45'),
    'STRICT': actest_options(extra_global='SHADOW1BLUR=abc\r\n'),
    'BADCOLS': actest_options(sections='[COMBOBTN]\r\nBORDERSMASK=^0000 0000 0030 0020 0003\r\n'),
    'BADNUMBER': actest_options(sections='[COMBOBTN]\r\nBORDERSMASK=' +
                                border_value((0, 0, 30, 20), (3, 3, 3, 3), 3, 1, 0, 0).replace('0030', '00x0') +
                                '\r\n'),
    'STATE0': actest_options(sections='[COMBOBTN]\r\nBORDERSMASK=' +
                             border_value((0, 0, 30, 20), (3, 3, 3, 3), 0, 1, 0, 0) + '\r\n'),
    'STATE0FILE': actest_options(sections='[EDIT]\r\nBORDERSMASK=!EDITBORDER.BMP!0!1\r\n'),
    # Counts beyond the record's 16 bits: refused, not wrapped to -31072 or 3.
    'STATEBIG': actest_options(sections='[EDIT]\r\nBORDERSMASK=!EDITBORDER.BMP!100000!1\r\n'),
    'STATE65539': actest_options(sections='[EDIT]\r\nBORDERSMASK=!EDITBORDER.BMP!65539!1\r\n'),
    'MASKBIG': actest_options(sections='[EDIT]\r\nBORDERSMASK=!EDITBORDER.BMP!3!65536\r\n'),
    'MASKNEG': actest_options(sections='[EDIT]\r\nBORDERSMASK=!EDITBORDER.BMP!3!-1\r\n'),
    'NEGTYPE': actest_options(sections='[EDIT]\r\nBORDERSMASK=!EDITBORDER.BMP!3!1!-2\r\n'),
    'FILLMODE': actest_options(sections='[SCROLLBTNTOP]\r\nPATTERN=' + texture_value((60, 0, 80, 20), 15) +
                               '\r\n'),
    'OUTSIDE': actest_options(sections='[COMBOBTN]\r\nBORDERSMASK=' +
                              border_value((100, 40, 130, 60), (3, 3, 3, 3), 3, 1, 0, 0) + '\r\n'),
    'LOOP': actest_options(sections='[LOOPA]\r\nPARENTCLASS=LOOPB\r\n[LOOPB]\r\nPARENTCLASS=LOOPA\r\n'
                           'HOTCOLOR=0x00123456\r\n'),
    'STATES1': actest_options(sections='[ONESTATE]\r\nSTATES=1\r\nCOLOR=0x00010203\r\nHOTCOLOR=0x00F0F0F0\r\n'
                              'GRADIENTDATA=' + GRADIENT + '\r\n'),
    'LOWERPNG': actest_options(sections='[BUTTON]\r\nBORDERSMASK=!button.png!3!0!0\r\n'),
    'BIGJPEG': actest_options(sections='[TOOLBAR]\r\nPATTERN=BIG.JPG\r\n[PANEL]\r\nPATTERN=SMALL.JPG\r\n'),
    'EXBORDER': actest_options(extra_global='EXBORDER=!EDITBORDER.BMP!3!1\r\nBORDERMODE=1\r\n'),
    # Form shadows from the image's own borders (FORMOFFSET 3), and from a
    # one-state master-bitmap rectangle whose borders are partly thinner.
    'EXBORDER0': actest_options(extra_global='EXBORDER=!EDITBORDER.BMP!3!1!0!10!11!12!13\r\nBORDERMODE=0\r\n'),
    'EXBORDERLOW': actest_options(extra_global='EXBORDER=' + border_value((0, 0, 30, 20), (2, 3, 4, 1), 1, 1, 0, 0) +
                                  '\r\n'),
    'KEEPHUE1': actest_options(extra_global='BIKEEPHUE=1\r\n' + TITLE_BUTTONS),
    'KEEPHUE2': actest_options(extra_global='BIKEEPHUE=2\r\n' + TITLE_BUTTONS),
    # ACTEST with the small check glyphs.
    'SMALLCHECK': actest_options(extra_global=SMALLCHECK_GLOBAL),
}


# variants/COMBOS (list-view column header): ACTEST with a COLHEADER section
# whose one-pixel ring comes from EDITBORDER.BMP per state, (200, 40, 40)
# normal, (40, 200, 40) hot, (40, 40, 200) pressed, around COLOR
# (208, 224, 240) when normal and HOTCOLOR (144, 160, 176) when hot or
# pressed (a section has two colour states).
COLHEADER_SECTION = ('[COLHEADER]\r\nCOLOR=0x00F0E0D0\r\nHOTCOLOR=0x00B0A090\r\n'
                     'FONTCOLOR=0x00000000\r\nHOTFONTCOLOR=0x00000000\r\n'
                     'BORDERSMASK=!EDITBORDER.BMP!3!1\r\n')
VARIANTS['COMBOS'] = actest_options(sections=ACTEST_SECTIONS + COLHEADER_SECTION)

# ------------------------------------------ list-view column header (ACTEST)
# The skinned list view's header sections: COMBOS's COLHEADER, appended
# after every section ACTEST had before (no index moves).
ACTEST_SECTIONS += COLHEADER_SECTION
# variants/LISTHEADER (sort arrows): ACTEST whose SCROLLBTNTOP carries the
# three-state BOXCHECKED square as its GLYPHMASK (10 x 10, one STATE_COLOURS
# colour per state) and SCROLLBTNBOTTOM the top half of COMBOBTN's border
# (the same squares, state 0 with its magenta, see-through, corner pixel).
VARIANTS['LISTHEADER'] = actest_options(sections=ACTEST_SECTIONS.replace(
    '[SCROLLBTNTOP]\r\n', '[SCROLLBTNTOP]\r\nGLYPHMASK=' + glyph_value((30, 0, 60, 10), 3, 0) + '\r\n').replace(
    '[SCROLLBTNBOTTOM]\r\n', '[SCROLLBTNBOTTOM]\r\nGLYPHMASK=' + glyph_value((0, 0, 30, 10), 3, 0) + '\r\n'))
# ------------------------------------- end of list-view column header block

# variants/FADE5 and FADE1 (state fades): ACTEST whose BUTTON section fades,
# in 5 frames (the default count, written out) and in 1 (a click then has no
# frame at all).
def fading_variants():
    return {'FADE%d' % n: actest_options(sections=ACTEST_SECTIONS.replace(
        '[BUTTON]\r\n', '[BUTTON]\r\nFADINGENABLED=1\r\nFADINGITERATIONS=%d\r\n' % n))
        for n in (5, 1)}


VARIANTS.update(fading_variants())


def write_variants(out):
    for name, text in VARIANTS.items():
        folder = os.path.join(out, 'variants', name)
        write_images(folder)
        write(os.path.join(folder, 'Options.dat'), text)
        if name == 'LOWERPNG':
            os.rename(os.path.join(folder, 'BUTTON.PNG'), os.path.join(folder, 'button.png'))
        if name == 'BIGJPEG':
            jpeg(os.path.join(folder, 'BIG.JPG'), 1000, 900, '#808080')
            jpeg(os.path.join(folder, 'SMALL.JPG'), 999, 900, '#808080')
    # A skin with nothing but its version and a small JPEG that only the
    # manager's common sections name.
    folder = os.path.join(out, 'variants', 'COMMONJPG')
    write(os.path.join(folder, 'Options.dat'), '[GLOBALINFO]\r\nVERSION=8.2\r\n')
    jpeg(os.path.join(folder, 'CTEX.JPG'), 20, 10, '#A05020')


# ------------------------------------------------------------ form frame
# variants/FORMS: ACTEST with the sections and images of a skinned form's
# frame (ACTEST itself stays as the core tests pin it: its files, their
# count and its images' indexes). The frame's keys come after ACTEST's in
# GLOBALINFO, its sections after ACTEST's. Every image has its own file;
# colours are (r, g, b) and differ per state.
#
# Sections (TColor values are $00BBGGRR):
#   FORM       COLOR 0x00604020 (r 0x20, g 0x40, b 0x60), HOTCOLOR 0x00A08060;
#              BORDERSMASK FORMBORDER.BMP: 2 states of 20 x 20 side by side
#              over their mask half (kind 1), borders 6 on every side.
#              State 0 (inactive) FORM_BORDER_COLOURS[0], state 1 (active)
#              FORM_BORDER_COLOURS[1]; the mask half is black (opaque).
#              Key pixels 0xFF00FF in both states (the region reads state 0):
#              a staircase in each corner, 3, 2 and 1 pixels from the
#              outer edge inwards (corner pixel (cx, cy) is key when
#              cx + cy <= 2, cx and cy counted from the corner), and in the
#              top-left corner the row 4 pixels x 0 and x 2 (x 1 opaque).
#   FORMTITLE  COLOR 0x00306090, HOTCOLOR 0x0050A0D0 (no border mask).
#   CAPTION    COLOR 0x00909030, HOTCOLOR 0x00D0D050, FONTCOLOR 0x00000000,
#              HOTFONTCOLOR 0x00FFFFFF.
# GLOBALINFO additions: BIRIGHT 2, BISPACE 1, BILEFT 3, BITOP 2, BIVALIGN 0,
# CENTEROFFSET 0 (BORDERWIDTH 5 and TITLEHEIGHT 0, i.e. 30, are above).
# Title buttons: glyphs (type 2) of 3 states side by side, no mask, one
# solid colour per state (TITLE_BUTTON_IMAGES: name -> file, width of one
# state, height, colours of states 0, 1, 2). No BICLOSEALONE and no
# SICONHELP: a lone close uses BICONCLOSE, a small help BICONHELP.
# GRIPIMAGE GRIP.BMP: one state of 12 x 12, GRIP_COLOUR.
# Glows: BICONCLOSEGLOW, BICONMAXGLOW, BICONMINGLOW 3 with margins 2; their
# images BICON*GLOW0 are PNGs of 26 x 24 (the big button + 2 x 3), one
# colour at alpha 128 (GLOW_COLOURS).
FORM_BORDER_COLOURS = [(150, 30, 30), (30, 150, 30)]
FORM_BORDER_W, FORM_BORDER_CORNER = 20, 6
TITLE_BUTTON_IMAGES = [
    ('BICONCLOSE', 'BICLOSE.BMP', 20, 18, [(200, 0, 0), (255, 80, 80), (120, 0, 0)]),
    ('BICONMAX', 'BIMAX.BMP', 19, 18, [(0, 0, 200), (80, 80, 255), (0, 0, 120)]),
    ('BICONNORM', 'BINORM.BMP', 19, 18, [(0, 160, 160), (80, 230, 230), (0, 90, 90)]),
    ('BICONMIN', 'BIMIN.BMP', 18, 18, [(0, 150, 0), (80, 230, 80), (0, 80, 0)]),
    ('BICONHELP', 'BIHELP.BMP', 17, 18, [(160, 0, 160), (230, 80, 230), (90, 0, 90)]),
    ('SICONCLOSE', 'SICLOSE.BMP', 14, 12, [(200, 100, 0), (250, 160, 60), (120, 60, 0)]),
    ('SICONMAX', 'SIMAX.BMP', 14, 12, [(100, 0, 200), (160, 60, 250), (60, 0, 120)]),
    ('SICONNORM', 'SINORM.BMP', 14, 12, [(0, 100, 200), (60, 160, 250), (0, 60, 120)]),
    ('SICONMIN', 'SIMIN.BMP', 14, 12, [(100, 200, 0), (160, 250, 60), (60, 120, 0)]),
    ('TITLEBUTTON', 'TITLEBTN.BMP', 21, 18, [(100, 100, 0), (170, 170, 40), (60, 60, 0)]),
]
GRIP_COLOUR = (250, 200, 0)
GLOW_COLOURS = {'BICONCLOSEGLOW0': (255, 0, 0), 'BICONMAXGLOW0': (0, 0, 255), 'BICONMINGLOW0': (0, 255, 0)}


def form_border_pixel(x, y):
    if y >= FORM_BORDER_W:
        return (0, 0, 0)
    cx, cy = x % FORM_BORDER_W, y
    last = FORM_BORDER_W - 1
    for dx, dy in ((cx, cy), (last - cx, cy), (cx, last - cy), (last - cx, last - cy)):
        if dx + dy <= 2:
            return MAGENTA
    if cy == 4 and cx in (0, 2):
        return MAGENTA
    return FORM_BORDER_COLOURS[x // FORM_BORDER_W]


def title_button_pixel(width, colours):
    return lambda x, y: colours[x // width]


FORM_GLOBAL = (
    'BIRIGHT=2\r\nBISPACE=1\r\nBILEFT=3\r\nBITOP=2\r\nBIVALIGN=0\r\nCENTEROFFSET=0\r\n' +
    ''.join('%s=!%s!3!0!2\r\n' % (name, f) for name, f, _, _, _ in TITLE_BUTTON_IMAGES) +
    'GRIPIMAGE=!GRIP.BMP!1!0!2\r\n' +
    ''.join('%s=3\r\n%sMARGIN=2\r\n%s=!%s.PNG!1!0!3\r\n' % (g[:-1], g[:-1], g, g[:-1]) for g in GLOW_COLOURS))

FORM_SECTION = '[FORM]\r\nCOLOR=0x00604020\r\nHOTCOLOR=0x00A08060\r\nBORDERSMASK=!FORMBORDER.BMP!2!1!0!6!6!6!6\r\n'
FORM_SECTIONS = (
    FORM_SECTION +
    '[FORMTITLE]\r\nCOLOR=0x00306090\r\nHOTCOLOR=0x0050A0D0\r\n'
    '[CAPTION]\r\nCOLOR=0x00909030\r\nHOTCOLOR=0x00D0D050\r\nFONTCOLOR=0x00000000\r\n'
    'HOTFONTCOLOR=0x00FFFFFF\r\n')

def write_form_images(folder):
    write(os.path.join(folder, 'FORMBORDER.BMP'), bmp24(2 * FORM_BORDER_W, 2 * FORM_BORDER_W, form_border_pixel))
    for _, f, w, h, colours in TITLE_BUTTON_IMAGES:
        write(os.path.join(folder, f), bmp24(3 * w, h, title_button_pixel(w, colours)))
    write(os.path.join(folder, 'GRIP.BMP'), bmp24(12, 12, lambda x, y: GRIP_COLOUR))
    for g, (r, gr, b) in GLOW_COLOURS.items():
        write(os.path.join(folder, g[:-1] + '.PNG'), png_rgba(26, 24, lambda x, y: (r, gr, b, 128)))


def actest_form_options(sections=None):
    """ACTEST with the form frame: its globals after ACTEST's, its
    sections after ACTEST's."""
    return actest_options(sections=(ACTEST_SECTIONS + COMPOSITE_BARS_SECTIONS if sections is None else sections)).replace(
        GLOBAL_KEYS, GLOBAL_KEYS + FORM_GLOBAL, 1) + FORM_SECTIONS


# FORMS and its one-fault variants: without the FORM section, and without
# any title-button image (buttons then 21 x 21).
FORM_VARIANTS = {
    'FORMS': actest_form_options,
    'NOFORM': lambda: actest_form_options().replace(FORM_SECTION, ''),
    'NOTITLEBTNS': lambda: actest_form_options().replace(
        ''.join('%s=!%s!3!0!2\r\n' % (name, f) for name, f, _, _, _ in TITLE_BUTTON_IMAGES), ''),
}


def write_form_variants(out):
    for name, make in FORM_VARIANTS.items():
        folder = os.path.join(out, 'variants', name)
        write_images(folder)
        write_form_images(folder)
        write(os.path.join(folder, 'Options.dat'), make())


# ------------------------------------------------------- extended borders
# variants/EXFORMS: variants/FORMS with extended borders' keys in GLOBALINFO:
# EXBORDER the whole of EDITBORDER.BMP (30 x 20, one state, no mask half,
# opaque, stretched sides) with borders 9, 8, 9, 8, so shadow margins 6, 5,
# 6, 5 after FORMOFFSET 3; BORDERMODE 0 (the frame from the FORM section,
# the shadow round it) and ALIGNOFFSET 2.
EXFORMS_GLOBAL = 'EXBORDER=!EDITBORDER.BMP!1!0!1!9!8!9!8\r\nBORDERMODE=0\r\nALIGNOFFSET=2\r\n'
FORM_VARIANTS['EXFORMS'] = lambda: actest_form_options().replace(GLOBAL_KEYS, GLOBAL_KEYS + EXFORMS_GLOBAL, 1)
# ------------------------------------------------ end of extended borders


# ------------------------------------------------ dark and bare form skins
# variants/DARKFORMS: variants/FORMS with dark faces and light texts, so a
# painter that takes one of a section's colours and not the other, or falls
# back to black text, shows. Replaced values (TColor $00BBGGRR; every other
# key is FORMS's):
#   GLOBALINFO  COLOR DARK_FACE, FONTCOLOR DARK_TEXT, HOTCOLOR DARK_HOT
#   EDIT        COLOR DARK_EDIT, FONTCOLOR DARK_EDIT_TEXT
#   BUTTON      COLOR DARK_BUTTON, HOTCOLOR DARK_HOT, plus FONTCOLOR and
#               HOTFONTCOLOR DARK_TEXT
#   PANEL       FONTCOLOR DARK_TEXT (FORMS: the system's window text)
#   COLHEADER   COLOR DARK_BUTTON, FONTCOLOR and HOTFONTCOLOR DARK_TEXT
#   CAPTION     COLOR DARK_CAPTION, FONTCOLOR DARK_TEXT
# variants/BAREFORMS: the form frame of FORMS (its globals, FORM, FORMTITLE
# and CAPTION) and ACTEST's globals, without any control section: every
# control falls back to its parent's or the system's look.
DARK_FACE = (40, 36, 48)
DARK_TEXT = (240, 240, 230)
DARK_HOT = (70, 64, 90)
DARK_EDIT = (24, 28, 40)
DARK_EDIT_TEXT = (230, 240, 250)
DARK_BUTTON = (56, 52, 72)
DARK_CAPTION = (20, 50, 70)


def dark_form_options():
    text = actest_form_options()
    swaps = [
        ('COLOR=$00E0E0E0\r\nFONTCOLOR=0x00000010\r\nHOTCOLOR=0x00C0FFC0\r\n',
         'COLOR=%s\r\nFONTCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(DARK_FACE), tcolor(DARK_TEXT), tcolor(DARK_HOT))),
        ('[EDIT]\r\nCOLOR=0x00FFFFFF\r\nFONTCOLOR=0x00000080\r\n',
         '[EDIT]\r\nCOLOR=%s\r\nFONTCOLOR=%s\r\n' % (tcolor(DARK_EDIT), tcolor(DARK_EDIT_TEXT))),
        ('[BUTTON]\r\nCOLOR=0x00C0C0C0\r\nHOTCOLOR=0x00D0D0FF\r\n',
         '[BUTTON]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n' % (
             tcolor(DARK_BUTTON), tcolor(DARK_HOT), tcolor(DARK_TEXT), tcolor(DARK_TEXT))),
        ('[PANEL]\r\nCOLOR=0x00406080\r\nFONTCOLOR=0x80000008\r\n',
         '[PANEL]\r\nCOLOR=0x00406080\r\nFONTCOLOR=%s\r\n' % tcolor(DARK_TEXT)),
        ('[COLHEADER]\r\nCOLOR=0x00F0E0D0\r\nHOTCOLOR=0x00B0A090\r\nFONTCOLOR=0x00000000\r\n'
         'HOTFONTCOLOR=0x00000000\r\n',
         '[COLHEADER]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n' % (
             tcolor(DARK_BUTTON), tcolor(DARK_HOT), tcolor(DARK_TEXT), tcolor(DARK_TEXT))),
        ('[CAPTION]\r\nCOLOR=0x00909030\r\nHOTCOLOR=0x00D0D050\r\nFONTCOLOR=0x00000000\r\n',
         '[CAPTION]\r\nCOLOR=%s\r\nHOTCOLOR=0x00D0D050\r\nFONTCOLOR=%s\r\n' % (tcolor(DARK_CAPTION), tcolor(DARK_TEXT))),
    ]
    for old, new in swaps:
        assert text.count(old) == 1, old
        text = text.replace(old, new)
    return text


FORM_VARIANTS['DARKFORMS'] = dark_form_options
# variants/DARKPLAIN: DARKFORMS whose BUTTON and COLHEADER carry no text
# colour of their own (no FONTCOLOR, no HOTFONTCOLOR): what a skin gives the
# engine to choose a readable text for its dark faces by itself.
DARK_PLAIN_CUTS = ['[BUTTON]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(DARK_BUTTON), tcolor(DARK_HOT)),
                   '[COLHEADER]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(DARK_BUTTON), tcolor(DARK_HOT))]


def dark_plain_options():
    text = dark_form_options()
    for keep in DARK_PLAIN_CUTS:
        colours = 'FONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n' % (tcolor(DARK_TEXT), tcolor(DARK_TEXT))
        assert text.count(keep + colours) == 1, keep
        text = text.replace(keep + colours, keep)
    return text


FORM_VARIANTS['DARKPLAIN'] = dark_plain_options
# variants/DARKBANDS: DARKFORMS whose PANEL (and so PANEL_LOW and CHECKBOX,
# the band behind a group box's caption) has the dark face DARK_BUTTON, while
# GROUPBOX, giving no colours, keeps the black text its white face reads with:
# text drawn on one section's band in another section's colour shows.
DARK_BANDS_PANEL = ('[PANEL]\r\nCOLOR=0x00406080\r\n', '[PANEL]\r\nCOLOR=%s\r\n' % tcolor(DARK_BUTTON))


def dark_bands_options():
    text = dark_form_options()
    assert text.count(DARK_BANDS_PANEL[0]) == 1
    return text.replace(*DARK_BANDS_PANEL)


FORM_VARIANTS['DARKBANDS'] = dark_bands_options
FORM_VARIANTS['BAREFORMS'] = lambda: actest_form_options(sections='')
# variants/NOTEXTFORMS: variants/FORMS with no text colour in any section (no
# FONTCOLOR, no HOTFONTCOLOR, GLOBALINFO's included) and, on a light global
# face, sections whose faces black text does not read on (under 3:1), so a
# painter whose text reads only where the skin names a text colour, or that
# takes the global text for another face, shows. Replaced faces (every other
# key is FORMS's):
#   GLOBALINFO  COLOR NOTEXT_FACE, HOTCOLOR NOTEXT_HOT (light: black reads)
#   PANEL       COLOR NOTEXT_PANEL (and so PANEL_LOW, CHECKBOX; dark)
#   BUTTON      COLOR NOTEXT_BUTTON (dark)
#   SELECTION   COLOR NOTEXT_SELECTION, HOTCOLOR NOTEXT_SELECTION_HOT (mid)
NOTEXT_FACE = (206, 222, 204)
NOTEXT_HOT = (186, 212, 184)
NOTEXT_PANEL = (30, 80, 50)
NOTEXT_BUTTON = (90, 70, 110)
NOTEXT_SELECTION = (150, 40, 60)
NOTEXT_SELECTION_HOT = (160, 40, 90)


def swapped_without_texts(text, swaps):
    """The text with each old value swapped for its new one (each found
    once) and every FONTCOLOR and HOTFONTCOLOR line left out."""
    for old, new in swaps:
        assert text.count(old) == 1, old
        text = text.replace(old, new)
    lines = text.split('\r\n')
    kept = [l for l in lines if not l.upper().replace(' ', '').startswith(('FONTCOLOR=', 'HOTFONTCOLOR='))]
    assert len(kept) < len(lines)
    return '\r\n'.join(kept)


def notext_form_options():
    text = actest_form_options()
    swaps = [
        ('COLOR=$00E0E0E0\r\nFONTCOLOR=0x00000010\r\nHOTCOLOR=0x00C0FFC0\r\n',
         'COLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(NOTEXT_FACE), tcolor(NOTEXT_HOT))),
        ('[PANEL]\r\nCOLOR=0x00406080\r\n', '[PANEL]\r\nCOLOR=%s\r\n' % tcolor(NOTEXT_PANEL)),
        ('[BUTTON]\r\nCOLOR=0x00C0C0C0\r\n', '[BUTTON]\r\nCOLOR=%s\r\n' % tcolor(NOTEXT_BUTTON)),
        ('[SELECTION]\r\nCOLOR=0x00800000\r\nHOTCOLOR=0x00A00000\r\n',
         '[SELECTION]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(NOTEXT_SELECTION), tcolor(NOTEXT_SELECTION_HOT))),
    ]
    return swapped_without_texts(text, swaps)


FORM_VARIANTS['NOTEXTFORMS'] = notext_form_options
# variants/PALEFACES: variants/FORMS with pale faces everywhere (the
# selection and the title included) and, as NOTEXTFORMS, no text colour in
# any section: the system's white highlight text does not read on its
# selection, nor light text on any face. Replaced faces (every other key is
# FORMS's):
#   GLOBALINFO  COLOR PALE_FACE, HOTCOLOR PALE_HOT
#   EDIT        COLOR PALE_EDIT
#   BUTTON      COLOR PALE_BUTTON
#   PANEL       COLOR PALE_PANEL
#   SELECTION   COLOR PALE_SELECTION, HOTCOLOR PALE_SELECTION_HOT
#   FORMTITLE   COLOR PALE_TITLE, HOTCOLOR PALE_TITLE_HOT
#   CAPTION     COLOR PALE_CAPTION, HOTCOLOR PALE_TITLE_HOT
PALE_FACE = (244, 242, 236)
PALE_HOT = (232, 238, 246)
PALE_EDIT = (252, 252, 248)
PALE_BUTTON = (236, 236, 242)
PALE_PANEL = (238, 232, 222)
PALE_SELECTION = (204, 228, 247)
PALE_SELECTION_HOT = (222, 236, 250)
PALE_TITLE = (226, 234, 244)
PALE_TITLE_HOT = (240, 244, 250)
PALE_CAPTION = (220, 230, 238)


def pale_form_options():
    text = actest_form_options()
    swaps = [
        ('COLOR=$00E0E0E0\r\nFONTCOLOR=0x00000010\r\nHOTCOLOR=0x00C0FFC0\r\n',
         'COLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(PALE_FACE), tcolor(PALE_HOT))),
        ('[EDIT]\r\nCOLOR=0x00FFFFFF\r\n', '[EDIT]\r\nCOLOR=%s\r\n' % tcolor(PALE_EDIT)),
        ('[PANEL]\r\nCOLOR=0x00406080\r\n', '[PANEL]\r\nCOLOR=%s\r\n' % tcolor(PALE_PANEL)),
        ('[BUTTON]\r\nCOLOR=0x00C0C0C0\r\n', '[BUTTON]\r\nCOLOR=%s\r\n' % tcolor(PALE_BUTTON)),
        ('[SELECTION]\r\nCOLOR=0x00800000\r\nHOTCOLOR=0x00A00000\r\n',
         '[SELECTION]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(PALE_SELECTION), tcolor(PALE_SELECTION_HOT))),
        ('[FORMTITLE]\r\nCOLOR=0x00306090\r\nHOTCOLOR=0x0050A0D0\r\n',
         '[FORMTITLE]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(PALE_TITLE), tcolor(PALE_TITLE_HOT))),
        ('[CAPTION]\r\nCOLOR=0x00909030\r\nHOTCOLOR=0x00D0D050\r\n',
         '[CAPTION]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(PALE_CAPTION), tcolor(PALE_TITLE_HOT))),
    ]
    return swapped_without_texts(text, swaps)


FORM_VARIANTS['PALEFACES'] = pale_form_options
# ----------------------------------------- end of dark and bare form skins


# ------------------------------------- skin change with extended borders
# variants/EXFORMS2: variants/EXFORMS whose FORMTITLE has other colours,
# COLOR 0x00408020 (r 0x20, g 0x80, b 0x40) and HOTCOLOR 0x0080C040
# (r 0x40, g 0xC0, b 0x80): a skin change between the two shows in the title
# band of the border window's picture.
EXFORMS2_TITLE = ('[FORMTITLE]\r\nCOLOR=0x00306090\r\nHOTCOLOR=0x0050A0D0\r\n',
                  '[FORMTITLE]\r\nCOLOR=0x00408020\r\nHOTCOLOR=0x0080C040\r\n')
FORM_VARIANTS['EXFORMS2'] = lambda: FORM_VARIANTS['EXFORMS']().replace(*EXFORMS2_TITLE)
# -------------------------------- end of skin change with extended borders


# --------------------------------------------------------------- title bar
# variants/TITLEBAR: variants/FORMS with the sections the title bar's items
# take by style, one solid colour a state (no border mask):
#   TB_BTN      COLOR 0x00204080 (r 0x80, g 0x40, b 0x20), HOTCOLOR 0x0030A0E0
#   TB_TAB      COLOR 0x00806020 (r 0x20, g 0x60, b 0x80), HOTCOLOR 0x00E0B040
#   TB_MENUBTN  COLOR 0x00208060 (r 0x60, g 0x80, b 0x20), HOTCOLOR 0x0040E0A0
TITLEBAR_SECTIONS = (
    '[TB_BTN]\r\nCOLOR=0x00204080\r\nHOTCOLOR=0x0030A0E0\r\n'
    '[TB_TAB]\r\nCOLOR=0x00806020\r\nHOTCOLOR=0x00E0B040\r\n'
    '[TB_MENUBTN]\r\nCOLOR=0x00208060\r\nHOTCOLOR=0x0040E0A0\r\n')
FORM_VARIANTS['TITLEBAR'] = lambda: actest_form_options() + TITLEBAR_SECTIONS
# variants/TALLTITLE: variants/TITLEBAR with a tall title, a thick frame and
# big title glyphs: TITLEHEIGHT 40 and BORDERWIDTH 9 (taken with extended
# borders), and the big buttons' images BICONCLOSE, BICONMAX, BICONNORM,
# BICONMIN and BICONHELP replaced by BIG_TITLE_BUTTONS: 3 states of width w
# and height 30 (taller than the system's title under Wine), the colours of
# TITLE_BUTTON_IMAGES, no extended-border image.
BIG_TITLE_BUTTONS = {'BICONCLOSE': ('BIGCLOSE.BMP', 30), 'BICONMAX': ('BIGMAX.BMP', 28),
                     'BICONNORM': ('BIGNORM.BMP', 28), 'BICONMIN': ('BIGMIN.BMP', 27),
                     'BICONHELP': ('BIGHELP.BMP', 26)}
BIG_TITLE_BUTTON_H = 30


def tall_title_options():
    text = FORM_VARIANTS['TITLEBAR']()
    swaps = [('BORDERWIDTH=5\r\nTITLEHEIGHT=0\r\n', 'BORDERWIDTH=9\r\nTITLEHEIGHT=40\r\n')]
    for name, f, _, _, _ in TITLE_BUTTON_IMAGES:
        if name in BIG_TITLE_BUTTONS:
            swaps.append(('%s=!%s!3!0!2\r\n' % (name, f), '%s=!%s!3!0!2\r\n' % (name, BIG_TITLE_BUTTONS[name][0])))
    for old, new in swaps:
        assert text.count(old) == 1, old
        text = text.replace(old, new)
    return text


def write_tall_title_variant(out):
    folder = os.path.join(out, 'variants', 'TALLTITLE')
    write_images(folder)
    write_form_images(folder)
    for name, _, _, _, colours in TITLE_BUTTON_IMAGES:
        if name in BIG_TITLE_BUTTONS:
            f, w = BIG_TITLE_BUTTONS[name]
            write(os.path.join(folder, f), bmp24(3 * w, BIG_TITLE_BUTTON_H, title_button_pixel(w, colours)))
    write(os.path.join(folder, 'Options.dat'), tall_title_options())


# -------------------------------------------------------- end of title bar


# ------------------------------------------------------------ dialog frame
# variants/DIALOGS: variants/FORMS (title buttons, FORMTITLE, CAPTION) with
# the sections of a skinned dialog's frame after it. Colours are (r, g, b);
# TColor values are $00BBGGRR.
#   DIALOG       COLOR 0x00508030 (r 0x30, g 0x80, b 0x50), HOTCOLOR 0x0070A050;
#                BORDERSMASK DLGBORDER.BMP: 2 states of 12 x 12 side by side
#                over their mask half (kind 1, black: opaque), borders 3 on
#                every side. State 0 (inactive) DLG_BORDER_COLOURS[0], state 1
#                (active) DLG_BORDER_COLOURS[1]. Key pixels 0xFF00FF in both
#                states: in each corner the pixel at the corner and its two
#                neighbours along the edges (cx + cy <= 1).
#   DIALOGTITLE  COLOR 0x00804020 (r 0x20, g 0x40, b 0x80), HOTCOLOR 0x00C08040
#                (r 0x40, g 0x80, b 0xC0); no border mask.
DLG_BORDER_COLOURS = [(170, 40, 90), (40, 170, 90)]
DLG_BORDER_W = 12


def dlg_border_pixel(x, y):
    if y >= DLG_BORDER_W:
        return (0, 0, 0)
    cx, cy, last = x % DLG_BORDER_W, y, DLG_BORDER_W - 1
    for dx, dy in ((cx, cy), (last - cx, cy), (cx, last - cy), (last - cx, last - cy)):
        if dx + dy <= 1:
            return MAGENTA
    return DLG_BORDER_COLOURS[x // DLG_BORDER_W]


DIALOG_SECTIONS = (
    '[DIALOG]\r\nCOLOR=0x00508030\r\nHOTCOLOR=0x0070A050\r\nBORDERSMASK=!DLGBORDER.BMP!2!1!0!3!3!3!3\r\n'
    '[DIALOGTITLE]\r\nCOLOR=0x00804020\r\nHOTCOLOR=0x00C08040\r\n')


# variants/DIALOGGLOW: variants/DIALOGS whose DIALOGTITLE text glows while
# the dialog is active: HGSIZE 3, HGCOL 0x000000FF (pure red); GSIZE 0 (no
# glow while inactive). Nothing else of the title is red-dominant (r > g).
CAPTION_GLOW = 'HGSIZE=3\r\nHGCOL=0x000000FF\r\nGSIZE=0\r\n'


def write_dialog_variants(out):
    folder = os.path.join(out, 'variants', 'DIALOGS')
    write_images(folder)
    write_form_images(folder)
    write(os.path.join(folder, 'DLGBORDER.BMP'), bmp24(2 * DLG_BORDER_W, 2 * DLG_BORDER_W, dlg_border_pixel))
    write(os.path.join(folder, 'Options.dat'), actest_form_options() + DIALOG_SECTIONS)
    folder = os.path.join(out, 'variants', 'DIALOGGLOW')
    write_images(folder)
    write_form_images(folder)
    write(os.path.join(folder, 'DLGBORDER.BMP'), bmp24(2 * DLG_BORDER_W, 2 * DLG_BORDER_W, dlg_border_pixel))
    options = actest_form_options() + DIALOG_SECTIONS
    assert options.count('[DIALOGTITLE]\r\n') == 1
    write(os.path.join(folder, 'Options.dat'),
          options.replace('[DIALOGTITLE]\r\n', '[DIALOGTITLE]\r\n' + CAPTION_GLOW))


# ------------------------------------------------------------ popup menus
# variants/POPUPS: variants/DIALOGS with the popup menu window's section
# after it. Colours are (r, g, b); TColor values are $00BBGGRR.
#   MAINMENU  COLOR 0x003060C0 (r 0xC0, g 0x60, b 0x30), no border mask:
#             a popup menu window's frame and background are this colour.
POPUP_SECTIONS = '[MAINMENU]\r\nCOLOR=0x003060C0\r\n'


def write_popup_variants(out):
    folder = os.path.join(out, 'variants', 'POPUPS')
    write_images(folder)
    write_form_images(folder)
    write(os.path.join(folder, 'DLGBORDER.BMP'), bmp24(2 * DLG_BORDER_W, 2 * DLG_BORDER_W, dlg_border_pixel))
    write(os.path.join(folder, 'Options.dat'), actest_form_options() + DIALOG_SECTIONS + POPUP_SECTIONS)
# ------------------------------------------------------------ end of popup menus


# ------------------------------------------------------- dialog border window
# variants/EXDIALOGS: variants/DIALOGS with the extended-border keys of
# EXFORMS in GLOBALINFO: EXBORDER the whole of EDITBORDER.BMP (30 x 20, one
# state, no mask half, stretched sides) with borders 9, 8, 9, 8, so shadow
# margins 6, 5, 6, 5 after FORMOFFSET 3; BORDERMODE 0; ALIGNOFFSET 2. The
# shadow template is EDITBORDER.BMP itself: rows 0-9 STATE_COLOURS by
# x div 10, rows 10-19 edit_border_pixel's black and white.
def write_exdialog_variants(out):
    folder = os.path.join(out, 'variants', 'EXDIALOGS')
    write_images(folder)
    write_form_images(folder)
    write(os.path.join(folder, 'DLGBORDER.BMP'), bmp24(2 * DLG_BORDER_W, 2 * DLG_BORDER_W, dlg_border_pixel))
    write(os.path.join(folder, 'Options.dat'),
          (actest_form_options() + DIALOG_SECTIONS).replace(GLOBAL_KEYS, GLOBAL_KEYS + EXFORMS_GLOBAL, 1))
    # variants/EXDIALOGS1: the same with BORDERMODE 1: the template carries
    # the frame; shadow margins FORMOFFSET 3 on every side.
    folder = os.path.join(out, 'variants', 'EXDIALOGS1')
    write_images(folder)
    write_form_images(folder)
    write(os.path.join(folder, 'DLGBORDER.BMP'), bmp24(2 * DLG_BORDER_W, 2 * DLG_BORDER_W, dlg_border_pixel))
    mode1 = EXFORMS_GLOBAL.replace('BORDERMODE=0', 'BORDERMODE=1')
    write(os.path.join(folder, 'Options.dat'),
          (actest_form_options() + DIALOG_SECTIONS).replace(GLOBAL_KEYS, GLOBAL_KEYS + mode1, 1))
# --------------------------------------------------- end of dialog border window


# ------------------------------------------------------------ item skin
# variants/ITEMS: ACTEST's global values with sections for the item
# painters. Its master bitmap is ACTEST's with a strip of item pictures
# below (rows 60-79): a 4 x 4 texture, a masked 4 x 4 texture over its mask,
# four corner glyphs.

ITEM_TEXTURE = [[(200, 100, 50), (20, 40, 60), (90, 180, 30), (250, 250, 250)][(x + y) % 4] for y in range(4)
                for x in range(4)]
ITEM_MASKED_ON = (10, 200, 10)    # columns 0-1 of the masked texture, opaque
ITEM_MASKED_OFF = (200, 10, 200)  # columns 2-3, white mask (transparent)
ITEM_CORNERS = [(250, 10, 10), (10, 250, 10), (10, 10, 250), (250, 250, 10)]  # TL, TR, BL, BR


def item_master_pixel(x, y):
    if y < MASTER_H:
        return master_pixel(x, y)
    y -= MASTER_H
    if x < 4 and y < 4:
        return ITEM_TEXTURE[y * 4 + x]
    if 8 <= x < 12 and y < 8:
        if y < 4:
            if (x, y) == (8, 0):
                return MAGENTA
            return ITEM_MASKED_ON if x < 10 else ITEM_MASKED_OFF
        return (0, 0, 0) if x < 10 else (255, 255, 255)
    if 16 <= x < 28 and y < 3:
        return ITEM_CORNERS[(x - 16) // 3]
    return (128, 128, 128)


def corner_glyph(i):
    x = 16 + 3 * i
    return glyph_value((x, 60, x + 3, 63), 1, 0)


ITEM_SECTIONS = (
    '[ITEMTEST_FULL]\r\nCOLOR=0x000000FF\r\nTRANSPARENCY=100\r\n'
    '[ITEMTEST_HALF]\r\nCOLOR=0x00204080\r\nTRANSPARENCY=40\r\n'
    '[ITEMTEST_TEX]\r\nCOLOR=0x00FF0000\r\nIMAGEPERCENT=40\r\nGRADIENTPERCENT=0\r\n'
    'PATTERN=' + texture_value((0, 60, 4, 64), 0) + '\r\n'
    '[ITEMTEST_MASKED]\r\nCOLOR=0x00008000\r\nHOTCOLOR=0x00800000\r\nIMAGEPERCENT=50\r\n'
    'HOTIMAGEPERCENT=50\r\nPATTERN=' + texture_value((8, 60, 12, 68), 10, 1) + '\r\n'
    '[ITEMTEST_STATES]\r\nSTATES=3\r\nCOLOR=0x00101010\r\nHOTCOLOR=0x00C0C0C0\r\n'
    'IMGTOPLEFT=' + glyph_value((30, 0, 60, 10), 3, 0) + '\r\n'
    '[ITEMTEST_CORNERS]\r\nCOLOR=0x00808080\r\nIMGTOPLEFT=' + corner_glyph(0) + '\r\nIMGTOPRIGHT=' +
    corner_glyph(1) + '\r\nIMGBTMLEFT=' + corner_glyph(2) + '\r\nIMGBTMRIGHT=' + corner_glyph(3) + '\r\n'
    '[ITEMTEST_PATTERN]\r\nCOLOR=0x000000FF\r\nIMAGEPERCENT=100\r\nPATTERN=BIG.JPG\r\n'
    '[ITEMTEST_HOT]\r\nCOLOR=0x00000080\r\nHOTCOLOR=0x00FF0000\r\nHOTIMAGEPERCENT=40\r\n'
    'HOTPATTERN=' + texture_value((0, 60, 4, 64), 0) + '\r\n'
    '[ITEMTEST_GRAD]\r\nCOLOR=0x00FFFFFF\r\nIMAGEPERCENT=50\r\nGRADIENTPERCENT=50\r\n'
    'GRADIENTDATA=0x000000FF;0x000000FF;100;0;0;\r\nPATTERN=' + texture_value((0, 60, 4, 64), 0) + '\r\n'
    '[ITEMTEST_BORDER2]\r\nCOLOR=0x00404040\r\nHOTCOLOR=0x00404040\r\n'
    'BORDERSMASK=' + border_value((0, 0, 30, 20), (3, 3, 3, 3), 3, 1, 2, 0) + '\r\n')


def write_item_skin(out):
    folder = os.path.join(out, 'variants', 'ITEMS')
    write_images(folder)
    write(os.path.join(folder, 'MASTER.BMP'), bmp24(MASTER_W, MASTER_H + 20, item_master_pixel))
    jpeg(os.path.join(folder, 'BIG.JPG'), 1000, 900, '#3366CC')
    write(os.path.join(folder, 'Options.dat'), actest_options(sections=ACTEST_SECTIONS + ITEM_SECTIONS))


# ------------------------------------------------------------ menus skin
# variants/MENUS: ACTEST with the sections the skinned menus read, each a
# solid colour. Colours are (r, g, b); TColor values are $00BBGGRR.
#   MAINMENU   popup background          (200, 220, 240); no border mask,
#              so the popup border from the skin is 0
#   MENUITEM   item normal               (230, 200, 160), font (10, 10, 10)
#              item selected (hot)       (40, 90, 200),  font (250, 250, 250)
#   ICOLINE    icon column               (150, 200, 150)
#   EXTRALINE  extra line                (120, 60, 160), font (255, 255, 255)
#   MENUCAPTION caption item             (90, 160, 160)
#   MENULINE   menu line                 (180, 180, 100), hot (100, 180, 180)
#   divider    no DIVIDERV: a 1-pixel line in GLOBALINFO's BORDERCOLOR
#              $00102030, that is (48, 32, 16)
#   CHECK, RADIOCHECKED (GLOBALINFO): 13 x 13 glyphs of two states side by
#              side in a strip below ACTEST's master bitmap, no mask, no key
#              pixel: CHECK normal (250, 40, 40) / selected (250, 160, 40),
#              RADIOCHECKED normal (40, 40, 250) / selected (40, 200, 250)
MENU_COLOURS = {
    'MAINMENU': (200, 220, 240), 'MENUITEM': (230, 200, 160), 'MENUITEM_HOT': (40, 90, 200),
    'MENUITEM_FONT': (10, 10, 10), 'MENUITEM_HOTFONT': (250, 250, 250), 'ICOLINE': (150, 200, 150),
    'EXTRALINE': (120, 60, 160), 'EXTRALINE_FONT': (255, 255, 255), 'MENUCAPTION': (90, 160, 160),
    'MENULINE': (180, 180, 100), 'MENULINE_HOT': (100, 180, 180), 'DIVIDER': (48, 32, 16),
}
MENU_GLYPHS = {'CHECK': ((250, 40, 40), (250, 160, 40)), 'RADIOCHECKED': ((40, 40, 250), (40, 200, 250))}
MENU_GLYPH = 13


def menu_master_pixel(x, y):
    if y < MASTER_H:
        return master_pixel(x, y)
    y -= MASTER_H
    if y < MENU_GLYPH and x < 4 * MENU_GLYPH:
        glyph, state = divmod(x // MENU_GLYPH, 2)
        return MENU_GLYPHS[('CHECK', 'RADIOCHECKED')[glyph]][state]
    return (128, 128, 128)


def menu_glyph_value(index):
    x = 2 * MENU_GLYPH * index
    return glyph_value((x, MASTER_H, x + 2 * MENU_GLYPH, MASTER_H + MENU_GLYPH), 2, 0)


def menu_sections():
    c = {k: tcolor(v) for k, v in MENU_COLOURS.items()}
    base = ACTEST_SECTIONS.replace('[MENUITEM]\r\nHOTCOLOR=0x00C08000\r\nHOTFONTCOLOR=0x00000000\r\n', '')
    return base + (
        '[MAINMENU]\r\nCOLOR=%(MAINMENU)s\r\nHOTCOLOR=%(MAINMENU)s\r\n'
        '[MENUITEM]\r\nCOLOR=%(MENUITEM)s\r\nHOTCOLOR=%(MENUITEM_HOT)s\r\nFONTCOLOR=%(MENUITEM_FONT)s\r\n'
        'HOTFONTCOLOR=%(MENUITEM_HOTFONT)s\r\n'
        '[ICOLINE]\r\nCOLOR=%(ICOLINE)s\r\nHOTCOLOR=%(ICOLINE)s\r\n'
        '[EXTRALINE]\r\nCOLOR=%(EXTRALINE)s\r\nHOTCOLOR=%(EXTRALINE)s\r\nFONTCOLOR=%(EXTRALINE_FONT)s\r\n'
        '[MENUCAPTION]\r\nCOLOR=%(MENUCAPTION)s\r\nHOTCOLOR=%(MENUCAPTION)s\r\n'
        '[MENULINE]\r\nCOLOR=%(MENULINE)s\r\nHOTCOLOR=%(MENULINE_HOT)s\r\n') % c


def write_menu_skin(out):
    folder = os.path.join(out, 'variants', 'MENUS')
    write_images(folder)
    write(os.path.join(folder, 'MASTER.BMP'), bmp24(MASTER_W, MASTER_H + MENU_GLYPH, menu_master_pixel))
    extra = 'CHECK=%s\r\nRADIOCHECKED=%s\r\n' % (menu_glyph_value(0), menu_glyph_value(1))
    write(os.path.join(folder, 'Options.dat'), actest_options(extra_global=extra, sections=menu_sections()))
# -------------------------------------------------- end of menus skin


# -------------------------------------------------------- menu line skin
# variants/MENULINE: variants/FORMS (the form frame) with the menu sections
# of variants/MENUS (colours in MENU_COLOURS): the skinned form's menu line
# shows MENULINE (180, 180, 100) and its items MENUITEM (230, 200, 160) with
# MENUITEM's font colour (10, 10, 10).
def write_menuline_skin(out):
    folder = os.path.join(out, 'variants', 'MENULINE')
    write_images(folder)
    write_form_images(folder)
    menus = menu_sections()[len(ACTEST_SECTIONS.replace(
        '[MENUITEM]\r\nHOTCOLOR=0x00C08000\r\nHOTFONTCOLOR=0x00000000\r\n', '')):]
    base = ACTEST_SECTIONS.replace('[MENUITEM]\r\nHOTCOLOR=0x00C08000\r\nHOTFONTCOLOR=0x00000000\r\n', '')
    write(os.path.join(folder, 'Options.dat'), actest_form_options(sections=base + menus))
    # variants/NOMENUITEM: the same without a MENUITEM section: the items take
    # the system's menu colours.
    folder = os.path.join(out, 'variants', 'NOMENUITEM')
    write_images(folder)
    write_form_images(folder)
    item = menus[menus.index('[MENUITEM]'):menus.index('[ICOLINE]')]
    write(os.path.join(folder, 'Options.dat'), actest_form_options(sections=base + menus.replace(item, '')))
# ---------------------------------------------------- end of menu line skin
# ------------------------------------------------------------ check boxes
# variants/CHECKS: ACTEST whose GLOBALINFO check images are files of their
# own, one per check state, so that every check state and every control
# state paints its own colour. Each is a glyph (type 2) of 3 states of
# 10 x 10 side by side, no mask, one solid colour per state: state 0 at rest,
# 1 focused or hot, 2 pressed. (r, g, b) by name:
CHECK_IMAGES = [
    ('BOXUNCHECKED', 'BOXUNCHK.BMP', [(220, 30, 30), (230, 90, 90), (160, 20, 20)]),
    ('BOXCHECKED', 'BOXCHK.BMP', [(30, 200, 30), (90, 230, 90), (20, 140, 20)]),
    ('BOXGRAYED', 'BOXGRAY.BMP', [(30, 30, 200), (90, 90, 230), (20, 20, 140)]),
    ('RADIOUNCHECKED', 'RADUNCHK.BMP', [(200, 200, 30), (230, 230, 90), (140, 140, 20)]),
    ('RADIOCHECKED', 'RADCHK.BMP', [(30, 200, 200), (90, 230, 230), (20, 140, 140)]),
]
CHECK_W = 10


def checks_options():
    old = ('BOXCHECKED=' + glyph_value((30, 0, 60, 10), 3, 0) + '\r\n'
           'BOXUNCHECKED=' + glyph_value((30, 0, 60, 10), 3, 0) + '\r\n')
    new = ''.join('%s=!%s!3!0!2\r\n' % (name, f) for name, f, _ in CHECK_IMAGES)
    text = actest_options()
    assert old in text
    return text.replace(old, new, 1)


def write_check_skin(out):
    folder = os.path.join(out, 'variants', 'CHECKS')
    write_images(folder)
    for _, f, colours in CHECK_IMAGES:
        write(os.path.join(folder, f), bmp24(3 * CHECK_W, CHECK_W, title_button_pixel(CHECK_W, colours)))
    write(os.path.join(folder, 'Options.dat'), checks_options())
# ------------------------------------------ tab, page, up-down, group box
# variants/TABS: ACTEST with the sections the tab, page, up-down and group
# box wrappers read, each state its own solid colour (r, g, b); TColor
# values are $00BBGGRR. TABTOP and GROUPBOX replace ACTEST's.
#   PAGECONTROL  COLOR TABS_PAGE, no border: the page frame.
#   TABTOP       COLOR TABS_TAB[0] (normal tabs), HOTCOLOR TABS_TAB[1] (the
#                selected tab paints state 2 with it); BORDERSMASK TABS.BMP:
#                3 states of 12 x 12 side by side, solid TABS_TAB_BORDER[s],
#                over a black (opaque) mask half; borders 3, draw mode 0 (the
#                centre shows the section colour).
#   UPDOWNBTN    COLOR TABS_SPIN[0], HOTCOLOR TABS_SPIN[1] (hot and pressed).
#   SCROLLBTNLEFT / SCROLLBTNRIGHT  ACTEST's colours plus a GLYPHMASK of
#                3 states of 6 x 6 (ARROWL.BMP, ARROWR.BMP), TABS_ARROW_L[s]
#                and TABS_ARROW_R[s], no mask.
#   GROUPBOX     COLOR TABS_GROUP, FONTCOLOR TABS_GROUP_FONT; BORDERSMASK
#                GROUP.BMP: one state of 12 x 12, TABS_GROUP_BORDER, black
#                mask half, borders 2, draw mode 0.
#   TABLEFT      side tabs: COLOR TABS_LEFT[0], HOTCOLOR TABS_LEFT[1],
#                FONTCOLOR TABS_LEFT_FONT[0], HOTFONTCOLOR TABS_LEFT_FONT[1];
#                BORDERSMASK LEFT.BMP: 3 states of 12 x 12, TABS_LEFT_BORDER[s],
#                black mask half, borders 3, draw mode 0.
#   TABRIGHT     the same with TABS_RIGHT*, RIGHT.BMP.
#   PAGECONTROLLEFT / PAGECONTROLRIGHT / PAGECONTROLBOTTOM  COLOR
#                TABS_PAGE_LEFT / _RIGHT / _BOTTOM (bottom tabs are ACTEST's
#                TABBOTTOM, whose parent is TABTOP).
TABS_PAGE = (60, 100, 140)
TABS_TAB = [(220, 180, 40), (40, 180, 220)]
TABS_TAB_BORDER = [(150, 90, 20), (20, 90, 150), (200, 30, 160)]
TABS_SPIN = [(30, 160, 30), (160, 30, 160)]
TABS_ARROW_L = [(250, 0, 0), (0, 250, 0), (0, 0, 250)]
TABS_ARROW_R = [(250, 250, 0), (0, 250, 250), (250, 0, 250)]
TABS_GROUP = (90, 60, 30)
TABS_GROUP_FONT = (250, 250, 250)
TABS_GROUP_BORDER = (10, 120, 200)
TABS_LEFT = [(200, 100, 60), (60, 100, 200)]
TABS_LEFT_BORDER = [(120, 40, 40), (40, 40, 120), (230, 120, 0)]
TABS_LEFT_FONT = [(255, 255, 0), (0, 255, 255)]
TABS_RIGHT = [(100, 200, 60), (200, 60, 100)]
TABS_RIGHT_BORDER = [(40, 120, 40), (120, 40, 120), (0, 120, 230)]
TABS_RIGHT_FONT = [(255, 128, 0), (128, 0, 255)]
TABS_PAGE_LEFT = (80, 80, 30)
TABS_PAGE_RIGHT = (30, 80, 80)
TABS_PAGE_BOTTOM = (110, 30, 70)


def solid_states(width, height, colours, masked):
    def pixel(x, y):
        if masked and y >= height:
            return (0, 0, 0)
        return colours[x // width]
    return bmp24(width * len(colours), height * (2 if masked else 1), pixel)


TABS_SECTIONS = (
    '[PAGECONTROL]\r\nCOLOR=%s\r\n' % tcolor(TABS_PAGE) +
    '[TABTOP]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nBORDERSMASK=!TABS.BMP!3!1!0!3!3!3!3\r\n' % (
        tcolor(TABS_TAB[0]), tcolor(TABS_TAB[1])) +
    '[UPDOWNBTN]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\n' % (tcolor(TABS_SPIN[0]), tcolor(TABS_SPIN[1])) +
    '[GROUPBOX]\r\nCOLOR=%s\r\nFONTCOLOR=%s\r\nBORDERSMASK=!GROUP.BMP!1!1!0!2!2!2!2\r\n' % (
        tcolor(TABS_GROUP), tcolor(TABS_GROUP_FONT)) +
    ''.join('[%s]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n'
            'BORDERSMASK=!%s!3!1!0!3!3!3!3\r\n' % (name, tcolor(c[0]), tcolor(c[1]), tcolor(f[0]), tcolor(f[1]), bmp)
            for name, c, f, bmp in (('TABLEFT', TABS_LEFT, TABS_LEFT_FONT, 'LEFT.BMP'),
                                    ('TABRIGHT', TABS_RIGHT, TABS_RIGHT_FONT, 'RIGHT.BMP'))) +
    '[PAGECONTROLLEFT]\r\nCOLOR=%s\r\n[PAGECONTROLRIGHT]\r\nCOLOR=%s\r\n[PAGECONTROLBOTTOM]\r\nCOLOR=%s\r\n' % (
        tcolor(TABS_PAGE_LEFT), tcolor(TABS_PAGE_RIGHT), tcolor(TABS_PAGE_BOTTOM)))


def tabs_options():
    s = ACTEST_SECTIONS.replace('[TABTOP]\r\nBORDERSMASK=#TABTOP (80,0,110,20) (3,1,0,1)\r\n', '')
    s = s.replace('[GROUPBOX]\r\nTRANSPARENCY=50\r\n', '')
    s = s.replace(page_sections(), '')  # TABS_SECTIONS has its own
    for name, f in (('SCROLLBTNLEFT', 'ARROWL.BMP'), ('SCROLLBTNRIGHT', 'ARROWR.BMP')):
        s = s.replace('[%s]\r\n' % name, '[%s]\r\nGLYPHMASK=!%s!3!0!2\r\n' % (name, f))
    return actest_options(sections=s + TABS_SECTIONS)


def write_tabs_variant(out):
    folder = os.path.join(out, 'variants', 'TABS')
    write_images(folder)
    write(os.path.join(folder, 'TABS.BMP'), solid_states(12, 12, TABS_TAB_BORDER, True))
    write(os.path.join(folder, 'GROUP.BMP'), solid_states(12, 12, [TABS_GROUP_BORDER], True))
    write(os.path.join(folder, 'ARROWL.BMP'), solid_states(6, 6, TABS_ARROW_L, False))
    write(os.path.join(folder, 'ARROWR.BMP'), solid_states(6, 6, TABS_ARROW_R, False))
    write(os.path.join(folder, 'LEFT.BMP'), solid_states(12, 12, TABS_LEFT_BORDER, True))
    write(os.path.join(folder, 'RIGHT.BMP'), solid_states(12, 12, TABS_RIGHT_BORDER, True))
    write(os.path.join(folder, 'Options.dat'), tabs_options())
# ------------------------------------- end of tab, page, up-down block


# ------------------------------------------------ skinned controls (block)
# variants/CONTROLS: ACTEST with flat, state-distinct sections for the
# skinned controls' tests; colours (r, g, b), TColor values $00BBGGRR.
#   BUTTON       COLOR CTL_BUTTON[0], HOTCOLOR CTL_BUTTON[1] (states 1 to 3
#                paint their background with it), STATES 4, SHOWFOCUS,
#                FONTCOLOR / HOTFONTCOLOR CTL_BUTTON_FONT; BORDERSMASK
#                CTLBTN.BMP: 4 states of 12 x 12, solid CTL_BUTTON_BORDER[s],
#                black (opaque) mask half, borders 3, draw mode 0 (the
#                centre shows the section colour).
#   BUTTON_HUGE  COLOR CTL_HUGE; BORDERSMASK HUGE.BMP: 4 states of 16 x 16,
#                solid CTL_HUGE_BORDER[s] with a key-coloured (magenta) 2 x 2
#                block in each corner, black mask half, borders 4, draw mode 0.
#   CTLCLEAR     TRANSPARENCY and HOTTRANSPARENCY 100, nothing else: a
#                control on it shows exactly what its parent hands it.
# variants/CONTROLS_STATES1 and CONTROLS_STATES3: the same with BUTTON's
# STATES 1 and 3.
CTL_BUTTON = [(200, 200, 200), (230, 190, 150)]
CTL_BUTTON_FONT = [(16, 16, 16), (0, 0, 96)]
CTL_BUTTON_BORDER = [(180, 30, 30), (30, 180, 30), (30, 30, 180), (180, 180, 30)]
CTL_HUGE = (90, 160, 200)
CTL_HUGE_BORDER = [(120, 40, 160), (40, 120, 160), (160, 120, 40), (40, 40, 40)]


def huge_pixel(x, y):
    if y >= 16:
        return (0, 0, 0)
    cx, cy = x % 16, y
    if cx in (0, 1, 14, 15) and cy in (0, 1, 14, 15):
        return MAGENTA
    return CTL_HUGE_BORDER[x // 16]


# The speed button's sections (in every CONTROLS variant):
#   SPEEDBUTTON  COLOR CTL_SPEED[0], HOTCOLOR CTL_SPEED[1] (hot and pressed),
#                STATES 3, FONTCOLOR / HOTFONTCOLOR CTL_SPEED_FONT; BORDERSMASK
#                SPEEDBTN.BMP: 3 states of 12 x 12, solid CTL_SPEED_BORDER[s],
#                black mask half, borders 2, draw mode 0.
#   DIVIDER      BORDERSMASK DIVIDER.BMP: one state of 6 x 6, solid
#                CTL_DIVIDER, black mask half, borders 1.
CTL_SPEED = [(120, 200, 120), (200, 120, 200)]
CTL_SPEED_FONT = [(0, 64, 0), (64, 0, 64)]
CTL_SPEED_BORDER = [(10, 90, 170), (170, 90, 10), (90, 10, 170)]
CTL_DIVIDER = (250, 140, 20)


def speed_sections():
    return ('[SPEEDBUTTON]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nSTATES=3\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n'
            'BORDERSMASK=!SPEEDBTN.BMP!3!1!0!2!2!2!2!0\r\n' % (
                tcolor(CTL_SPEED[0]), tcolor(CTL_SPEED[1]), tcolor(CTL_SPEED_FONT[0]), tcolor(CTL_SPEED_FONT[1])) +
            '[DIVIDER]\r\nBORDERSMASK=!DIVIDER.BMP!1!1!0!1!1!1!1!0\r\n')


def write_speed_images(folder):
    write(os.path.join(folder, 'SPEEDBTN.BMP'), solid_states(12, 12, CTL_SPEED_BORDER, True))
    write(os.path.join(folder, 'DIVIDER.BMP'), solid_states(6, 6, [CTL_DIVIDER], True))


def controls_options(states=4):
    s = ACTEST_SECTIONS.replace(ACTEST_SECTIONS[ACTEST_SECTIONS.index('[BUTTON]'):
                                                ACTEST_SECTIONS.index('[PANEL]')], '')
    return actest_options(sections=s + (
        '[BUTTON]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nSTATES=%d\r\nSHOWFOCUS=yes\r\n'
        'FONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\nBORDERSMASK=!CTLBTN.BMP!4!1!0!3!3!3!3!0\r\n' % (
            tcolor(CTL_BUTTON[0]), tcolor(CTL_BUTTON[1]), states, tcolor(CTL_BUTTON_FONT[0]),
            tcolor(CTL_BUTTON_FONT[1])) +
        '[BUTTON_HUGE]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nSTATES=4\r\n'
        'BORDERSMASK=!HUGE.BMP!4!1!0!4!4!4!4!0\r\n' % (tcolor(CTL_HUGE), tcolor(CTL_HUGE)) +
        '[CTLCLEAR]\r\nTRANSPARENCY=100\r\nHOTTRANSPARENCY=100\r\n' + speed_sections()))


def write_controls_variants(out):
    for name, states in (('CONTROLS', 4), ('CONTROLS_STATES1', 1), ('CONTROLS_STATES3', 3)):
        folder = os.path.join(out, 'variants', name)
        write_images(folder)
        write(os.path.join(folder, 'CTLBTN.BMP'), solid_states(12, 12, CTL_BUTTON_BORDER, True))
        write(os.path.join(folder, 'HUGE.BMP'), bmp24(64, 32, huge_pixel))
        write_speed_images(folder)
        write(os.path.join(folder, 'Options.dat'), controls_options(states))
    write_speed_fade_variant(out)


# variants/CONTROLS_SPEEDFADE: CONTROLS whose SPEEDBUTTON fades in 5 frames.
def write_speed_fade_variant(out):
    folder = os.path.join(out, 'variants', 'CONTROLS_SPEEDFADE')
    write_images(folder)
    write(os.path.join(folder, 'CTLBTN.BMP'), solid_states(12, 12, CTL_BUTTON_BORDER, True))
    write(os.path.join(folder, 'HUGE.BMP'), bmp24(64, 32, huge_pixel))
    write_speed_images(folder)
    write(os.path.join(folder, 'Options.dat'), controls_options().replace(
        '[SPEEDBUTTON]\r\n', '[SPEEDBUTTON]\r\nFADINGENABLED=1\r\nFADINGITERATIONS=5\r\n'))
# ------------------------------------------ end of skinned controls block


# ---------------------------------------------- tool, status and track bars
# variants/BARS: ACTEST with the sections of the tool bar, status bar and
# track bar wrappers and of the speed button handler, each state its own
# solid colour (r, g, b); TColor values are $00BBGGRR.
#   TOOLBUTTON   COLOR BARS_TOOL[0], HOTCOLOR BARS_TOOL[1] (states 1 and 2),
#                FONTCOLOR BARS_FONT[0], HOTFONTCOLOR BARS_FONT[1].
#   DIVIDER      BORDERSMASK DIVIDER.BMP: one 6 x 6 state of BARS_DIVIDER over
#                a black (opaque) mask half, borders 2.
#   STATUSBAR    COLOR BARS_STATUS; STATUSPANELMASK PANEL.BMP: one 6 x 6
#                state of BARS_PANEL, black mask half, borders 2.
#   STATUSPLAIN  COLOR BARS_PLAIN, FONTCOLOR BARS_FONT[0], no panel frame:
#                dividers between panels.
#   TRACKBAR     COLOR BARS_TRACK[0], HOTCOLOR BARS_TRACK[1];
#                SLIDERCHANNEL CHANNEL.BMP: 2 states of 8 x 5, BARS_CHANNEL[s],
#                black mask half, borders 2 (a channel 4 thick, all border);
#                SLIDERMASK THUMBH.BMP: glyph, 2 states of 11 x 21, rows 0-9
#                BARS_THUMB_A[s], rows 10-20 BARS_THUMB_B[s];
#                SLIDERVMASK THUMBV.BMP: glyph, 2 states of 21 x 11, columns
#                0-9 BARS_THUMB_A[s], 10-20 BARS_THUMB_B[s];
#                TICKHORZ TICKH.BMP: glyph, 2 states of 2 x 4, BARS_TICK[s];
#                TICKVERT TICKV.BMP: glyph, 2 states of 4 x 2, BARS_TICK[s].
#   SPEEDBUTTON  COLOR BARS_SPEED[0], HOTCOLOR BARS_SPEED[1], FONTCOLOR
#                BARS_FONT[0], HOTFONTCOLOR BARS_FONT[1].
#   SCROLLBTNBOTTOM  ACTEST's colours plus a GLYPHMASK ARROWD.BMP: 3 states
#                of 6 x 4, BARS_ARROW[s], no mask (a drop-down's arrow).
# variants/BARS_NOTICKS: the same without TICKHORZ and TICKVERT.
BARS_TOOL = [(90, 140, 200), (200, 140, 90)]
BARS_DIVIDER = (20, 200, 120)
BARS_STATUS = (110, 60, 150)
BARS_PANEL = (240, 210, 30)
BARS_PLAIN = (70, 130, 70)
BARS_TRACK = [(150, 150, 60), (60, 150, 150)]
BARS_CHANNEL = [(200, 40, 40), (40, 40, 200)]
BARS_THUMB_A = [(250, 160, 0), (0, 160, 250)]
BARS_THUMB_B = [(120, 0, 120), (0, 120, 0)]
BARS_TICK = [(10, 10, 90), (90, 10, 10)]
BARS_SPEED = [(180, 200, 220), (220, 200, 180)]
BARS_FONT = [(20, 20, 160), (160, 20, 20)]
BARS_ARROW = [(255, 80, 0), (0, 80, 255), (80, 255, 0)]


def thumb_bmp(w, h, vertical):
    def pixel(x, y):
        s, cx = x // w, x % w
        first = (cx < 10) if vertical else (y < 10)
        return (BARS_THUMB_A if first else BARS_THUMB_B)[s]
    return bmp24(2 * w, h, pixel)


def bars_options(ticks=True):
    s = ACTEST_SECTIONS.replace('[SCROLLBTNBOTTOM]\r\n', '[SCROLLBTNBOTTOM]\r\nGLYPHMASK=!ARROWD.BMP!3!0!2\r\n')
    return actest_options(sections=s + (
        '[TOOLBUTTON]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n' % (
            tcolor(BARS_TOOL[0]), tcolor(BARS_TOOL[1]), tcolor(BARS_FONT[0]), tcolor(BARS_FONT[1])) +
        '[DIVIDER]\r\nBORDERSMASK=!DIVIDER.BMP!1!1!0!2!2!2!2\r\n' +
        '[STATUSBAR]\r\nCOLOR=%s\r\nSTATUSPANELMASK=!PANEL.BMP!1!1!0!2!2!2!2\r\n' % tcolor(BARS_STATUS) +
        '[STATUSPLAIN]\r\nCOLOR=%s\r\nFONTCOLOR=%s\r\n' % (tcolor(BARS_PLAIN), tcolor(BARS_FONT[0])) +
        '[TRACKBAR]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nSLIDERCHANNEL=!CHANNEL.BMP!2!1!0!2!2!2!2\r\n'
        'SLIDERMASK=!THUMBH.BMP!2!0!2\r\nSLIDERVMASK=!THUMBV.BMP!2!0!2\r\n' % (
            tcolor(BARS_TRACK[0]), tcolor(BARS_TRACK[1])) +
        ('TICKHORZ=!TICKH.BMP!2!0!2\r\nTICKVERT=!TICKV.BMP!2!0!2\r\n' if ticks else '') +
        '[SPEEDBUTTON]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n' % (
            tcolor(BARS_SPEED[0]), tcolor(BARS_SPEED[1]), tcolor(BARS_FONT[0]), tcolor(BARS_FONT[1]))))


# BARSFORMS: BARS with the form frame of FORMS, so that a skinned form's
# adapter wraps the listed status bar and speed buttons (skinhost's "bars").
def write_bars_variants(out):
    for name, ticks, form in (('BARS', True, False), ('BARS_NOTICKS', False, False), ('BARSFORMS', True, True)):
        folder = os.path.join(out, 'variants', name)
        write_images(folder)
        if form:
            write_form_images(folder)
        write(os.path.join(folder, 'DIVIDER.BMP'), solid_states(6, 6, [BARS_DIVIDER], True))
        write(os.path.join(folder, 'PANEL.BMP'), solid_states(6, 6, [BARS_PANEL], True))
        write(os.path.join(folder, 'CHANNEL.BMP'), solid_states(8, 5, BARS_CHANNEL, True))
        write(os.path.join(folder, 'THUMBH.BMP'), thumb_bmp(11, 21, False))
        write(os.path.join(folder, 'THUMBV.BMP'), thumb_bmp(21, 11, True))
        write(os.path.join(folder, 'TICKH.BMP'), solid_states(2, 4, BARS_TICK, False))
        write(os.path.join(folder, 'TICKV.BMP'), solid_states(4, 2, BARS_TICK, False))
        write(os.path.join(folder, 'ARROWD.BMP'), solid_states(6, 4, BARS_ARROW, False))
        options = bars_options(ticks)
        if form:
            options = options.replace(GLOBAL_KEYS, GLOBAL_KEYS + FORM_GLOBAL, 1) + FORM_SECTIONS
        write(os.path.join(folder, 'Options.dat'), options)
# ------------------------------- end of tool, status and track bars block


# ------------------------------------------------------ combo box (block)
# variants/COMBO: ACTEST with the skinned combo box's sections flat and each
# state its own colour (r, g, b); TColor values are $00BBGGRR.
#   COMBOBOX  COLOR CMB_BOX[0], HOTCOLOR CMB_BOX[1] (active), FONTCOLOR
#             CMB_FONT, no border; GLYPHMASK ARROW.BMP: 3 states of 8 x 5,
#             CMB_GLYPH[s], no mask.
#   COMBOBTN  COLOR CMB_BTN[0], HOTCOLOR CMB_BTN[1] (hot and pressed),
#             STATES 3; BORDERSMASK CMBBTN.BMP: 3 states of 12 x 12, solid
#             CMB_BTN_BORDER[s], black (opaque) mask half, borders 2, draw
#             mode 0 (the centre shows the section colour).
# ACTEST's SELECTION stays (HOTCOLOR $00A00000: selected items, state 1).
CMB_BOX = [(210, 230, 250), (250, 230, 210)]
CMB_FONT = (20, 60, 20)
CMB_BTN = [(100, 180, 100), (180, 100, 180)]
CMB_BTN_BORDER = [(200, 20, 120), (20, 120, 200), (120, 200, 20)]
CMB_GLYPH = [(10, 10, 10), (250, 250, 250), (250, 250, 0)]


def combo_options():
    s = ACTEST_SECTIONS.replace(
        ACTEST_SECTIONS[ACTEST_SECTIONS.index('[COMBOBTN]'):ACTEST_SECTIONS.index('[SELECTION]')], '')
    return actest_options(sections=s + (
        '[COMBOBOX]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nFONTCOLOR=%s\r\nHOTFONTCOLOR=%s\r\n'
        'GLYPHMASK=!ARROW.BMP!3!0!2\r\n' % (tcolor(CMB_BOX[0]), tcolor(CMB_BOX[1]), tcolor(CMB_FONT),
                                            tcolor(CMB_FONT)) +
        '[COMBOBTN]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nSTATES=3\r\n'
        'BORDERSMASK=!CMBBTN.BMP!3!1!0!2!2!2!2!0\r\n' % (tcolor(CMB_BTN[0]), tcolor(CMB_BTN[1]))))


def write_combo_variant(out):
    folder = os.path.join(out, 'variants', 'COMBO')
    write_images(folder)
    write(os.path.join(folder, 'ARROW.BMP'), solid_states(8, 5, CMB_GLYPH, False))
    write(os.path.join(folder, 'CMBBTN.BMP'), solid_states(12, 12, CMB_BTN_BORDER, True))
    write(os.path.join(folder, 'Options.dat'), combo_options())
# ----------------------------------------------- end of combo box block


# --------------------------------------------------- replacement pictures

# Files that replace one image or texture of a loaded skin: a bitmap whose
# pixels tell their position, the same under a lower-case name, a JPEG, a
# file that only looks like a bitmap and a border with a key-coloured corner.
def replace_pixel(x, y):
    return (10 + x * 20, 200 - y * 20, 77)


def write_replacements(out):
    folder = os.path.join(out, 'replace')
    data = bmp24(12, 8, replace_pixel)
    write(os.path.join(folder, 'REPLACE.BMP'), data)
    write(os.path.join(folder, 'lower', 'replace.bmp'), data)
    jpeg(os.path.join(folder, 'REPLACE.JPG'), 24, 10, '#20A040')
    write(os.path.join(folder, 'BROKEN.BMP'), b'BM' + bytes(40))
    # Three 10 x 10 states over their mask, a key pixel in the first
    # state's top-left corner.
    write(os.path.join(folder, 'KEYCORNER.BMP'),
          bmp24(30, 20, lambda x, y: (255, 0, 255) if (x, y) == (0, 0) else (90, 90, 90)))


def internal_skin_form(path, data):
    """ACTEST_INT: the container as the "Data" of an internal skin stored
    with a skin manager in a form file. The directory holds no skin, so the
    manager takes the internal one."""
    hexdata = data.hex().upper()
    lines = ['      ' + hexdata[i:i + 64] for i in range(0, len(hexdata), 64)]
    text = ('object TestIntForm: TTestIntForm\r\n'
            '  Left = 0\r\n  Top = 0\r\n  Width = 200\r\n  Height = 120\r\n'
            '  object SkinManager1: TsSkinManager\r\n'
            '    InternalSkins = <\r\n'
            '      item\r\n'
            "        Name = 'ACTEST_INT'\r\n"
            '        Data = {\r\n' + '\r\n'.join(lines) + '}\r\n'
            '      end>\r\n'
            "    SkinDirectory = 'C:\\NoSkinsHere'\r\n"
            "    SkinName = 'ACTEST_INT'\r\n"
            '  end\r\n'
            'end\r\n')
    write(path, text)


# ------------------------------------------- MDI wall and class-library tool bar
# variants/MDI: variants/FORMS with the MDI main form's wall, section
#   MDIAREA COLOR and HOTCOLOR 0x00305070 (r 0x70, g 0x50, b 0x30): the
#   wall of an active and of an inactive form.
# variants/TOOLBTN: variants/FORMS with TOOLBUTTON, one solid colour per
#   state: COLOR 0x00204080 (r 0x80, g 0x40, b 0x20) normal, HOTCOLOR
#   0x0060A0E0 (r 0xE0, g 0xA0, b 0x60) hot and pressed.
MDI_VARIANTS = {
    'MDI': '[MDIAREA]\r\nCOLOR=0x00305070\r\nHOTCOLOR=0x00305070\r\n',
    'TOOLBTN': '[TOOLBUTTON]\r\nCOLOR=0x00204080\r\nHOTCOLOR=0x0060A0E0\r\n',
}


def write_mdi_variants(out):
    for name, sections in MDI_VARIANTS.items():
        folder = os.path.join(out, 'variants', name)
        write_images(folder)
        write_form_images(folder)
        write(os.path.join(folder, 'Options.dat'), actest_form_options(ACTEST_SECTIONS) + sections)
# ------------------------------------ end of MDI wall and class-library tool bar


# ------------------------------------------------- page control variants
# variants/PAGES: ACTEST with GLOBALINFO's SICONCLOSE (after ACTEST's keys):
#   a glyph of 3 states of PAGE_CLOSE_W x PAGE_CLOSE_H side by side, no
#   mask, PAGE_CLOSE[s] (the close buttons on the tabs); and TABLEFT and
#   TABRIGHT (above) after ACTEST's sections.
# variants/TABTOPFIRST: ACTEST with TABTOP moved before GLOBALINFO, the
#   first section (its index 0: no tab background is drawn).
# variants/NOPAGEBOTTOM: ACTEST without PAGECONTROLBOTTOM, PAGECONTROLLEFT
#   and PAGECONTROLRIGHT (those positions fall back to PAGECONTROL).
# variants/NOSELECTION: ACTEST without SELECTION.
PAGE_CLOSE_W, PAGE_CLOSE_H = 12, 11
PAGE_CLOSE = [(250, 200, 0), (0, 200, 250), (200, 0, 250)]
ACTEST_TABTOP = '[TABTOP]\r\nBORDERSMASK=#TABTOP (80,0,110,20) (3,1,0,1)\r\n'


def without_section(sections, name):
    start = sections.index('[%s]\r\n' % name)
    end = sections.find('\r\n[', start)
    return sections[:start] + sections[end + 2:]


def page_variants():
    bottomless = ACTEST_SECTIONS
    for name in ('PAGECONTROLBOTTOM', 'PAGECONTROLLEFT', 'PAGECONTROLRIGHT'):
        bottomless = without_section(bottomless, name)
    return {
        'PAGES': actest_options(sections=ACTEST_SECTIONS + side_tab_sections()).replace(
            GLOBAL_KEYS, GLOBAL_KEYS + 'SICONCLOSE=!PGCLOSE.BMP!3!0!2\r\n', 1),
        'TABTOPFIRST': ACTEST_TABTOP + actest_options(sections=ACTEST_SECTIONS.replace(ACTEST_TABTOP, '')),
        'NOPAGEBOTTOM': actest_options(sections=bottomless),
        'NOSELECTION': actest_options(sections=without_section(ACTEST_SECTIONS, 'SELECTION')),
    }


def write_page_variants(out):
    for name, text in page_variants().items():
        folder = os.path.join(out, 'variants', name)
        write_images(folder)
        if name == 'PAGES':
            write(os.path.join(folder, 'PGCLOSE.BMP'), solid_states(PAGE_CLOSE_W, PAGE_CLOSE_H, PAGE_CLOSE, False))
        write(os.path.join(folder, 'Options.dat'), text)
# ------------------------------------------ end of page control variants


# ------------------------------------------ gauges and shadow labels
# variants/GAUGES: ACTEST with the gauge's sections in flat colours and the
# skin's label shadow. (r, g, b):
#   GAUGE      COLOR GAUGE_BODY; no border.
#   GAUGE_RES  COLOR GAUGE_RES_BODY, RESERVEDBOOLEAN=1 (the bar lies inside
#              the border), BORDERSMASK GBORDER.BMP: one 6 x 6 state of
#              GAUGE_BORDER over its black mask half, borders 2.
#   PROGRESSH  COLOR GAUGE_BAR_H; LRGN LRGN.BMP (one black 6 x 6 state, no
#              mask half, borders 2): the light shows wherever it is lit.
#   PROGRESSV  COLOR GAUGE_BAR_V; LRGN as PROGRESSH.
# GLOBALINFO: SHADOW1COLOR LABEL_SHADOW, SHADOW1BLUR 2, SHADOW1OFFSET 3 (in
# place of ACTEST's 2).
GAUGE_BODY = (30, 60, 90)
GAUGE_RES_BODY = (90, 60, 30)
GAUGE_BORDER = (250, 250, 0)
GAUGE_BAR_H = (200, 40, 40)
GAUGE_BAR_V = (40, 200, 40)
LABEL_SHADOW = (0, 0, 160)


def gauge_options():
    sections = ACTEST_SECTIONS + (
        '[GAUGE]\r\nCOLOR=%s\r\n' % tcolor(GAUGE_BODY) +
        '[GAUGE_RES]\r\nCOLOR=%s\r\nRESERVEDBOOLEAN=1\r\nBORDERSMASK=!GBORDER.BMP!1!1!0!2!2!2!2!0\r\n' %
        tcolor(GAUGE_RES_BODY) +
        ''.join('[%s]\r\nCOLOR=%s\r\nLRGN=!LRGN.BMP!1!0!0!2!2!2!2!0\r\n' % (name, tcolor(c))
                for name, c in (('PROGRESSH', GAUGE_BAR_H), ('PROGRESSV', GAUGE_BAR_V))))
    text = actest_options(sections=sections)
    return text.replace('SHADOW1OFFSET=2\r\n', 'SHADOW1OFFSET=3\r\nSHADOW1COLOR=%s\r\nSHADOW1BLUR=2\r\n' %
                        tcolor(LABEL_SHADOW))


def write_gauge_variant(out):
    folder = os.path.join(out, 'variants', 'GAUGES')
    write_images(folder)
    write(os.path.join(folder, 'GBORDER.BMP'), solid_states(6, 6, [GAUGE_BORDER], True))
    write(os.path.join(folder, 'LRGN.BMP'), solid_states(6, 6, [(0, 0, 0)], False))
    write(os.path.join(folder, 'Options.dat'), gauge_options())
# ------------------------------------------ end of gauges and shadow labels


# ------------------------------------------ splitter, grips, small buttons
# variants/CONTROLS_MORE: variants/CONTROLS with flat, state-distinct
# sections of the splitter, the spin edits' buttons and the group box.
# (r, g, b), TColor values $00BBGGRR:
#   SPLITTER     COLOR MORE_SPLITTER[0], HOTCOLOR MORE_SPLITTER[1] (states 1
#                and 2), STATES 3; BORDERSMASK SPLIT.BMP: 3 states of 12 x 12,
#                solid MORE_SPLITTER_BORDER[s], black mask half, borders 2,
#                draw mode 0.
#   GLOBALINFO   GRIPVERT GRIPV.BMP (3 states of 4 x 20, MORE_GRIP_V[s]) and
#                GRIPHORZ GRIPH.BMP (3 states of 20 x 4, MORE_GRIP_H[s]), no
#                mask.
#   SPEEDBUTTON_SMALL  COLOR MORE_SMALL[0], HOTCOLOR MORE_SMALL[1], STATES 3;
#                BORDERSMASK SMALLBTN.BMP: 3 states of 12 x 12,
#                MORE_SMALL_BORDER[s], black mask half, borders 2, draw mode 0.
#   GROUPBOX     COLOR MORE_GROUP, FONTCOLOR MORE_GROUP_FONT; BORDERSMASK
#                GROUPB.BMP: one 12 x 12 state of MORE_GROUP_BORDER, black
#                mask half, borders 2, draw mode 0 (in place of ACTEST's).
#   SCROLLBTNLEFT / SCROLLBTNRIGHT  ACTEST's, beside its SCROLLBTNTOP and
#                SCROLLBTNBOTTOM (SCROLL_COLOURS).
MORE_SPLITTER = [(70, 130, 190), (190, 130, 70)]
MORE_SPLITTER_BORDER = [(250, 60, 120), (60, 250, 120), (120, 60, 250)]
MORE_GRIP_V = [(255, 200, 0), (0, 200, 255), (200, 0, 255)]
MORE_GRIP_H = [(255, 100, 0), (0, 100, 255), (100, 0, 255)]
MORE_SMALL = [(170, 220, 90), (90, 170, 220)]
MORE_SMALL_BORDER = [(100, 20, 60), (20, 100, 60), (60, 20, 100)]
MORE_GROUP = (140, 110, 80)
MORE_GROUP_FONT = (250, 250, 200)
MORE_GROUP_BORDER = (20, 160, 140)


def more_controls_options():
    text = controls_options().replace('[GROUPBOX]\r\nTRANSPARENCY=50\r\n', '')
    text = text.replace('SHADOW1OFFSET=2\r\n', 'SHADOW1OFFSET=2\r\nGRIPVERT=!GRIPV.BMP!3!0!2\r\n'
                        'GRIPHORZ=!GRIPH.BMP!3!0!2\r\n')
    return text + (
        '[SPLITTER]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nSTATES=3\r\nBORDERSMASK=!SPLIT.BMP!3!1!0!2!2!2!2!0\r\n' % (
            tcolor(MORE_SPLITTER[0]), tcolor(MORE_SPLITTER[1])) +
        '[SPEEDBUTTON_SMALL]\r\nCOLOR=%s\r\nHOTCOLOR=%s\r\nSTATES=3\r\n'
        'BORDERSMASK=!SMALLBTN.BMP!3!1!0!2!2!2!2!0\r\n' % (tcolor(MORE_SMALL[0]), tcolor(MORE_SMALL[1])) +
        '[GROUPBOX]\r\nCOLOR=%s\r\nFONTCOLOR=%s\r\nBORDERSMASK=!GROUPB.BMP!1!1!0!2!2!2!2!0\r\n' % (
            tcolor(MORE_GROUP), tcolor(MORE_GROUP_FONT)))


def write_more_controls_variant(out):
    folder = os.path.join(out, 'variants', 'CONTROLS_MORE')
    write_images(folder)
    write(os.path.join(folder, 'CTLBTN.BMP'), solid_states(12, 12, CTL_BUTTON_BORDER, True))
    write(os.path.join(folder, 'HUGE.BMP'), bmp24(64, 32, huge_pixel))
    write_speed_images(folder)
    write(os.path.join(folder, 'SPLIT.BMP'), solid_states(12, 12, MORE_SPLITTER_BORDER, True))
    write(os.path.join(folder, 'GRIPV.BMP'), solid_states(4, 20, MORE_GRIP_V, False))
    write(os.path.join(folder, 'GRIPH.BMP'), solid_states(20, 4, MORE_GRIP_H, False))
    write(os.path.join(folder, 'SMALLBTN.BMP'), solid_states(12, 12, MORE_SMALL_BORDER, True))
    write(os.path.join(folder, 'GROUPB.BMP'), solid_states(12, 12, [MORE_GROUP_BORDER], True))
    write(os.path.join(folder, 'Options.dat'), more_controls_options())
# ------------------------------------ end of splitter, grips, small buttons


def main_out(out):
    actest = os.path.join(out, 'ACTEST')
    write_images(actest)
    write(os.path.join(actest, 'Options.dat'), actest_options())
    write_containers(out, actest)
    internal_skin_form(os.path.join(out, 'ACTEST_INT.txt'),
                       open(os.path.join(out, 'packed-by-python', 'ACTEST.asz'), 'rb').read())
    write_variants(out)
    write_form_variants(out)
    write_tall_title_variant(out)
    write_dialog_variants(out)
    write_popup_variants(out)
    write_exdialog_variants(out)
    write_item_skin(out)
    write_menu_skin(out)
    write_menuline_skin(out)
    write_check_skin(out)
    write_tabs_variant(out)
    write_controls_variants(out)
    write_bars_variants(out)
    write_replacements(out)
    write_mdi_variants(out)
    write_combo_variant(out)
    write_page_variants(out)
    write_gauge_variant(out)
    write_more_controls_variant(out)
    # A listing directory: folders with and without Options.dat, packed files.
    listing = os.path.join(out, 'listing')
    shutil.copytree(actest, os.path.join(listing, 'Alpha'))
    os.makedirs(os.path.join(listing, 'NotASkin'))
    good = open(os.path.join(out, 'containers', 'good.asz'), 'rb').read()
    write(os.path.join(listing, 'Dark.Blue.asz'), good)
    write(os.path.join(listing, 'Beta.asz'), good)
    write(os.path.join(listing, 'Upper.ASZ'), good)
    write(os.path.join(listing, 'readme.txt'), 'not a skin')


def walk(asz, folder):
    """Reads a container with Python's zlib alone; every entry must equal the
    file of that name in folder."""
    data = open(asz, 'rb').read()
    assert data[:8] == b'ASzf' + struct.pack('<I', len(os.listdir(folder))), data[:8]
    n = struct.unpack_from('<I', data, 4)[0]
    pos = 8
    for _ in range(n):
        (length,) = struct.unpack_from('<I', data, pos)
        pos += 4
        name = data[pos:pos + length].decode('latin-1')
        pos += length
        (size,) = struct.unpack_from('<I', data, pos)
        pos += 4
        d = zlib.decompressobj()
        raw = d.decompress(data[pos:])
        assert d.eof, name
        pos = len(data) - len(d.unused_data)
        assert len(raw) == size, (name, len(raw), size)
        assert raw == open(os.path.join(folder, name), 'rb').read(), name
    assert pos == len(data)
    print('walked %d entries' % n)


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--out':
        main_out(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == '--walk':
        walk(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)
