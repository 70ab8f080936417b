// Combo-box layouts, expectations worked out by hand.
#include "skin/hooks/acComboWnd.h"

#include <gtest/gtest.h>

using namespace Accombownd;

namespace {
constexpr uint32_t kSimple = 1, kDropDown = 2, kDropDownList = 3, kRtl = 0x2000;
}  // namespace

// A 120 x 24 combo with 17-pixel scroll bars: the button 2 pixels inside
// the frame, at the right or (right-to-left reading) at the left; a simple
// combo has none, and its empty button still bounds the text.
TEST(ComboLayout, ButtonAndTextRectangles) {
  struct Case {
    const char* what;
    uint32_t style, exStyle;
    TRect button, text;
  };
  const Case cases[] = {
      {"drop-down", kDropDown, 0, Rect(101, 2, 118, 22), Rect(3, 3, 101, 21)},
      {"drop-down list", kDropDownList, 0, Rect(101, 2, 118, 22), Rect(3, 3, 101, 21)},
      {"simple", kSimple, 0, Rect(118, 2, 118, 22), Rect(3, 3, 118, 21)},
      {"right-to-left", kDropDown, kRtl, Rect(2, 2, 19, 22), Rect(19, 3, 117, 21)},
      {"right-to-left simple", kSimple, kRtl, Rect(2, 2, 2, 22), Rect(2, 3, 117, 21)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRect b = ButtonRect(120, 24, c.style, c.exStyle, 17);
    EXPECT_EQ(b, c.button);
    EXPECT_EQ(TextRect(120, 24, b, (c.exStyle & kRtl) != 0), c.text);
  }
  EXPECT_TRUE(IsSimple(kSimple | 0x50000000));
  EXPECT_FALSE(IsSimple(kDropDownList));
  EXPECT_TRUE(IsDropDownList(kDropDownList));
  EXPECT_FALSE(IsDropDownList(kDropDown));
}

// The arrow image holds its frames stacked by mask type: one frame's height
// centres it down the window; without an image the height is 16.
TEST(ComboLayout, ArrowPlace) {
  EXPECT_EQ(ButtonHeight(false, 30, 1), 16);
  EXPECT_EQ(ButtonHeight(true, 30, 1), 15);
  EXPECT_EQ(ButtonHeight(true, 30, 0), 30);
  // 17 wide button, 7 wide arrow frame: 5 pixels in; (24 - 16) / 2 down.
  EXPECT_EQ(ArrowPos(Rect(101, 2, 118, 22), 24, 7, 16), Point(106, 4));
  // An arrow wider than the button starts left of it.
  EXPECT_EQ(ArrowPos(Rect(101, 2, 118, 22), 24, 21, 15), Point(99, 4));
}

TEST(ComboLayout, ButtonStateShownListFirst) {
  struct Case {
    bool list, active, hot;
    Integer want;
  };
  const Case cases[] = {
      {true, false, false, 2}, {true, true, true, 2}, {false, true, false, 1},
      {false, false, true, 1}, {false, false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonState(c.list, c.active, c.hot), c.want) << c.list << c.active << c.hot;
}

TEST(ComboLayout, SimpleCacheIsOneLinePlusFrame) {
  EXPECT_EQ(SimpleCacheSize(120, 16), (TSize{120, 24}));
}
