// Portable raster under every pixel algorithm of the skin graphics: a
// device-independent bitmap layout (rows padded to 4 bytes, stride negative
// for bottom-up bitmaps, palette for the indexed formats). The Windows
// bitmap class wraps a DIB section around the same layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/rtl/System.h"

// The class library's colour type: 0x00BBGGRR, top byte 0x80 for a system
// colour. Its named constants and the pixel-format enumeration of the
// Windows class library are not visible to portable code; the pixel code
// uses these in namespace Acraster (same values).
using TColor = Integer;

namespace Acraster {
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
}  // namespace Acraster

// One 32-bit pixel: bytes blue, green, red, alpha in memory order.
struct TsColor {
  uint8_t B = 0, G = 0, R = 0, A = 0;
  constexpr uint32_t C() const {
    return uint32_t(B) | (uint32_t(G) << 8) | (uint32_t(R) << 16) | (uint32_t(A) << 24);
  }
  static constexpr TsColor FromC(uint32_t c) {
    return TsColor{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
  }
  friend constexpr bool operator==(const TsColor&, const TsColor&) = default;
};
static_assert(sizeof(TsColor) == 4);
using TsColor_ = TsColor;

// Key colour of skin images without alpha.
inline constexpr TsColor sFuchsia = TsColor::FromC(0x00FF00FF);

struct TPaletteEntry {
  uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
  friend constexpr bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

namespace Acraster {
// Bits per pixel of a format (0 for pfDevice and pfCustom).
int PixelFormatBits(TPixelFormat pf);
}  // namespace Acraster

class TacRaster {
  using TPixelFormat = Acraster::TPixelFormat;

 public:
  // Largest pixel buffer a raster allocates; bigger sizes raise.
  static constexpr uint64_t MaxBytes = uint64_t(1) << 28;

  TacRaster() = default;
  TacRaster(int32_t width, int32_t height, TPixelFormat pf, bool bottomUp = false);
  // A raster over memory it does not own (a DIB section, a caller's buffer).
  static TacRaster Wrap(void* bits, int32_t width, int32_t height, TPixelFormat pf, ptrdiff_t stride);

  TacRaster(const TacRaster& other);
  TacRaster& operator=(const TacRaster& other);
  TacRaster(TacRaster&&) noexcept;
  TacRaster& operator=(TacRaster&&) noexcept;
  virtual ~TacRaster() = default;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TPixelFormat PixelFormat() const { return pf_; }
  int BitsPerPixel() const { return Acraster::PixelFormatBits(pf_); }
  ptrdiff_t Stride() const { return stride_; }
  bool BottomUp() const { return stride_ < 0; }

  uint8_t* ScanLine(int32_t y) { return origin_ + ptrdiff_t(y) * stride_; }
  const uint8_t* ScanLine(int32_t y) const { return origin_ + ptrdiff_t(y) * stride_; }
  TsColor* Row32(int32_t y) { return reinterpret_cast<TsColor*>(ScanLine(y)); }
  const TsColor* Row32(int32_t y) const { return reinterpret_cast<const TsColor*>(ScanLine(y)); }

  std::vector<TPaletteEntry>& Palette() { return palette_; }
  const std::vector<TPaletteEntry>& Palette() const { return palette_; }

  // New size in the current format (pf24bit when none is set); pixels zeroed.
  void SetSize(int32_t width, int32_t height);
  // Changes the format, converting the pixels (indexed targets keep the
  // palette and take the nearest entry).
  void SetPixelFormat(TPixelFormat pf);
  // Drops the image; format and palette are kept.
  void ReleaseImage();

  // Pixel (x, y) as blue, green, red, alpha (indexed formats through the
  // palette, alpha 0 for formats without alpha).
  TsColor PixelBGRA(int32_t x, int32_t y) const;

  // Bytes of one row of width pixels at bpp bits, padded to 4 bytes; false
  // when it does not fit MaxBytes.
  static bool RowBytes(int64_t width, int bpp, size_t& out);

 private:
  void Allocate(int32_t width, int32_t height, TPixelFormat pf);
  int32_t width_ = 0;
  int32_t height_ = 0;
  TPixelFormat pf_ = Acraster::pfDevice;
  bool bottomUp_ = false;
  ptrdiff_t stride_ = 0;
  std::vector<uint8_t> owned_;
  uint8_t* base_ = nullptr;    // lowest address of the pixel memory
  uint8_t* origin_ = nullptr;  // row 0
  std::vector<TPaletteEntry> palette_;
};
