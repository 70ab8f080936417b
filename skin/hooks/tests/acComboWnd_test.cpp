// Combo-box layouts, expectations worked out by hand.
#include "skin/hooks/acComboWnd.h"

#include <gtest/gtest.h>

namespace accombownd_test {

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

// The strip of a simple combo below its list: combo-wide from the list's
// bottom; nothing when the list fills the combo or hangs past it.
TEST(ComboLayout, SimpleStripBelowTheList) {
  struct Case {
    const char* what;
    Integer width, height, listBottom;
    TRect want;
  };
  const Case cases[] = {
      {"a 5-pixel strip", 120, 100, 95, Rect(0, 95, 120, 100)},
      {"list reaches the bottom", 120, 100, 100, Rect(0, 0, 0, 0)},
      {"list hangs past it", 120, 100, 104, Rect(0, 0, 0, 0)},
      {"list above the window", 120, 100, -3, Rect(0, 0, 120, 100)},
      {"no width", 0, 100, 90, Rect(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SimpleStrip(c.width, c.height, c.listBottom), c.want);
  }
}

// The printed list's skinned ring: only with items, no bar pressed and no
// tracking.
TEST(ComboLayout, PrintedListFrame) {
  struct Case {
    bool items, pressed, tracking, want;
  };
  const Case cases[] = {
      {true, false, false, true},   {false, false, false, false}, {true, true, false, false},
      {true, false, true, false},   {true, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListPrintGetsFrame(c.items, c.pressed, c.tracking), c.want) << c.items << c.pressed << c.tracking;
}

// The foreign combo edit's button by the name of its published style.
TEST(ComboLayout, ForeignButtonByStyleName) {
  struct Case {
    const char* style;
    bool want;
  };
  const Case cases[] = {{"", true},          {"csDropDown", true},     {"csDropDownList", true},
                        {"csSimple", false}, {"csOwnerDrawFixed", false}, {"csdropdown", false}};
  for (const Case& c : cases) EXPECT_EQ(ForeignShowsButton(c.style), c.want) << c.style;
}

TEST(ComboLayout, ExtendedComboClass) {
  EXPECT_TRUE(IsExComboClass("ComboBoxEx32"));
  EXPECT_TRUE(IsExComboClass("comboboxex32"));
  EXPECT_FALSE(IsExComboClass("ComboBox"));
  EXPECT_FALSE(IsExComboClass(""));
}

}  // namespace accombownd_test
