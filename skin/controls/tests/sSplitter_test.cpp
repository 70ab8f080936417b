// The splitter's grip, its dots, centring and states worked out by hand.
#include "skin/controls/sSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ssplitter_test {

using namespace Ssplitter;

TEST(Splitter, GripLiesInTheMiddleAcrossOrAlong) {
  // 6 x 100 aligned left: dots in (1, 39)-(5, 60).
  EXPECT_EQ(GripRect(true, 6, 100), Rect(1, 39, 5, 60));
  EXPECT_EQ(GripRect(false, 100, 6), Rect(39, 1, 60, 5));
  EXPECT_EQ(GripRect(false, 300, 9), Rect(139, 2, 160, 6));
}

TEST(Splitter, DotsWhiteOnEvenStepsBlackBelowRight) {
  const std::vector<TacDot> dots = DotPattern(Rect(1, 39, 5, 60));
  // Columns 1 and 3, rows 39, 41, ..., 59: 2 x 11 white dots, each with
  // its black one.
  EXPECT_EQ(dots.size(), size_t(2 * 11 * 2));
  auto has = [&](Integer x, Integer y, bool white) {
    return std::find(dots.begin(), dots.end(), TacDot{x, y, white}) != dots.end();
  };
  EXPECT_TRUE(has(1, 39, true));
  EXPECT_TRUE(has(2, 40, false));
  EXPECT_TRUE(has(3, 59, true));
  EXPECT_TRUE(has(4, 60, false));  // below the last row: outside the rectangle
  EXPECT_FALSE(has(2, 39, true));
  EXPECT_FALSE(has(1, 40, true));
  EXPECT_FALSE(has(5, 39, true));
  EXPECT_TRUE(DotPattern(Rect(3, 3, 3, 9)).empty());
}

TEST(Splitter, LargerPictureIsCentredWithANegativeOffset) {
  EXPECT_EQ(Centred(6, 16), -5);
  EXPECT_EQ(Centred(100, 16), 42);
  EXPECT_EQ(Centred(7, 4), 1);
}

TEST(Splitter, States) {
  struct Case {
    bool active, sizing, updates;
    Integer want;
  };
  const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {true, true, true, 2},
                        {false, true, true, 2},   {true, true, false, 1},  {false, true, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(SplitterState(c.active, c.sizing, c.updates), c.want);
}

}  // namespace ssplitter_test
