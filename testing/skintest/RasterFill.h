// Rasters of one colour for the skin painters' native tests.
#pragma once

#include <cstdint>

#include "skin/graphics/acRaster.h"

namespace skintest {

inline constexpr uint32_t KeyPx = 0x00FF00FF;

// A 32-bit raster of w x h whose every pixel is v.
inline TacRaster Filled(int w, int h, uint32_t v, bool bottomUp = false) {
  TacRaster r(w, h, Acraster::pf32bit, bottomUp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = TsColor::FromC(v);
  return r;
}

}  // namespace skintest
