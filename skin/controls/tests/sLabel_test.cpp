#include "skin/controls/sLabel.h"

#include <gtest/gtest.h>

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
