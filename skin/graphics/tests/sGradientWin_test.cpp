#include "skin/graphics/sGradientWin.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/skintest/WinBitmaps.h"

namespace {

int MaxChannelDiff(TBitmap* a, TBitmap* b) {
  int d = 0;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x) {
      const TsColor p = skintest::At(a, x, y), q = skintest::At(b, x, y);
      d = std::max({d, std::abs(p.R - q.R), std::abs(p.G - q.G), std::abs(p.B - q.B)});
    }
  return d;
}

}  // namespace

// Four triangles whose corner colours lie on one linear ramp paint that ramp:
// the same picture as the band modes, up to the system's rounding.
TEST(GradientTriangles, MatchTheBandModesOnALinearRamp) {
  struct Case {
    const char* triangles;
    const char* bands;
  };
  // Points: top-left, centre, top-right, bottom-right, bottom-left.
  const Case cases[] = {
      // top 0x000000 to bottom 0xC8C8C8 (mode 0)
      {"0;0;0;2;0;6579300;0;0;2;0;0;0;0;2;0;13158600;0;0;2;0;13158600;0;0;2;0", "0;13158600;100;0;0"},
      // left 0x0000C8 (red) to right 0xC80000 (blue) (mode 1)
      {"200;0;0;2;0;6553700;0;0;2;0;13107200;0;0;2;0;13107200;0;0;2;0;200;0;0;2;0", "200;13107200;100;1;0"},
  };
  for (const Case& c : cases) {
    auto tri = skintest::Filled32(41, 41, 0);
    auto band = skintest::Filled32(41, 41, 0);
    Sgradient::PaintGrad(tri.get(), TRect(0, 0, 41, 41), c.triangles);
    Sgradient::PaintGrad(band.get(), TRect(0, 0, 41, 41), c.bands);
    EXPECT_LE(MaxChannelDiff(tri.get(), band.get()), 8) << c.bands;
    // And it is a ramp, not a flat fill.
    EXPECT_NE(skintest::Rgb(tri.get(), 0, 0), skintest::Rgb(tri.get(), 40, 40)) << c.bands;
  }
}

TEST(GradientTriangles, OnePieceFillsOneColourInsideTheRectangleOnly) {
  auto b = skintest::Filled32(20, 20, 0x00FFFFFF);
  Sgradient::PaintGrad(b.get(), TRect(4, 4, 12, 12), "255;0;100;2;0");
  EXPECT_EQ(skintest::Rgb(b.get(), 4, 4), 0xFF0000u);
  EXPECT_EQ(skintest::Rgb(b.get(), 8, 8), 0xFF0000u);
  EXPECT_EQ(skintest::Rgb(b.get(), 11, 11), 0xFF0000u);
  EXPECT_EQ(skintest::Rgb(b.get(), 3, 8), 0xFFFFFFu);
  EXPECT_EQ(skintest::Rgb(b.get(), 12, 8), 0xFFFFFFu);
  EXPECT_EQ(skintest::Rgb(b.get(), 8, 12), 0xFFFFFFu);
}

TEST(GradientTriangles, WithoutTheSystemFillNothingIsPainted) {
  ASSERT_NE(Sgradient::GradientFill, nullptr);
  const Sgradient::TGradientFill saved = Sgradient::GradientFill;
  Sgradient::GradientFill = nullptr;
  auto b = skintest::Filled32(8, 8, 0x00102030);
  Sgradient::PaintGrad(b.get(), TRect(0, 0, 8, 8), "255;0;100;2;0");
  Sgradient::GradientFill = saved;
  EXPECT_EQ(skintest::Rgb(b.get(), 3, 3), 0x102030u);
  // The band modes do not need it.
  Sgradient::GradientFill = nullptr;
  Sgradient::PaintGrad(b.get(), TRect(0, 0, 8, 8), "255;255;100;0;0");
  Sgradient::GradientFill = saved;
  EXPECT_EQ(skintest::Rgb(b.get(), 3, 3), 0xFF0000u);
}
