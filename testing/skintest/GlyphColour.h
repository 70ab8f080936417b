// Colours of opaque glyphs read back from a window: the engine blends an
// opaque glyph as alpha 255 of 256, so a channel may come out one lower.
#pragma once

#include <gtest/gtest.h>

namespace skintest {

// got and want as 0x00RRGGBB (any top byte of got is ignored).
inline testing::AssertionResult NearGlyphColour(unsigned got, unsigned want) {
  for (int shift : {0, 8, 16}) {
    const int g = int((got >> shift) & 0xFF), w = int((want >> shift) & 0xFF);
    if (g > w || g < w - 1)
      return testing::AssertionFailure() << std::hex << "got 0x" << (got & 0xFFFFFF) << ", want 0x" << want;
  }
  return testing::AssertionSuccess();
}

}  // namespace skintest
