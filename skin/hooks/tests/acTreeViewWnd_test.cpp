/*
 * Checks the decisions behind a skinned tree view on plain numbers, with no window or skin loaded.
 * TreeColours picks a background and font colour from the section's facts, and TreeApply says
 * which of the two to write to the control. The remaining tests cover a virtual tree's header and
 * print origin, and the room its borders take.
 */
#include "skin/hooks/acTreeViewWnd.h"

#include <gtest/gtest.h>

namespace actreeviewwnd_test {

using namespace Actreeviewwnd;

// The hot pair needs both an active tree and more than one state. Dialog mode overrides just the
// background: even active with two states, its font stays the normal 0x33.
TEST(TreeWrapper, ColoursFromTheSectionStateOrTheDialog) {
  struct Case {
    const char* what;
    bool dialog, data;
    Integer states;
    bool active;
    bool known;
    TColor back, font;
  };
  // Section: 0x11 / hot 0x22, font 0x33 / hot 0x44; window 0x55.
  const Case cases[] = {
      {"normal", false, true, 1, false, true, 0x11, 0x33},
      {"active, one state", false, true, 1, true, true, 0x11, 0x33},
      {"active with a hot state", false, true, 2, true, true, 0x22, 0x44},
      {"two states, not active", false, true, 2, false, true, 0x11, 0x33},
      {"a dialog's tree: the window colour", true, true, 2, true, true, 0x55, 0x33},
      {"no skin data", false, false, 2, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacTreeColourFacts f;
    f.DialogMode = c.dialog;
    f.HasSkinData = c.data;
    f.StateCount = c.states;
    f.Active = c.active;
    f.Color = 0x11;
    f.HotColor = 0x22;
    f.FontColor = 0x33;
    f.HotFontColor = 0x44;
    f.WindowColor = 0x55;
    const TacTreeColours r = TreeColours(f);
    EXPECT_EQ(r.Known, c.known);
    // Without skin data the colours carry no meaning, so the zeros in that row are not compared.
    if (!c.known) continue;
    EXPECT_EQ(r.Back, c.back);
    EXPECT_EQ(r.Font, c.font);
  }
}

// A control's own colour or font colour stays when it keeps it; the
// background is written only when it changes.
TEST(TreeWrapper, WhatIsWrittenToTheTree) {
  struct Case {
    bool owner, customColor, customFont;
    TColor control;
    bool font, back;
  };
  // In the first row there is no owner, and neither the custom flags nor the equal colour counts:
  // the background is written, the font is not. With an owner, each custom flag holds back its own
  // colour alone.
  const Case cases[] = {
      {false, true, true, 0x11, false, true},  {true, false, false, 0x99, true, true},
      {true, false, false, 0x11, true, false}, {true, true, false, 0x99, true, false},
      {true, false, true, 0x99, false, true},
  };
  for (const Case& c : cases) {
    const TacTreeApply a = TreeApply(c.owner, c.customColor, c.customFont, c.control, 0x11);
    EXPECT_EQ(a.SetFont, c.font) << c.owner << c.customColor << c.customFont;
    EXPECT_EQ(a.SetBack, c.back) << c.owner << c.customColor << c.customFont;
  }
}

TEST(TreeWrapper, VirtualTreeHeaderDecisions) {
  EXPECT_EQ(HeaderItemState(true, true), 2);
  EXPECT_EQ(HeaderItemState(false, true), 1);
  EXPECT_EQ(HeaderItemState(false, false), 0);
  // 27 is 1 + 2 + 8 + 16; the absent 4 is the header glyph's bit.
  EXPECT_EQ(QueriedElements.Bits(), 27u) << "all but the header glyph";
  EXPECT_STREQ(SortGlyphSection(0), "SCROLLBTNTOP");
  EXPECT_STREQ(SortGlyphSection(1), "SCROLLBTNBOTTOM");
  EXPECT_EQ(DropMarkTextFlags(true), 0x8014u);   // DT_END_ELLIPSIS | DT_VCENTER | DT_WORDBREAK
  EXPECT_EQ(DropMarkTextFlags(false), 0x8024u);  // ... | DT_SINGLELINE
  // The header's 20 is added to the border's 2 down the page only; x stays 2.
  EXPECT_EQ(PrintOrigin(2, true, 20), Point(2, 22));
  EXPECT_EQ(PrintOrigin(2, false, 20), Point(2, 2)) << "a hidden header takes no room";
}

// Each border adds its own size: WS_BORDER 1, WS_THICKFRAME the dialog frame's 3 by 4,
// WS_EX_CLIENTEDGE the edge's 2. All three together give -(1 + 3 + 2) = -6 and -(1 + 4 + 2) = -7.
TEST(TreeWrapper, BorderDimensionsAreNegative) {
  const TSize dlg{3, 4}, edge{2, 2};
  struct Case {
    uint32_t style, ex;
    TSize size;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},       {0x00800000, 0, {-1, -1}},     {0x00040000, 0, {-3, -4}},
      {0, 0x200, {-2, -2}}, {0x00840000, 0x200, {-6, -7}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BorderDimensions(c.style, c.ex, dlg, edge), c.size) << c.style << " " << c.ex;
}

}  // namespace actreeviewwnd_test
