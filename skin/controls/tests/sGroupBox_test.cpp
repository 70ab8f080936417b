// The group box's caption band and the radio group's layout worked out by
// hand.
#include "skin/controls/sGroupBox.h"

#include <gtest/gtest.h>

namespace sgroupbox_test {

using namespace Sgroupbox;

TEST(GroupBox, TextHeightIsTheLetterPlusTwoAtLeastSix) {
  EXPECT_EQ(TextHeight(13), 15);
  EXPECT_EQ(TextHeight(2), 6);
}

TEST(GroupBox, CaptionBand) {
  struct Case {
    const char* what;
    TsCaptionLayout at;
    bool rtl;
    Integer captionWidth, yOffset;
    TRect want;
  };
  // A 200-wide box, text 40 wide and 15 high, default margins (2, 0, 2, 0).
  const Case cases[] = {
      {"left: 6, text + 8", clTopLeft, false, 0, 0, Rect(6, 0, 54, 15)},
      {"right", clTopRight, false, 0, 0, Rect(146, 0, 194, 15)},
      {"centre", clTopCenter, false, 0, 0, Rect(75, 0, 123, 15)},
      {"right to left, left layout at the right", clTopLeft, true, 0, 0, Rect(146, 0, 194, 15)},
      {"right to left, right layout at the left", clTopRight, true, 0, 0, Rect(6, 0, 54, 15)},
      {"fixed width at the left", clTopLeft, false, 50, 0, Rect(8, 0, 60, 15)},
      {"fixed width at the right", clTopRight, false, 50, 0, Rect(142, 0, 194, 15)},
      {"fixed width centred", clTopCenter, false, 50, 0, Rect(72, 0, 124, 15)},
      {"offset moves the bottom", clTopLeft, false, 0, 4, Rect(6, 0, 54, 19)},
      {"negative offset lifts the band", clTopLeft, false, 0, -5, Rect(6, -5, 54, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacBandFacts f;
    f.Width = 200;
    f.TextHeight = 15;
    f.TextWidth = 40;
    f.Layout = c.at;
    f.RightToLeft = c.rtl;
    f.CaptionWidth = c.captionWidth;
    f.CaptionYOffset = c.yOffset;
    EXPECT_EQ(CaptionRect(f), c.want);
  }
}

TEST(GroupBox, CaptionBandEdges) {
  TacBandFacts f;
  f.Width = 30;
  f.TextHeight = 15;
  f.TextWidth = 100;
  f.Layout = clTopRight;
  // Never left of 0 nor right of the box.
  EXPECT_EQ(CaptionRect(f), Rect(0, 0, 30, 15));
  // Unskinned the offset does not count.
  f.Skinned = false;
  f.CaptionYOffset = 7;
  EXPECT_EQ(CaptionRect(f).Bottom, 15);
  // An empty caption with no margins still gets a bevel on each side.
  TacBandFacts e;
  e.Width = 200;
  e.TextHeight = 15;
  e.MarginLeft = e.MarginRight = 0;
  e.BevelWidth = 2;
  EXPECT_EQ(CaptionRect(e), Rect(4, 0, 8, 15));
}

TEST(GroupBox, FrameTopIsTheBandsMiddleUnlessLifted) {
  EXPECT_EQ(FrameTop(0, 15), 7);
  EXPECT_EQ(FrameTop(-3, 15), 0);
}

TEST(RadioGroup, SevenItemsInThreeColumns) {
  TacGroupLayout g;
  g.Count = 7;
  g.Columns = 3;
  g.Width = 200;
  g.Height = 120;
  g.FontHeight = 13;
  // Three a column, each 63 x 34; I = 102, no remainder: the top is 14.
  const Integer lefts[] = {8, 8, 8, 71, 71, 71, 134};
  const Integer tops[] = {14, 48, 82, 14, 48, 82, 14};
  for (Integer i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const TRect r = GroupButtonRect(g, i);
    EXPECT_EQ(r.Left, lefts[i]);
    EXPECT_EQ(r.Top, tops[i]);
    EXPECT_EQ(r.Width(), 63);
    EXPECT_EQ(r.Height(), 34);
  }
  // Right to left: a 40-wide button sits at its column's right.
  EXPECT_EQ(GroupButtonRect(g, 3, true, 40).Left, 71 + 63 - 40);
}

TEST(RadioGroup, RemainderCentresTheButtons) {
  TacGroupLayout g;
  g.Count = 4;
  g.Columns = 1;
  g.Width = 100;
  g.Height = 60;
  g.FontHeight = 13;
  // I = 42, 4 a column: B = 10, remainder 2 -> top 1 + 14.
  EXPECT_EQ(GroupButtonRect(g, 0), Rect(8, 15, 98, 25));
  EXPECT_EQ(GroupButtonRect(g, 3).Top, 45);
}

TEST(RadioGroup, ColumnsAndItemIndexClamped) {
  EXPECT_EQ(ClampColumns(0), 1);
  EXPECT_EQ(ClampColumns(20), 16);
  EXPECT_EQ(ClampColumns(5), 5);
  EXPECT_EQ(ClampItemIndex(9, 3), 2);
  EXPECT_EQ(ClampItemIndex(-4, 3), -1);
  EXPECT_EQ(ClampItemIndex(0, 0), -1);
}

}  // namespace sgroupbox_test
