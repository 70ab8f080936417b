// The tab control's decisions worked out by hand: the frame section of
// each position with and without its own section in the skin, the display
// area, and the hot tab's steps.
#include "skin/composite/sTabControl.h"

#include <gtest/gtest.h>

#include <set>

namespace stabcontrol_test {

using namespace Stabcontrol;

TEST(TabControl, FrameSectionFollowsThePositionOrFallsBack) {
  const std::set<std::string> full{"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT"};
  const std::set<std::string> bare{"PAGECONTROL"};
  auto in = [](const std::set<std::string>& s) {
    return [&s](const std::string& n) { return s.count(n) > 0; };
  };
  const char* const want[] = {"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT"};
  for (Integer p = 0; p < 4; ++p) {
    EXPECT_EQ(FrameSection("PAGECONTROL", p, in(full)), want[p]) << p;
    // A skin without the position's section uses "PAGECONTROL".
    EXPECT_EQ(FrameSection("PAGECONTROL", p, in(bare)), "PAGECONTROL") << p;
    // A section of the control's own is kept whatever the position.
    EXPECT_EQ(FrameSection("GROUPBOX", p, in(full)), "GROUPBOX") << p;
  }
}

TEST(TabControl, DisplayAreaTwoRowsLower) {
  EXPECT_EQ(ClRect(Rect(4, 24, 196, 96)), Rect(4, 26, 196, 96));
}

TEST(TabControl, HotTabSteps) {
  EXPECT_TRUE(Tracking(true, true));
  EXPECT_TRUE(Tracking(false, false));
  EXPECT_FALSE(Tracking(false, true));
  struct Case {
    const char* what;
    Integer hot, under, selected;
    bool hotTrack;
    TacHotStep want;
  };
  const Case cases[] = {
      {"same tab: nothing", 1, 1, 0, true, {1, -1, -1}},
      {"onto a tab", -1, 2, 0, true, {2, -1, 2}},
      {"from tab to tab", 2, 3, 0, true, {3, 2, 3}},
      {"onto the selected tab: none hot", 2, 0, 0, true, {-1, 2, -1}},
      {"onto no tab", 2, -1, 0, true, {-1, 2, -1}},
      {"without HotTrack nothing repaints", 2, 3, 0, false, {3, -1, -1}},
      {"buttons without HotTrack onto the selected", 2, 0, 0, false, {-1, -1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveInside(c.hot, c.under, c.selected, c.hotTrack), c.want) << c.what;
  EXPECT_EQ(MoveOutside(3), (TacHotStep{-1, 3, -1}));
  EXPECT_EQ(MoveOutside(-1), (TacHotStep{-1, -1, -1}));
  EXPECT_EQ(Leave(3, 0), (TacHotStep{-1, 3, -1}));
  EXPECT_EQ(Leave(0, 0), (TacHotStep{-1, -1, -1}));
}

}  // namespace stabcontrol_test
