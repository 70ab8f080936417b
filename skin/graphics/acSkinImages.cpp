/*
 * Turns BMP, PNG and JPEG bytes into 32-bit rasters. PNG and JPEG are decoded in their own format
 * first and share one conversion step, while BMP is read straight into 32 bits and has the key
 * colour handled here.
 */
#include "skin/graphics/acSkinImages.h"

#include <climits>

#include "classlib/rtl/BmpReader.h"
#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/JpegReader.h"
#include "classlib/rtl/Streams.h"
#include "skin/graphics/acPNG.h"
#include "skin/graphics/sAlphaGraph.h"

using Acraster::pf24bit;
using Acraster::pf32bit;

namespace Acskinimages {

// A raster that is already 32-bit returns untouched, which is what keeps the alpha of a picture
// that brings its own.
void To32WithKey(TacRaster& r) {
  if (r.PixelFormat() == pf32bit) return;
  r.SetPixelFormat(pf32bit);
  Salphagraph::FillAlphaRect(r, TRect{0, 0, r.Width(), r.Height()}, 255, 0xFF00FF);
}

// Built on the first call and shared by all callers; the decoder holds no data of its own.
TacImageDecoder& DefaultDecoder() {
  static TacImageDecoder decoder;
  return decoder;
}

}  // namespace Acskinimages

// ---------------------------------------------------------------- BMP ----

std::shared_ptr<TacRaster> TacImageDecoder::DecodeBmp(const uint8_t* data, size_t size) {
  // The header keeps the file's own bit depth, which the 32-bit result no longer shows; the alpha
  // choice below depends on it.
  const TBmpHeader h = Bmpreader::ReadFileHeader(data, size);
  auto r = std::make_shared<TacRaster>(Bmpreader::Read32(h, data));
  if (h.Bits == 32) return r;  // 32-bit pixels keep their alpha byte
  for (int32_t y = 0; y < r->Height(); ++y) {
    TsColor* row = r->Row32(y);
    // The mask drops the alpha byte, so the key colour matches whatever alpha the reader gave.
    // Only alpha is cleared; the colour stays.
    for (int32_t x = 0; x < r->Width(); ++x)
      if ((row[x].C() & 0xFFFFFF) == 0xFF00FF) row[x].A = 0;
  }
  return r;
}

// ---------------------------------------------------------------- PNG ----

std::shared_ptr<TacRaster> TacImageDecoder::DecodePng(const uint8_t* data, size_t size) {
  // The stream counts bytes in a signed 32-bit Integer, so a larger size would not survive the
  // cast below.
  if (size > size_t(INT32_MAX)) throw EInvalidGraphic("PNG image too large");
  TMemoryStream stream;
  stream.WriteBuffer(data, Integer(size));
  // Writing left the position at the end; loading has to start from the first byte.
  stream.SetPosition(0);
  TPNGGraphic png;
  png.LoadFromStream(stream);
  auto r = std::make_shared<TacRaster>(static_cast<const TacRaster&>(png));
  Acskinimages::To32WithKey(*r);
  return r;
}

// --------------------------------------------------------------- JPEG ----

bool TacImageDecoder::JpegSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  TJpegReader jpeg(data, size);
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
  // Checked before allocating, with 4 bytes a pixel because the 24-bit raster is widened
  // afterwards: 10000 x 10000 counts as 400,000,000 bytes, not 300,000,000. The 64-bit product
  // keeps large sizes from wrapping.
  if (uint64_t(jpeg.Width()) * uint64_t(jpeg.Height()) * 4 > TacRaster::MaxBytes)
    throw bad("image too large");
  auto r = std::make_shared<TacRaster>(jpeg.Width(), jpeg.Height(), pf24bit);
  if (!jpeg.ReadPixels(*r, false)) throw bad(jpeg.Message());
  Acskinimages::To32WithKey(*r);
  return r;
}
