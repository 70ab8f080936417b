/*
 * Recognizes picture files by their first bytes and decodes them to 32-bit rasters with alpha.
 * DecodeItem picks the reader for the format, and RenderItem passes its result through Resample to
 * reach the wanted size. Sources without alpha get it from AlphaRepair or, for icons stored as
 * plain bitmaps, from the AND mask. Nothing is kept between calls, and bad data is reported by
 * throwing, so callers must be ready to catch.
 */
#include "skin/graphics/acAlphaImageList.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "classlib/rtl/BmpReader.h"
#include "classlib/rtl/ByteOrder.h"
#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Streams.h"
#include "skin/graphics/acPNG.h"
#include "skin/graphics/acPaintTypes.h"
#include "skin/graphics/sGraphUtils.h"

using Acraster::pf24bit;
using Acraster::pf32bit;
using Byteorder::Le16;
using Byteorder::Le32;

namespace Acalphaimagelist {

namespace {

[[noreturn]] void BadIco(const char* why) {
  throw EInvalidGraphic(std::string("Icon image is not valid (") + why + ")");
}

// The size must exceed n, not just reach it: a file holding the 8 signature bytes and no more is
// not taken for a PNG.
bool HaveMagic(const uint8_t* data, size_t size, const uint8_t* magic, size_t n) {
  return size > n && std::memcmp(data, magic, n) == 0;
}

bool AnyAlpha(const TacRaster& r) {
  for (int32_t y = 0; y < r.Height(); ++y) {
    const TsColor* row = r.Row32(y);
    for (int32_t x = 0; x < r.Width(); ++x)
      if (row[x].A != 0) return true;
  }
  return false;
}

// The alpha answer is read before the conversion to 32 bits, since afterwards the format no longer
// tells. The size limit is there because the stream counts in a signed Integer.
TacRaster DecodePng(const uint8_t* data, size_t size, bool& hadAlpha) {
  if (size > size_t(INT32_MAX)) throw EInvalidGraphic("PNG image too large");
  TMemoryStream stream;
  stream.WriteBuffer(data, Integer(size));
  stream.SetPosition(0);
  TPNGGraphic png;
  png.LoadFromStream(stream);
  TacRaster r(static_cast<const TacRaster&>(png));
  hadAlpha = r.PixelFormat() == pf32bit;
  if (!hadAlpha) r.SetPixelFormat(pf32bit);
  return r;
}

}  // namespace

bool ImageFormatOf(const uint8_t* data, size_t size, const std::string& fileName, TsImageFormat& format) {
  static const uint8_t zero[2] = {0, 0};
  if (HaveMagic(data, size, Acpng::PNGMagic, 8)) {
    format = ifPNG;
    return true;
  }
  if (HaveMagic(data, size, zero, 2)) {
    std::string ext;
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of("/\\");
    // A dot before the last slash belongs to a folder name, so "icons.ico/readme" has no
    // extension.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
      ext = fileName.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != "ico") return false;
    format = ifICO;
    return true;
  }
  if (HaveMagic(data, size, reinterpret_cast<const uint8_t*>("BM"), 2)) {
    format = ifBMP32;
    return true;
  }
  return false;
}

void AlphaRepair(TacRaster& bmp) {
  if (bmp.Empty() || bmp.PixelFormat() != pf32bit || AnyAlpha(bmp)) return;
  // Row 0 is the top, so the first pixel of the last row is the bottom-left one. The top byte is
  // masked off so that colours alone are compared.
  const uint32_t corner = bmp.Row32(bmp.Height() - 1)[0].C() & 0xFFFFFF;
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = 0; x < bmp.Width(); ++x) row[x].A = (row[x].C() & 0xFFFFFF) != corner ? 255 : 0;
  }
}

TacRaster DecodeIco(const uint8_t* data, size_t size, bool* hasAlpha) {
  if (size < 6 + 16) BadIco("no directory");
  const uint32_t type = Le16(data + 2);
  if (Le16(data) != 0 || (type != 1 && type != 2) || Le16(data + 4) == 0) BadIco("no directory");
  const uint8_t* e = data + 6;  // the first image
  const uint32_t bytes = Le32(e + 8), offset = Le32(e + 12);
  // Checking offset first and then subtracting it avoids the wrap that offset + bytes could have
  // in 32 bits. With size 100 and offset 90, at most 10 bytes are accepted.
  if (offset > size || bytes > size - offset || bytes < 8) BadIco("image outside the file");
  const uint8_t* img = data + offset;
  if (std::memcmp(img, Acpng::PNGMagic, 8) == 0) {
    bool alpha = false;
    TacRaster r = DecodePng(img, bytes, alpha);
    if (!alpha) AlphaRepair(r);
    if (hasAlpha) *hasAlpha = alpha;
    return r;
  }
  // The header length must lie within the image, which keeps the later bytes - at from going below
  // zero.
  if (bytes < 40 || Le32(img) < 40 || Le32(img) > bytes) BadIco("unknown header");
  const uint32_t hdr = Le32(img);
  const int64_t width = int32_t(Le32(img + 4));
  const int64_t height = int32_t(Le32(img + 8)) / 2;  // colour rows, then the mask's
  const uint32_t bpp = Le16(img + 14);
  const uint32_t compression = Le32(img + 16);
  uint32_t colors = Le32(img + 32);
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) BadIco("size");
  if (compression != 0) BadIco("compressed");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) BadIco("bit depth");
  size_t row = 0, maskRow = 0;
  TacRaster::RowBytes(width, int(bpp), row);
  TacRaster::RowBytes(width, 1, maskRow);
  size_t at = hdr;
  std::vector<TsColor> palette;
  if (bpp <= 8) {
    // A count of 0 means a full palette, and one too large is cut to it: 16 entries at 4 bits.
    if (colors == 0 || colors > (1u << bpp)) colors = 1u << bpp;
    if ((bytes - at) / 4 < colors) BadIco("palette");
    for (uint32_t i = 0; i < colors; ++i)
      palette.push_back(TsColor::FromC(Le32(img + at + 4 * i) | 0xFF000000));
    at += 4 * size_t(colors);
  }
  const size_t xorBytes = row * size_t(height), andBytes = maskRow * size_t(height);
  if (bytes - at < xorBytes) BadIco("pixel data ends early");
  // The AND mask may be cut off or absent; an image without alpha is then opaque throughout.
  const bool haveMask = bytes - at - xorBytes >= andBytes;
  const uint8_t* xorBits = img + at;
  const uint8_t* andBits = xorBits + xorBytes;
  TacRaster r(int32_t(width), int32_t(height), pf32bit);
  for (int32_t y = 0; y < int32_t(height); ++y) {
    // The rows are stored bottom-up: at height 16, output row 0 is read from stored row 15.
    const uint8_t* src = xorBits + size_t(height - 1 - y) * row;
    TsColor* dst = r.Row32(y);
    for (int32_t x = 0; x < int32_t(width); ++x) {
      TsColor c;
      if (bpp == 32) {
        c = TsColor::FromC(Le32(src + 4 * x));
      } else if (bpp == 24) {
        c = TsColor{src[3 * x], src[3 * x + 1], src[3 * x + 2], 0};
      } else {
        const uint32_t bit = uint32_t(x) * bpp;
        // Pixels are packed from the high bits down. At 4 bits, x = 3 gives bit 12, so byte 1 and
        // a shift of 8 - 4 - 4 = 0, which picks the low nibble.
        const uint32_t idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        c = idx < palette.size() ? palette[idx] : TsColor{0, 0, 0, 0};
        c.A = 0;
      }
      dst[x] = c;
    }
  }
  // A 32-bit icon whose alpha bytes are all 0 would be wholly invisible if taken as it is, so the
  // mask decides for it as for the lower depths.
  const bool alpha = bpp == 32 && AnyAlpha(r);
  if (!alpha) {
    for (int32_t y = 0; y < int32_t(height); ++y) {
      const uint8_t* m = andBits + size_t(height - 1 - y) * maskRow;
      TsColor* dst = r.Row32(y);
      for (int32_t x = 0; x < int32_t(width); ++x) {
        const bool clear = !haveMask || !((m[x / 8] >> (7 - x % 8)) & 1);
        dst[x].A = clear ? 255 : 0;
        if (!clear) dst[x] = TsColor{0, 0, 0, 0};
      }
    }
  }
  if (hasAlpha) *hasAlpha = alpha;
  return r;
}

TacRaster DecodeItem(TsImageFormat format, const uint8_t* data, size_t size,
                     Acraster::TPixelFormat* pixelFormat) {
  TacRaster r;
  bool alpha = true;
  switch (format) {
    case ifPNG: {
      bool hadAlpha = false;
      r = DecodePng(data, size, hadAlpha);
      if (!hadAlpha) AlphaRepair(r);
      break;
    }
    case ifICO:
      r = DecodeIco(data, size, &alpha);
      break;
    case ifBMP32: {
      // A bitmap without alpha of its own keys its bottom-left colour.
      const TBmpHeader h = Bmpreader::ReadFileHeader(data, size);
      r = Bmpreader::Read32(h, data);
      // Alpha is zeroed for other depths because AlphaRepair leaves a picture alone as soon as one
      // pixel has alpha.
      if (h.Bits != 32) {
        for (int32_t y = 0; y < r.Height(); ++y)
          for (int32_t x = 0; x < r.Width(); ++x) r.Row32(y)[x].A = 0;
      }
      AlphaRepair(r);
      break;
    }
    default:
      throw EInvalidGraphic("Unknown image format");
  }
  if (pixelFormat) *pixelFormat = format == ifICO && !alpha ? pf24bit : pf32bit;
  return r;
}

TacRaster Resample(TacRaster& picture, int32_t width, int32_t height) {
  TacRaster out;
  if (width <= 0 || height <= 0 || picture.Empty()) return out;
  if (picture.Width() == width && picture.Height() == height) return picture;
  if (picture.Width() < 2 || picture.Height() < 2) {
    out = TacRaster(width, height, pf32bit);
    Acpaint::StretchNearest(out, TRect{0, 0, width, height}, picture,
                            TRect{0, 0, picture.Width(), picture.Height()});
    return out;
  }
  Sgraphutils::Stretch(picture, out, width, height, ftMitchell);
  return out;
}

TacRaster RenderItem(TsImageFormat format, const uint8_t* data, size_t size, int32_t width, int32_t height) {
  TacRaster r = DecodeItem(format, data, size);
  return Resample(r, width, height);
}

}  // namespace Acalphaimagelist
