// The skin graphics' names for the shared picture types of the run-time
// layer (classlib/rtl/Raster.h): the pixel buffer under every pixel
// algorithm, its 32-bit pixel and the skin's key colour.
#pragma once

#include "classlib/rtl/Raster.h"

using TacRaster = TRaster;
using TsColor = TRasterPixel;
using TsColor_ = TsColor;

// Key colour of skin images without alpha.
inline constexpr TsColor sFuchsia = TsColor::FromC(0x00FF00FF);

// The pixel code names the shared types through this namespace too.
namespace Acraster {
using ::clBlack;
using ::clNone;
using ::clWhite;
using ::PixelFormatBits;
using ::TPixelFormat;
using enum ::TPixelFormat;

// ColorToRGB for the portable code: system colours (top byte 0x80) go
// through SysColorToRGB, which the Windows layer points at the system's
// colours; other values lose their top byte.
extern TColor (*SysColorToRGB)(int index);
TColor ColorToRGB(TColor c);

// Red and blue exchanged: a TColor (0x00BBGGRR) as a 32-bit pixel's bytes and
// back; the other bytes stay.
inline uint32_t SwapRedBlue(uint32_t v) {
  return (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
}
inline uint32_t SwapColor(uint32_t v) {
  return SwapRedBlue(v);
}
}  // namespace Acraster
