/*
 * Turns BMP, PNG and JPEG bytes held in memory into shared 32-bit rasters. BMP is parsed here by
 * hand: the header, palette and pixel sizes are checked against the data length before the first
 * pixel is read. PNG and JPEG go through their own readers and then through To32WithKey. Input
 * that the checks here refuse ends in EInvalidGraphic, while JpegSize answers false instead.
 */
#include "skin/core/acSkinImages.h"

#include <climits>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/JpegReader.h"
#include "classlib/rtl/Streams.h"
#include "skin/graphics/acPNG.h"
#include "skin/graphics/sAlphaGraph.h"

using Acraster::pf24bit;
using Acraster::pf32bit;

namespace Acskinimages {

void To32WithKey(TacRaster& r) {
  // A raster that already has 32 bits is left untouched, which keeps the alpha it was decoded
  // with.
  if (r.PixelFormat() == pf32bit) return;
  r.SetPixelFormat(pf32bit);
  Salphagraph::FillAlphaRect(r, TRect{0, 0, r.Width(), r.Height()}, 255, 0xFF00FF);
}

TacImageDecoder& DefaultDecoder() {
  static TacImageDecoder decoder;
  return decoder;
}

}  // namespace Acskinimages

// ---------------------------------------------------------------- BMP ----

namespace {

// Built byte by byte, so it reads little-endian values at any alignment.
uint32_t U16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

[[noreturn]] void BadBmp(const char* why) {
  throw EInvalidGraphic(std::string("Bitmap image is not valid (") + why + ")");
}

// Value of a channel under a bit mask, scaled to 8 bits.
uint8_t MaskedChannel(uint32_t v, uint32_t mask) {
  // Besides meaning an absent channel, a zero mask would keep the loop below from ever finding a
  // set bit.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t m = mask >> shift;
  int bits = 0;
  while (bits < 32 - shift && ((m >> bits) & 1)) ++bits;  // a mask of all ones: 32 bits
  uint32_t c = (v & mask) >> shift;
  uint32_t maxv = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  // Rounds to the nearest value. Mask 0x7C00 gives shift 10 and 5 bits, so maxv is 31 and a
  // channel of 16 becomes (4080 + 15) / 31 = 132. The product needs 64 bits for wide masks.
  return uint8_t((uint64_t(c) * 255 + maxv / 2) / maxv);
}

}  // namespace

std::shared_ptr<TacRaster> TacImageDecoder::DecodeBmp(const uint8_t* data, size_t size) {
  // These 26 bytes cover the file header and the shortest info header, so the fields of that form
  // can be read without another check.
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') BadBmp("no bitmap header");
  uint32_t bitsOffset = U32(data + 10);
  uint32_t hdr = U32(data + 14);
  int64_t width, height;
  uint32_t bpp, compression = 0, colorsUsed = 0;
  size_t paletteEntry = 4;
  // The short header has 16-bit sizes, palette entries of three bytes and no compression field.
  if (hdr == 12) {
    width = int64_t(U16(data + 18));
    height = int64_t(int16_t(U16(data + 20)));
    bpp = U16(data + 24);
    paletteEntry = 3;
  } else if (hdr >= 40 && hdr <= 124 && size >= 14 + size_t(hdr)) {
    width = int32_t(U32(data + 18));
    height = int32_t(U32(data + 22));
    bpp = U16(data + 28);
    compression = U32(data + 30);
    colorsUsed = U32(data + 46);
  } else {
    BadBmp("unknown header");
  }
  bool topDown = height < 0;
  // Heights are held in 64 bits, so even the lowest 32-bit value can be negated.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) BadBmp("empty");
  uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == 3) {  // bit fields
    if (bpp != 16 && bpp != 32) BadBmp("bit fields");
    // Offset 54 serves both layouts: the masks follow a 40-byte header or are part of a longer
    // one.
    size_t at = 14 + 40;
    if (size < at + 12) BadBmp("bit fields");
    for (int i = 0; i < 3; ++i) masks[i] = U32(data + at + 4 * size_t(i));
    // An alpha mask counts only if the header is long enough to contain it.
    if (hdr >= 56 && size >= at + 16) masks[3] = U32(data + at + 12);
    if (bpp == 16 && ((masks[0] | masks[1] | masks[2] | masks[3]) >> 16)) BadBmp("bit fields");
  } else if (compression != 0) {
    BadBmp("compressed bitmaps are not read");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) BadBmp("bit depth");
  size_t rowBytes;
  // Both size limits are tested before the raster is allocated.
  if (!TacRaster::RowBytes(width, int(bpp), rowBytes)) BadBmp("too large");
  if (uint64_t(rowBytes) * uint64_t(height) > TacRaster::MaxBytes) BadBmp("too large");
  std::vector<TsColor> palette;
  if (bpp <= 8) {
    uint32_t n = colorsUsed ? colorsUsed : (1u << bpp);
    // More colours than the bit depth can index are ignored.
    if (n > (1u << bpp)) n = 1u << bpp;
    size_t at = 14 + size_t(hdr);
    if (size < at || (size - at) / paletteEntry < n) BadBmp("palette");
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* p = data + at + i * paletteEntry;
      palette.push_back(TsColor{p[0], p[1], p[2], 255});
    }
  }
  // Dividing avoids a product that could wrap. The row reads below rely on this check; rowBytes is
  // not zero because width is positive.
  if (bitsOffset > size || (size - bitsOffset) / rowBytes < uint64_t(height)) BadBmp("pixel data ends early");

  auto r = std::make_shared<TacRaster>(int32_t(width), int32_t(height), pf32bit);
  for (int64_t y = 0; y < height; ++y) {
    // A positive height means the bottom row is stored first: with height 3, row 0 comes from
    // stored row 2.
    const uint8_t* src = data + bitsOffset + size_t(topDown ? y : height - 1 - y) * rowBytes;
    TsColor* dst = r->Row32(int32_t(y));
    for (int64_t x = 0; x < width; ++x) {
      TsColor c;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          uint32_t bit = uint32_t(x) * bpp;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and
          // takes byte 1 shifted by 4, while x = 3 takes the same byte shifted by 0.
          uint32_t idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          // The palette may be shorter than the index range; an index past its end becomes opaque
          // black.
          c = idx < palette.size() ? palette[idx] : TsColor{0, 0, 0, 255};
          break;
        }
        case 16: {
          uint32_t v = U16(src + 2 * x);
          c = TsColor{MaskedChannel(v, masks[2]), MaskedChannel(v, masks[1]), MaskedChannel(v, masks[0]),
                      255};
          break;
        }
        case 24:
          c = TsColor{src[3 * x], src[3 * x + 1], src[3 * x + 2], 255};
          break;
        default: {
          uint32_t v = U32(src + 4 * x);
          // Bit fields without an alpha mask take the top byte as alpha.
          if (compression == 3)
            c = TsColor{MaskedChannel(v, masks[2]), MaskedChannel(v, masks[1]), MaskedChannel(v, masks[0]),
                        masks[3] ? MaskedChannel(v, masks[3]) : uint8_t(v >> 24)};
          else
            c = TsColor::FromC(v);  // 32-bit pixels keep their alpha byte
        }
      }
      // Pure magenta becomes transparent at the lower depths only, since 32-bit pixels bring their
      // own alpha.
      if (bpp != 32 && c.B == 0xFF && c.G == 0 && c.R == 0xFF) c.A = 0;
      dst[x] = c;
    }
  }
  return r;
}

// ---------------------------------------------------------------- PNG ----

std::shared_ptr<TacRaster> TacImageDecoder::DecodePng(const uint8_t* data, size_t size) {
  // The stream takes a signed 32-bit count, so a larger size would not survive the cast.
  if (size > size_t(INT32_MAX)) throw EInvalidGraphic("PNG image too large");
  TMemoryStream stream;
  stream.WriteBuffer(data, Integer(size));
  // Writing left the position at the end; loading has to start from the first byte.
  stream.SetPosition(0);
  TPNGGraphic png;
  png.LoadFromStream(stream);
  // Copies only the raster part, so the result does not depend on the local png object.
  auto r = std::make_shared<TacRaster>(static_cast<const TacRaster&>(png));
  Acskinimages::To32WithKey(*r);
  return r;
}

// --------------------------------------------------------------- JPEG ----

bool TacImageDecoder::JpegSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  TJpegReader jpeg(data, size);
  // On false, width and height are left as the caller had them.
  if (!jpeg.ReadHeader()) return false;
  width = jpeg.Width();
  height = jpeg.Height();
  return true;
}

std::shared_ptr<TacRaster> TacImageDecoder::DecodeJpeg(const uint8_t* data, size_t size) {
  auto bad = [](const char* why) {
    return EInvalidGraphic(std::string("JPEG image is not valid (") + why + ")");
  };
  TJpegReader jpeg(data, size);
  if (!jpeg.ReadHeader()) throw bad(jpeg.Message());
  // Counted at 4 bytes a pixel, although the raster starts with 3, because To32WithKey widens it
  // afterwards.
  if (uint64_t(jpeg.Width()) * uint64_t(jpeg.Height()) * 4 > TacRaster::MaxBytes)
    throw bad("image too large");
  auto r = std::make_shared<TacRaster>(jpeg.Width(), jpeg.Height(), pf24bit);
  if (!jpeg.ReadPixels(*r, false)) throw bad(jpeg.Message());
  Acskinimages::To32WithKey(*r);
  return r;
}
