#include "skin/forms/sSkinMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sskinmenus_test {

using namespace Sskinmenus;

namespace {

const TacMenuMetrics kDefault{};  // Margin 2, Spacing 8, BorderWidth 3

TEST(MenuItemKind, ByCaptionAndPlace) {
  struct Case {
    const char* caption;
    bool topLine;
    TsMenuItemType kind;
    const char* title;
  } cases[] = {
      {"-", false, smDivider, ""},
      {"--", false, smCaption, ""},
      {"-Files-", false, smCaption, "Files"},
      {"-Recent-files-", false, smCaption, "Recent"},
      {"Open", false, smNormal, "Open"},
      {"-Open", false, smNormal, "Open"},
      {"Open-", false, smNormal, "Open"},
      {"", false, smNormal, ""},
      {"-", true, smTopLine, ""},
      {"&File", true, smTopLine, "&File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(ItemKind(c.caption, c.topLine), c.kind);
    if (c.kind == smCaption) {
      EXPECT_EQ(CaptionTitle(c.caption), c.title);
    }
  }
  EXPECT_TRUE(IsDivText("-"));
  EXPECT_EQ(StripAmpersands("&Save && close"), "Save  close");
}

// Widths and heights as a real font would give them: a 7x13 average
// character, text extents fed in as the window side measures them.
TEST(MenuItemMeasure, PopupItems) {
  struct Case {
    const char* what;
    TsMenuItemType kind;
    const char* caption;
    const char* shortcut;
    const char* measured;
    int32_t textW, textH, glyphW, glyphH, extra;
    int32_t width, height;
  } cases[] = {
      // 2x16 + 35 + 3x2 + 8 = 81; 13 vs 16: 16 + 4 + 2 = 22
      {"plain caption, no picture", smNormal, "Paste", "", "Paste", 35, 13, 16, 16, 0, 81, 22},
      // shortcut joined without separator: "CopyCtrl+C" 70 wide
      {"caption and shortcut", smNormal, "Copy", "Ctrl+C", "CopyCtrl+C", 70, 13, 16, 16, 0, 116, 22},
      // a 24x24 bitmap: 48 + 35 + 14 = 97; 24 + 6 = 30
      {"big glyph", smNormal, "Paste", "", "Paste", 35, 13, 24, 24, 0, 97, 30},
      // text taller than the glyph (two lines of 13)
      {"two-line caption", smNormal, "A\rB", "", "A\rB", 7, 26, 16, 16, 0, 53, 32},
      // extra line adds its width
      {"with extra line", smNormal, "Paste", "", "Paste", 35, 13, 16, 16, 32, 113, 22},
      // a divider measures no text and is 2 high
      {"divider", smDivider, "-", "Ctrl+X", "", 0, 13, 16, 16, 0, 46, 2},
      // a caption item measures "-" + caption + "-", taller by 3
      {"caption item", smCaption, "-Tools-", "", "--Tools--", 63, 13, 16, 16, 0, 109, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextToMeasure(c.kind, c.caption, c.shortcut), c.measured);
    EXPECT_EQ(PopupItemWidth(kDefault, c.glyphW, c.textW, c.extra), c.width);
    EXPECT_EQ(PopupItemHeight(kDefault, c.kind, c.textH, c.glyphH), c.height);
  }
  // A wider margin counts three times in the width, twice in the height.
  TacMenuMetrics wide{5, 8, 3};
  EXPECT_EQ(PopupItemWidth(wide, 16, 35, 0), 32 + 35 + 15 + 8);
  EXPECT_EQ(PopupItemHeight(wide, smNormal, 13, 16), 16 + 10 + 2);
}

TEST(MenuItemMeasure, TopLineAndExtraLine) {
  EXPECT_EQ(LineItemWidth(28, false, 0), 28);
  EXPECT_EQ(LineItemWidth(28, true, 16), 50);
  // the extra line only when on, on for the menu and in the first column
  EXPECT_EQ(ExtraWidth(true, true, 32, true), 32);
  EXPECT_EQ(ExtraWidth(true, true, 32, false), 0);
  EXPECT_EQ(ExtraWidth(false, true, 32, true), 0);
  EXPECT_EQ(ExtraWidth(true, false, 32, true), 0);
  EXPECT_EQ(ExtraLineBottomOffset(false, 0), 12);
  EXPECT_EQ(ExtraLineBottomOffset(true, 16), 36);
  // the popup border from the skin's mask
  EXPECT_EQ(SkinBorderWidthOf(false, 5), 0);
  EXPECT_EQ(SkinBorderWidthOf(true, 0), 3);
  EXPECT_EQ(SkinBorderWidthOf(true, 4), 4);
}

TEST(MenuParentSize, ColumnsSideBySide) {
  // one column: widest item + 12; heights add up
  std::vector<TacMeasuredItem> one{{false, 80, 22}, {false, 100, 22}, {false, 40, 2}};
  EXPECT_EQ(ParentWidth(one), 112);
  EXPECT_EQ(ParentHeight(one), 46);
  // a second column starting with a Break: both columns + 4
  std::vector<TacMeasuredItem> two{{false, 80, 22}, {false, 100, 22}, {true, 60, 22}, {false, 50, 22},
                                   {false, 70, 22}};
  EXPECT_EQ(ParentWidth(two), 112 + 4 + 82);
  // the taller column wins, whichever it is
  EXPECT_EQ(ParentHeight(two), 66);
  std::vector<TacMeasuredItem> tallFirst{{false, 10, 30}, {false, 10, 30}, {true, 10, 22}};
  EXPECT_EQ(ParentHeight(tallFirst), 60);
  EXPECT_EQ(ParentWidth({}), 0);
  EXPECT_EQ(ParentHeight({}), 0);
}

TEST(MenuItemLayout, CaptionSplitAndFlags) {
  TacCaptionParts tab = SplitCaption("Open\tF3");
  EXPECT_EQ(tab.Text, "Open");
  EXPECT_EQ(tab.TabText, "F3");
  EXPECT_TRUE(tab.HasTab);
  TacCaptionParts bs = SplitCaption("\bHelp");
  EXPECT_EQ(bs.Text, "Help      ");
  EXPECT_TRUE(bs.RightAligned);
  TacCaptionParts plain = SplitCaption("Help");
  EXPECT_FALSE(plain.HasTab || plain.RightAligned);

  TacPopupItemInput in;
  in.Item = TRect{0, 22, 120, 44};
  in.AlignmentFlag = kDtCenter;
  // text starts past glyph + 2 x Margin + Spacing = 28; top 1 + Margin
  TacPopupTextLayout l = PopupCaptionLayout(kDefault, in, plain);
  EXPECT_EQ(l.Caption, (TRect{28, 3, 120, 20}));
  EXPECT_EQ(l.CaptionFlags, kDtCenter | kDtVCenter | kDtExpandTabs | kDtNoClip | kDtSingleLine);
  // a tab forces left alignment, a backspace right alignment
  EXPECT_EQ(PopupCaptionLayout(kDefault, in, tab).CaptionFlags & 3, kDtLeft);
  EXPECT_EQ(PopupCaptionLayout(kDefault, in, bs).CaptionFlags & 3, kDtRight);
  in.MultiLine = true;
  in.NoAccel = true;
  EXPECT_EQ(PopupCaptionLayout(kDefault, in, plain).CaptionFlags,
            kDtCenter | kDtVCenter | kDtExpandTabs | kDtNoClip | kDtWordBreak | kDtHidePrefix);
  // right to left: the glyph column on the right, the extra line taken off
  in.MultiLine = in.NoAccel = false;
  in.RightToLeft = true;
  in.ExtraWidth = 32;
  l = PopupCaptionLayout(kDefault, in, plain);
  EXPECT_EQ(l.Caption, (TRect{0, 3, 120 - 28 - 32, 20}));
  EXPECT_EQ(l.CaptionFlags & (kDtRight | kDtRtlReading), kDtRight | kDtRtlReading);
}

TEST(MenuItemLayout, ShortcutTabAndGlyphs) {
  TacPopupItemInput in;
  in.Item = TRect{0, 0, 150, 22};
  // a 42-pixel shortcut ends 8 before the right edge
  EXPECT_EQ(ShortcutRect(in, 42), (TRect{100, 0, 142, 22}));
  // the tab text right-aligned 8 from the bitmap's edge (no shortcut)
  EXPECT_EQ(TabTextRect(in, TRect{28, 3, 150, 19}).Right, 142);
  in.ExtraWidth = 32;
  EXPECT_EQ(ShortcutRect(in, 42), (TRect{68, 0, 110, 22}));
  EXPECT_EQ(TabTextRect(in, TRect{28, 3, 150, 19}).Right, 110);

  // a 13x13 check mark in a 22-high item: left 2 + Margin, centred
  EXPECT_EQ(CheckGlyphRect(kDefault, 118, 22, 13, 13, false), (TRect{4, 4, 17, 17}));
  EXPECT_EQ(CheckGlyphRect(kDefault, 118, 22, 13, 13, true), (TRect{105, 4, 118, 17}));
  EXPECT_EQ(PictureLeft(3, 16, 118, false), 3);
  EXPECT_EQ(PictureLeft(1, 16, 118, false), 1);
  EXPECT_EQ(PictureLeft(3, 16, 118, true), 99);
}

TEST(MenuItemLayout, DividerAndCaptionItem) {
  // default icon column 2 + 16 + 8 = 26: the line starts 2 right of it
  EXPECT_EQ(DividerRect(kDefault, 120, 2, 0, 26), (TRect{28, 0, 118, 2}));
  EXPECT_EQ(DividerRect(kDefault, 120, 2, 32, 26), (TRect{60, 0, 118, 2}));
  // an icon column narrower than Margin + Spacing leaves the line there
  EXPECT_EQ(DividerRect(kDefault, 120, 2, 0, 6), (TRect{10, 0, 118, 2}));
  EXPECT_EQ(CaptionInnerRect(120, 20, 0), (TRect{1, 1, 119, 19}));
  EXPECT_EQ(CaptionInnerRect(120, 20, 32), (TRect{33, 1, 119, 19}));
  EXPECT_EQ(CaptionTextRect(kDefault, 120, 20, 32), (TRect{32, 4, 120, 16}));
}

TEST(MenuPopupWindow, BorderStripsAndColumnGaps) {
  auto same = [](const TacStrip& a, const TacStrip& b) { return a.X == b.X && a.Y == b.Y && a.W == b.W && a.H == b.H; };
  // first and last visible item of a 120x52 popup, item 22 high at 0
  std::vector<TacStrip> s = BorderStrips(120, 52, 3, 4, 0, TRect{0, 0, 114, 22}, true, true);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_TRUE(same(s[0], {0, 0, 120, 3}));
  EXPECT_TRUE(same(s[1], {0, 0, 4, 52}));  // the wider of skin border and BorderWidth
  EXPECT_TRUE(same(s[2], {0, 49, 120, 3}));
  EXPECT_TRUE(same(s[3], {117, 3, 3, 22}));
  // a middle item: only the right strip, beside it
  s = BorderStrips(120, 52, 3, 2, 32, TRect{0, 22, 114, 24}, false, false);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(same(s[0], {117, 25, 3, 2}));
  // the left strip carries the extra line
  s = BorderStrips(120, 52, 3, 2, 32, TRect{0, 0, 114, 22}, true, false);
  EXPECT_TRUE(same(s[1], {0, 0, 35, 52}));

  // a short last column gets the rest of its height from the background
  std::vector<TacGapCopy> g = ColumnGaps(TRect{116, 22, 216, 44}, 72, true, false, false);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_TRUE(same(g[0].Target, {116, 44, 100, 22}));
  EXPECT_EQ(g[0].SourceX, 119);
  EXPECT_EQ(g[0].SourceY, 47);
  // a full last column: nothing
  EXPECT_TRUE(ColumnGaps(TRect{0, 44, 100, 66}, 72, true, false, false).empty());
  // a column's first item: the 4-pixel gap left of it
  g = ColumnGaps(TRect{116, 0, 216, 22}, 72, false, false, true);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_TRUE(same(g[0].Target, {112, 0, 4, 66}));
  EXPECT_EQ(g[0].SourceX, 115);
  EXPECT_EQ(g[0].SourceY, 3);
  // the item before a break fills below itself
  EXPECT_EQ(ColumnGaps(TRect{0, 22, 100, 44}, 72, false, true, false).size(), 1u);
}

TEST(MenuPopupWindow, RegionPlan) {
  TacRegionPlan p = PopupRegion(120, 52, {});
  EXPECT_EQ(p.Whole, (TRect{0, 0, 120, 52}));
  ASSERT_EQ(p.Cut.size(), 1u);
  EXPECT_EQ(p.Cut[0], (TRect{0, 0, 1, 1}));
  std::vector<TRect> runs{{0, 0, 2, 1}, {118, 0, 120, 1}};
  EXPECT_EQ(PopupRegion(120, 52, runs).Cut, runs);
}

}  // namespace

}  // namespace sskinmenus_test
