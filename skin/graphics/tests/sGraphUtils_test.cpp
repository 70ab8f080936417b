#include "skin/graphics/sGraphUtils.h"

#include <gtest/gtest.h>

#include "testing/skintest/RasterFill.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "skin/graphics/sAlphaGraph.h"

namespace sgraphutils_test {

using namespace Acraster;

using namespace Sgraphutils;

namespace {

using skintest::Filled;
}  // namespace

TEST(ColourMath, BrightnessSaturationAndSwap) {
  EXPECT_EQ(ChangeBrightness(0x00808080, 50), 0x00C0C0C0);  // 191.5 -> 192
  EXPECT_EQ(ChangeBrightness(0x12345678, -100), 0x12000000);
  EXPECT_EQ(ChangeBrightness(0x00345678, 100), 0x00FFFFFF);
  EXPECT_EQ(ChangeBrightness(0x00345678, 0), 0x00345678);
  // avg 100: 50 -> 50 - 50 * 0.5 = 25, 150 -> 175, 100 stays.
  EXPECT_EQ(ChangeSaturation(TColor(0x00966432), 50), 0x00AF6419);
  EXPECT_EQ(ChangeSaturation(50, TsColor::FromC(0x00966432)).C(), 0x00AF6419u);
  EXPECT_EQ(SwapInteger(0x00112233), 0x00332211u);
  EXPECT_EQ(SwapInteger(0x01112233), 0x00332211u + 0x0100u);  // the top byte lands in the middle
}

TEST(ColourMath, HueTurnsAndHsvConversions) {
  EXPECT_EQ(ChangeHue(120, TColor(0x0000FF)), 0x00FF00);
  EXPECT_EQ(ChangeHue(-120, TColor(0x0000FF)), 0xFF0000);
  EXPECT_EQ(ChangeHue(120, TsColor{0, 0, 255, 9}), (TsColor{0, 255, 0, 9}));
  EXPECT_EQ(ChangeHue(77, TColor(0x404040)), 0x404040);
  EXPECT_EQ(Hsv2Rgb(0, 0, 0.5), 0x00808080);
  EXPECT_EQ(Hsv2Rgb(360, 1, 1), 0x0000FF);
  EXPECT_EQ(Hsv2Rgb(240, 1, 1), 0xFF0000);
  const THsvRec grey = Rgb2Hsv(TsColor{50, 50, 50, 0});
  EXPECT_EQ(grey.h, 0);
  EXPECT_EQ(grey.s, 0);
  const THsvRec blue = Rgb2Hsv(TsColor{255, 0, 0, 0});
  EXPECT_EQ(blue.h, 240);
  EXPECT_DOUBLE_EQ(blue.v, 1.0);
}

TEST(ColourMath, HsvToRgbSetsGreysAndRoundTrips) {
  double r = -1, g = -1, b = -1;
  HSVtoRGB(123, 0, 0.7, r, g, b);  // a grey with a defined hue
  EXPECT_EQ(r, 0.7);
  EXPECT_EQ(g, 0.7);
  EXPECT_EQ(b, 0.7);
  HSVtoRGB(NAN, 0.5, 0.3, r, g, b);
  EXPECT_EQ(r, 0.3);
  double h = -1, s, v;
  RGBToHSV(40, 40, 40, h, s, v);
  EXPECT_EQ(h, -1);  // untouched for a grey
  EXPECT_EQ(s, 0);
  for (double hue : {0.0, 59.0, 150.0, 200.0, 299.0, 359.0}) {
    HSVtoRGB(hue, 0.6, 200, r, g, b);
    RGBToHSV(r, g, b, h, s, v);
    EXPECT_NEAR(h, hue, 1e-9);
    EXPECT_NEAR(s, 0.6, 1e-12);
    EXPECT_NEAR(v, 200, 1e-12);
  }
}

// The first choice that reads (3:1) on the ground, values that are no
// colour passed over, else black or white, whichever reads better.
TEST(ColourMath, ReadableOnTakesTheFirstChoiceThatReads) {
  constexpr TColor dark = 0x281C18, light = 0xF4F4F4, mid = 0x808080;
  const struct {
    std::initializer_list<TColor> choices;
    TColor back, want;
  } cases[] = {
      {{0x000000, 0xFAF0E6}, dark, 0xFAF0E6},  // black does not read on dark: the light text
      {{0xFAF0E6, 0x000000}, dark, 0xFAF0E6},  // the first that reads, not the best
      {{0xFFFFFF, 0x100000}, light, 0x100000},
      {{0x1FFFFFFF, -1}, dark, 0xFFFFFF},  // clNone and -1 are no colour: white on dark
      {{}, light, 0x000000},
      {{0x909090}, mid, 0x000000},  // grey on grey: black reads better than white
  };
  for (const auto& c : cases) EXPECT_EQ(ReadableOn(c.choices, c.back), c.want) << std::hex << c.back;
}

TEST(Mixing, ColourFunctions) {
  EXPECT_EQ(MixColors(0x000000FF, 0x00FF0000, 0.5), 0x00800080);
  EXPECT_EQ(MixColors(0x7F0000FF, 0x00FF0000, 1.0), 0x7F0000FF);
  EXPECT_EQ(ChangeColor(0x000000FF, 0x00FF0000, 0.25), 0x004000BF);  // 191.25, 63.75
  EXPECT_EQ(AverageColor(TsColor::FromC(0), TsColor::FromC(0x00FFFFFF)).C(), 0x00808080u);
  EXPECT_EQ(AverageColor(TColor(0x00FFFFFF), TColor(0)), 0x007E7E7E);  // 255 * 127 shr 8
}

TEST(Mixing, BlendTransRectangleClipsAndSkipsKey) {
  TacRaster src = Filled(20, 20, 0x00102030);
  src.Row32(1)[1] = TsColor::FromC(0x00FF00FF);
  TacRaster t = Filled(20, 20, 0x11000000);
  BlendTransRectangle(t, 0, 0, src, Rect(0, 0, 10, 10), 0.0, 0x00FF00FF);
  int copied = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) copied += t.Row32(y)[x].C() == 0x11102030u;
  EXPECT_EQ(copied, 11 * 11 - 1);
  EXPECT_EQ(t.Row32(1)[1].C(), 0x11000000u);

  TacRaster s2(5, 1, pf32bit);
  for (int x = 0; x < 5; ++x) s2.Row32(0)[x] = TsColor{uint8_t(x + 1), 0, 0, 0};
  TacRaster t2 = Filled(5, 1, 0);
  BlendTransRectangle(t2, -3, 0, s2, Rect(0, 0, 4, 0), 0.0, clNone);
  EXPECT_EQ(t2.Row32(0)[0].B, 4);
  EXPECT_EQ(t2.Row32(0)[1].B, 5);
  EXPECT_EQ(t2.Row32(0)[2].B, 0);
  // Weight 0.5 between 101 and 0 gives 50.5, rounded to the even 50.
  TacRaster s3 = Filled(2, 2, 0x00000065);
  TacRaster t3 = Filled(2, 2, 0);
  BlendTransRectangle(t3, 0, 0, s3, Rect(0, 0, 0, 0), 0.5, clNone);
  EXPECT_EQ(t3.Row32(0)[0].B, 50);
}

TEST(Mixing, IntegerBlendsTruncate) {
  TacRaster a = Filled(2, 2, 0x00C8C8C8), b = Filled(2, 2, 0x00646464);
  SumBitmaps(a, b, 128);  // (100 * 128 + 100 * 256) shr 8 = 150
  EXPECT_EQ(a.Row32(1)[1].C(), 0x00969696u);
  TacRaster c = Filled(2, 2, 0x00C8C8C8);
  SumBitmaps(c, b, 255);  // (255 * 200 + 100) shr 8 = 199
  EXPECT_EQ(c.Row32(0)[0].R, 199);
  TacRaster other = Filled(3, 2, 0);
  SumBitmaps(c, other, 0);
  EXPECT_EQ(c.Row32(0)[0].R, 199);

  TacRaster o = Filled(2, 2, 0xAB000000);
  SumBitmapsByMask(o, Filled(2, 2, 0x00102030), Filled(2, 2, 0x00FFFFFF), nullptr, 256);
  EXPECT_EQ(o.Row32(0)[0].C(), 0xAB102030u);
  TacRaster mask = Filled(2, 2, 0x0000FF00);
  SumBitmapsByMask(o, Filled(2, 2, 0x00102030), Filled(2, 2, 0x00FFFFFF), &mask, 0);
  EXPECT_EQ(o.Row32(0)[0].C(), 0xABFF20FFu);  // green: (255 * 0x20 + 255) shr 8

  TacRaster bmp = Filled(1, 1, 0x00808080);
  BlendBmpByMask(bmp, Filled(1, 1, 0), TsColor::FromC(0x000000FF));  // TColor red
  EXPECT_EQ(bmp.Row32(0)[0].C(), 0x00FF0000u);

  TacRaster k = Filled(2, 1, 0x00FF00FF);
  k.Row32(0)[1] = TsColor::FromC(0xFFFF00FF);
  BlendTransBitmap(k, 0.0, TsColor::FromC(0x00000000));
  EXPECT_EQ(k.Row32(0)[0].C(), 0x00FF00FFu);
  EXPECT_EQ(k.Row32(0)[1].C(), 0xFF000000u);
}

TEST(Mixing, SumBmpRectLeavesLastColumnAtTargetEdge) {
  TacRaster t = Filled(4, 4, 0), s = Filled(4, 4, 0x00FFFFFF);
  SumBmpRect(t, s, 0, Rect(0, 0, 2, 2), TPoint{2, 0});
  EXPECT_EQ(t.Row32(0)[2].C(), 0x00FFFFFFu);
  EXPECT_EQ(t.Row32(0)[3].C(), 0u);
  EXPECT_EQ(t.Row32(1)[2].C(), 0x00FFFFFFu);
  TacRaster t2 = Filled(4, 4, 0);
  SumBmpRect(t2, s, 0, Rect(0, 0, 2, 2), TPoint{-1, 0});
  EXPECT_EQ(t2.Row32(0)[0].C(), 0x00FFFFFFu);
  EXPECT_EQ(t2.Row32(0)[1].C(), 0u);
}

TEST(Mixing, MaskedSums) {
  TacRaster a = Filled(2, 1, 0x00000000), b = Filled(2, 1, 0x80FFFFFF), m = Filled(2, 1, 0);
  m.Row32(0)[1] = TsColor::FromC(0x00FFFFFF);
  SumByMaskWith32(a, b, m, Rect(0, 0, 2, 1));
  EXPECT_EQ(a.Row32(0)[0].R, (0xFF * 0x80) >> 8);  // mix(B, A, alpha of B)
  EXPECT_EQ(a.Row32(0)[1].R, 0);                   // mask 255 holds back
  TacRaster a2 = Filled(2, 1, 0x00000000);
  SumByMask(a2, b, Filled(2, 1, 0x00FF0000), Rect(0, 0, 2, 1));
  EXPECT_EQ(a2.Row32(0)[0].C(), 0x0000FFFFu);  // red mask 255 keeps A, the others take B
  TacRaster narrow = Filled(1, 1, 0);
  SumByMask(narrow, b, m, Rect(0, 0, 2, 1));
  EXPECT_EQ(narrow.Row32(0)[0].C(), 0u);
}

TEST(Blur, KernelIsCutNormalisedAndSymmetric) {
  const TKernel k1 = MakeGaussianKernel(1), k30 = MakeGaussianKernel(30);
  EXPECT_LT(k1.Size, 10);
  EXPECT_GT(k30.Size, k1.Size);
  EXPECT_LE(k30.Size, 100);
  EXPECT_GE(MakeGaussianKernel(0.01).Size, 1);
  const TKernel none = MakeGaussianKernel(0);  // no division by a zero radius
  EXPECT_EQ(none.Size, 1);
  EXPECT_EQ(none.At(0), 1.0f);
  EXPECT_EQ(none.At(1), 0.0f);
  double sum = 0;
  for (int j = -k30.Size; j <= k30.Size; ++j) {
    sum += k30.At(j);
    EXPECT_FLOAT_EQ(k30.At(j), k30.At(-j));
  }
  EXPECT_NEAR(sum, 1.0, 1e-5);
}

TEST(Blur, BlurKeepsFlatImagesAndSpreadsSymmetrically) {
  // A flat image stays flat up to the edges (ends repeat the end byte); the
  // single-precision weights may sum a hair below 1, which truncation shows.
  TacRaster flat(21, 21, pf8bit);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) flat.ScanLine(y)[x] = 255;
  Blur8(flat, 1.5);
  const uint8_t level = flat.ScanLine(0)[0];
  EXPECT_GE(level, 253);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(flat.ScanLine(y)[x], level);

  TacRaster dot(21, 21, pf8bit);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) dot.ScanLine(y)[x] = 255;
  dot.ScanLine(10)[10] = 0;
  Blur8(dot, 1.5);
  EXPECT_LT(dot.ScanLine(10)[10], 255);
  EXPECT_EQ(dot.ScanLine(10)[9], dot.ScanLine(10)[11]);
  EXPECT_EQ(dot.ScanLine(9)[10], dot.ScanLine(11)[10]);
  EXPECT_EQ(dot.ScanLine(9)[10], dot.ScanLine(10)[9]);
  EXPECT_EQ(dot.ScanLine(0)[0], level);  // far from the dot: as if flat
  long darkness = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) darkness += level - dot.ScanLine(y)[x];
  // The dot's energy is spread, not lost; truncation adds less than one
  // level per pass to each pixel the kernel reaches.
  const int span = 2 * MakeGaussianKernel(1.5).Size + 1;
  EXPECT_GE(darkness, 255);
  EXPECT_LE(darkness, 255 + 2 * span * span);

  TacRaster other = Filled(3, 3, 0x00FFFFFF);
  Blur8(other, 2);  // not 8-bit: untouched
  EXPECT_EQ(other.Row32(1)[1].C(), 0x00FFFFFFu);
}

TEST(Blur, GlowMaskPullsTowardColourAndRaisesAlpha) {
  TacRaster target = Filled(4, 4, 0x00808080);
  TacRaster mask(11, 11, pf8bit);  // glow size 1: m = 5
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) mask.ScanLine(y)[x] = 255;
  mask.ScanLine(6)[6] = 0;    // target (1 + 6 - 5) = 2
  mask.ScanLine(6)[7] = 128;  // target column 3
  mask.ScanLine(0)[0] = 0;    // falls outside the target
  ApplyGlowMask(target, mask, Rect(0, 0, 2, 2), 1, 0x0000FF);
  EXPECT_EQ(target.Row32(2)[2].C(), 0xFFFF0000u);
  const TsColor p = target.Row32(2)[3];
  EXPECT_EQ(p.R, 255 + (0x80 - 255) * 128 / 255);
  EXPECT_EQ(p.G, (0x80 * 128) / 255);
  EXPECT_EQ(p.A, 255 * 127 / 255);
  EXPECT_EQ(target.Row32(0)[0].C(), 0x00808080u);
}

TEST(Stretch, CopyBoxDoublingAndErrors) {
  TacRaster s(2, 2, pf32bit);
  s.Row32(0)[0] = TsColor{1, 2, 3, 4};
  s.Row32(0)[1] = TsColor{5, 6, 7, 8};
  s.Row32(1)[0] = TsColor{9, 10, 11, 12};
  s.Row32(1)[1] = TsColor{13, 14, 15, 16};
  TacRaster t;
  Stretch(s, t, 2, 2, ftBox);
  EXPECT_EQ(t.Row32(1)[1], s.Row32(1)[1]);
  Stretch(s, t, 4, 4, ftBox);
  ASSERT_EQ(t.PixelFormat(), pf32bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(t.Row32(y)[x], s.Row32(y / 2)[x / 2]) << x << "," << y;

  TacRaster thin(1, 10, pf32bit);
  try {
    Stretch(thin, t, 4, 4, ftBox);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Source bitmap is too small");
  }
  Stretch(thin, t, 4, 0, ftBox);  // new height 0: nothing, no error
}

TEST(Stretch, TriangleTruncatesAndFormatsFollowSource) {
  TacRaster s(4, 2, pf24bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) s.ScanLine(y)[3 * x + c] = (x % 2) ? 255 : 0;
  TacRaster t;
  Stretch(s, t, 2, 2, ftTriangle);
  ASSERT_EQ(t.PixelFormat(), pf24bit);
  EXPECT_EQ(t.ScanLine(0)[0], 127);  // 255 * 32768 shr 16, never rounded up

  TacRaster idx(2, 2, pf8bit);
  idx.Palette() = {{10, 20, 30, 0}};
  Stretch(idx, t, 3, 3, ftMitchell);
  EXPECT_EQ(idx.PixelFormat(), pf24bit);  // the source itself is converted
  EXPECT_EQ(t.PixelFormat(), pf24bit);

  // Constant images stay constant through the filters that sum to one.
  for (TFilterType f : {ftBox, ftTriangle, ftHermite, ftBell, ftSpline, ftMitchell}) {
    TacRaster c = Filled(5, 5, 0x00404040);
    Stretch(c, t, 9, 8, f);  // enlarging: the weights sum to 65536
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 9; ++x) EXPECT_NEAR(t.Row32(y)[x].R, 0x40, 1) << int(f);
  }
  // Overshoot of a sharp edge is clamped to 0..255.
  TacRaster edge = Filled(4, 4, 0);
  for (int y = 0; y < 4; ++y) edge.Row32(y)[2] = edge.Row32(y)[3] = TsColor::FromC(0xFFFFFFFF);
  for (TFilterType f : {ftLanczos3, ftMitchell}) {
    Stretch(edge, t, 13, 4, f);
    for (int x = 0; x < 4; ++x) EXPECT_LE(t.Row32(1)[x].R, 5) << x;
    for (int x = 9; x < 13; ++x) EXPECT_GE(t.Row32(1)[x].R, 200) << x;  // no wrap-around
  }
}

// The focus frame of (2, 2, 8, 8) drawn by hand: '1' first colour, '2'
// second, '.' untouched. The last write of a pixel wins (the side runs
// come after the top and bottom runs), and the runs reach one pixel past
// the left and top edges and past the right edge.
TEST(FocusFrame, DottedPixelsInTwoColours) {
  const char* want[10] = {
      "..........",  //
      "..1....1..",  //
      ".12.12.22.",  //
      "..........",  //
      "..1....1..",  //
      "..2....2..",  //
      "..........",  //
      ".11.12.12.",  //
      "..2....2..",  //
      "..........",  //
  };
  TacRaster r = skintest::Filled(10, 10, 0x00FFFFFF);
  FocusRect(r, TRect(2, 2, 8, 8), TColor(0x0000FF), TColor(0x00FF00));
  for (int y = 0; y < 10; ++y) {
    std::string row;
    for (int x = 0; x < 10; ++x) {
      const uint32_t c = r.Row32(y)[x].C() & 0xFFFFFF;
      row += c == 0xFF0000 ? '1' : c == 0x00FF00 ? '2' : c == 0xFFFFFF ? '.' : '?';
    }
    EXPECT_EQ(row, want[y]) << "row " << y;
  }
}

TEST(FocusFrame, EdgesAndEmptyRectangles) {
  // Pixels off the raster are skipped, not written past its rows.
  TacRaster r = skintest::Filled(4, 4, 0x00FFFFFF);
  FocusRect(r, TRect(0, 0, 40, 40), clBlack, clBlack);
  EXPECT_EQ(r.Row32(0)[0].C() & 0xFFFFFF, 0u);
  EXPECT_EQ(r.Row32(3)[3].C() & 0xFFFFFF, 0xFFFFFFu);
  // A negative size counts as none: one pair at each corner of R only.
  const std::vector<TacFocusPixel> px = FocusRectPixels(TRect(5, 5, 2, 2));
  EXPECT_EQ(px.size(), 8u);
  for (const TacFocusPixel& p : px) {
    EXPECT_GE(p.X, 0) << p.X;
    EXPECT_LE(p.X, 5);
  }
}

}  // namespace sgraphutils_test
