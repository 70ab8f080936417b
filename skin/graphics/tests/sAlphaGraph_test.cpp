/*
 * Checks the pixel functions of Salphagraph on rasters small enough to work out by hand. The main
 * concern is conventions: which rectangles include their far edge, how halves round, and whether
 * alpha is set or kept. Colours are passed as TColor with red in the low byte, while pixels read
 * back as 0xAARRGGBB, so expected values often look reversed. Each test builds its own rasters and
 * shares no state.
 */
#include "skin/graphics/sAlphaGraph.h"

#include <gtest/gtest.h>

#include "testing/skintest/RasterFill.h"

namespace salphagraph_test {

using namespace Acraster;

using namespace Salphagraph;

namespace {

using skintest::Filled;
// Adds each comparison as 0 or 1. The whole 32-bit value has to match, alpha included.
int Count(const TacRaster& r, uint32_t v) {
  int n = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) n += r.Row32(y)[x].C() == v;
  return n;
}
}  // namespace

TEST(AlphaGraph, Swaps) {
  EXPECT_EQ(SwapRedBlue(0x00112233), 0x00332211u);
  // SwapColor leaves the top byte in place, whereas SwapLong below reverses all four bytes.
  EXPECT_EQ(SwapColor(0xAA112233), 0xAA332211u);
  EXPECT_EQ(SwapLong(0x11223344), 0x44332211u);
}

TEST(AlphaGraph, UpdateAlphaPremultipliesWithTruncatingShift) {
  TacRaster r(3, 1, pf32bit);
  r.Row32(0)[0] = TsColor{200, 100, 50, 128};
  r.Row32(0)[1] = TsColor::FromC(0x00FFFFFF);
  r.Row32(0)[2] = TsColor{255, 255, 255, 255};
  UpdateAlpha(r);
  // Fields run blue, green, red, alpha. Each colour becomes c * alpha shr 8, so 200 * 128 shr 8 is
  // 100. Opaque white gives 65025 shr 8 = 254, one less than before, and alpha 0 clears the pixel.
  EXPECT_EQ(r.Row32(0)[0], (TsColor{100, 50, 25, 128}));
  EXPECT_EQ(r.Row32(0)[1].C(), 0u);
  EXPECT_EQ(r.Row32(0)[2], (TsColor{254, 254, 254, 255}));
}

TEST(AlphaGraph, FillRect32ClipsAndSwapsColour) {
  // Both row orders in memory must give the same picture, with row 0 at the top.
  for (bool bottomUp : {false, true}) {
    TacRaster r = Filled(10, 10, 0, bottomUp);
    FillRect32(r, Rect(-5, -5, 3, 3), 0x00332211, 0x80);
    // Clipping leaves columns and rows 0 to 2, nine pixels; the far edge 3 is excluded.
    EXPECT_EQ(Count(r, 0x80112233), 9);
    EXPECT_EQ(r.Row32(2)[2].C(), 0x80112233u);
    EXPECT_EQ(r.Row32(3)[2].C(), 0u);
  }
}

TEST(AlphaGraph, BlendFillRoundsHalvesToEven) {
  TacRaster r(3, 1, pf32bit);
  r.Row32(0)[0] = TsColor{100, 101, 103, 0};
  // The alpha 7 is stored as given, not mixed.
  BlendFillRect32(r, Rect(0, 0, 1, 1), 0, 50, 7);
  EXPECT_EQ(r.Row32(0)[0], (TsColor{50, 50, 52, 7}));  // 50.5 -> 50, 51.5 -> 52
  EXPECT_EQ(r.Row32(0)[1].C(), 0u);
}

TEST(AlphaGraph, BlendColorRectIsInclusiveAndKeepsAlpha) {
  TacRaster small = Filled(10, 10, 0x11000000);
  // The percentage is the share the old pixel keeps: 0 replaces the colour, 100 changes nothing.
  // Alpha 0x11 survives.
  BlendColorRect(small, TacInclRect{0, 0, 10, 10}, 0, 0x0000FF);
  EXPECT_EQ(Count(small, 0x11FF0000), 100);
  TacRaster big = Filled(20, 20, 0);
  BlendColorRect(big, TacInclRect{0, 0, 10, 10}, 0, 0xFFFFFF);
  // Edges 0 to 10 inclusive make 11 columns and 11 rows, so 121 pixels. On the 10 by 10 raster
  // above, the same rectangle is clipped to 100.
  EXPECT_EQ(Count(big, 0x00FFFFFF), 121);
  TacRaster same = Filled(4, 4, 0x00123456);
  BlendColorRect(same, TacInclRect{0, 0, 4, 4}, 100, 0xFFFFFF);
  EXPECT_EQ(Count(same, 0x00123456), 16);
  // Percent 50 of 0x01 and 0x00: 0.5 rounds to the even 0.
  TacRaster half = Filled(1, 1, 0x00010101);
  BlendColorRect(half, TacInclRect{0, 0, 1, 1}, 50, 0);
  EXPECT_EQ(half.Row32(0)[0].C(), 0u);
}

TEST(AlphaGraph, FillAlphaRectComparesWholePixelWithKey) {
  TacRaster r(2, 1, pf32bit);
  r.Row32(0)[0] = TsColor::FromC(0x00FF00FF);
  r.Row32(0)[1] = TsColor::FromC(0x01FF00FF);
  // A pixel equal to the key is skipped. The second one differs in its alpha byte alone, and that
  // is enough to be changed.
  FillAlphaRect(r, Rect(0, 0, 2, 1), 0x40, 0x00FF00FF);
  EXPECT_EQ(r.Row32(0)[0].A, 0);
  EXPECT_EQ(r.Row32(0)[1].A, 0x40);
  FillAlphaRect(r, Rect(0, 0, 2, 1), 0x50);
  EXPECT_EQ(r.Row32(0)[0].A, 0x50);
}

TEST(AlphaGraph, BorderFillCoversOnlyTheFrame) {
  TacRaster r = Filled(5, 4, 0);
  FillDCBorder32(r, Rect(0, 0, 5, 4), 1, 1, 2, 1, 0x0000FF);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // The right border is two pixels wide, so it covers columns 3 and 4; the other three sides
      // are one pixel wide.
      const bool frame = y == 0 || y == 3 || x == 0 || x >= 3;
      EXPECT_EQ(r.Row32(y)[x].C(), frame ? 0xFFFF0000u : 0u) << x << "," << y;
    }
}

TEST(AlphaGraph, TransPixelsAndMaskToAlpha) {
  TacRaster t = Filled(3, 1, 0x00FF00FF);
  t.Row32(0)[1] = TsColor::FromC(0x00123456);
  t.Row32(0)[2] = TsColor::FromC(0x77FF00FF);  // low 24 bits decide
  TacRaster s = Filled(4, 1, 0xAABBCCDD);
  // The point shifts reading by one column: target pixel 2 takes source pixel 3, the last one
  // there.
  FillTransPixels32(t, s, Rect(0, 0, 3, 1), TPoint{1, 0});
  EXPECT_EQ(t.Row32(0)[0].C(), 0xAABBCCDDu);
  EXPECT_EQ(t.Row32(0)[1].C(), 0x00123456u);
  EXPECT_EQ(t.Row32(0)[2].C(), 0xAABBCCDDu);

  TacRaster img = Filled(2, 4, 0);
  img.Row32(2)[0].R = 0;
  img.Row32(2)[1].R = 200;
  img.Row32(3)[0].R = 255;
  TacRaster target = Filled(2, 2, 0);
  // The mask is the lower half of the image, so target row 0 uses image row 2. Alpha is 255 minus
  // the mask's red: 200 gives 55.
  ConvertMaskToAlpha(target, img, Rect(0, 0, 2, 2), Rect(0, 0, 2, 4));
  EXPECT_EQ(target.Row32(0)[0].A, 255);
  EXPECT_EQ(target.Row32(0)[1].A, 55);
  EXPECT_EQ(target.Row32(1)[0].A, 0);
  ConvertMaskToAlpha(target, img, Rect(0, 0, 2, 3), Rect(0, 0, 2, 4));  // wrong size: nothing
  EXPECT_EQ(target.Row32(1)[0].A, 0);
}

}  // namespace salphagraph_test
