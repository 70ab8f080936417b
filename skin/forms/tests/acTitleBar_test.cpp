// The title bar's decisions: item sizes from their content, the places of
// the items by alignment, sections by style, paint order and the menu-button
// picture's pixels. Expectations worked out by hand.
#include <gtest/gtest.h>

#include "skin/forms/acTitleBar.h"

namespace actitlebar_test {

using namespace Actitlebar;

namespace {

// Captions 6 pixels a character, 13 high; the arrow character 11 wide.
int arrowAsked = 0;
TacMeasurer Fake() {
  TacMeasurer m;
  m.Caption = [](const std::string& s) { return TSize{int(s.size()) * 6, 13}; };
  m.ArrowWidth = [] {
    ++arrowAsked;
    return 11;
  };
  return m;
}

struct SizeRow {
  const char* name;
  TacBtnStyle style;
  TSize image;
  const char* caption;
  bool dropdown;
  TSize content;
  int width, height;  // after resizing (margin 3)
};

TEST(TitleBarSize, ItemsOfEveryStyle) {
  const SizeRow rows[] = {
      // Nothing in it: never below 16 x 16.
      {"empty button", bsButton, {0, 0}, "", false, {0, 0}, 16, 16},
      {"image only", bsButton, {16, 16}, "", false, {16, 16}, 22, 22},
      // Image 16, spacing 4, text 30.
      {"image and caption", bsButton, {16, 16}, "Hello", false, {50, 16}, 56, 22},
      {"caption only: no spacing", bsButton, {0, 0}, "Hello", false, {30, 13}, 36, 19},
      // Menu: 4 more margin on each side and one pixel higher.
      {"menu", bsMenu, {0, 0}, "Hello", false, {30, 14}, 44, 20},
      // Drop-down arrows: 1 (button) or 4 (menu) plus the arrow.
      {"button with menu", bsButton, {0, 0}, "Hello", true, {42, 13}, 48, 19},
      {"menu with menu", bsMenu, {0, 0}, "Hello", true, {45, 14}, 59, 20},
      // Tabs: 4 more for the text, one pixel higher; no arrow.
      {"tab", bsTab, {0, 0}, "Hello", true, {34, 14}, 40, 20},
      {"info", bsInfo, {16, 16}, "Hi", false, {32, 16}, 38, 22},
  };
  for (const SizeRow& r : rows) {
    SCOPED_TRACE(r.name);
    TacSizeInput in;
    in.Style = r.style;
    in.Image = r.image;
    in.Caption = r.caption;
    in.HasDropdown = r.dropdown;
    const TacSize s = UpdateSize(in, false, Fake());
    EXPECT_EQ(s.Content, r.content);
    EXPECT_TRUE(s.Resize);
    EXPECT_EQ(s.Width, r.width);
    EXPECT_EQ(s.Height, r.height);
  }
}

TEST(TitleBarSize, SpacingItemsAndNoResizeKeepTheirSize) {
  TacSizeInput in;
  in.Style = bsSpacing;
  in.Caption = "abc";
  TacSize s = UpdateSize(in, false, Fake());
  EXPECT_FALSE(s.Resize);
  EXPECT_EQ(s.Content, (TSize{18, 13}));
  in.Style = bsButton;
  s = UpdateSize(in, true, Fake());
  EXPECT_FALSE(s.Resize);
  EXPECT_EQ(s.Content, (TSize{18, 13}));
  // The arrow is measured only for a drop-down menu on a button or menu.
  arrowAsked = 0;
  in.Style = bsTab;
  in.HasDropdown = true;
  UpdateSize(in, false, Fake());
  in.Style = bsButton;
  in.HasDropdown = false;
  UpdateSize(in, false, Fake());
  EXPECT_EQ(arrowAsked, 0);
}

TacLayoutItem Item(TacItemAlign a, TacBtnStyle s, int w, int h, bool visible = true) {
  TacLayoutItem it;
  it.Align = a;
  it.Style = s;
  it.Width = w;
  it.Height = h;
  it.Visible = visible;
  return it;
}

TEST(TitleBarLayout, GroupsByAlignment) {
  // Bar (29, 0, 300, 23), middle 11, buttons end at 398.
  std::vector<TacLayoutItem> items = {
      Item(tbaLeft, bsButton, 22, 18),            // 0
      Item(tbaRight, bsButton, 20, 16),           // 1
      Item(tbaLeft, bsMenu, 30, 20),              // 2
      Item(tbaCenter, bsInfo, 40, 16),            // 3
      Item(tbaRight, bsTab, 24, 20),              // 4
      Item(tbaCenterInSpace, bsSpacing, 10, 16),  // 5
      Item(tbaLeft, bsButton, 50, 18, false),     // 6: hidden, takes no room
      Item(tbaCenterInSpace, bsButton, 16, 16),   // 7
  };
  const TacBarSums s = CalcSizes(items, Rect(29, 0, 300, 23), 11, 398);
  EXPECT_EQ(s, (TacBarSums{52, 44, 40, 26, 81, 155}));  // the caption: the widest gap, 81 .. 155
  EXPECT_EQ(items[0].ItemRect, Rect(29, 2, 51, 20));
  EXPECT_EQ(items[2].ItemRect, Rect(51, 0, 81, 20));  // menus hang from the top
  // Right group ends at the bar's right: 300 - 44 = 256.
  EXPECT_EQ(items[1].ItemRect, Rect(256, 3, 276, 19));
  EXPECT_EQ(items[4].ItemRect, Rect(276, 3, 300, 23));  // tabs stand on the bottom
  // Centre on the whole title: 29 + (398 - 29 - 40) / 2 = 193.
  EXPECT_EQ(items[3].ItemRect, Rect(193, 3, 233, 19));
  // In the space: 29 + 52 + (271 - 44 - 52 - 26) / 2 = 155.
  EXPECT_EQ(items[5].ItemRect, Rect(155, 3, 165, 19));
  EXPECT_EQ(items[7].ItemRect, Rect(165, 3, 181, 19));
  EXPECT_EQ(items[6].ItemRect, TRect());
}

TEST(TitleBarLayout, NoItemCoversAnotherOrLeavesTheBar) {
  struct Case {
    const char* name;
    std::vector<TacLayoutItem> items;
    TRect bar;
    int32_t buttonsRight;
    std::vector<TRect> expected;
    int32_t textLeft, textRight;
    int32_t captionRoom = 0;
  };
  const Case cases[] = {
      // A bar narrower than its items: the left item fills it, the right
      // and in-space ones have no room and are not shown.
      {"no room",
       {Item(tbaLeft, bsButton, 30, 18), Item(tbaRight, bsButton, 30, 18),
        Item(tbaCenterInSpace, bsButton, 20, 18)},
       Rect(10, 0, 40, 20),
       60,
       {Rect(10, 1, 40, 19), TRect(), TRect()},
       40,
       40},
      // Wide left items (a large title font): the centred item moves right
      // of them rather than over them; the caption goes in the gap left.
      {"centre pushed",
       {Item(tbaLeft, bsButton, 120, 18), Item(tbaCenter, bsInfo, 40, 18), Item(tbaRight, bsTab, 50, 18)},
       Rect(0, 0, 300, 20),
       300,
       {Rect(0, 1, 120, 19), Rect(130, 1, 170, 19), Rect(250, 2, 300, 20)},
       170,
       250},
      // Items taller than the bar are cut to it: menus from its top, tabs
      // on its bottom, the others within it.
      {"taller than the bar",
       {Item(tbaLeft, bsButton, 20, 48), Item(tbaLeft, bsMenu, 20, 49), Item(tbaRight, bsTab, 20, 49)},
       Rect(0, 0, 100, 23),
       100,
       {Rect(0, 0, 20, 23), Rect(20, 0, 40, 23), Rect(80, 0, 100, 23)},
       40,
       80},
      // The right group loses its first items until it clears the left one.
      {"right group cut",
       {Item(tbaLeft, bsButton, 50, 18), Item(tbaRight, bsTab, 30, 18), Item(tbaRight, bsTab, 30, 18)},
       Rect(0, 0, 90, 20),
       90,
       {Rect(0, 1, 50, 19), TRect(), Rect(60, 2, 90, 20)},
       50,
       60},
      // The caption needs 40: the in-space item gives way, the centred one
      // keeps its place (the caption had 100 .. 120 beside both).
      {"caption before the in-space group",
       {Item(tbaLeft, bsButton, 100, 18), Item(tbaCenter, bsInfo, 60, 18),
        Item(tbaCenterInSpace, bsButton, 30, 18), Item(tbaRight, bsTab, 90, 18)},
       Rect(0, 0, 300, 20),
       360,
       {Rect(0, 1, 100, 19), Rect(150, 1, 210, 19), TRect(), Rect(210, 2, 300, 20)},
       100,
       150,
       40},
      // It needs 60: the centred group goes too; the side groups stay.
      {"caption before both middle groups",
       {Item(tbaLeft, bsButton, 100, 18), Item(tbaCenter, bsInfo, 60, 18),
        Item(tbaCenterInSpace, bsButton, 30, 18), Item(tbaRight, bsTab, 90, 18)},
       Rect(0, 0, 300, 20),
       360,
       {Rect(0, 1, 100, 19), TRect(), TRect(), Rect(210, 2, 300, 20)},
       100,
       210,
       60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TacLayoutItem> items = c.items;
    const TacBarSums s =
        CalcSizes(items, c.bar, c.bar.Top + c.bar.Height() / 2, c.buttonsRight, c.captionRoom);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].ItemRect, c.expected[i]) << i;
    EXPECT_EQ(s.TextLeft, c.textLeft);
    EXPECT_EQ(s.TextRight, c.textRight);
  }
  // The painter skips what leaves the caption (left <= 0 or right >= its
  // width), pressed tabs last.
  std::vector<TacPaintFacts> paint = {
      {true, false, Rect(0, 0, 10, 10)},   {true, true, Rect(5, 0, 15, 10)},
      {true, false, Rect(5, 0, 15, 10)},   {false, false, Rect(5, 0, 15, 10)},
      {true, false, Rect(90, 0, 100, 10)}, {true, false, Rect(20, 0, 30, 10)}};
  EXPECT_EQ(PaintOrder(paint, 100), (std::vector<int32_t>{5, 2, 1}));
}

TEST(TitleBarLayout, RightToLeftFormsKeepTheOrder) {
  // The bar does not mirror its items: the first left item stays leftmost.
  std::vector<TacLayoutItem> items = {Item(tbaLeft, bsButton, 20, 18), Item(tbaLeft, bsButton, 30, 18)};
  CalcSizes(items, Rect(0, 0, 200, 20), 10, 250);
  EXPECT_LT(items[0].ItemRect.Left, items[1].ItemRect.Left);
  EXPECT_EQ(items[1].ItemRect.Left, items[0].ItemRect.Right);
}

TEST(TitleBarItems, SectionsStatesCodesAndPicture) {
  EXPECT_STREQ(SectionNames(bsButton).ByStyle, "TB_BTN");
  EXPECT_STREQ(SectionNames(bsButton).Fallback, "TOOLBUTTON");
  EXPECT_STREQ(SectionNames(bsMenu).ByStyle, "TB_MENUBTN");
  EXPECT_STREQ(SectionNames(bsMenu).Fallback, "");
  EXPECT_STREQ(SectionNames(bsTab).Fallback, "TABTOP");
  EXPECT_STREQ(SectionNames(bsSpacing).ByStyle, "");
  EXPECT_STREQ(SectionNames(bsInfo).ByStyle, "");

  EXPECT_EQ(ShownState(StHot, false, false), StHot);
  EXPECT_EQ(ShownState(StNormal, true, false), StPressed);
  EXPECT_EQ(ShownState(StHot, false, true), StPressed);

  EXPECT_EQ(ItemCode(3), 2003);
  EXPECT_EQ(ItemIndexOfCode(2255), 255);
  EXPECT_EQ(ItemIndexOfCode(2256), -1);
  EXPECT_EQ(ItemIndexOfCode(1003), -1);

  // Stored alpha 0 is opaque: colours stay (x 255 >> 8 loses a little).
  EXPECT_EQ(MenuButtonPixel(0x00FF8040u), 0xFFFE7F3Fu);
  // Stored alpha 255 is transparent: all zero.
  EXPECT_EQ(MenuButtonPixel(0xFF204060u), 0x00000000u);
  // Half: alpha 127, colours scaled.
  EXPECT_EQ(MenuButtonPixel(0x80FF0000u), 0x7F7E0000u);
  // The key colour is left alone whatever its alpha byte.
  EXPECT_EQ(MenuButtonPixel(0x00FF00FFu), 0x00FF00FFu);
  EXPECT_EQ(MenuButtonSource(72, 20, 1), Rect(24, 0, 48, 20));
  EXPECT_EQ(MenuButtonSource(72, 20, 5), Rect(48, 0, 72, 20));
}

}  // namespace

}  // namespace actitlebar_test
