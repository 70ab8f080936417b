// Status bar layouts; every expectation worked out by hand.
#include "skin/hooks/acStatusBarWnd.h"

#include <gtest/gtest.h>

namespace acstatusbarwnd_test {

using namespace Acstatusbarwnd;

TEST(StatusLayout, PanelTextAndDivider) {
  const TRect panel = PanelRect(Rect(0, 0, 100, 20));
  EXPECT_EQ(panel, Rect(1, 1, 99, 19));
  // One in on every side, then 2 more at the left, 4 at the right, 1 below.
  EXPECT_EQ(PanelTextRect(panel), Rect(4, 2, 94, 17));
  // The simple rectangle is flush with the left edge but one short at the top, right and bottom.
  EXPECT_EQ(SimplePanelRect(200, 22), Rect(0, 1, 199, 21));
  // The two border widths are added, and a sum of zero falls back to 2.
  EXPECT_EQ(DividerWidth(0, 0), 2);
  EXPECT_EQ(DividerWidth(2, 3), 5);
  // The divider ends at the panel's right edge, 99 - 5 = 94, but its bottom comes from the bar's
  // height, 22 - 1 = 21, not from the panel's 19.
  EXPECT_EQ(DividerRect(panel, 5, 22), Rect(94, 1, 99, 21));
}

// Either flag suppresses the divider, even for a part that is not the last.
TEST(StatusLayout, DividersFollowEveryPanelButTheLast) {
  EXPECT_TRUE(DrawsDivider(false, false, 0, 3));
  EXPECT_TRUE(DrawsDivider(false, false, 1, 3));
  EXPECT_FALSE(DrawsDivider(false, false, 2, 3));
  EXPECT_FALSE(DrawsDivider(true, false, 0, 3));
  EXPECT_FALSE(DrawsDivider(false, true, -1, 1));
}

TEST(StatusLayout, WhereAPartsTextComesFrom) {
  struct Case {
    Integer parts;
    bool simple, bar;
    Integer panels;
    TacPartText want;
  };
  // In simple mode a single part takes the window text whatever the other two inputs are, and zero
  // parts give nothing. Otherwise the bar is needed, and its panel count picks between simple and
  // panel text.
  const Case cases[] = {
      {0, true, true, 2, TacPartText::None},        {1, true, true, 2, TacPartText::WindowText},
      {1, true, false, 0, TacPartText::WindowText}, {2, false, false, 2, TacPartText::None},
      {1, false, true, 0, TacPartText::SimpleText}, {2, false, true, 2, TacPartText::PanelText},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PartTextSource(c.parts, c.simple, c.bar, c.panels), c.want) << c.parts << c.simple << c.bar;
  // The index must lie within the panels: with two of them, 1 is accepted while -1 and 2 are
  // refused.
  EXPECT_TRUE(UsesPanelAlignment(false, 1, 2));
  EXPECT_FALSE(UsesPanelAlignment(true, 1, 2));
  EXPECT_FALSE(UsesPanelAlignment(false, -1, 2));
  EXPECT_FALSE(UsesPanelAlignment(false, 2, 2));
}

}  // namespace acstatusbarwnd_test
