/*
 * Turns BMP files and packed DIBs into TRaster pictures in two steps. ReadFileHeader or
 * ReadDibHeader first validates the headers and fills a TBmpHeader with size, depth, masks,
 * palette and BitsOffset; ReadNative or Read32 then copies or converts the rows. The second step
 * receives no buffer size, so it depends on the header having come from the first step with the
 * same data. Invalid input leaves through Bad as an EInvalidGraphic.
 */
#include "classlib/rtl/BmpReader.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "classlib/rtl/ByteOrder.h"
#include "classlib/rtl/Exceptions.h"

using Byteorder::Le16;
using Byteorder::Le32;

namespace {

constexpr uint32_t kRgb = 0, kBitFields = 3;

[[noreturn]] void Bad(const char* why) {
  throw EInvalidGraphic(std::string("Bitmap image is not valid (") + why + ")");
}

// The info header at ih (avail bytes from there to the end of the data).
// tableEnd receives the offset from ih just past the colour table, where a
// packed DIB's rows begin.
TBmpHeader ReadInfo(const uint8_t* ih, size_t avail, uint64_t& tableEnd) {
  TBmpHeader h;
  if (avail < 4) Bad("no bitmap header");
  const uint32_t hdr = Le32(ih);
  int64_t width, height;
  uint32_t compression = kRgb, colorsUsed = 0;
  size_t entry = 4;
  if (hdr == 12 && avail >= 12) {
    width = Le16(ih + 4);
    // Signed, unlike the width, so a negative height can mark top-down rows here too.
    height = int16_t(Le16(ih + 6));
    h.Bits = Le16(ih + 10);
    entry = 3;
  } else if (hdr >= 40 && avail >= hdr) {
    width = int32_t(Le32(ih + 4));
    height = int32_t(Le32(ih + 8));
    h.Bits = Le16(ih + 14);
    compression = Le32(ih + 16);
    h.XPelsPerMeter = int32_t(Le32(ih + 24));
    h.YPelsPerMeter = int32_t(Le32(ih + 28));
    colorsUsed = Le32(ih + 32);
  } else {
    Bad("unknown header");
  }
  // Height is still 64 bits wide, so negating -2147483648 does not overflow; the result 2147483648
  // is then refused by the INT32_MAX test.
  h.TopDown = height < 0;
  if (h.TopDown) height = -height;
  if (width <= 0 || height <= 0) Bad("empty");
  if (height > INT32_MAX) Bad("too large");
  h.Width = int32_t(width);
  h.Height = int32_t(height);
  const int b = h.Bits;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) Bad("bit depth");

  uint64_t table = hdr;  // where the colour table starts
  if (compression == kBitFields) {
    if (b != 16 && b != 32) Bad("bit fields");
    // Inside the larger headers, after the 40-byte one.
    if (avail < 40 + 12) Bad("bit fields");
    for (int i = 0; i < 3; ++i) h.Masks[i] = Le32(ih + 40 + 4 * i);
    if (hdr >= 56) h.Masks[3] = Le32(ih + 52);
    if (table < 52) table = 52;  // the masks follow a 40-byte header
    // A 16-bit pixel has no bits above 15, so a mask reaching higher cannot describe it.
    if (b == 16 && ((h.Masks[0] | h.Masks[1] | h.Masks[2] | h.Masks[3]) >> 16)) Bad("bit fields");
    h.Masked = true;
  } else if (compression != kRgb) {
    Bad("compressed bitmaps are not read");
  } else if (b == 16) {
    // Plain 16-bit pixels are 5-5-5; giving them masks lets MaskedRow serve both kinds.
    h.Masks[0] = 0x7C00, h.Masks[1] = 0x03E0, h.Masks[2] = 0x001F;
    h.Masked = true;
  }

  if (!TRaster::RowBytes(width, b, h.RowBytes) || uint64_t(h.RowBytes) * uint64_t(height) > TRaster::MaxBytes)
    Bad("too large");

  // The table holds colorsUsed entries (all 2^bits when 0 for the indexed
  // formats); an indexed picture uses at most 2^bits of them.
  uint64_t stored = colorsUsed;
  if (b <= 8) {
    // The 12-byte header has no colour count, so its table is taken as full: 16 entries at 4 bits.
    if (stored == 0 || hdr == 12) stored = 1u << b;
    // With 8 bits and colorsUsed 300, n is 256, yet tableEnd still skips 300 entries so that a
    // packed DIB's rows are found.
    const uint32_t n = uint32_t(stored < (1u << b) ? stored : (1u << b));
    // Testing table against avail first keeps the subtraction from wrapping.
    if (table > avail || (avail - table) / entry < n) Bad("palette");
    h.Palette.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* p = ih + table + size_t(i) * entry;
      h.Palette[i] = TPaletteEntry{p[2], p[1], p[0], 0};
    }
  }
  tableEnd = table + stored * entry;
  return h;
}

// Dividing avoids a product that could overflow. With size 100, offset 54 and 12-byte rows, 46 /
// 12 gives 3 whole rows, so a height of 4 is refused.
void CheckRows(const TBmpHeader& h, uint64_t offset, size_t size) {
  if (offset > size || (size - offset) / h.RowBytes < uint64_t(h.Height)) Bad("pixel data ends early");
}

// Value of a channel under a bit mask, scaled to 8 bits.
uint8_t MaskedChannel(uint32_t v, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t m = mask >> shift;
  int bits = 0;
  while (bits < 32 - shift && ((m >> bits) & 1)) ++bits;  // a mask of all ones: 32 bits
  // Worked example: mask 0x7C00 gives shift 10, 5 bits and maxv 31. A channel value of 16 becomes
  // (16 * 255 + 15) / 31 = 132; adding maxv / 2 rounds to nearest.
  uint32_t c = (v & mask) >> shift;
  uint32_t maxv = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return uint8_t((uint64_t(c) * 255 + maxv / 2) / maxv);
}

// Maps y, counted from the top, to the stored row. In a bottom-up picture of height 10, y = 0 is
// stored row 9.
const uint8_t* StoredRow(const TBmpHeader& h, const uint8_t* data, int32_t y) {
  const size_t stored = size_t(h.TopDown ? y : h.Height - 1 - y);
  return data + h.BitsOffset + stored * h.RowBytes;
}

// Masks are ordered red, green, blue while TRasterPixel starts with blue, hence the indexes 2, 1,
// 0.
void MaskedRow(const TBmpHeader& h, const uint8_t* src, TRasterPixel* dst) {
  const uint32_t* m = h.Masks;
  for (int32_t x = 0; x < h.Width; ++x) {
    if (h.Bits == 16) {
      const uint32_t v = Le16(src + 2 * size_t(x));
      dst[x] = TRasterPixel{MaskedChannel(v, m[2]), MaskedChannel(v, m[1]), MaskedChannel(v, m[0]), 255};
    } else {
      const uint32_t v = Le32(src + 4 * size_t(x));
      dst[x] = TRasterPixel{MaskedChannel(v, m[2]), MaskedChannel(v, m[1]), MaskedChannel(v, m[0]),
                            m[3] ? MaskedChannel(v, m[3]) : uint8_t(v >> 24)};
    }
  }
}

// Needs its own limit although ReadInfo checked the stored size: a 1-bit picture grows about 32
// times at 4 bytes a pixel.
TRaster Make32(const TBmpHeader& h) {
  if (uint64_t(h.Width) * 4 * uint64_t(h.Height) > TRaster::MaxBytes) Bad("too large");
  return TRaster(h.Width, h.Height, pf32bit);
}

}  // namespace

namespace Bmpreader {

TBmpHeader ReadFileHeader(const uint8_t* data, size_t size) {
  // 14 bytes of file header plus the smallest info header; the size test comes first so data[0]
  // exists.
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Bad("no bitmap header");
  uint64_t tableEnd = 0;
  TBmpHeader h = ReadInfo(data + 14, size - 14, tableEnd);
  const uint32_t offset = Le32(data + 10);
  CheckRows(h, offset, size);
  h.BitsOffset = offset;
  return h;
}

TBmpHeader ReadDibHeader(const uint8_t* data, size_t size) {
  uint64_t tableEnd = 0;
  TBmpHeader h = ReadInfo(data, size, tableEnd);
  CheckRows(h, tableEnd, size);
  // CheckRows has shown tableEnd to be at most size, so the cast loses nothing.
  h.BitsOffset = size_t(tableEnd);
  return h;
}

TRaster ReadNative(const TBmpHeader& h, const uint8_t* data) {
  if (h.Masked) {
    TRaster r = Make32(h);
    for (int32_t y = 0; y < h.Height; ++y) MaskedRow(h, StoredRow(h, data, y), r.Row32(y));
    return r;
  }
  // 32 bits is what remains when no other format matches, since ReadInfo marks 16-bit pictures as
  // Masked and they returned above.
  TPixelFormat pf = pf32bit;
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit})
    if (PixelFormatBits(f) == h.Bits) pf = f;
  TRaster r(h.Width, h.Height, pf);
  r.Palette() = h.Palette;
  for (int32_t y = 0; y < h.Height; ++y) std::memcpy(r.ScanLine(y), StoredRow(h, data, y), h.RowBytes);
  return r;
}

TRaster Read32(const TBmpHeader& h, const uint8_t* data) {
  TRaster r = Make32(h);
  for (int32_t y = 0; y < h.Height; ++y) {
    const uint8_t* src = StoredRow(h, data, y);
    TRasterPixel* dst = r.Row32(y);
    if (h.Masked) {
      MaskedRow(h, src, dst);
      continue;
    }
    for (int32_t x = 0; x < h.Width; ++x) {
      switch (h.Bits) {
        case 24:
          dst[x] = TRasterPixel{src[3 * x], src[3 * x + 1], src[3 * x + 2], 255};
          break;
        case 32:
          dst[x] = TRasterPixel::FromC(Le32(src + 4 * size_t(x)));  // with its own alpha byte
          break;
        default: {  // indexed; an index past the palette is black
          // Pixels are packed from the high bits down. At 4 bits, x = 3 gives bit 12: byte 1,
          // shift 8 - 4 - 4 = 0, the low half.
          const uint32_t bit = uint32_t(x) * uint32_t(h.Bits);
          const uint32_t i = (src[bit / 8] >> (8 - h.Bits - int(bit % 8))) & ((1u << h.Bits) - 1);
          const TPaletteEntry p = i < h.Palette.size() ? h.Palette[i] : TPaletteEntry{};
          dst[x] = TRasterPixel{p.peBlue, p.peGreen, p.peRed, 255};
        }
      }
    }
  }
  return r;
}

}  // namespace Bmpreader
