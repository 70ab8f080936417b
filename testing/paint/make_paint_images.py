#!/usr/bin/env python3
"""Writes the test images of the nine-part skin painter.

    make_paint_images.py --out DIR

Every pixel tells where it came from, so a test computes what the painter
must have drawn from this description alone.

State images: a row of states side by side, each W x H. The pixel at (x, y)
of state s (x, y within the state) is
    red = 8 x, green = 8 y, blue = 60 + 60 s, opaque.
Mask: a masked image has, directly below the states, a mask of the same
size; the mask pixel of (x, y) is the grey
    (0, 127, 255)[(7 x + 3 y) mod 3].
Key corners: in the 2 x 2 square at each corner of every state, the pixels
with x + y even are the key colour 0xFF00FF.

  nine_plain.bmp   24 bits, 3 states of 30 x 30, no mask            (90 x 30)
  nine_keys.bmp    24 bits, nine_plain.bmp with key corners         (90 x 30)
  nine_masked.bmp  24 bits, 3 states of 30 x 30 over their mask     (90 x 60)
  nine_flat.bmp    24 bits, 3 states of 30 x 17 over their mask     (90 x 34)
  nine_masked_keys.bmp  24 bits, nine_masked.bmp with key corners   (90 x 60)
  nine_master.bmp  24 bits, 106 x 67 of colour (1, 2, 3) holding at (13, 5)
                   3 states of 30 x 30 with key corners over their mask:
                   the image is the master rectangle (13, 5)-(103, 65)
  nine_soft.png    RGBA, 3 states of 30 x 30, no mask, colours as above,
                   alpha = min(255, 35 + 30 d) with d the distance to the
                   state's nearest edge (0 on the edge), so soft at the rim
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from pictures import bmp24, png_rgba  # noqa: E402

KEY = (255, 0, 255)


def state_colour(s, x, y):
    return (8 * x, 8 * y, 60 + 60 * s)


def mask_grey(x, y):
    g = (0, 127, 255)[(7 * x + 3 * y) % 3]
    return (g, g, g)


def is_key(x, y, w, h):
    in_corner = (x < 2 or x >= w - 2) and (y < 2 or y >= h - 2)
    return in_corner and (x + y) % 2 == 0


def states(w, h, count, masked, keys, left=0, top=0, ground=None):
    """pixel(x, y) of a picture holding the states at (left, top)."""

    def pixel(px, py):
        x, y = px - left, py - top
        rows = 2 * h if masked else h
        if not (0 <= x < w * count and 0 <= y < rows):
            return ground
        s, sx = x // w, x % w
        if y >= h:
            return mask_grey(sx, y - h)
        if keys and is_key(sx, y, w, h):
            return KEY
        return state_colour(s, sx, y)

    return pixel


def soft(x, y):
    sx = x % 30
    d = min(sx, 29 - sx, y, 29 - y)
    return state_colour(x // 30, sx, y) + (min(255, 35 + 30 * d),)


def files():
    return {
        'nine_plain.bmp': bmp24(90, 30, states(30, 30, 3, False, False)),
        'nine_keys.bmp': bmp24(90, 30, states(30, 30, 3, False, True)),
        'nine_masked.bmp': bmp24(90, 60, states(30, 30, 3, True, False)),
        'nine_flat.bmp': bmp24(90, 34, states(30, 17, 3, True, False)),
        'nine_masked_keys.bmp': bmp24(90, 60, states(30, 30, 3, True, True)),
        'nine_master.bmp': bmp24(106, 67, states(30, 30, 3, True, True, 13, 5, (1, 2, 3))),
        'nine_soft.png': png_rgba(90, 30, soft),
    }


def main():
    if len(sys.argv) != 3 or sys.argv[1] != '--out':
        print(__doc__)
        return 2
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name, data in files().items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
