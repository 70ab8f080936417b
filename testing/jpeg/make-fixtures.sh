#!/bin/sh
# Regenerates the JPEG test pictures (ImageMagick); the results are committed.
set -e
cd "$(dirname "$0")"
# 16x8, left half red, right half blue.
convert -size 8x8 xc:red -size 8x8 xc:blue +append -quality 95 -sampling-factor 1x1 red-blue-16x8.jpg
# 12x10 single-channel grey: white top half, black bottom half.
convert -size 12x5 xc:white -size 12x5 xc:black -append -colorspace Gray -type Grayscale -quality 95 grey-12x10.jpg
# 13x7 progressive, green (an odd width: bitmap rows are padded).
convert -size 13x7 xc:lime -interlace JPEG -quality 95 green-progressive-13x7.jpg
