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
}  // namespace Acraster
