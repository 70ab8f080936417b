#include "skin/controls/sLabel.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace slabel_test {

namespace {

TEST(StickyLabel, PositionOnEachSideOfItsAnchor) {
  const TRect control = Rect(100, 50, 100 + 80, 50 + 21);
  struct {
    TAlignTo side;
    Integer w, h, gap;
    TPoint at;
  } cases[] = {
      {altLeft, 40, 13, 2, {58, 54}},     // 100 - 40 - 2; 50 + (21 - 13) / 2
      {altRight, 40, 13, 2, {182, 54}},   // 100 + 80 + 2
      {altTop, 40, 13, 2, {100, 35}},     // 50 - 13 - 2
      {altBottom, 40, 13, 2, {100, 73}},  // 50 + 21 + 2
      {altLeft, 40, 24, 0, {60, 49}},     // (21 - 24) / 2 rounds toward zero: -1
      {altRight, 40, 14, 5, {185, 53}},   // (21 - 14) / 2 = 3
  };
  for (const auto& c : cases) {
    const TPoint p = Slabel::StickyPosition(c.side, control, c.w, c.h, c.gap);
    EXPECT_EQ(p.X, c.at.X) << int(c.side);
    EXPECT_EQ(p.Y, c.at.Y) << int(c.side);
  }
}

TEST(StickyLabel, TheControlMovesToTheOppositeSideOfTheLabel) {
  EXPECT_EQ(Slabel::OppositeSide(altLeft), altRight);
  EXPECT_EQ(Slabel::OppositeSide(altRight), altLeft);
  EXPECT_EQ(Slabel::OppositeSide(altTop), altBottom);
  EXPECT_EQ(Slabel::OppositeSide(altBottom), altTop);
  // A label left of the control, the control resized: the control goes
  // right of the label, so the label keeps its place.
  const TRect label = Rect(58, 54, 98, 67);
  const TPoint p = Slabel::StickyPosition(Slabel::OppositeSide(altLeft), label, 80, 21, 2);
  EXPECT_EQ(p.X, 100);
  EXPECT_EQ(p.Y, 50);
}

}  // namespace

// The shadow label ------------------------------------------------------------

using namespace Slabel;

namespace {

// A mask of w x h with the given pixels lit (blue 255).
TRaster Mask(int w, int h, std::initializer_list<std::pair<int, int>> lit) {
  TRaster m(w, h, pf32bit);
  for (auto [x, y] : lit) m.Row32(y)[x] = TRasterPixel{255, 255, 255, 0};
  return m;
}

// The blur written the plain way: a second buffer row by row, each cell
// from this pass's cells above and left and the last pass's below and
// right, the mask stamped into the old cells before each pass.
std::vector<int> ReferenceBlur(const TRaster& mask, int passes) {
  const int s = mask.Width() + 2, n = mask.Height() + 2;
  std::vector<int> cur(size_t(s * n), 0);
  for (int p = 0; p < passes; ++p) {
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x)
        if (mask.Row32(y)[x].B) cur[size_t((y + 1) * s + x + 1)] = 255;
    std::vector<int> next = cur;
    for (int y = 1; y < n - 1; ++y)
      for (int x = 1; x < s - 1; ++x)
        next[size_t(y * s + x)] = (next[size_t((y - 1) * s + x)] + cur[size_t((y + 1) * s + x)] +
                                   next[size_t(y * s + x - 1)] + cur[size_t(y * s + x + 1)]) >>
                                  2;
    cur = next;
  }
  return cur;
}

}  // namespace

TEST(ShadowLabel, MarginsAndAutoSize) {
  struct Case {
    Integer distance, blur, leftTop, rightBottom, growth;
  };
  const Case cases[] = {
      {1, 4, -3, 5, 8},  // the defaults: auto size grows by 8
      {1, 0, 0, 1, 1},  {0, 0, 0, 0, 0}, {5, 2, 0, 7, 7}, {-3, 1, -4, 0, 4},
  };
  for (const Case& c : cases) {
    const TacShadowMargins m = ShadowMargins(c.distance, c.blur);
    EXPECT_EQ(m.LeftTop, c.leftTop) << c.distance << "," << c.blur;
    EXPECT_EQ(m.RightBottom, c.rightBottom) << c.distance << "," << c.blur;
    EXPECT_EQ(m.Growth(), c.growth) << c.distance << "," << c.blur;
  }
}

TEST(ShadowLabel, BlurOfADotAgainstTheReference) {
  // A 5 x 5 dot (and a single pixel) in a 9 x 9 mask, 1 to 4 passes.
  std::vector<std::pair<int, int>> cells;
  for (int y = 2; y < 7; ++y)
    for (int x = 2; x < 7; ++x) cells.push_back({x, y});
  TRaster big(9, 9, pf32bit);
  for (auto [x, y] : cells) big.Row32(y)[x] = TRasterPixel{255, 0, 0, 0};
  const TRaster single = Mask(9, 9, {{4, 4}});
  const TRaster* masks[] = {&big, &single};
  for (const TRaster* m : masks)
    for (int passes = 1; passes <= 4; ++passes) {
      TacShadowBuffer buf;
      buf.Prepare(9, 9);
      ShadowBlur(buf, *m, passes);
      const std::vector<int> want = ReferenceBlur(*m, passes);
      for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
          EXPECT_EQ(buf.At(x, y), want[size_t(y * 11 + x)]) << passes << " passes at " << x << "," << y;
    }
  // One pass on the single pixel by hand (stamped cell (5, 5)): above it
  // 255 shr 2 = 63, left of it the same; the cell itself takes this pass's
  // 63 + 63 from above and left: 31; right of it 15 (above) + 31: 11.
  TacShadowBuffer buf;
  buf.Prepare(9, 9);
  ShadowBlur(buf, single, 1);
  EXPECT_EQ(buf.At(5, 4), 63);
  EXPECT_EQ(buf.At(4, 5), 63);
  EXPECT_EQ(buf.At(5, 5), 31);
  EXPECT_EQ(buf.At(6, 4), 15);
  EXPECT_EQ(buf.At(6, 5), 11);
  // The border stays zero; no passes leave the buffer cleared.
  EXPECT_EQ(buf.At(0, 5), 0);
  TacShadowBuffer none;
  none.Prepare(9, 9);
  ShadowBlur(none, single, 0);
  EXPECT_EQ(none.At(5, 5), 0);
  ShadowBlur(none, single, -2);
  EXPECT_EQ(none.At(5, 5), 0);
}

TEST(ShadowLabel, BufferOnlyGrowsAndIsClearedEachTime) {
  TacShadowBuffer buf;
  buf.Prepare(10, 4);
  EXPECT_EQ(buf.Stride(), 12);
  EXPECT_EQ(buf.Rows(), 6);
  EXPECT_EQ(buf.Capacity(), 2u * 12 * 6);
  buf.At(3, 3) = 99;
  buf.Prepare(2, 2);
  EXPECT_EQ(buf.Capacity(), 2u * 12 * 6);
  EXPECT_EQ(buf.At(1, 1), 0);
  buf.Prepare(-5, -1);  // a negative size is 0
  EXPECT_EQ(buf.Stride(), 2);
  EXPECT_EQ(buf.Rows(), 2);
}

TEST(ShadowLabel, BlendInTheShadowColour) {
  TRaster bmp(3, 1, pf32bit);
  bmp.Row32(0)[0] = TRasterPixel{10, 20, 30, 77};
  bmp.Row32(0)[1] = TRasterPixel{10, 20, 30, 77};
  bmp.Row32(0)[2] = TRasterPixel{10, 20, 30, 77};
  const TRasterPixel shadow{200, 100, 50, 0};
  const TRasterPixel back{1, 2, 3, 0};
  for (bool own : {true, false}) {
    TRaster b = bmp;
    TacShadowBuffer buf;
    buf.Prepare(3, 1);
    buf.At(1, 1) = 255;  // fully stamped
    buf.At(2, 1) = 128;
    ShadowBlend(b, buf, 255, shadow, own, back);
    const TRasterPixel base = own ? TRasterPixel{10, 20, 30, 0} : back;
    // a = 255 x 255 shr 8 = 254, i = 1: (B + 254 s) shr 8.
    EXPECT_EQ(buf.At(1, 1), 254);
    EXPECT_EQ(b.Row32(0)[0].B, uint8_t((base.B + 254 * 200) >> 8));
    EXPECT_EQ(b.Row32(0)[0].G, uint8_t((base.G + 254 * 100) >> 8));
    EXPECT_EQ(b.Row32(0)[0].R, uint8_t((base.R + 254 * 50) >> 8));
    // a = 128 x 255 shr 8 = 127.
    EXPECT_EQ(buf.At(2, 1), 127);
    EXPECT_EQ(b.Row32(0)[1].B, uint8_t((128 * base.B + 127 * 200) >> 8));
    // Nothing stamped: the background (255 B shr 8).
    EXPECT_EQ(b.Row32(0)[2].R, uint8_t((255 * base.R) >> 8));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.Row32(0)[x].A, 77);
  }
  // Alpha 0: fully transparent, a = 0 everywhere.
  TRaster b = bmp;
  TacShadowBuffer buf;
  buf.Prepare(3, 1);
  buf.At(1, 1) = 255;
  ShadowBlend(b, buf, 0, shadow, true, back);
  EXPECT_EQ(buf.At(1, 1), 0);
  EXPECT_EQ(b.Row32(0)[0].G, uint8_t((255 * 20) >> 8));
}

TEST(ShadowLabel, MoveWhenTheOffsetChanges) {
  struct Case {
    TacLabelSide side;
    Integer remembered, now;
    TPoint want;
  };
  const Case cases[] = {
      // Blur 4 -> 6 at distance 1: -3 -> -5, two left and two up.
      {lsLeft, -3, -5, {-2, -2}}, {lsRight, -3, -5, {2, -2}}, {lsCentre, -3, -5, {0, 0}},
      {lsLeft, 0, 2, {2, 2}},     {lsLeft, 1, -3, {0, 0}},  // a positive offset never moves it
      {lsLeft, -3, -3, {0, 0}},
  };
  for (const Case& c : cases) {
    const TPoint p = ShadowMove(c.side, c.remembered, c.now);
    EXPECT_EQ(p.X, c.want.X) << c.remembered << "->" << c.now;
    EXPECT_EQ(p.Y, c.want.Y) << c.remembered << "->" << c.now;
  }
}

}  // namespace slabel_test
