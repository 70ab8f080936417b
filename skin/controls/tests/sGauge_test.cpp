// The gauge's decisions worked out by hand: percent done over the whole
// integer range, bar lengths, the text, the range error's bytes, the
// light's step, its schedule and its place over the bar, and the classic
// bars.
#include "skin/controls/sGauge.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace sgauge_test {

using namespace Sgauge;

TEST(Gauge, PercentDoneInSixtyFourBits) {
  struct Case {
    int64_t value, total;
    Integer want;
  };
  const Case cases[] = {
      {47, 100, 47},
      {0, 0, 0},  // MinValue = MaxValue
      {1, 3, 33},
      {-1, 300, 0},  // toward zero
      {-2, 3, -66},
      // Progress - MinValue and MaxValue - MinValue over the whole range the
      // error text allows pass 32 bits.
      {int64_t(INT_MAX) - (-2147483647), int64_t(INT_MAX) - (-2147483647), 100},
      {int64_t(0) - (-2147483647), int64_t(INT_MAX) - (-2147483647), 50},
      {int64_t(-1) - (-2147483647), int64_t(INT_MAX) - (-2147483647), 49},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GaugePercentDone(c.value, c.total), c.want) << c.value << "/" << c.total;
}

TEST(Gauge, BarLengthsAndSaturatedSums) {
  EXPECT_EQ(GaugePercentOf(47, 119), 55);
  EXPECT_EQ(GaugePercentOf(50, 100), 50);
  EXPECT_EQ(GaugePercentOf(100, 28), 28);
  EXPECT_EQ(GaugePercentOf(0, 500), 0);
  EXPECT_EQ(BarLength(130, 100), 100);
  EXPECT_EQ(AddSaturated(5, -7), -2);
  EXPECT_EQ(AddSaturated(INT_MAX - 1, 10), INT_MAX);
  EXPECT_EQ(AddSaturated(INT_MIN + 1, -10), INT_MIN);
  // Held between the limits; limits the wrong way round hold the minimum,
  // so a held value holds again unchanged.
  EXPECT_EQ(HoldProgress(150, 0, 100), 100);
  EXPECT_EQ(HoldProgress(-5, 0, 100), 0);
  for (Integer v : {20, 50, 10, 99}) EXPECT_EQ(HoldProgress(v, 50, 10), 50) << v;
}

TEST(Gauge, TextAndRangeError) {
  EXPECT_EQ(GaugeText(47, "%"), "47%");    // the default suffix
  EXPECT_EQ(GaugeText(47, "%%"), "47%%");  // taken as it stands, not as a format
  EXPECT_EQ(GaugeText(0, " units"), "0 units");
  EXPECT_EQ(GaugeText(-3, ""), "-3");
  EXPECT_EQ(GaugeText(5, " % done"), "5 % done");
  const std::string want = "Wert mu\xDF zwischen -2147483647 und 99 liegen";
  EXPECT_EQ(RangeErrorText(-2147483647, 99), want);
  EXPECT_EQ(RangeErrorText(-2147483647, 99)[7], '\xDF');  // one byte, Windows-1252
}

TEST(Gauge, LightStep) {
  struct Case {
    Integer length, want;
  };
  // 2222 / 44 = 50.5 pixels of bar a step; at least 15.
  const Case cases[] = {{120, 15}, {757, 15}, {783, 16}, {1000, 20}, {0, 15}, {1515, 30}};
  for (const Case& c : cases) EXPECT_EQ(AnimStep(c.length), c.want) << c.length;
}

TEST(Gauge, LightSchedule) {
  TacLightSchedule s;
  const Integer length = 120, step = AnimStep(length);
  // The first tick starts a cycle at -300.
  ASSERT_TRUE(s.Due(length));
  EXPECT_EQ(s.Position, -300);
  EXPECT_EQ(s.Elapsed, 22);
  std::vector<Integer> painted = {s.Position};
  s.Advance(step);
  int ticks = 1, restAt = 0;
  while (ticks < 102) {
    ++ticks;
    if (s.Due(length)) {
      painted.push_back(s.Position);
      s.Advance(step);
    } else if (!restAt) {
      restAt = ticks;
    }
  }
  // -300, -285, ... up to the last place before the bar's end (105).
  ASSERT_EQ(painted.size(), 28u);
  for (size_t i = 0; i < painted.size(); ++i) EXPECT_EQ(painted[i], -300 + 15 * Integer(i));
  EXPECT_EQ(restAt, 29);
  EXPECT_EQ(s.Elapsed, 102 * 22);
  // 102 ticks make 2244 ms, past 2222: the next tick starts again.
  ASSERT_TRUE(s.Due(length));
  EXPECT_EQ(s.Position, -300);
  EXPECT_EQ(s.Elapsed, 22);
}

TEST(Gauge, LightOverTheBar) {
  struct Case {
    Integer p, barW, barH;
    TRect bar;
    Integer stripX;
  };
  const Case cases[] = {
      {-300, 100, 20, TRect{}, 300},
      {-285, 100, 20, Rect(0, 0, 15, 20), 285},
      {40, 100, 20, Rect(40, 0, 100, 20), 0},
      {0, 500, 10, Rect(0, 0, 300, 10), 0},
      {120, 100, 20, TRect{}, 0},
  };
  for (const Case& c : cases) {
    const TacLightPart l = LightPart(c.p, c.barW, c.barH);
    EXPECT_EQ(l.Bar, c.bar) << c.p;
    EXPECT_EQ(l.StripX, c.stripX) << c.p;
  }
  // A 20-row picture on a bar of 10 rows of a 12 high gauge starts at row 6;
  // on a gauge at least as high as the picture, at row 0.
  EXPECT_EQ(LightSourceTop(20, 10, 12), 0);  // 2 x 6 exceeds 10
  EXPECT_EQ(LightSourceTop(20, 14, 16), 4);
  EXPECT_EQ(LightSourceTop(20, 30, 30), 0);
  // A vertical bar 40 or 24 wide on a gauge lower than the picture: thicker
  // than the picture, so from its first row (not 9 or 1 rows above it).
  EXPECT_EQ(LightSourceTop(20, 40, 15), 0);
  EXPECT_EQ(LightSourceTop(20, 24, 15), 0);
}

// A first row above the picture reads from its first row.
TEST(Gauge, LightFromAboveThePictureStartsAtItsTop) {
  TRaster pic(4, 4, pf32bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pic.Row32(y)[x] = TRasterPixel{0, 0, 0, uint8_t(10 * y + x)};
  TRaster strip(4, 4, pf32bit);
  StretchLight(pic, -9, strip);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(strip.Row32(y)[0].A, 10 * y) << y;
}

TEST(Gauge, ClassicBars) {
  const TRect p = ClassicPaintRect(120, 30, true);
  EXPECT_EQ(p, Rect(1, 1, 119, 29));
  EXPECT_EQ(ClassicPaintRect(120, 30, false), Rect(0, 0, 120, 30));
  // W = 119: 55 filled.
  EXPECT_EQ(ClassicBarFill(p, false, 47), Rect(1, 1, 55, 29));
  EXPECT_EQ(ClassicBarFill(p, false, 0), TRect{});
  // Vertical: H = 29, 47 % = 13 rows from the bottom; all of it leaves one.
  EXPECT_EQ(ClassicBarFill(p, true, 47), Rect(1, 16, 119, 29));
  EXPECT_EQ(ClassicBarFill(p, true, 100), Rect(1, 1, 119, 29));
}

TEST(Gauge, LightStretchedOntoTheStrip) {
  // A 4 x 4 picture whose pixels name their place; strips of 8 x 2 from
  // row 2, and of 2 x 8 from row 0.
  TRaster pic(4, 4, pf32bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      pic.Row32(y)[x] = TRasterPixel{uint8_t(x), uint8_t(y), 7, uint8_t(10 * y + x)};
  TRaster strip(8, 2, pf32bit);
  StretchLight(pic, 2, strip);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) {
      const TRasterPixel want{uint8_t(x / 2), uint8_t(2 + y), 7, uint8_t(10 * (2 + y) + x / 2)};
      EXPECT_EQ(strip.Row32(y)[x], want) << x << "," << y;
    }
  TRaster tall(2, 8, pf32bit);
  StretchLight(pic, 0, tall);
  EXPECT_EQ(tall.Row32(7)[1].A, 10 * 3 + 2);
  EXPECT_EQ(tall.Row32(0)[0].A, 0);
}

}  // namespace sgauge_test
