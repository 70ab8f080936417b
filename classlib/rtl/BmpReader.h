// BMP pictures from outside bytes: the one reader behind the bitmap class
// and the skin's pictures. It reads a BMP file (file header, info header,
// masks, colour table, rows at the file header's offset) or a packed DIB as
// bitmap resources hold it (no file header; the rows follow the colour
// table). Info headers of 12 bytes and of 40 bytes or more (the later ones
// add masks and colour-space fields); uncompressed rows of 1, 4, 8, 16, 24
// and 32 bits, 16- and 32-bit rows with bit-field masks; bottom-up and
// top-down. Every length is checked against the buffer; anything else
// raises EInvalidGraphic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/rtl/Raster.h"

struct TBmpHeader {
  int32_t Width = 0;
  int32_t Height = 0;  // always positive; TopDown gives the stored order
  bool TopDown = false;
  int Bits = 0;
  // 16-bit pixels, and 32-bit ones of bit-field files, are read through
  // the masks (red, green, blue, alpha; an alpha mask of 0: none).
  bool Masked = false;
  uint32_t Masks[4] = {};
  std::vector<TPaletteEntry> Palette;  // the indexed formats' colours
  size_t BitsOffset = 0;               // first stored row, from the start of the data
  size_t RowBytes = 0;                 // one stored row, padded to 4 bytes
  int32_t XPelsPerMeter = 0;           // the resolution, kept for a write back
  int32_t YPelsPerMeter = 0;
};

namespace Bmpreader {

// The headers of a BMP file or a packed DIB; afterwards the pixel rows are
// known to lie inside data.
TBmpHeader ReadFileHeader(const uint8_t* data, size_t size);
TBmpHeader ReadDibHeader(const uint8_t* data, size_t size);

// The picture in its own format, rows top first: indexed formats with
// their palette, 24 bits and 32 bits as stored; masked pixels as 32-bit
// BGRA (alpha through the alpha mask, else the top byte of a 32-bit pixel,
// 255 for 16 bits).
TRaster ReadNative(const TBmpHeader& h, const uint8_t* data);

// Every pixel as 32-bit BGRA; formats without alpha of their own get 255.
TRaster Read32(const TBmpHeader& h, const uint8_t* data);

}  // namespace Bmpreader
