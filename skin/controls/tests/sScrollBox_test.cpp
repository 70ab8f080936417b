// The scroll box's decisions worked out by hand: its border, the wheel's
// step and the strip that scrolled in.
#include "skin/controls/sScrollBox.h"

#include <gtest/gtest.h>

namespace sscrollbox_test {

using namespace Sscrollbox;

TEST(ScrollBox, BorderIsTwoForASingleBorderPlusBorderWidth) {
  EXPECT_EQ(BorderSize(true, 0), 2);
  EXPECT_EQ(BorderSize(false, 0), 0);
  EXPECT_EQ(BorderSize(true, 3), 5);
  EXPECT_EQ(BorderSize(false, 4), 4);
}

TEST(ScrollBox, WheelMovesOneIncrementPerWholeNotchAgainstTheTurn) {
  struct Case {
    Integer position, delta, increment, want;
  };
  const Case cases[] = {
      {40, 120, 8, 32}, {40, -120, 8, 48}, {40, 60, 8, 40},  {40, -60, 8, 40}, {40, 119, 8, 40},
      {40, 240, 8, 24}, {40, -360, 5, 55}, {40, 180, 8, 32},  // a notch and a half: one step
      {4, 120, 8, 0},   {0, 120, 8, 0},                       // never above the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.delta << " " << c.increment);
    EXPECT_EQ(WheelPosition(c.position, c.delta, c.increment), c.want);
  }
}

TEST(ScrollBox, StripThatScrolledInLiesOnTheSideTheContentsCameFrom) {
  // Contents moved up by 10 (position grew): the bottom strip is new.
  EXPECT_EQ(ScrolledStrip(false, -10, 100, 80), Rect(0, 70, 100, 80));
  EXPECT_EQ(ScrolledStrip(false, 10, 100, 80), Rect(0, 0, 100, 10));
  EXPECT_EQ(ScrolledStrip(true, -7, 100, 80), Rect(93, 0, 100, 80));
  EXPECT_EQ(ScrolledStrip(true, 7, 100, 80), Rect(0, 0, 7, 80));
}

TEST(ScrollBox, ChildOffsetGrowsByTheBorder) {
  EXPECT_EQ(ChildCacheOffset(TPoint{10, 20}, 2), (TPoint{12, 22}));
  EXPECT_EQ(ChildCacheOffset(TPoint{10, 20}, 0), (TPoint{10, 20}));
}

}  // namespace sscrollbox_test
