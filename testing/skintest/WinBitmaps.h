// Bitmaps for the skin folders' Wine tests: a DIB of one colour, and its
// pixels read back.
#pragma once

#include <memory>

#include "classlib/win/Graphics.h"
#include "skin/graphics/acRasterWin.h"

namespace skintest {

// A 32-bit DIB filled with one value (0xAARRGGBB in memory order B, G, R, A).
inline std::unique_ptr<TBitmap> Filled32(int w, int h, uint32_t v) {
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(w, h));
  TacRaster r = Acraster::RasterOf(b.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = TsColor::FromC(v);
  return b;
}

inline TsColor At(TBitmap* b, int x, int y) {
  return Acraster::RasterOf(b).Row32(y)[x];
}
inline uint32_t Rgb(TBitmap* b, int x, int y) {
  return At(b, x, y).C() & 0xFFFFFF;
}

}  // namespace skintest
