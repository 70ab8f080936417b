#include "skin/hooks/acSBWnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "skin/hooks/tests/ScrollTestData.h"

namespace acsbwnd_test {

using namespace Acsbwnd;
using scrolltest::Info;

namespace {

// A bar of the test's size with the range as the control holds it.
TacSBModel Bar(bool vertical, Integer length, Integer min, Integer max, Integer page, Integer pos) {
  TacSBModel m;
  m.Ctl.Vertical = vertical;
  m.Ctl.Width = vertical ? 17 : length;
  m.Ctl.Height = vertical ? length : 17;
  m.Ctl.M = 17;
  m.Ctl.Min = min;
  m.Ctl.Max = max;
  m.Ctl.PageSize = page;
  m.Ctl.Position = pos;
  m.InitScrollData();
  return m;
}

struct States {
  Integer btn1, btn2, bar1, bar2, slider;
  friend bool operator==(const States&, const States&) = default;
};
States StatesOf(const TacSBModel& m) {
  return {m.StateBtn1, m.StateBtn2, m.StateBar1, m.StateBar2, m.StateSlider};
}
void PrintTo(const States& s, std::ostream* os) {
  *os << "{" << s.btn1 << "," << s.btn2 << "," << s.bar1 << "," << s.bar2 << "," << s.slider << "}";
}

}  // namespace

// Thumb size and place along a 200-pixel bar with 17-pixel arrows (a
// 166-pixel track), worked out by hand from the bar's formulas.
TEST(StandaloneBar, ThumbGeometryTable) {
  struct Case {
    const char* what;
    bool vertical;
    Integer min, max, page, pos;
    Integer size, coord;
    TRect slider;
  };
  const Case cases[] = {
      {"no page: 14 pixels, at the start", true, 0, 100, 0, 0, 14, 24, {0, 17, 17, 31}},
      {"half way: 17 + 7 + 152 / 100 x 50", true, 0, 100, 0, 50, 14, 100, {0, 93, 17, 107}},
      {"page 20: 166 / 101 x 20 = 32.87", true, 0, 100, 20, 40, 33, 99, {0, 82, 17, 115}},  // 82.5 to even
      {"vertical at Max - PageSize rests on the arrow", true, 0, 100, 20, 80, 33, 164, {0, 150, 17, 183}},
      {"horizontal there: the formula, 147.5 to even", false, 0, 100, 20, 80, 33, 164, {148, 0, 181, 17}},
      {"Min = Max: after the first arrow, centre at half", true, 0, 0, 0, 0, 14, 100, {0, 17, 17, 31}},
      {"a page over the whole range fills the track", true, 0, 100, 101, 0, 166, 100, {0, 17, 17, 183}},
      {"a tiny page still gives 14", true, 0, 1000, 1, 0, 14, 24, {0, 17, 17, 31}},
      {"the range's start is not a position 0", false, 10, 110, 0, 60, 14, 100, {93, 0, 107, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacSBModel m = Bar(c.vertical, 200, c.min, c.max, c.page, c.pos);
    EXPECT_EQ(m.WorkSize(), 166);
    EXPECT_EQ(m.FirstPoint(), 17);
    EXPECT_EQ(m.SliderSize(), c.size);
    EXPECT_EQ(m.PositionToCoord(), c.coord);
    EXPECT_EQ(m.SliderRect(), c.slider);
    EXPECT_EQ(m.RectSlider, c.slider);
    // The track halves meet at the thumb centre and reach under the arrows.
    const TRect bar1 = c.vertical ? Rect(0, 0, 17, c.coord) : Rect(0, 0, c.coord, 17);
    const TRect bar2 = c.vertical ? Rect(0, c.coord, 17, 200) : Rect(c.coord, 0, 200, 17);
    EXPECT_EQ(m.Bar1Rect(), bar1);
    EXPECT_EQ(m.Bar2Rect(), bar2);
  }
}

TEST(StandaloneBar, ArrowsShareAShortBarAndFollowWideSkinButtons) {
  TacSBModel m = Bar(true, 200, 0, 100, 0, 0);
  EXPECT_EQ(m.Btn1Rect(), Rect(0, 0, 17, 17));
  EXPECT_EQ(m.Btn2Rect(), Rect(0, 183, 17, 200));
  // Without a widened skin button the item goes where the arrow is.
  EXPECT_EQ(m.Btn1DRect(), m.RectBtn1);
  EXPECT_EQ(m.Btn2DRect(), m.RectBtn2);
  // A button image 20 long: 20 + M - 17 from the near end.
  m.Ctl.Btn1Image = m.Ctl.Btn2Image = 20;
  EXPECT_EQ(m.Btn1DRect(), Rect(0, 0, 17, 20));
  EXPECT_EQ(m.Btn2DRect(), Rect(0, 180, 17, 200));
  TacSBModel h = Bar(false, 200, 0, 100, 0, 0);
  h.Ctl.Btn1Image = h.Ctl.Btn2Image = 25;
  EXPECT_EQ(h.Btn1DRect(), Rect(0, 0, 25, 17));
  EXPECT_EQ(h.Btn2DRect(), Rect(175, 0, 200, 17));

  // 30 pixels: each arrow gets 15.
  TacSBModel s = Bar(true, 30, 0, 100, 0, 0);
  EXPECT_EQ(s.Btn1Rect(), Rect(0, 0, 17, 15));
  EXPECT_EQ(s.Btn2Rect(), Rect(0, 15, 17, 30));
  TacSBModel sh = Bar(false, 31, 0, 100, 0, 0);
  EXPECT_EQ(sh.Btn1Rect(), Rect(0, 0, 15, 17));
  EXPECT_EQ(sh.Btn2Rect(), Rect(15, 0, 31, 17));
}

TEST(StandaloneBar, CoordinatesToPositions) {
  struct Case {
    const char* what;
    Integer length, min, max, page, at;
    bool enabled;
    Integer pos;
  };
  const Case cases[] = {
      {"thumb centre at the track's start", 200, 0, 100, 0, 24, true, 0},
      {"(100 - 17 - 7) x 100 / 152", 200, 0, 100, 0, 100, true, 50},
      {"(95 - 24) x 100 / 152 = 46.7", 200, 0, 100, 0, 95, true, 47},
      {"nMin is not added", 200, 10, 110, 0, 100, true, 50},
      {"a page leaves nMax - (nPage - 1): 81 x (100 - 33.5) / 133", 200, 0, 100, 20, 100, true, 40},
      {"disabled", 200, 0, 100, 0, 100, false, 0},
      {"no room to move: 48 - 34 - 14", 48, 0, 100, 0, 30, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacSBModel m = Bar(true, c.length, c.min, c.max, c.page, c.min);
    m.Ctl.Enabled = c.enabled;
    EXPECT_EQ(m.CoordToPosition(Point(3, c.at)), c.pos);
  }
}

// One element lit puts the others out and keeps the track lit round it;
// putting one out touches nothing else.
TEST(StandaloneBar, ElementStatesFollowEachOther) {
  struct Case {
    States from;
    Integer what, value;
    States to;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, 0, 2, {2, 0, 1, 1, 0}}, {{0, 2, 0, 0, 2}, 0, 1, {1, 0, 1, 1, 0}},
      {{0, 0, 0, 0, 0}, 1, 1, {0, 1, 1, 1, 0}}, {{1, 0, 2, 0, 1}, 2, 1, {0, 0, 1, 1, 0}},
      {{1, 1, 0, 0, 1}, 3, 2, {0, 0, 1, 2, 0}}, {{1, 1, 0, 0, 0}, 4, 2, {0, 0, 1, 1, 2}},
      {{2, 1, 2, 2, 2}, 4, 0, {2, 1, 2, 2, 0}},  // out: alone
      {{2, 1, 0, 0, 0}, 0, 2, {2, 1, 0, 0, 0}},  // already so: nothing
      {{1, 1, 1, 1, 1}, 5, 2, {1, 1, 1, 1, 1}},  // no such element
  };
  for (const Case& c : cases) {
    TacSBModel m;
    m.StateBtn1 = c.from.btn1;
    m.StateBtn2 = c.from.btn2;
    m.StateBar1 = c.from.bar1;
    m.StateBar2 = c.from.bar2;
    m.StateSlider = c.from.slider;
    m.SetInteger(c.what, c.value);
    EXPECT_EQ(StatesOf(m), c.to) << "element " << c.what << " := " << c.value;
  }
}

TEST(StandaloneBar, EnteringLightsTheTrackAndLeavingKeepsAHeldThumb) {
  TacSBModel m = Bar(true, 200, 0, 100, 0, 50);
  m.MouseEnter();
  EXPECT_EQ(StatesOf(m), (States{0, 0, 1, 1, 0}));
  m.StateBtn1 = 1;
  m.MouseLeave();
  EXPECT_EQ(StatesOf(m), (States{0, 0, 0, 0, 0}));
  m.MouseEnter();
  m.SetInteger(elSlider, esPressed);
  m.MouseLeave();
  EXPECT_EQ(StatesOf(m), (States{0, 0, 1, 1, 2}));
}

// Where a press lands (the thumb 93..107, the track halves split at 100),
// the scroll code it records and the looks after press and release.
TEST(StandaloneBar, PressAndReleaseOnEachElement) {
  struct Case {
    const char* what;
    Integer min, max, pos;
    Integer y;
    bool hot;
    Integer code;
    States pressed, released;
  };
  const Case cases[] = {
      {"first arrow", 0, 100, 50, 5, true, 0, {2, 0, 1, 1, 0}, {1, 0, 1, 1, 0}},
      {"second arrow", 0, 100, 50, 190, true, 1, {0, 2, 1, 1, 0}, {0, 1, 1, 1, 0}},
      {"track before", 0, 100, 50, 60, true, 2, {0, 0, 2, 1, 0}, {0, 0, 1, 1, 0}},
      {"track after, not hot", 0, 100, 50, 150, false, 3, {0, 0, 1, 2, 0}, {0, 0, 1, 0, 0}},
      {"thumb", 0, 100, 50, 95, true, 5, {0, 0, 1, 1, 2}, {0, 0, 1, 1, 1}},
      // Min = Max: the thumb at 17..31, the track before it reaches to 100
      {"past the thumb, before the split", 0, 0, 0, 50, true, 2, {0, 0, 2, 1, 0}, {0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacSBModel m = Bar(true, 200, c.min, c.max, 0, c.pos);
    m.Press(Point(5, c.y), c.hot);
    EXPECT_EQ(m.PressCode, c.code);
    EXPECT_EQ(StatesOf(m), c.pressed);
    m.Release(Point(5, c.y), c.hot);
    EXPECT_EQ(StatesOf(m), c.released);
  }
  // A disabled bar takes no press.
  TacSBModel off = Bar(true, 200, 0, 100, 0, 50);
  off.Ctl.Enabled = false;
  off.Press(Point(5, 5), true);
  EXPECT_EQ(StatesOf(off), (States{0, 0, 0, 0, 0}));
  EXPECT_EQ(off.PressCode, 0);
}

// A held thumb moves the position by the difference of the positions under
// the mouse, wherever the range starts; released away from the thumb it
// goes out.
TEST(StandaloneBar, DraggingTheThumbMovesByTheDifference) {
  for (Integer min : {0, 10, -40}) {
    SCOPED_TRACE(min);
    TacSBModel m = Bar(true, 200, min, min + 100, 0, min + 50);
    m.Press(Point(5, 95), true);
    ASSERT_EQ(m.PressCode, Acsbutils::spThumb);
    EXPECT_EQ(m.GrabOffset, 47 - (min + 50));
    // (125 - 24) x 100 / 152 = 66.4: 19 further than at the press.
    EXPECT_EQ(m.Hover(Point(5, 125)), min + 69);
    m.Ctl.Position = min + 69;
    EXPECT_EQ(m.Hover(Point(5, 125)), std::nullopt) << "no change, nothing to set";
    // Beside the bar the thumb is still held.
    EXPECT_EQ(m.Hover(Point(40, 125)), std::nullopt);
    m.Release(Point(5, 180), true);
    EXPECT_EQ(m.PressCode, Acsbutils::sbThumbPosition);
    EXPECT_EQ(m.StateSlider, esNormal);
  }
}

// Ranges wider than 2^31: the offset at the press and the position under
// the mouse are worked out in 64 bits, and a drag to the end reaches it.
TEST(StandaloneBar, DraggingAcrossARangeWiderThanAnInteger) {
  struct Case {
    const char* what;
    Integer min, max;
  };
  const Case cases[] = {
      {"the whole integer range", INT32_MIN, INT32_MAX},
      {"from far below zero to far above it", -2000000000, 2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacSBModel m = Bar(true, 200, c.min, c.max, 0, c.min);
    const TRect thumb = m.SliderRect();
    const Integer grab = (thumb.Top + thumb.Bottom) / 2;
    m.Press(Point(5, grab), true);
    ASSERT_EQ(m.PressCode, Acsbutils::spThumb);
    EXPECT_EQ(m.GrabOffset, m.CoordToPosition(Point(5, grab)) - Int64{c.min});
    // Dragged by the thumb's own length past the far end: the end.
    EXPECT_EQ(m.Hover(Point(5, 200 + thumb.Height())), c.max);
    // Half way: about the middle of the range, whatever its sign.
    const std::optional<Integer> mid = m.Hover(Point(5, grab + (200 - 2 * 17 - thumb.Height()) / 2));
    ASSERT_TRUE(mid.has_value());
    const Int64 middle = (Int64{c.min} + c.max) / 2;
    EXPECT_LT(std::abs(*mid - middle), (Int64{c.max} - c.min) / 50) << *mid;
  }
}

TEST(StandaloneBar, HoverLightsWhatIsUnderTheMouse) {
  TacSBModel m = Bar(true, 200, 0, 100, 0, 50);
  m.Hover(Point(5, 100));
  EXPECT_EQ(StatesOf(m), (States{0, 0, 1, 1, 1}));
  m.Hover(Point(5, 5));
  EXPECT_EQ(StatesOf(m), (States{1, 0, 1, 1, 0}));
  m.Hover(Point(5, 190));
  EXPECT_EQ(StatesOf(m), (States{0, 1, 1, 1, 0}));
  m.Hover(Point(5, 150));
  EXPECT_EQ(StatesOf(m), (States{0, 0, 1, 1, 0}));
  m.StateBtn2 = esPressed;
  m.Hover(Point(5, 190));
  EXPECT_EQ(m.StateBtn2, esPressed) << "a pressed arrow stays pressed";
}

TEST(StandaloneBar, TrackLooksForPainting) {
  TacSBModel m;
  EXPECT_EQ(m.TrackState(0, false), 0);
  EXPECT_EQ(m.TrackState(0, true), 1);
  EXPECT_EQ(m.TrackState(2, false), 2);
  m.Ctl.Enabled = false;
  EXPECT_EQ(m.TrackState(2, true), 0);
}

// SBM_SETSCROLLINFO on the wrapper's copy and the control's properties.
TEST(StandaloneBar, ScrollInfoKeepsTheCopyAndTheControlInStep) {
  struct Case {
    const char* what;
    Cardinal mask;
    Acsbutils::TacScrollData in;
    Acsbutils::TacScrollData copy;
    std::optional<Integer> min, max, page;
  };
  // From 0..100, page 10, position 5, as the control holds them.
  const Case cases[] = {
      {"max below min: both 0; the control keeps its range without a position", 1, Info(50, 20, 0, 0),
       Info(0, 0, 1, 0), std::nullopt, std::nullopt, std::nullopt},
      {"a range with a position: the control follows", 5, Info(10, 200, 0, 30), Info(10, 200, 10, 30), 10,
       200, std::nullopt},
      {"a page beyond the new range is cut to nMax", 7, Info(0, 50, 60, 0), Info(0, 50, 51, 0), std::nullopt,
       50, 50},
      {"a position past the last page", 4, Info(0, 0, 0, 99), Info(0, 100, 10, 91), std::nullopt,
       std::nullopt, std::nullopt},
      {"below the range", 4, Info(0, 0, 0, -5), Info(0, 100, 10, 0), std::nullopt, std::nullopt,
       std::nullopt},
      {"a negative page is none", 2, Info(0, 0, 0xFFFFFFFFu, 0), Info(0, 100, 0, 5), std::nullopt,
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacSBModel m = Bar(true, 200, 0, 100, 10, 5);
    const TacSBFollow f = m.SetScrollInfo(c.mask, c.in);
    Acsbutils::TacScrollData want = c.copy;
    want.nTrackPos = 5;  // set by InitScrollData, never read
    EXPECT_EQ(m.ScrollData, want);
    EXPECT_EQ(m.ShownPos, c.copy.nPos);
    EXPECT_EQ(f.Min, c.min);
    EXPECT_EQ(f.Max, c.max);
    EXPECT_EQ(f.PageSize, c.page);
  }
  // While the thumb is held the painted position stays.
  TacSBModel m = Bar(true, 200, 0, 100, 10, 5);
  m.PressCode = Acsbutils::spThumb;
  m.SetScrollInfo(4, Info(0, 0, 0, 40));
  EXPECT_EQ(m.ScrollData.nPos, 40);
  EXPECT_EQ(m.ShownPos, 5);
}

}  // namespace acsbwnd_test
