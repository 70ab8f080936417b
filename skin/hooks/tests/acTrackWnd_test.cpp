// Track bar layouts; every expectation worked out by hand.
#include "skin/hooks/acTrackWnd.h"

#include <gtest/gtest.h>

namespace actrackwnd_test {

using namespace Actrackwnd;

TEST(TrackLayout, StylesSayWhereTicksGo) {
  struct Case {
    uint32_t style;
    // The marks value is a side code shared by the tests below: 0 puts ticks below or right of the
    // bar, 1 above or left, 2 on both sides.
    Integer marks, ticks;
    bool vertical;
  };
  // The both-sides style outranks the top one, so the two together give 2, the same as both-sides
  // alone.
  const Case cases[] = {
      {0, 0, 1, false},
      {TBS_TOP_, 1, 1, false},
      {TBS_BOTH_, 2, 1, false},
      {TBS_TOP_ | TBS_BOTH_, 2, 1, false},
      {TBS_VERT_ | TBS_NOTICKS_, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickMarksOf(c.style), c.marks) << c.style;
    EXPECT_EQ(TickStyleOf(c.style), c.ticks) << c.style;
    EXPECT_EQ(IsVerticalStyle(c.style), c.vertical) << c.style;
  }
}

// A vertical channel may come lying down; the skin's channel image narrows
// it across the bar, centred.
TEST(TrackLayout, Channel) {
  // Lying, the channel is wider than tall, so x and y trade places: (3, 8, 100, 12) becomes (8, 3,
  // 12, 100). The next case is already upright and must not be turned back.
  EXPECT_EQ(ChannelOf(Rect(3, 8, 100, 12), true), Rect(8, 3, 12, 100));
  EXPECT_EQ(ChannelOf(Rect(8, 3, 12, 100), true), Rect(8, 3, 12, 100));
  EXPECT_EQ(ChannelOf(Rect(3, 8, 100, 12), false), Rect(3, 8, 100, 12));
  EXPECT_EQ(NarrowChannel(Rect(8, 10, 200, 14), 2, false), Rect(8, 11, 200, 13));
  // An odd remainder stays on the far side: 6 wide cut to 3 leaves 3, half of it rounds down to 1,
  // so the channel runs from 11 to 14.
  EXPECT_EQ(NarrowChannel(Rect(10, 8, 16, 100), 3, true), Rect(11, 8, 14, 100));
}

// Five ticks 2.5 apart from 18: the halves round to the even neighbour.
TEST(TrackLayout, EvenTicksRoundHalvesToEven) {
  double step = -1;
  // Half the thumb, 11 / 2 = 5, puts the first tick at 13 + 5 = 18. The channel's 21 less the
  // thumb's 11 leaves 10 of travel over four gaps, hence 2.5.
  const TAPoint h = TicksArray(5, Rect(13, 10, 34, 14), Rect(0, 0, 11, 21), false, step);
  EXPECT_DOUBLE_EQ(step, 2.5);
  ASSERT_EQ(h.size(), 5u);
  const Integer want[] = {18, 20, 23, 26, 28};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(h[i].X, want[i]) << i;
    EXPECT_EQ(h[i].Y, 0) << i;
  }
  const TAPoint v = TicksArray(5, Rect(10, 13, 14, 34), Rect(0, 0, 21, 11), true, step);
  ASSERT_EQ(v.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(v[i], TPoint(0, want[i])) << i;
}

// Fewer than two ticks divide by nothing: one sits at the start, none gives
// none.
TEST(TrackLayout, FewTicks) {
  // Starts at a value no layout gives, so the 0 expected below shows that the call wrote it.
  double step = -1;
  const TAPoint one = TicksArray(1, Rect(13, 10, 34, 14), Rect(0, 0, 11, 21), false, step);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].X, 18);
  EXPECT_EQ(step, 0);
  EXPECT_TRUE(TicksArray(0, Rect(13, 10, 34, 14), Rect(0, 0, 11, 21), false, step).empty());
  EXPECT_TRUE(TicksArray(-3, Rect(13, 10, 34, 14), Rect(0, 0, 11, 21), false, step).empty());
}

// The two given positions are kept as they are, between added ends half a thumb (5) inside the
// channel: 13 + 5 = 18 and 113 - 5 = 108.
TEST(TrackLayout, PlacedTicksEndAtTheThumbCentres) {
  const TAPoint t = PlacedTicks(Rect(13, 20, 113, 24), Rect(0, 0, 11, 21), false, {40, 60});
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].X, 18);
  EXPECT_EQ(t[1].X, 40);
  EXPECT_EQ(t[2].X, 60);
  EXPECT_EQ(t[3].X, 108);
}

// Gap (21 - 4) / 2 + 2 = 10 off the channel; ticks 4 long.
TEST(TrackLayout, TickSpotsBySide) {
  const TAPoint ticks = {TPoint(18, 0), TPoint(28, 0)};
  const TRect ch = Rect(13, 20, 34, 24), th = Rect(0, 0, 11, 21);
  TacTickSpots both = TickSpots(ticks, ch, th, false, 2, 4);
  ASSERT_EQ(both.Before.size(), 2u);
  ASSERT_EQ(both.After.size(), 2u);
  // Before ticks lie wholly outside the gap, so their length comes off too: 20 - 10 - 4 = 6. After
  // ticks start at the gap's end, 24 + 10 = 34.
  EXPECT_EQ(both.Before[1], TPoint(28, 6));
  EXPECT_EQ(both.After[0], TPoint(18, 34));
  EXPECT_TRUE(TickSpots(ticks, ch, th, false, 1, 4).After.empty());
  EXPECT_TRUE(TickSpots(ticks, ch, th, false, 0, 4).Before.empty());
  // Vertical: gap (21 - 4) / 2 + 2 across x.
  TacTickSpots v = TickSpots({TPoint(0, 18)}, Rect(20, 13, 24, 34), Rect(0, 0, 21, 11), true, 2, 4);
  EXPECT_EQ(v.Before[0], TPoint(6, 18));
  EXPECT_EQ(v.After[0], TPoint(34, 18));
  // True here means an upright mark, 2 wide and 4 tall, as a horizontal bar needs; in TickSpots
  // true means a vertical bar.
  EXPECT_EQ(PlainTick(TPoint(5, 6), true, 4), Rect(5, 6, 7, 10));
  EXPECT_EQ(PlainTick(TPoint(5, 6), false, 4), Rect(5, 6, 9, 8));
}

// A thumb is drawn straight when it has the standard size (11 x 23, or 23 x 11 when vertical) or
// the image's own size. Marks 1 needs the image mirrored, which rules out drawing straight even at
// the standard size.
TEST(TrackLayout, ThumbDrawnStraightOrThroughAWorkingBitmap) {
  struct Case {
    const char* what;
    TRect thumb;
    Integer w, h;
    bool vertical;
    Integer marks;
    bool direct, mirror;
  };
  const Case cases[] = {
      {"standard, ticks below", Rect(0, 0, 11, 23), 13, 25, false, 0, true, false},
      {"standard, ticks above", Rect(0, 0, 11, 23), 13, 25, false, 1, false, true},
      {"image's own size, both", Rect(5, 2, 16, 23), 11, 21, false, 2, true, false},
      {"resized", Rect(0, 0, 11, 21), 13, 25, false, 0, false, false},
      {"vertical standard", Rect(0, 0, 23, 11), 25, 13, true, 2, true, false},
      {"vertical resized, left", Rect(0, 0, 21, 11), 25, 13, true, 1, false, true},
  };
  for (const Case& c : cases) {
    const TacThumbPlan p = ThumbPlan(c.thumb, c.w, c.h, c.vertical, c.marks);
    EXPECT_EQ(p.Direct, c.direct) << c.what;
    EXPECT_EQ(p.Mirror, c.mirror) << c.what;
  }
  // An image larger than the thumb hangs over evenly: 10 + (11 - 13) / 2 = 9 and 4 + (21 - 25) / 2
  // = 2.
  EXPECT_EQ(CentredIn(Rect(10, 4, 21, 25), 13, 25), TPoint(9, 2));
}

TEST(TrackLayout, MirrorRowsAndColumns) {
  TacRaster r(2, 3, pf32bit);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) r.Row32(y)[x] = TsColor::FromC(uint32_t(y * 10 + x));
  // True swaps rows, so the middle one keeps its 10. The later false call swaps columns of this
  // result, not of the first picture: 21 ends at the top left and 0 at the bottom right.
  Mirror(r, true);
  EXPECT_EQ(r.Row32(0)[1].C(), 21u);
  EXPECT_EQ(r.Row32(1)[0].C(), 10u);
  EXPECT_EQ(r.Row32(2)[0].C(), 0u);
  Mirror(r, false);
  EXPECT_EQ(r.Row32(0)[0].C(), 21u);
  EXPECT_EQ(r.Row32(2)[1].C(), 0u);
}

}  // namespace actrackwnd_test
