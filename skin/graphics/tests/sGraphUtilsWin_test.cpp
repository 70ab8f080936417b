#include "skin/graphics/sGraphUtilsWin.h"

#include <gtest/gtest.h>

#include <memory>

#include "testing/skintest/WinBitmaps.h"

using skintest::At;
using skintest::Rgb;

namespace {
void BigFont(TBitmap* b) {
  b->Canvas()->Font()->SetName("Arial");
  b->Canvas()->Font()->SetHeight(-16);
  b->Canvas()->Font()->SetStyle(TFontStyles{fsBold});
}
}  // namespace

TEST(TextGlow, ColoursPixelsAroundTheTextAndKeepsTheMask) {
  auto t = skintest::Filled32(120, 60, 0x00FFFFFF);  // white, alpha 0
  BigFont(t.get());
  const TRect r(20, 20, 90, 40);
  TBitmap* mask = nullptr;
  Sgraphutils::acDrawGlowForText(t.get(), "Glow", r, DT_LEFT | DT_TOP | DT_SINGLELINE, 0, 3, 0x0000FF, mask);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->PixelFormat(), pf8bit);
  EXPECT_EQ(mask->Width(), 70 + 2 * 7);
  EXPECT_EQ(mask->Height(), 20 + 2 * 7);
  // Pulled toward red with alpha: some pixels in the band left of the text
  // and above it (outside the text's own rectangle), none far away.
  int around = 0;
  for (int y = 14; y < 20; ++y)
    for (int x = 14; x < 60; ++x) {
      const TsColor p = At(t.get(), x, y);
      if (p.A > 0) {
        ++around;
        EXPECT_EQ(p.R, 255);
        EXPECT_LT(p.G, 255);
        EXPECT_EQ(p.G, p.B);
      }
    }
  EXPECT_GT(around, 0);
  for (int x = 0; x < 120; ++x) EXPECT_EQ(At(t.get(), x, 2).C(), 0x00FFFFFFu) << x;
  for (int y = 0; y < 60; ++y) EXPECT_EQ(At(t.get(), 110, y).C(), 0x00FFFFFFu) << y;

  // A kept mask of the right size is reused as it is.
  TBitmap* const kept = mask;
  auto t2 = skintest::Filled32(120, 60, 0x00FFFFFF);
  Sgraphutils::acDrawGlowForText(t2.get(), "other text", r, DT_LEFT | DT_TOP | DT_SINGLELINE, 0, 3, 0x0000FF,
                                 mask);
  EXPECT_EQ(mask, kept);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(At(t2.get(), x, y), At(t.get(), x, y));
  delete mask;
}

TEST(TextGlow, GlowSizeBelowOneDrawsNothing) {
  auto t = skintest::Filled32(40, 30, 0x00FFFFFF);
  TBitmap* mask = nullptr;
  Sgraphutils::acDrawGlowForText(t.get(), "x", TRect(5, 5, 30, 20), DT_SINGLELINE, 0, 0, 0xFF, mask);
  EXPECT_EQ(mask, nullptr);
  EXPECT_EQ(At(t.get(), 10, 10).C(), 0x00FFFFFFu);
}

TEST(LayeredWindows, EntryPointsAreFoundAtStartUp) {
  EXPECT_TRUE(Sgraphutils::acLayered());
  EXPECT_NE(Sgraphutils::SetLayeredWindowAttributes, nullptr);
}

TEST(FontSmoothing, KeepsTheFontsDescription) {
  TFont f;
  f.SetName("Arial");
  f.SetHeight(-13);
  f.SetStyle(TFontStyles{fsItalic});
  Sgraphutils::SetFontSmoothing(&f);
  EXPECT_EQ(f.Name(), "Arial");
  EXPECT_EQ(f.Height(), -13);
  EXPECT_TRUE(f.Style().Contains(fsItalic));
}

// The class library's font keeps the whole description of an adopted
// handle, the quality included.
TEST(FontSmoothing, HandleIsAntiAliased) {
  TFont f;
  Sgraphutils::SetFontSmoothing(&f);
  LOGFONTA lf{};
  ASSERT_TRUE(GetObjectA(f.Handle(), sizeof lf, &lf));
  EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
}

TEST(FadeRect, TransparencyZeroFillsAndHundredCopies) {
  auto src = skintest::Filled32(10, 10, 0x00102030);
  auto dst = skintest::Filled32(20, 20, 0);
  Sgraphutils::FadeRect(src->Canvas(), TRect(0, 0, 5, 5), dst->Canvas()->Handle(), TPoint{2, 3}, 0, 0x0000FF,
                        2, ssRectangle);
  EXPECT_EQ(Rgb(dst.get(), 2, 3), 0xFF0000u);
  EXPECT_EQ(Rgb(dst.get(), 6, 7), 0xFF0000u);
  EXPECT_EQ(Rgb(dst.get(), 7, 7), 0u);
  Sgraphutils::FadeRect(src->Canvas(), TRect(0, 0, 5, 5), dst->Canvas()->Handle(), TPoint{10, 10}, 100,
                        0x0000FF, 2, ssRectangle);
  EXPECT_EQ(Rgb(dst.get(), 10, 10), 0x102030u);
  EXPECT_EQ(Rgb(dst.get(), 14, 14), 0x102030u);
  EXPECT_EQ(Rgb(dst.get(), 15, 15), 0u);
}

TEST(FadeRect, MiddleShowsTheSourceByTransparencyAndEdgesMore) {
  auto src = skintest::Filled32(40, 40, 0x00FFFFFF);
  auto dst = skintest::Filled32(40, 40, 0);
  // t = 50 * 255 div 100 = 127: the middle is mix(white, black, 127).
  Sgraphutils::FadeRect(src->Canvas(), TRect(0, 0, 40, 40), dst->Canvas()->Handle(), TPoint{0, 0}, 50,
                        0x000000, 4, ssRectangle, 0);
  const uint32_t mid = (255u * 127) >> 8;
  EXPECT_EQ(Rgb(dst.get(), 20, 20), mid * 0x010101u);
  // The outer ring shows more of the source than the middle.
  EXPECT_GT(At(dst.get(), 20, 0).R, At(dst.get(), 20, 20).R);
}

TEST(FadeBmp, WithoutBlurMixesEveryPixelByTheTransparency) {
  auto b = skintest::Filled32(12, 8, 0x00FFFFFF);
  // t = 40 * 255 div 100 = 102; colour black (read as a TColor).
  Sgraphutils::FadeBmp(b.get(), TRect(2, 1, 10, 7), 40, TsColor::FromC(0), 0, 0);
  const uint32_t v = (255u * 102) >> 8;
  for (int y = 1; y < 7; ++y)
    for (int x = 2; x < 10; ++x) ASSERT_EQ(Rgb(b.get(), x, y), v * 0x010101u) << x << "," << y;
  EXPECT_EQ(Rgb(b.get(), 1, 1), 0xFFFFFFu);
  EXPECT_EQ(Rgb(b.get(), 10, 6), 0xFFFFFFu);
}

TEST(TextGlow, SideBitsAddCopiesOnePixelOff) {
  auto plain = skintest::Filled32(80, 40, 0x00FFFFFF);
  auto sided = skintest::Filled32(80, 40, 0x00FFFFFF);
  BigFont(plain.get());
  BigFont(sided.get());
  TBitmap *m1 = nullptr, *m2 = nullptr;
  const TRect r(10, 10, 60, 30);
  Sgraphutils::acDrawGlowForText(plain.get(), "I", r, DT_LEFT | DT_TOP | DT_SINGLELINE, 0, 1, 0, m1);
  Sgraphutils::acDrawGlowForText(sided.get(), "I", r, DT_LEFT | DT_TOP | DT_SINGLELINE, 1 | 4, 1, 0, m2);
  // The widened stroke glows over more pixels, and more strongly.
  long sum1 = 0, sum2 = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      sum1 += At(plain.get(), x, y).A;
      sum2 += At(sided.get(), x, y).A;
    }
  EXPECT_GT(sum2, sum1);
  delete m1;
  delete m2;
}

TEST(FadeRect, EllipseLeavesTheCornersInTheFullColour) {
  auto src = skintest::Filled32(30, 30, 0x00FFFFFF);
  auto dst = skintest::Filled32(30, 30, 0x00808080);
  Sgraphutils::FadeRect(src->Canvas(), TRect(0, 0, 30, 30), dst->Canvas()->Handle(), TPoint{0, 0}, 50,
                        0x0000FF, 0, ssEllipse);
  EXPECT_EQ(Rgb(dst.get(), 0, 0), 0xFF0000u);  // red: the mask's corner was never painted
  const uint32_t mid = (255u * 127) >> 8;      // mix(white, red, 127) per channel
  EXPECT_EQ(Rgb(dst.get(), 15, 15), 0xFF0000u | mid << 8 | mid);
}

// The focus frame on a canvas: the same pixels as the portable raster form
// (both colours, the skipped third, the pixel left of and above R).
TEST(FocusFrameWin, CanvasGetsTheDottedFrame) {
  auto bmp = skintest::Filled32(10, 10, 0xFFFFFF);
  Sgraphutils::FocusRect(bmp->Canvas(), TRect(2, 2, 8, 8), TColor(0x0000FF), TColor(0x00FF00));
  GdiFlush();
  EXPECT_EQ(skintest::Rgb(bmp.get(), 1, 2), 0xFF0000u);  // first colour left of R
  EXPECT_EQ(skintest::Rgb(bmp.get(), 2, 2), 0x00FF00u);
  EXPECT_EQ(skintest::Rgb(bmp.get(), 3, 2), 0xFFFFFFu);  // every third stays
  EXPECT_EQ(skintest::Rgb(bmp.get(), 2, 1), 0xFF0000u);  // and above R
  EXPECT_EQ(skintest::Rgb(bmp.get(), 2, 7), 0xFF0000u);  // the side run's last write
  EXPECT_EQ(skintest::Rgb(bmp.get(), 8, 7), 0x00FF00u);
  EXPECT_EQ(skintest::Rgb(bmp.get(), 5, 5), 0xFFFFFFu);
}
