// Decoding the pictures of a skin: the decoder seam the loader goes through,
// with the default decoders (BMP reader of our own, PNG through acPNG, JPEG
// through libjpeg). Every result is a 32-bit raster; a picture without
// alpha gets alpha 255 except on key-colour (0xFF00FF) pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "skin/graphics/acRaster.h"

class TacImageDecoder {
 public:
  virtual ~TacImageDecoder() = default;
  // Each raises EInvalidGraphic for data it cannot decode.
  virtual std::shared_ptr<TacRaster> DecodeBmp(const uint8_t* data, size_t size);
  virtual std::shared_ptr<TacRaster> DecodePng(const uint8_t* data, size_t size);
  virtual std::shared_ptr<TacRaster> DecodeJpeg(const uint8_t* data, size_t size);
  // Size from the JPEG header alone; false when it cannot be read.
  virtual bool JpegSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);
};

namespace Acskinimages {
// The decoder the skin loader uses unless it is given another.
TacImageDecoder& DefaultDecoder();
// 32 bits per pixel, alpha 255 outside key-colour pixels, for a raster of
// any other format.
void To32WithKey(TacRaster& r);
}  // namespace Acskinimages
