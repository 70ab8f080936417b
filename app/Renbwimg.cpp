/*
 * Computes a gradient's colour for a single column, handling each of the three colour channels
 * separately.
 */
#include "app/Renbwimg.h"

namespace Renbwimg {

uint32_t GradientColumn(uint32_t left, uint32_t right, int width, int x) {
  if (width <= 0) return left & 0xFFFFFF;
  uint32_t colour = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int l = static_cast<int>((left >> shift) & 0xFF);
    const int r = static_cast<int>((right >> shift) & 0xFF);
    const double step = static_cast<double>(r - l) / width;
    // From 255 down to 0 over 4 columns, x = 1 gives 255 + trunc(-63.75) = 192.
    const int value = l + static_cast<int>(step * x);  // truncated towards zero
    colour |= (static_cast<uint32_t>(value) & 0xFF) << shift;
  }
  return colour;
}

}  // namespace Renbwimg
