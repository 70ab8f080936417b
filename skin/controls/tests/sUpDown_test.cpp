// The skinned up-down's limits and states, expectations worked out by hand.
#include "skin/controls/sUpDown.h"

#include <gtest/gtest.h>

namespace supdown_test {

using namespace Supdown;

namespace updown {

TacUpDownFacts Facts(bool vertical, Integer position) {
  TacUpDownFacts f;
  f.Width = 17, f.Height = 21, f.Vertical = vertical, f.Min = 0, f.Max = 10, f.Position = position;
  return f;
}

}  // namespace updown
using namespace updown;

TEST(UpDownGeometry, OddHeightSplits) {
  const TacUpDownFacts f = Facts(true, 5);
  EXPECT_EQ(ButtonBounds(f, sbkTop), Rect(0, 0, 17, 10));
  EXPECT_EQ(ButtonBounds(f, sbkBottom), Rect(0, 10, 17, 21));
  TacUpDownFacts h = Facts(false, 5);
  h.Width = 31;
  EXPECT_EQ(ButtonBounds(h, sbkLeft), Rect(0, 0, 15, 21));
  EXPECT_EQ(ButtonBounds(h, sbkRight), Rect(15, 0, 31, 21));
  EXPECT_EQ(FadeRect(17, 10), Rect(0, 0, 17, 10));
}

TEST(UpDownStates, LimitsKeepButtonsCold) {
  struct Case {
    bool Vertical;
    Integer Position;
    bool First;
    TsBtnKind Kind;
  };
  // The button whose limit the position has reached.
  const Case cases[] = {{true, 10, true, sbkTop},
                        {true, 0, false, sbkBottom},
                        {false, 0, true, sbkLeft},
                        {false, 10, false, sbkRight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind));
    TacUpDownFacts f = Facts(c.Vertical, c.Position);
    EXPECT_TRUE(AtLimit(c.Kind, f));
    EXPECT_TRUE(LooksDisabled(c.Kind, f, true));
    EXPECT_EQ(AfterHitTest(dsDefault, c.First, false, f), dsDefault);
    const TsDrawingState hot = c.First ? dsPrevUp : dsNextUp;
    EXPECT_EQ(AfterButtonDown(hot, f), hot);
    EXPECT_EQ(StateOf(c.Kind, AfterButtonDown(hot, f)), 1);
    // Without the inaccessible look it is an ordinary button.
    f.ShowInaccessibility = false;
    EXPECT_FALSE(LooksDisabled(c.Kind, f, true));
    EXPECT_EQ(AfterHitTest(dsDefault, c.First, false, f), hot);
  }
}

TEST(UpDownStates, HoverPressRelease) {
  TacUpDownFacts f = Facts(true, 5);
  TsDrawingState s = AfterHitTest(dsDefault, false, false, f);
  EXPECT_EQ(s, dsNextUp);
  EXPECT_EQ(StateOf(sbkBottom, s), 1);
  EXPECT_EQ(StateOf(sbkTop, s), 0);
  s = AfterButtonDown(s, f);
  EXPECT_EQ(s, dsNextDown);
  EXPECT_EQ(StateOf(sbkBottom, s), 2);
  // While pressed a hit test over the other button changes nothing.
  EXPECT_EQ(AfterHitTest(s, true, true, f), dsNextDown);
  EXPECT_EQ(AfterButtonUp(s, f), dsNextUp);
  // Released at the limit it keeps its state.
  f.Position = 0;
  EXPECT_EQ(AfterButtonUp(s, f), dsNextDown);
  EXPECT_TRUE(LooksDisabled(sbkTop, Facts(true, 5), false));
}

TEST(UpDownArrow, CentredOrSkipped) {
  TPoint p;
  // Three states side by side, one kind: 21 x 7 source -> 7 x 7 images.
  TacArrowFacts master{false, 21, 7, 3, 0};
  EXPECT_TRUE(ArrowPos(master, 17, 10, p));
  EXPECT_EQ(p, TPoint(5, 1));
  EXPECT_FALSE(ArrowPos(master, 5, 10, p));
  // Its own bitmap: a third wide, half high, only below the button height.
  TacArrowFacts own{true, 18, 12, 3, 0};
  EXPECT_TRUE(ArrowPos(own, 17, 10, p));
  EXPECT_EQ(p, TPoint(5, 2));
  EXPECT_FALSE(ArrowPos(own, 17, 6, p));
}

}  // namespace supdown_test
