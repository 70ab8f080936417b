/*
 * Walks a 32-bit raster row by row and compares whole pixels, so white with other alphas stays.
 */
#include "skin/graphics/acPNGTrans.h"

namespace Acpng {

void UpdateTransPixels(TacRaster& bmp) {
  if (bmp.PixelFormat() != Acraster::pf32bit) return;
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = 0; x < bmp.Width(); ++x)
      if (row[x].C() == 0x00FFFFFF) row[x] = TsColor{};
  }
}

}  // namespace Acpng
