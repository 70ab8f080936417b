// Up-down layouts; every expectation worked out by hand.
#include "skin/hooks/acSpinWnd.h"

#include <gtest/gtest.h>

namespace acspinwnd_test {

using namespace Acspinwnd;

// Odd sizes give the first button the extra row or column; the inset
// columns of a vertical control are not the wrapper's.
TEST(SpinLayout, ButtonHalves) {
  TacSpinRects v = SpinRects(16, 21, true, 2);
  EXPECT_EQ(v.First, Rect(2, 0, 16, 11));
  EXPECT_EQ(v.Second, Rect(2, 10, 16, 21));
  TacSpinRects h = SpinRects(31, 16, false, 2);
  EXPECT_EQ(h.First, Rect(0, 0, 16, 16));
  EXPECT_EQ(h.Second, Rect(15, 0, 31, 16));
  EXPECT_EQ(CentredArrow(v.First, 6, 4), (TPoint{6, 3}));
}

TEST(SpinLayout, StatesFollowTheCursor) {
  const TRect vert = Rect(100, 100, 116, 121), horz = Rect(100, 100, 131, 116);
  EXPECT_EQ(SpinFirstHalf(vert, true), Rect(100, 100, 116, 111));
  EXPECT_EQ(SpinFirstHalf(horz, false), Rect(100, 100, 116, 116));
  struct Case {
    const char* what;
    TRect window;
    bool vertical;
    TPoint cursor;
    bool pressed;
    Integer first, second;
  };
  const Case cases[] = {
      {"lower half pressed", vert, true, {105, 115}, true, 0, 2},
      {"upper half hot", vert, true, {105, 105}, false, 1, 0},
      {"last row of the upper half", vert, true, {105, 110}, true, 2, 0},
      {"outside, button down", vert, true, {50, 50}, true, 0, 0},
      {"right half hot", horz, false, {120, 105}, false, 0, 1},
      {"left half pressed", horz, false, {101, 101}, true, 2, 0},
  };
  for (const Case& c : cases) {
    const TacSpinStates s = SpinStates(c.window, c.vertical, c.cursor, c.pressed);
    EXPECT_EQ(s.First, c.first) << c.what;
    EXPECT_EQ(s.Second, c.second) << c.what;
  }
}

}  // namespace acspinwnd_test
