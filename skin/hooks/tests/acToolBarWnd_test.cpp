// Native tool bar button layouts; every expectation worked out by hand.
#include "skin/hooks/acToolBarWnd.h"

#include <gtest/gtest.h>

namespace actoolbarwnd_test {

using namespace Actoolbarwnd;

TEST(ToolBarLayout, ButtonStates) {
  struct Case {
    uint8_t state;
    bool inside;
    Integer look, press;
  };
  const Case cases[] = {
      {0, true, 0, 0},                  // disabled, hot or not
      {TBSTATE_PRESSED_, false, 0, 0},  // pressed but disabled
      {TBSTATE_ENABLED_ | TBSTATE_PRESSED_, false, 2, 1},
      {TBSTATE_ENABLED_, true, 1, 0},
      {TBSTATE_ENABLED_, false, 0, 0},
  };
  for (const Case& c : cases) {
    const TacToolBtnLook l = ButtonLook(c.state, c.inside);
    EXPECT_EQ(l.State, c.look) << int(c.state) << c.inside;
    EXPECT_EQ(l.Press, c.press) << int(c.state) << c.inside;
  }
  EXPECT_TRUE(IsSeparator(BTNS_SEP_));
  EXPECT_FALSE(IsSeparator(BTNS_SEP_ | 0x8));
}

// A separator's divider: 4 wide, 2 in from top and bottom, one left of the
// middle.
TEST(ToolBarLayout, Divider) {
  EXPECT_EQ(DividerRect(8, 22), Rect(3, 2, 7, 20));
}

TEST(ToolBarLayout, IconArrowAndText) {
  EXPECT_EQ(IconPos(24, 16, 0), TPoint(4, 4));
  EXPECT_EQ(IconPos(24, 16, 1), TPoint(5, 5));
  // Centred in what the arrow leaves.
  EXPECT_EQ(IconPos(36, 16, 0, 8), TPoint(6, 4));
  EXPECT_EQ(ArrowPos(36, 22, 8, 6, 1), TPoint(27, 9));
  EXPECT_EQ(TextRect(40, 30, 16, 0), Rect(2, 20, 38, 28));
  // Without an icon the text starts 2 below the top, plus the press.
  EXPECT_EQ(TextRect(40, 30, 0, 1), Rect(3, 3, 39, 29));
}

TEST(ToolBarLayout, CaptionLines) {
  std::string a, b;
  EXPECT_TRUE(SplitCaption("Open file", a, b));
  EXPECT_EQ(a, "Open");
  EXPECT_EQ(b, "file");
  EXPECT_TRUE(SplitCaption("a  b", a, b));
  EXPECT_EQ(b, " b");
  EXPECT_FALSE(SplitCaption("Open", a, b));
  EXPECT_FALSE(SplitCaption(" x", a, b));
  EXPECT_FALSE(SplitCaption("x ", a, b));
}

}  // namespace actoolbarwnd_test
