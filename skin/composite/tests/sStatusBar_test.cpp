// The status bar's layout worked out by hand: panel places with and without
// the size grip, simple mode, text boxes, separators and the grip's place,
// and when the bar counts as half visible.
#include "skin/composite/sStatusBar.h"

#include <gtest/gtest.h>

namespace sstatusbar_test {

using namespace Sstatusbar;

TEST(StatusBar, PanelsStopShortOfTheGrip) {
  const std::vector<Integer> widths{50, 80, 30};
  EXPECT_EQ(PanelOffset(widths, 0), 0);
  EXPECT_EQ(PanelOffset(widths, 2), 130);
  EXPECT_EQ(PanelOffset(widths, 9), 160);  // past the end: every panel
  struct Case {
    bool grip;
    TRect last;
  };
  for (const Case& c : {Case{true, Rect(130, 0, 282, 20)}, Case{false, Rect(130, 0, 300, 20)}}) {
    const std::vector<TRect> r = PanelRects(widths, UsableWidth(300, c.grip), 20);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], Rect(0, 0, 50, 20));
    EXPECT_EQ(r[1], Rect(50, 0, 130, 20));
    // The last panel takes what is left, whatever its own width.
    EXPECT_EQ(r[2], c.last) << c.grip;
  }
  // A last panel wider than the room left is cut at the grip.
  EXPECT_EQ(PanelRects({250, 100}, UsableWidth(300, true), 20)[1], Rect(250, 0, 282, 20));
}

TEST(StatusBar, SimpleModeFramesTheWholeBar) {
  EXPECT_TRUE(SimpleMode(true, 3));
  EXPECT_TRUE(SimpleMode(false, 0));
  EXPECT_FALSE(SimpleMode(false, 1));
  EXPECT_EQ(SimpleRect(UsableWidth(200, true), 22), Rect(0, 1, 181, 21));
  EXPECT_EQ(SimpleRect(UsableWidth(200, false), 22), Rect(0, 1, 199, 21));
}

TEST(StatusBar, TextBoxInsidePanel) {
  // The place shrinks by one to the painted rectangle, which loses one more
  // all round, then 1 at the bottom, 2 at the left and 4 at the right.
  const TRect painted = PaintRect(Rect(50, 0, 130, 20));
  EXPECT_EQ(painted, Rect(51, 1, 129, 19));
  EXPECT_EQ(TextRect(painted), Rect(54, 2, 124, 17));
}

TEST(StatusBar, SeparatorsOnlyWithoutPanelFrame) {
  struct Case {
    bool frame, simple, last, want;
  };
  const Case cases[] = {
      {false, false, false, true}, {false, false, true, false}, {false, true, false, false},
      {true, false, false, false}, {true, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DrawsSeparator(c.frame, c.simple, c.last), c.want) << c.frame << c.simple << c.last;
  EXPECT_EQ(SeparatorWidth(0, 0), 2);
  EXPECT_EQ(SeparatorWidth(2, 2), 4);
  EXPECT_EQ(SeparatorWidth(1, 0), 2);
  // Centred one pixel left of the panel's right edge, from row 1, the bar's
  // height less 2.
  EXPECT_EQ(SeparatorRect(Rect(51, 1, 129, 19), 4, 20), Rect(126, 1, 130, 19));
  EXPECT_EQ(SeparatorRect(Rect(51, 1, 129, 19), 2, 20), Rect(127, 1, 129, 19));
}

TEST(StatusBar, GripAtTheBottomRightInsideTheBorder) {
  EXPECT_EQ(GripPoint(300, 22, 12, 12, 0), Point(288, 10));
  EXPECT_EQ(GripPoint(300, 22, 12, 12, 3), Point(285, 7));
}

TEST(StatusBar, HalfVisibleUnlessBothCornersInside) {
  const TRect client = Rect(0, 0, 400, 300);
  EXPECT_FALSE(HalfVisible(Bounds(10, 10, 100, 20), client));
  EXPECT_TRUE(HalfVisible(Bounds(350, 10, 100, 20), client));
  EXPECT_TRUE(HalfVisible(Bounds(-5, 10, 100, 20), client));
  // The bottom-right point is outside the client rectangle's excluded edge:
  // a bar aligned to the bottom reaches it.
  EXPECT_TRUE(HalfVisible(Bounds(0, 280, 400, 20), client));
}

}  // namespace sstatusbar_test
