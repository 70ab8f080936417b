// The tool bar's own geometry worked out by hand: the client offset inside
// the skin background, the strips of a resized cache and a divider's bar.
#include "skin/composite/sToolBar.h"

#include <gtest/gtest.h>

namespace stoolbar_test {

using namespace Stoolbar;

TEST(ToolBar, ClientOffsetCountsEdgesAndBorder) {
  struct Case {
    bool edge;
    Integer border, edges, want;
  };
  const Case cases[] = {
      {false, 0, 2, 0}, {true, 0, 2, 2},  {true, 0, 1, 1},
      {true, 3, 2, 8},  {false, 3, 2, 6}, {true, 3, 0, 0},  // no edge drawn: no offset, border or not
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClientOffset(c.edge, c.border, c.edges), c.want) << c.edge << " " << c.border << " " << c.edges;
}

TEST(ToolBar, ResizedCacheStrips) {
  // Grown from 100 to 150 wide with a right border of 3: from 97 on.
  EXPECT_EQ(StripH(100, 150, 30, 3, false), Rect(97, 0, 150, 30));
  // Shrunk: from the new width less the border.
  EXPECT_EQ(StripH(150, 100, 30, 3, false), Rect(97, 0, 100, 30));
  EXPECT_TRUE(StripH(100, 100, 30, 3, false).IsEmpty());
  EXPECT_TRUE(StripH(100, 150, 30, 3, true).IsEmpty());
  EXPECT_EQ(StripV(20, 150, 30, 2, false), Rect(0, 18, 150, 30));
  EXPECT_TRUE(StripV(30, 150, 30, 2, false).IsEmpty());
}

TEST(ToolBar, DividerBarIsFourWideInTheMiddle) {
  EXPECT_EQ(DividerBar(8, 22), Rect(2, 2, 6, 20));
  EXPECT_EQ(DividerBar(9, 22), Rect(2, 2, 6, 20));
}

}  // namespace stoolbar_test
