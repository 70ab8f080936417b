/*
 * Checks the plan for painting a scroll bar, the clipping and centring of its glyphs, and the rule
 * for leaving a bar unpainted, all as plain values with no window or device context. A bar layout,
 * measured along the bar, goes with a paint state into PlanBar, or with a mouse-placed thumb start
 * into PlanDraggedBar. The resulting pieces are looked up by kind to compare rectangle, origin and
 * state. One layout serves horizontal and vertical bars alike, since only the plan turns offsets
 * along the bar into X or Y.
 */
#include "skin/hooks/acScrollPaint.h"

#include <gtest/gtest.h>

#include "skin/hooks/tests/ScrollTestData.h"

#include <map>

namespace acscrollpaint_test {

using namespace Acsbutils;
using scrolltest::Info;

namespace {

// Indexes the first Count entries by kind, which drops their painting order, and a repeated kind
// would keep just its last entry. Tests of order or number must therefore use the plan itself.
// Indexing the map with an absent kind inserts a default piece, so absence has to be tested with
// count() before any such lookup.
std::map<TacBarPiece, TacPiece> ByPiece(const TacBarPlan& p) {
  std::map<TacBarPiece, TacPiece> m;
  for (Integer i = 0; i < p.Count; ++i) m[p.Pieces[size_t(i)].Piece] = p.Pieces[size_t(i)];
  return m;
}

// A horizontal bar 216 x 17 at (2, 100) of its window: thumb [99, 117).
const TacBarLayout kLayout = LayoutBar(Info(0, 99, 10, 45), 216, 16, 10, true);

TEST(ScrollPaintPlan, HorizontalPiecesSplitAtTheThumbCentre) {
  TacBarPaintState s;
  // The bar's place in its window. Piece rectangles below start from the bar's own corner instead,
  // and Origin carries a track half's window position.
  s.R = Rect(2, 100, 218, 117);
  const TacBarPlan plan = PlanBar(kLayout, s);
  auto m = ByPiece(plan);
  ASSERT_EQ(plan.Count, 5);
  EXPECT_FALSE(plan.Fade);
  // The thumb starts at 99 and is 18 long, so the halves meet at 99 + 18 / 2 = 108. The second
  // half's origin is then 2 + 108 = 110.
  EXPECT_EQ(m[TacBarPiece::TrackBefore].R, Rect(0, 0, 108, 17));
  EXPECT_EQ(m[TacBarPiece::TrackBefore].Origin, Point(2, 100));
  EXPECT_EQ(m[TacBarPiece::TrackAfter].R, Rect(108, 0, 216, 17));
  EXPECT_EQ(m[TacBarPiece::TrackAfter].Origin, Point(110, 100));
  EXPECT_EQ(m[TacBarPiece::FirstArrow].R, Rect(0, 0, 16, 17));
  EXPECT_EQ(m[TacBarPiece::SecondArrow].R, Rect(200, 0, 216, 17));
  EXPECT_EQ(m[TacBarPiece::Thumb].R, Rect(99, 0, 117, 17));
  // Arrows and thumb come after the track halves, so they lie on top.
  EXPECT_EQ(plan.Pieces[0].Piece, TacBarPiece::TrackBefore);
  EXPECT_EQ(plan.Pieces[1].Piece, TacBarPiece::TrackAfter);
  for (Integer i = 0; i < plan.Count; ++i) EXPECT_EQ(plan.Pieces[size_t(i)].State, 0);
}

TEST(ScrollPaintPlan, VerticalPiecesRunDown) {
  TacBarPaintState s;
  s.Vertical = true;
  s.R = Rect(83, 2, 100, 218);
  auto m = ByPiece(PlanBar(kLayout, s));
  EXPECT_EQ(m[TacBarPiece::TrackBefore].R, Rect(0, 0, 17, 108));
  EXPECT_EQ(m[TacBarPiece::TrackAfter].R, Rect(0, 108, 17, 216));
  // Here the split moves Y: 2 + 108 = 110, while X stays at the bar's left edge.
  EXPECT_EQ(m[TacBarPiece::TrackAfter].Origin, Point(83, 110));
  EXPECT_EQ(m[TacBarPiece::FirstArrow].R, Rect(0, 0, 17, 16));
  EXPECT_EQ(m[TacBarPiece::SecondArrow].R, Rect(0, 200, 17, 216));
  EXPECT_EQ(m[TacBarPiece::Thumb].R, Rect(0, 99, 17, 117));
}

TEST(ScrollPaintPlan, StatesOfPressAndHover) {
  struct Case {
    const char* what;
    // Inputs first, then the expected state of each piece: 0 normal, 1 hot, 2 pressed.
    Integer pressed, hot;
    bool hotBar, tracked, active;
    Integer first, second, before, after, thumb;  // -1: not painted
  };
  const Case cases[] = {
      {"idle", spNone, spNone, false, true, true, 0, 0, 0, 0, 0},
      {"first pressed", spFirstArrow, spNone, false, true, true, 2, 0, 0, 0, 0},
      {"second pressed", spSecondArrow, spNone, false, true, true, 0, 2, 0, 0, 0},
      {"page before pressed", spTrackBefore, spNone, false, true, true, 0, 0, 2, 0, 0},
      {"page after pressed", spTrackAfter, spNone, false, true, true, 0, 0, 0, 2, 0},
      {"first hot", spNone, spFirstArrow, true, true, true, 1, 0, 0, 0, 0},
      {"second hot", spNone, spSecondArrow, true, true, true, 0, 1, 0, 0, 0},
      {"thumb hot", spNone, spThumb, true, true, true, 0, 0, 0, 0, 1},
      {"pressed wins over hot", spFirstArrow, spFirstArrow, true, true, true, 2, 0, 0, 0, 0},
      {"hot on the other bar", spNone, spFirstArrow, false, true, true, 0, 0, 0, 0, 0},
      {"another window's press and hover", spFirstArrow, spSecondArrow, true, false, true, 0, 0, 0, 0, 0},
      {"inactive: no hot, no thumb", spNone, spFirstArrow, true, true, false, 0, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    TacBarPaintState s;
    s.R = Rect(0, 0, 216, 17);
    s.Pressed = c.pressed;
    s.Hot = c.hot;
    s.HotBar = c.hotBar;
    s.TrackedWindow = c.tracked;
    s.Active = c.active;
    // The layout has a thumb in every row, so in the inactive row it is the paint state alone that
    // removes it.
    const TacBarPlan plan = PlanBar(kLayout, s);
    auto m = ByPiece(plan);
    EXPECT_EQ(m[TacBarPiece::FirstArrow].State, c.first) << c.what;
    EXPECT_EQ(m[TacBarPiece::SecondArrow].State, c.second) << c.what;
    EXPECT_EQ(m[TacBarPiece::TrackBefore].State, c.before) << c.what;
    EXPECT_EQ(m[TacBarPiece::TrackAfter].State, c.after) << c.what;
    // Reading m[Thumb] here would create the entry and make the count 1, hence the separate
    // branch.
    if (c.thumb < 0)
      EXPECT_EQ(m.count(TacBarPiece::Thumb), 0u) << c.what;
    else
      EXPECT_EQ(m[TacBarPiece::Thumb].State, c.thumb) << c.what;
    EXPECT_EQ(plan.Fade, !c.active) << c.what;
  }
}

TEST(ScrollPaintPlan, NoThumbWithoutARange) {
  TacBarPaintState s;
  s.R = Rect(0, 0, 216, 17);
  // nMax below nMin: no zero-width thumb, the halves meet after the first arrow.
  auto m = ByPiece(PlanBar(LayoutBar(Info(10, 5, 0, 0), 216, 16, 10, true), s));
  EXPECT_EQ(m.count(TacBarPiece::Thumb), 0u);
  // The layout's thumb has start 16 and size 0, which puts the split at 16.
  EXPECT_EQ(m[TacBarPiece::TrackBefore].R, Rect(0, 0, 16, 17));

  // A bar too short for both arrows: two half-length arrows, no thumb.
  m = ByPiece(PlanBar(LayoutBar(Info(0, 99, 10, 0), 21, 16, 10, true), s));
  EXPECT_EQ(m.count(TacBarPiece::Thumb), 0u);
  // 21 / 2 gives the first arrow 10 pixels, and the odd pixel goes to the second, 11 long.
  EXPECT_EQ(m[TacBarPiece::FirstArrow].R, Rect(0, 0, 10, 17));
  EXPECT_EQ(m[TacBarPiece::SecondArrow].R, Rect(10, 0, 21, 17));
  EXPECT_EQ(m[TacBarPiece::TrackAfter].R, Rect(10, 0, 21, 17));
}

TEST(ScrollPaintPlan, DraggedBarFollowsTheMouse) {
  auto m = ByPiece(PlanDraggedBar(kLayout, Rect(2, 100, 218, 117), false, 150));
  // The given 150 replaces the layout's 99 while the size stays 18. The split moves along with it,
  // to 150 + 9 = 159.
  EXPECT_EQ(m[TacBarPiece::Thumb].R, Rect(150, 0, 168, 17));
  EXPECT_EQ(m[TacBarPiece::Thumb].State, 2);
  EXPECT_EQ(m[TacBarPiece::TrackAfter].R, Rect(159, 0, 216, 17));
  EXPECT_EQ(m[TacBarPiece::FirstArrow].State, 0);
  // Kept off the arrows.
  m = ByPiece(PlanDraggedBar(kLayout, Rect(2, 100, 218, 117), false, 500));
  EXPECT_EQ(m[TacBarPiece::Thumb].R, Rect(200 - 18, 0, 200, 17));
  m = ByPiece(PlanDraggedBar(kLayout, Rect(83, 2, 100, 218), true, -5));
  // A start of -5 is raised to 16, the end of the first arrow, so the thumb covers 16 to 34 down
  // the bar.
  EXPECT_EQ(m[TacBarPiece::Thumb].R, Rect(0, 16, 17, 34));
}

TEST(ScrollPaintPlan, GlyphPlaces) {
  TacPiece first{TacBarPiece::FirstArrow, Rect(0, 0, 20, 17), 0, {}};
  TacPiece second{TacBarPiece::SecondArrow, Rect(196, 0, 216, 17), 0, {}};
  // In a 20-pixel button the 16-pixel strip keeps to the bar's outer end: the first arrow's begins
  // at 0, the second's at 216 - 16 = 200. The thumb is not cut.
  EXPECT_EQ(GlyphStrip(first, false, 16), Rect(0, 0, 16, 17));
  EXPECT_EQ(GlyphStrip(second, false, 16), Rect(200, 0, 216, 17));
  TacPiece down{TacBarPiece::SecondArrow, Rect(0, 196, 17, 216), 0, {}};
  EXPECT_EQ(GlyphStrip(down, true, 16), Rect(0, 200, 17, 216));
  TacPiece thumb{TacBarPiece::Thumb, Rect(99, 0, 117, 17), 0, {}};
  EXPECT_EQ(GlyphStrip(thumb, false, 16), thumb.R);
  EXPECT_EQ(CentredGlyph(Rect(200, 0, 216, 17), 7, 4), Point(204, 6));
  // A glyph larger than its box gets a negative offset, rounded toward zero: (5 - 8) / 2 is -1,
  // not -2.
  EXPECT_EQ(CentredGlyph(Rect(0, 0, 5, 5), 8, 8), Point(-1, -1));
}

}  // namespace

TEST(ScrollPaintPlan, WhenABarPainterSkips) {
  struct Row {
    const char* what;
    TacBarSkipFacts f;
    bool skip;
  };
  // A bar that gets painted. Each skipping row changes one fact of it, so the result can be traced
  // to that fact.
  auto bar = [](bool vertical) {
    TacBarSkipFacts f;
    f.Vertical = vertical;
    f.Length = 100;
    f.Across = 17;
    return f;
  };
  // Takes the facts by value and returns the changed copy, so rows can't affect one another.
  auto with = [](TacBarSkipFacts f, auto change) {
    change(f);
    return f;
  };
  const Row rows[] = {
      {"horizontal bar", bar(false), false},
      {"vertical bar", bar(true), false},
      {"horizontal, its thumb dragged", with(bar(false), [](auto& f) { f.ThumbDrag = true; }), true},
      {"vertical, its thumb dragged", with(bar(true), [](auto& f) { f.ThumbDrag = true; }), true},
      {"vertical, own scroll message", with(bar(true), [](auto& f) { f.InScrollMessage = true; }), true},
      {"horizontal, own scroll message", with(bar(false), [](auto& f) { f.InScrollMessage = true; }), false},
      {"hidden", with(bar(false), [](auto& f) { f.BarVisible = false; }), true},
      {"no section", with(bar(true), [](auto& f) { f.HasSection = false; }), true},
      {"one pixel long", with(bar(false), [](auto& f) { f.Length = 1; }), true},
      {"two pixels long", with(bar(true), [](auto& f) { f.Length = 2; }), false},
      {"no thickness", with(bar(true), [](auto& f) { f.Across = 0; }), true},
  };
  for (const Row& r : rows) EXPECT_EQ(SkipBarPaint(r.f), r.skip) << r.what;
}

}  // namespace acscrollpaint_test
