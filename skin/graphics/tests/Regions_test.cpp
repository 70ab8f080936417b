// Run lists of window regions and the border painter of form images.
#include <gtest/gtest.h>

#include "testing/skintest/RasterFill.h"

#include "skin/graphics/Sborders.h"

namespace regions_test {

using namespace Sgraphutils;

namespace {

using skintest::Filled;
using skintest::KeyPx;

TEST(Regions, RunsOfKeyPixels) {
  TacRaster b = Filled(6, 3, 0xFF000000);
  for (int x = 0; x < 3; ++x) b.Row32(0)[x] = TsColor::FromC(KeyPx);  // 3 keys, then opaque
  b.Row32(1)[4] = b.Row32(1)[5] = TsColor::FromC(KeyPx);              // closed at the row's end
  b.Row32(2)[5] = TsColor::FromC(KeyPx);                              // the last column alone
  TAOR runs;
  AddRgnBmp(runs, b, TsColor::FromC(KeyPx));
  EXPECT_EQ(runs, (TAOR{Rect(0, 0, 3, 1), Rect(4, 1, 6, 2), Rect(5, 2, 6, 3)}));
  EXPECT_FALSE(PtInRunRegion(runs, 6, 3, 2, 0));
  EXPECT_TRUE(PtInRunRegion(runs, 6, 3, 3, 0));
}

// A form image of one state: 20 x 10 with borders 4, key pixels in the
// top-left and bottom-right corners.
TacSkinImage CornerImage(TacRaster& r, bool keys) {
  r = Filled(20, 10, 0xFF808080);
  if (keys) {
    r.Row32(0)[0] = r.Row32(0)[1] = r.Row32(1)[0] = TsColor::FromC(KeyPx);
    r.Row32(9)[19] = r.Row32(9)[18] = TsColor::FromC(KeyPx);
  }
  TacSkinImage i;
  i.Source = &r;
  i.SourceRect = Rect(0, 0, 20, 10);
  i.StateCount = 1;
  i.BorderLeft = i.BorderTop = i.BorderRight = i.BorderBottom = 4;
  i.Usable = true;
  return i;
}

TEST(Regions, CornerRunsPlacedForTheWindow) {
  TacRaster r;
  TacSkinImage i = CornerImage(r, true);
  TAOR top;
  AddRgn(top, 100, i, 0, false);
  EXPECT_EQ(top, (TAOR{Rect(0, 0, 2, 1), Rect(0, 1, 1, 2)}));
  TAOR bottom;
  AddRgn(bottom, 100, i, 46, true);
  EXPECT_EQ(bottom, (TAOR{Rect(98, 49, 100, 50)}));
  TacRaster plain;
  EXPECT_TRUE(RgnRunsForMask(CornerImage(plain, false), 100, 50).empty());
  // Mask kind -1 gives the image no height, so no corners: nothing is cut
  // (the bottom corners' offset would divide by kind + 1).
  i.MaskKind = -1;
  EXPECT_TRUE(RgnRunsForMask(i, 100, 50).empty());
  TAOR none;
  AddRgn(none, 100, i, 0, false);
  AddRgn(none, 100, i, 46, true);
  EXPECT_TRUE(none.empty());
}

TEST(Regions, CopyMaskStaysInsideTheBitmap) {
  TacRaster r;
  TacSkinImage i = CornerImage(r, false);
  TacRaster t = Filled(8, 8, 0x11111111);
  // Target columns 5..12 of an 8-wide bitmap, rows to 11 of 8.
  Sborders::CopyMask(5, 5, 12, 11, 0, 0, 7, 6, t, nullptr, i, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(t.Row32(y)[x].C() == 0x11111111u, !(x >= 5 && y >= 5)) << x << "," << y;
}

TEST(Regions, BorderPainterCornersMeetWithoutGapOrOverlap) {
  // 101 x 50 with borders 60: the left corner keeps 51 columns, the right 50;
  // each source column says where it came from.
  TacRaster img(130, 100, Acraster::pf32bit);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 130; ++x) img.Row32(y)[x] = TsColor{uint8_t(x), uint8_t(y), 0, 255};
  img.Row32(0)[0] = TsColor::FromC(KeyPx);
  TacSkinImage i;
  i.Source = &img;
  i.OwnBitmap = true;
  i.SourceRect = Rect(0, 0, 130, 100);
  i.StateCount = 1;
  i.BorderLeft = i.BorderRight = 60;
  i.BorderTop = i.BorderBottom = 30;
  i.Usable = true;
  TacRaster t = Filled(101, 50, 0x11111111);
  TAOR runs;
  Sborders::PaintRgnBorder(t, &runs, false, i, 0);
  for (int x = 0; x < 101; ++x) {
    const int want = x < 51 ? x : 130 - (101 - x);
    if (x == 0) continue;
    EXPECT_EQ(t.Row32(0)[x].B, want) << x;
    EXPECT_EQ(t.Row32(49)[x].B, want) << x;
  }
  EXPECT_EQ(runs, (TAOR{Rect(0, 0, 1, 1)}));
  EXPECT_EQ(t.Row32(0)[0].C(), 0x11111111u);  // the key pixel is cut, not painted
}

TEST(Regions, FastBorderClientWithoutImage) {
  const auto none = Sborders::BorderFastLayout(Rect(0, 0, 50, 20), 3, nullptr);
  EXPECT_EQ(none.Client, Rect(3, 3, 47, 17));
  EXPECT_TRUE(none.FillBand);
  TacSkinImage img;
  img.BorderLeft = img.BorderTop = img.BorderRight = img.BorderBottom = 2;
  const auto with = Sborders::BorderFastLayout(Rect(0, 0, 50, 20), 5, &img);
  EXPECT_EQ(with.Client, Rect(5, 5, 45, 15));
  EXPECT_EQ(with.Band[0], 3);
  EXPECT_EQ(Sborders::BorderFastLayout(Rect(0, 0, 50, 20), 0, &img).Client, Rect(2, 2, 48, 18));
}

}  // namespace

}  // namespace regions_test
