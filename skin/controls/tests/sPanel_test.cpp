// The panels' decisions worked out by hand: the client inset, the section
// that follows the outer bevel, an uncached panel's fill and its caption row.
#include "skin/controls/sPanel.h"

#include <gtest/gtest.h>

using namespace Spanel;

TEST(Panel, InsetCountsBordersAndBevels) {
  EXPECT_EQ(ClientInset(0, 1, bevNone, bevRaised), 1);
  EXPECT_EQ(ClientInset(3, 2, bevLowered, bevRaised), 7);
  EXPECT_EQ(ClientInset(4, 5, bevNone, bevNone), 4);
  EXPECT_EQ(ClientInset(0, 2, bevSpace, bevNone), 2);
}

TEST(Panel, SectionFollowsTheOuterBevel) {
  struct Case {
    const char* section;
    TacBevel from, to;
    const char* want;
  };
  const Case cases[] = {
      {"PANEL", bevRaised, bevNone, "CHECKBOX"},      {"PANEL", bevRaised, bevLowered, "PANEL_LOW"},
      {"PANEL_LOW", bevLowered, bevNone, "CHECKBOX"}, {"PANEL_LOW", bevLowered, bevRaised, "PANEL"},
      {"CHECKBOX", bevNone, bevLowered, "PANEL_LOW"}, {"CHECKBOX", bevNone, bevRaised, "PANEL"},
      {"MYPANEL", bevRaised, bevNone, "MYPANEL"},  // another section stays
      {"PANEL", bevLowered, bevNone, "PANEL"},     // not the look of the old bevel
      {"PANEL", bevRaised, bevSpace, "PANEL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SectionAfterBevel(c.section, c.from, c.to), c.want)
        << c.section << " " << c.from << "->" << c.to;
}

TEST(Panel, UncachedFillAndCaptionRow) {
  const TColor own = 0x00204060, parent = 0x00A0C0E0;
  EXPECT_EQ(UncachedFill(0, own, parent), own);
  EXPECT_EQ(UncachedFill(100, own, parent), parent);
  // 25 %: a quarter of the parent, three quarters of its own, per channel.
  EXPECT_EQ(UncachedFill(25, own, parent), TColor(0x00406080));
  EXPECT_EQ(CaptionTop(40, 14, 0), 13);
  EXPECT_EQ(CaptionTop(40, 14, 3), 16);
}
