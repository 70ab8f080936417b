// JPEG data decoded through libjpeg into a raster: the one decoder behind
// every picture class that reads JPEG. The caller makes (and limits) the
// target raster between reading the headers and reading the pixels, so a
// picture can be decoded straight into memory it already has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "classlib/rtl/Raster.h"

struct TJpegReaderState;

class TJpegReader {
 public:
  // Over data the caller keeps alive while the reader is used.
  TJpegReader(const uint8_t* data, size_t size);
  ~TJpegReader();
  TJpegReader(const TJpegReader&) = delete;
  TJpegReader& operator=(const TJpegReader&) = delete;

  // Reads the headers; afterwards Width() and Height() give the picture's
  // size. False when the data is no JPEG image.
  bool ReadHeader();
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // Decodes the picture into target, Width() x Height() in pf24bit or
  // pf32bit (alpha 255); grey decodes a colour picture to shades of grey.
  // False for damaged or cut-off data; target then holds part of it.
  bool ReadPixels(TRaster& target, bool grey);

  // Why ReadHeader or ReadPixels failed.
  const char* Message() const;

 private:
  std::unique_ptr<TJpegReaderState> s_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
