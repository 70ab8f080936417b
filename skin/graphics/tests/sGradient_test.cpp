/*
 * Checks how gradient text is parsed and painted onto rasters. The text is a list of numbers in
 * groups of five, with two colours, a percentage and a mode first in each group. PrepareGradArray
 * turns it into pieces, PaintGrad parses and paints in one call, and PaintGradTxt takes prepared
 * pieces and mixes in a repeating texture. The expected pixels follow from counting steps between
 * the first and last row or column.
 */
#include "skin/graphics/sGradient.h"

#include <gtest/gtest.h>

#include "testing/skintest/RasterFill.h"

#include "classlib/rtl/Exceptions.h"
#include "skin/graphics/sAlphaGraph.h"

namespace sgradient_test {

using namespace Acraster;

using namespace Sgradient;

namespace {

using skintest::Filled;
// Converts a TColor to an opaque pixel. TsColor lists blue first, and TColor holds blue in its
// high byte.
TsColor Pix(TColor c) {
  return TsColor{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
}
}  // namespace

TEST(GradientText, ParsesPiecesAndClamps) {
  TsGradArray a;
  PrepareGradArray("16777215;0;50;0;0;0;16777215;50;0;0", a);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].Color1, 0xFFFFFF);
  EXPECT_EQ(a[1].Color2, 0xFFFFFF);
  EXPECT_EQ(a[1].Percent, 50);
  // Values outside the range are pulled to its limit: -5 becomes 0 and 150 percent becomes 100.
  PrepareGradArray("-5;65280;150;1;0", a);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Color1, 0);
  EXPECT_EQ(a[0].Color2, 65280);
  EXPECT_EQ(a[0].Percent, 100);
  EXPECT_EQ(a[0].Mode, 1);
  // Hex may start with $, 0x or X, and a leading space or plus sign is accepted. The word junk
  // sits in the fifth field, which raises no error.
  PrepareGradArray(" $FF;0x10;X1f;+7;junk;1;2;3", a);  // last group too short
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Color1, 255);
  EXPECT_EQ(a[0].Color2, 16);
  EXPECT_EQ(a[0].Percent, 31);
  EXPECT_EQ(a[0].Mode, 7);
  PrepareGradArray("1;2;3;4", a);
  // Four fields make no group, and the piece left from the previous call must be gone.
  EXPECT_TRUE(a.empty());
}

TEST(GradientText, BadNumberRaisesWithEarlierPiecesKept) {
  TsGradArray a;
  // The first word of the second group fails in three ways: trailing letter, number too large for
  // 32 bits, sign without digits. The second piece already exists by then, with its fields at 0.
  for (const char* bad : {"1;2;3;0;0;2x;1;3;0;0", "1;2;3;0;0;99999999999;1;3;0;0", "1;2;3;0;0;-;1;3;0;0"}) {
    EXPECT_THROW(PrepareGradArray(bad, a), EConvertError) << bad;
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].Percent, 3);
    EXPECT_EQ(a[1].Color2, 0);
  }
  EXPECT_THROW(PrepareGradArray("1;2;3;0;0;5;2x;3;0;0", a), EConvertError);
  EXPECT_EQ(a[1].Color1, 5);  // fields before the bad word are kept
  TacRaster b = Filled(2, 2, 0);
  EXPECT_THROW(PaintGrad(b, Rect(0, 0, 2, 2), "1;x;3;0;0"), EConvertError);
}

TEST(GradientPaint, VerticalBandsShareBoundaryRow) {
  TacRaster b = Filled(3, 10, 0);
  // Ten rows make nine steps. Row 3 has gone 3/9 of the way: blue 255 * 3 / 9 = 85, and red is
  // down to 170.
  PaintGrad(b, Rect(0, 0, 3, 10), "255;16711680;100;0;0");
  EXPECT_EQ(b.Row32(0)[0], Pix(0x0000FF));
  EXPECT_EQ(b.Row32(9)[2], Pix(0xFF0000));
  EXPECT_EQ(b.Row32(3)[1], (TsColor{85, 0, 170, 255}));  // 3 of 9 steps

  TacRaster two = Filled(1, 10, 0);
  // The first band ends on row 5 and the second begins there, so the later one decides that row's
  // colour.
  PaintGrad(two, Rect(0, 0, 1, 10), "255;65280;50;0;0;16711680;0;50;0;0");
  EXPECT_EQ(two.Row32(0)[0], Pix(0x0000FF));
  EXPECT_EQ(two.Row32(4)[0].G, 204);          // first band: rows 0..5, 4 of 5 steps
  EXPECT_EQ(two.Row32(5)[0], Pix(0xFF0000));  // taken by the second band
  EXPECT_EQ(two.Row32(9)[0], Pix(0x000000));
}

TEST(GradientPaint, HorizontalBandsCopyTheFirstRow) {
  TacRaster b = Filled(11, 3, 0);
  // Eleven columns make ten steps, which puts column 5 exactly halfway.
  PaintGrad(b, Rect(0, 0, 11, 3), "0;16777215;100;1;0");
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(b.Row32(y)[0], Pix(0));
    EXPECT_EQ(b.Row32(y)[10], Pix(0xFFFFFF));
    EXPECT_EQ(b.Row32(y)[5].R, 128);  // 127.5 rounds to the even 128
  }
}

TEST(GradientPaint, NothingForEmptyOrUnknown) {
  // In turn: no complete group, an unknown mode, and mode 2, which leaves a raster untouched.
  for (const char* text : {"1;2;3;4", "255;255;100;7;0", "255;255;100;2;0"}) {
    TacRaster b = Filled(4, 4, 0x12345678);
    PaintGrad(b, Rect(0, 0, 4, 4), text);
    EXPECT_EQ(b.Row32(2)[2].C(), 0x12345678u) << text;
  }
  TacRaster b = Filled(4, 4, 0x12345678);
  PaintGrad(b, Rect(2, 2, 2, 4), "255;0;100;0;0");
  EXPECT_EQ(b.Row32(3)[2].C(), 0x12345678u);
}

TEST(GradientPaint, TextureRepeatsAndMixes) {
  TacRaster tex(16, 16, pf32bit);
  // Each texel stores its column in blue and its row in green, so a painted pixel tells where it
  // came from.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tex.Row32(y)[x] = TsColor{uint8_t(x), uint8_t(y), 0, 0};
  TsGradArray g;
  PrepareGradArray("0;0;100;0;0", g);
  TacRaster b = Filled(40, 40, 0);
  // The gradient is black, so only the texture adds colour. The last two arguments are its weight
  // and the alpha to store.
  PaintGradTxt(b, Rect(0, 0, 40, 40), g, tex, TRect{}, 255, 77);
  // Weight 255 gives (255 * t) shr 8; period 15: the last row and column unused.
  EXPECT_EQ(b.Row32(0)[16].B, (255 * 1) >> 8);
  EXPECT_EQ(b.Row32(0)[14].B, (255 * 14) >> 8);
  EXPECT_EQ(b.Row32(0)[15].B, b.Row32(0)[0].B);
  // Rows repeat every 15, and 31 = 2 * 15 + 1, so row 1 of the texture appears again.
  EXPECT_EQ(b.Row32(31)[3].G, b.Row32(1)[3].G);
  EXPECT_EQ(b.Row32(5)[5].A, 77);

  // Mode 1 computes one texture period and copies it down.
  PrepareGradArray("255;255;100;1;0", g);
  TacRaster h = Filled(10, 40, 0);
  // Weight 0 hides the texture and leaves the plain red gradient.
  PaintGradTxt(h, Rect(0, 0, 10, 40), g, tex, TRect{}, 0, 200);
  EXPECT_EQ(h.Row32(33)[2], (TsColor{0, 0, 255, 200}));
  EXPECT_EQ(h.Row32(39)[9], h.Row32(9)[9]);
}

TEST(GradientPaint, TextureOnePixelWideDoesNotDivideByZero) {
  TacRaster tex(1, 5, pf32bit);
  for (int y = 0; y < 5; ++y) tex.Row32(y)[0] = TsColor{uint8_t(10 * y), 0, 0, 0};
  TsGradArray g;
  PrepareGradArray("0;0;100;0;0", g);
  TacRaster b = Filled(6, 6, 0);
  // The period is one less than the size, which would be 0 for a width of 1 and must not be used
  // as a divisor.
  PaintGradTxt(b, Rect(0, 0, 6, 6), g, tex, TRect{}, 0, 255);
  EXPECT_EQ(b.Row32(5)[5], (TsColor{0, 0, 0, 255}));
  TacRaster one(1, 1, pf32bit);
  for (const char* text : {"0;0;100;0;0", "0;0;100;1;0"}) {
    PrepareGradArray(text, g);
    // A single texel makes both periods 0. Both modes just have to finish without an error; no
    // pixel is compared.
    PaintGradTxt(b, Rect(0, 0, 6, 6), g, one, TRect{}, 128, 255);
  }
}

}  // namespace sgradient_test
