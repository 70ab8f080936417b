// Tab, panel and group-box layouts; every expectation worked out
// by hand from the rules the wrappers follow.
#include "skin/hooks/acTabWnd.h"

#include <gtest/gtest.h>

namespace actabwnd_test {

using namespace Actabwnd;

TEST(TabStyleBits, PositionAndStyle) {
  // TCS_BOTTOM and TCS_RIGHT share a bit; TCS_VERTICAL tells them apart.
  EXPECT_EQ(TabPosition(0), 0);
  EXPECT_EQ(TabPosition(0x2), 1);
  EXPECT_EQ(TabPosition(0x80), 2);
  EXPECT_EQ(TabPosition(0x82), 3);
  EXPECT_EQ(TabPosition(0x200 | 0x2), 1);  // multi-line does not matter
  EXPECT_EQ(TabStyle(0), 0);
  EXPECT_EQ(TabStyle(0x100), 1);
  EXPECT_EQ(TabStyle(0x8), 2);
  EXPECT_EQ(TabStyle(0x108), 2);  // flat wins
}

// A 200 x 150 control; the display area as the control reports it (Top
// already 2 lower). The strip and the page frame meet without a gap.
TEST(TabLayout, StripAndPageByPosition) {
  struct Case {
    Integer pos;
    TRect display, tabs, page;
  };
  const Case cases[] = {
      {0, Rect(4, 26, 196, 146), Rect(0, 0, 200, 22), Rect(0, 22, 200, 150)},
      {1, Rect(4, 4, 196, 124), Rect(0, 126, 200, 150), Rect(0, 0, 200, 126)},
      {2, Rect(30, 4, 196, 146), Rect(0, 0, 29, 150), Rect(29, 0, 200, 150)},
      {3, Rect(4, 4, 170, 146), Rect(171, 0, 200, 150), Rect(0, 0, 171, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(TabsRect(200, 150, c.display, c.pos, true), c.tabs);
    EXPECT_EQ(PageRect(200, 150, c.display, c.pos, true), c.page);
    // Without tabs both are the whole control.
    EXPECT_EQ(TabsRect(200, 150, c.display, c.pos, false), Rect(0, 0, 200, 150));
    EXPECT_EQ(PageRect(200, 150, c.display, c.pos, false), Rect(0, 0, 200, 150));
  }
}

// Item (10, 2, 60, 22): the selected tab is larger than its item on the
// three sides away from the page and overlaps the page; the others reach
// under the page frame and lose their last column.
TEST(TabLayout, SkinTabRectByPositionAndSelection) {
  const TRect item = Rect(10, 2, 60, 22);
  struct Case {
    Integer pos;
    TRect active, normal;
  };
  const Case cases[] = {
      {0, Rect(8, 0, 62, 24), Rect(10, 2, 59, 26)},
      {1, Rect(8, -1, 62, 23), Rect(10, 0, 59, 22)},
      {2, Rect(9, 0, 63, 23), Rect(10, 1, 63, 22)},
      {3, Rect(7, 0, 61, 24), Rect(8, 1, 59, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(SkinTabRect(item, true, 0, c.pos), c.active);
    EXPECT_EQ(SkinTabRect(item, false, 0, c.pos), c.normal);
  }
  // Buttons and an empty item keep the item rectangle.
  EXPECT_EQ(SkinTabRect(item, true, 1, 0), item);
  EXPECT_EQ(SkinTabRect(item, false, 2, 3), item);
  EXPECT_EQ(SkinTabRect(Rect(10, 2, 10, 22), true, 0, 0), Rect(10, 2, 10, 22));
}

// A tab other than the selected one centres its caption in its face up to
// its item's edge at the page side; the selected tab and buttons in the
// whole face.
TEST(TabLayout, CaptionRectStopsAtTheItemEdgeTowardThePage) {
  const TRect item = Rect(10, 2, 60, 22);
  struct Case {
    Integer pos;
    TRect normal;
  };
  const Case cases[] = {
      {0, Rect(10, 2, 59, 22)},
      {1, Rect(10, 2, 59, 22)},
      {2, Rect(10, 1, 60, 22)},
      {3, Rect(10, 1, 59, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(CaptionRect(SkinTabRect(item, false, 0, c.pos), item, false, 0, c.pos), c.normal);
    const TRect active = SkinTabRect(item, true, 0, c.pos);
    EXPECT_EQ(CaptionRect(active, item, true, 0, c.pos), active);
  }
  EXPECT_EQ(CaptionRect(item, item, false, 1, 0), item);
}

TEST(TabLayout, RowsCountFromTheOuterEdge) {
  struct Case {
    const char* what;
    TRect item, tabs;
    Integer rows, pos, want;
  };
  const Case cases[] = {
      {"one row", Rect(10, 22, 60, 42), Rect(0, 0, 200, 44), 1, 0, 1},
      {"top, first row", Rect(10, 2, 60, 22), Rect(0, 0, 200, 44), 3, 0, 1},
      {"top, second row", Rect(10, 22, 60, 42), Rect(0, 0, 200, 44), 3, 0, 2},
      {"bottom, next to the page", Rect(10, 100, 60, 120), Rect(0, 100, 200, 160), 3, 1, 3},
      {"bottom, outer row", Rect(10, 140, 60, 160), Rect(0, 100, 200, 160), 3, 1, 1},
      {"left, first column", Rect(0, 10, 20, 60), Rect(0, 0, 40, 150), 2, 2, 1},
      {"left, second column", Rect(20, 10, 40, 60), Rect(0, 0, 40, 150), 2, 2, 2},
      {"right, next to the page", Rect(150, 10, 170, 60), Rect(150, 0, 190, 150), 2, 3, 2},
      {"right, outer column", Rect(170, 10, 190, 60), Rect(150, 0, 190, 150), 2, 3, 1},
      {"empty item", Rect(10, 22, 10, 22), Rect(0, 0, 200, 44), 3, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TabRow(c.item, c.tabs, c.rows, c.pos), c.want) << c.what;
}

TEST(TabLayout, Sections) {
  EXPECT_EQ(FrameSection("PAGECONTROL", false, 1), "CHECKBOX");
  EXPECT_EQ(FrameSection("PAGECONTROL", true, 0), "PAGECONTROL");
  EXPECT_EQ(FrameSection("PAGECONTROL", true, 1), "PAGECONTROLBOTTOM");
  EXPECT_EQ(FrameSection("PAGECONTROL", true, 2), "PAGECONTROLLEFT");
  EXPECT_EQ(FrameSection("PAGECONTROL", true, 3), "PAGECONTROLRIGHT");
  EXPECT_EQ(FrameSection("MYTABS", true, 3), "MYTABS");
  EXPECT_STREQ(TabSection(0, 2), "TABLEFT");
  EXPECT_STREQ(TabSection(0, 1), "TABBOTTOM");
  EXPECT_STREQ(TabSection(1, 3), "BUTTON");
  EXPECT_STREQ(TabSection(2, 0), "TOOLBUTTON");
}

// A top tab (10, 2, 70, 22): a 16 x 16 icon and a 20-wide caption are
// centred as a pair 8 wider than both.
TEST(TabContent, IconLeftOfTheCaption) {
  const TacTabContent c = FlatTabContent(Rect(10, 2, 70, 22), 20, 16, 16);
  EXPECT_EQ(c.Icon, (TPoint{18, 4}));
  EXPECT_EQ(c.Box, Rect(26, 2, 70, 22));
  EXPECT_EQ(FlatTabContent(Rect(10, 2, 70, 22), 20, 0, 0).Box, Rect(10, 2, 70, 22));
}

// A side tab (0, 10, 20, 70): the caption 30 long and 12 thick, the icon
// 16 x 16. Left captions start at the bottom and run up, the icon below
// them; right captions start at the top on the text's right edge and run
// down, the icon above. Worked out by hand; divisions truncate toward zero.
TEST(TabContent, SideCaptionsTurnedAndCentred) {
  const TRect tab = Rect(0, 10, 20, 70);
  struct Case {
    const char* what;
    bool left;
    Integer length, icon;
    bool active;
    TRect box;
    TPoint text, iconAt;
  };
  const Case cases[] = {
      {"left, no icon", true, 30, 0, false, tab, {4, 55}, {0, 0}},
      {"left, icon", true, 30, 16, false, tab, {4, 45}, {2, 49}},
      {"left, icon, selected", true, 30, 16, true, Rect(2, 10, 22, 70), {6, 45}, {4, 49}},
      {"left, longer than the tab", true, 71, 0, false, tab, {4, 75}, {0, 0}},
      {"right, no icon", false, 30, 0, false, Rect(-2, 9, 18, 69), {14, 24}, {0, 0}},
      {"right, no icon, selected", false, 30, 0, true, Rect(-2, 9, 18, 69), {14, 24}, {0, 0}},
      {"right, icon", false, 30, 16, false, Rect(-2, 9, 18, 69), {14, 34}, {0, 14}},
      {"right, icon, selected", false, 30, 16, true, Rect(0, 9, 20, 69), {16, 34}, {2, 14}},
  };
  for (const Case& c : cases) {
    const TacTabContent r = SideTabContent(tab, c.left, c.length, 12, c.icon, c.icon, c.active);
    EXPECT_EQ(r.Box, c.box) << c.what;
    EXPECT_EQ(r.Text, c.text) << c.what;
    if (c.icon) {
      EXPECT_EQ(r.Icon, c.iconAt) << c.what;
    }
  }
}

TEST(GroupBoxLayout, CaptionBox) {
  EXPECT_EQ(GroupCaptionRect(200, 40, 13, false), Rect(6, 0, 54, 15));
  EXPECT_EQ(GroupCaptionRect(200, 40, 13, true), Rect(146, 0, 194, 15));
  // Wider than the box: cut at the last column; low text: at least 4 high.
  EXPECT_EQ(GroupCaptionRect(200, 250, 13, false), Rect(6, 0, 199, 15));
  EXPECT_EQ(GroupCaptionRect(200, 0, 0, false), Rect(6, 0, 14, 6));
}

TEST(PanelLayout, SectionFromBevelsAndCaptionBox) {
  // Bevels: 0 none, 1 lowered, 2 raised, 3 space.
  EXPECT_STREQ(PanelSection(2, 1, true), "GROUPBOX");
  EXPECT_STREQ(PanelSection(1, 2, true), "GROUPBOX");
  EXPECT_STREQ(PanelSection(1, 0, true), "PANEL_LOW");
  EXPECT_STREQ(PanelSection(2, 0, false), "PANEL");
  EXPECT_STREQ(PanelSection(0, 0, false), "CHECKBOX");
  EXPECT_STREQ(PanelSection(0, 2, true), "PANEL_LOW");
  EXPECT_STREQ(PanelSection(3, 0, false), "CHECKBOX");
  // Border 2 and two bevels of 1: 4 in from each side, one 13-pixel line
  // centred in the 52 rows left.
  EXPECT_EQ(PanelCaptionRect(Rect(0, 0, 100, 60), 2, 1, 2, 13), Rect(4, 23, 96, 36));
}

}  // namespace actabwnd_test
