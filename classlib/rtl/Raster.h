// Types every picture shares, with or without a window system: the colour
// (TColor and its cl* names), the pixel formats, the stages of a long image
// operation, and TRaster, a device-independent pixel buffer (rows padded to
// 4 bytes, stride negative for bottom-up images, palette for the indexed
// formats). The Windows bitmap lays its DIB section out the same way, so a
// raster can view it in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/rtl/System.h"

// ---------------------------------------------------------------------------
// Colours: 0x00BBGGRR, or 0x80000000 | system colour index.
using TColor = Integer;

constexpr TColor SysColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}

constexpr TColor clScrollBar = SysColor(0);
constexpr TColor clBackground = SysColor(1);
constexpr TColor clActiveCaption = SysColor(2);
constexpr TColor clInactiveCaption = SysColor(3);
constexpr TColor clMenu = SysColor(4);
constexpr TColor clWindow = SysColor(5);
constexpr TColor clWindowFrame = SysColor(6);
constexpr TColor clMenuText = SysColor(7);
constexpr TColor clWindowText = SysColor(8);
constexpr TColor clCaptionText = SysColor(9);
constexpr TColor clActiveBorder = SysColor(10);
constexpr TColor clInactiveBorder = SysColor(11);
constexpr TColor clAppWorkSpace = SysColor(12);
constexpr TColor clHighlight = SysColor(13);
constexpr TColor clHighlightText = SysColor(14);
constexpr TColor clBtnFace = SysColor(15);
constexpr TColor clBtnShadow = SysColor(16);
constexpr TColor clGrayText = SysColor(17);
constexpr TColor clBtnText = SysColor(18);
constexpr TColor clInactiveCaptionText = SysColor(19);
constexpr TColor clBtnHighlight = SysColor(20);
constexpr TColor cl3DDkShadow = SysColor(21);
constexpr TColor cl3DLight = SysColor(22);
constexpr TColor clInfoText = SysColor(23);
constexpr TColor clInfoBk = SysColor(24);
constexpr TColor clHotLight = SysColor(26);
constexpr TColor clGradientActiveCaption = SysColor(27);
constexpr TColor clGradientInactiveCaption = SysColor(28);
constexpr TColor clMenuHighlight = SysColor(29);
constexpr TColor clMenuBar = SysColor(30);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TProgressStage { psStarting, psRunning, psEnding };

// Bits per pixel of a format (0 for pfDevice and pfCustom).
int PixelFormatBits(TPixelFormat pf);

// One 32-bit pixel: bytes blue, green, red, alpha in memory order.
struct TRasterPixel {
  uint8_t B = 0, G = 0, R = 0, A = 0;
  constexpr uint32_t C() const {
    return uint32_t(B) | (uint32_t(G) << 8) | (uint32_t(R) << 16) | (uint32_t(A) << 24);
  }
  static constexpr TRasterPixel FromC(uint32_t c) {
    return TRasterPixel{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
  }
  friend constexpr bool operator==(const TRasterPixel&, const TRasterPixel&) = default;
};
static_assert(sizeof(TRasterPixel) == 4);

struct TPaletteEntry {
  uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
  friend constexpr bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

class TRaster {
 public:
  // Largest pixel buffer a raster allocates; bigger sizes raise.
  static constexpr uint64_t MaxBytes = uint64_t(1) << 28;

  TRaster() = default;
  TRaster(int32_t width, int32_t height, TPixelFormat pf, bool bottomUp = false);
  // A raster over memory it does not own (a DIB section, a caller's buffer).
  static TRaster Wrap(void* bits, int32_t width, int32_t height, TPixelFormat pf, ptrdiff_t stride);

  TRaster(const TRaster& other);
  TRaster& operator=(const TRaster& other);
  TRaster(TRaster&&) noexcept;
  TRaster& operator=(TRaster&&) noexcept;
  virtual ~TRaster() = default;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TPixelFormat PixelFormat() const { return pf_; }
  int BitsPerPixel() const { return PixelFormatBits(pf_); }
  ptrdiff_t Stride() const { return stride_; }
  bool BottomUp() const { return stride_ < 0; }

  uint8_t* ScanLine(int32_t y) { return origin_ + ptrdiff_t(y) * stride_; }
  const uint8_t* ScanLine(int32_t y) const { return origin_ + ptrdiff_t(y) * stride_; }
  TRasterPixel* Row32(int32_t y) { return reinterpret_cast<TRasterPixel*>(ScanLine(y)); }
  const TRasterPixel* Row32(int32_t y) const { return reinterpret_cast<const TRasterPixel*>(ScanLine(y)); }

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
  TRasterPixel PixelBGRA(int32_t x, int32_t y) const;

  // Bytes of one row of width pixels at bpp bits, padded to 4 bytes; false
  // when it does not fit MaxBytes.
  static bool RowBytes(int64_t width, int bpp, size_t& out);

 private:
  void Allocate(int32_t width, int32_t height, TPixelFormat pf);
  int32_t width_ = 0;
  int32_t height_ = 0;
  TPixelFormat pf_ = pfDevice;
  bool bottomUp_ = false;
  ptrdiff_t stride_ = 0;
  std::vector<uint8_t> owned_;
  uint8_t* base_ = nullptr;    // lowest address of the pixel memory
  uint8_t* origin_ = nullptr;  // row 0
  std::vector<TPaletteEntry> palette_;
};
