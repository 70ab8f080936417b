#include "skin/hooks/acScrollModel.h"

#include <gtest/gtest.h>

#include "skin/hooks/tests/ScrollTestData.h"

#include <climits>

namespace acscrollmodel_test {

using namespace Acsbutils;
using scrolltest::Info;

namespace {

TEST(ScrollMulDiv, AnswersAsTheSystemDoes) {
  // Measured with kernel32's MulDiv under Wine.
  struct Case {
    Integer a, b, c, want;
  };
  const Case cases[] = {
      {1, 1, 0, -1},          {0, 5, 0, -1},           {-3, 1, 2, -2},
      {3, 1, 2, 2},           {5, 1, 2, 3},            {-5, 1, 2, -3},
      {7, 1, -2, -4},         {-7, 1, -2, 4},          {3, 1, -2, -2},
      {INT_MAX, 2, 2, INT_MAX}, {INT_MAX, 2, 1, -1},   {INT_MIN, 1, 1, -1},
      {INT_MIN, 1, -1, -1},   {-INT_MAX, 1, 1, -INT_MAX}, {INT_MIN, -1, 1, -1},
      {INT_MIN, 1, 2, -1073741824}, {10, 184, 100, 18}, {45, 166, 90, 83},
      {1, 1, 3, 0},           {2, 1, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinMulDiv(c.a, c.b, c.c), c.want) << c.a << " x " << c.b << " / " << c.c;
}

TEST(ScrollLayout, ThumbTable) {
  // Bars with 16-pixel arrows and a 10-pixel minimum thumb; Start is the
  // thumb's offset from the bar's start.
  struct Case {
    const char* what;
    TacScrollData si;
    Integer length;
    Integer start, size;
    bool shown;
  };
  const Case cases[] = {
      // Track 184: size 10 x 184 / 100 = 18.4, offset 45 x 166 / 90 = 83.
      {"worked example", Info(0, 99, 10, 45), 216, 16 + 83, 18, true},
      {"at the start", Info(0, 99, 10, 0), 216, 16, 18, true},
      {"at the last position", Info(0, 99, 10, 90), 216, 16 + 166, 18, true},
      {"past the last position", Info(0, 99, 10, 99), 216, 16 + 166, 18, true},
      {"page 0: an arrow long", Info(0, 99, 0, 50), 216, 16 + 85, 16, true},
      {"small page: the minimum", Info(0, 999, 1, 0), 216, 16, 10, true},
      {"max below min: nothing", Info(10, 5, 3, 7), 216, 16, 0, false},
      {"page fills the range", Info(0, 99, 100, 0), 216, 16, 184, false},
      {"page beyond the range", Info(0, 9, 50, 0), 216, 16, 184, false},
      {"nMin 10 counts from it", Info(10, 109, 10, 55), 216, 16 + 83, 18, true},
      {"position below nMin", Info(10, 109, 10, 0), 216, 16, 18, true},
      // 2^31 positions: 64-bit arithmetic keeps the thumb.
      {"range to INT_MAX", Info(0, INT_MAX, 0x10000000, 0x40000000), 216, 16 + 92, 23, true},
      {"whole integer range", Info(INT_MIN, INT_MAX, 0x40000000, 0), 216, 16 + 92, 46, true},
      {"whole range at the end", Info(INT_MIN, INT_MAX, 0x40000000, INT_MAX - 0x3FFFFFFF), 216, 16 + 138, 46, true},
  };
  for (const Case& c : cases) {
    const TacBarLayout L = LayoutBar(c.si, c.length, 16, 10, true);
    EXPECT_EQ(L.FirstEnd, 16) << c.what;
    EXPECT_EQ(L.SecondStart, c.length - 16) << c.what;
    EXPECT_EQ(L.ThumbStart, c.start) << c.what;
    EXPECT_EQ(L.ThumbSize, c.size) << c.what;
    EXPECT_EQ(L.HasThumb, c.shown) << c.what;
    // The thumb never covers an arrow.
    EXPECT_GE(L.ThumbStart, L.FirstEnd) << c.what;
    EXPECT_LE(L.ThumbStart + L.ThumbSize, L.SecondStart) << c.what;
  }
}

TEST(ScrollLayout, ShortAndInactiveBars) {
  // 20 pixels with 16-pixel arrows: each arrow gets half, no thumb.
  TacBarLayout L = LayoutBar(Info(0, 99, 10, 0), 20, 16, 10, true);
  EXPECT_TRUE(L.Short);
  EXPECT_FALSE(L.HasThumb);
  EXPECT_EQ(PortionAt(L, 0), spFirstArrow);
  EXPECT_EQ(PortionAt(L, 9), spFirstArrow);
  EXPECT_EQ(PortionAt(L, 10), spSecondArrow);
  EXPECT_EQ(PortionAt(L, 19), spSecondArrow);
  EXPECT_EQ(PortionAt(L, 20), spNone);
  EXPECT_EQ(L.Split(), 10);

  // An inactive bar keeps its arrows but has no thumb and no paging.
  L = LayoutBar(Info(0, 99, 10, 45), 216, 16, 10, false);
  EXPECT_FALSE(L.HasThumb);
  EXPECT_EQ(PortionAt(L, 5), spFirstArrow);
  EXPECT_EQ(PortionAt(L, 100), spNone);
  EXPECT_EQ(PortionAt(L, 210), spSecondArrow);
  // Its track halves still meet where the thumb's centre would be.
  EXPECT_EQ(L.Split(), 99 + 9);

  // Huge lengths are cut, not wrapped.
  L = LayoutBar(Info(0, INT_MAX, 1, INT_MAX), INT_MAX, 16, 10, true);
  EXPECT_EQ(L.Length, MaxBarLength);
  EXPECT_TRUE(L.HasThumb);
  EXPECT_EQ(L.ThumbStart + L.ThumbSize, L.SecondStart);
}

TEST(ScrollLayout, PortionsFollowTheThumb) {
  const TacBarLayout L = LayoutBar(Info(0, 99, 10, 45), 216, 16, 10, true);  // thumb [99, 117)
  struct Case {
    Integer along, portion;
  };
  const Case cases[] = {{-1, spNone},          {0, spFirstArrow},  {15, spFirstArrow},  {16, spTrackBefore},
                        {98, spTrackBefore},   {99, spThumb},      {116, spThumb},      {117, spTrackAfter},
                        {199, spTrackAfter},   {200, spSecondArrow}, {215, spSecondArrow}, {216, spNone}};
  for (const Case& c : cases) EXPECT_EQ(PortionAt(L, c.along), c.portion) << c.along;
}

TEST(ScrollDrag, PositionsFromTheThumb) {
  // Track 184, thumb 18: 166 pixels of travel over positions 0 .. 90.
  struct Case {
    const char* what;
    TacScrollData si;
    Integer start;  // thumb start along the bar
    Integer want;
  };
  const Case cases[] = {
      {"track start", Info(0, 99, 10, 0), 16, 0},
      {"before the track", Info(0, 99, 10, 0), -40, 0},
      {"middle", Info(0, 99, 10, 0), 16 + 83, 45},
      {"track end: the last position", Info(0, 99, 10, 0), 16 + 166, 90},
      {"beyond the end", Info(0, 99, 10, 0), 400, 90},
      {"nMin 10 at the start", Info(10, 109, 10, 10), 16, 10},
      {"nMin 10 in the middle", Info(10, 109, 10, 10), 16 + 83, 55},
      {"nMin 10 at the end", Info(10, 109, 10, 10), 16 + 166, 100},
      {"page 0 ends at nMax", Info(0, 99, 0, 0), 400, 99},
      {"whole integer range, start", Info(INT_MIN, INT_MAX, 0x40000000, 0), 16, INT_MIN},
      {"whole integer range, end", Info(INT_MIN, INT_MAX, 0x40000000, 0), 400, INT_MAX - 0x3FFFFFFF},
  };
  for (const Case& c : cases) {
    const TacBarLayout L = LayoutBar(c.si, 216, 16, 10, true);
    EXPECT_EQ(DragPosition(c.si, L, c.start), c.want) << c.what;
  }
}

TEST(ScrollDrag, ThumbFillingTheTrackStaysInRange) {
  // No thumb to drag, but a stale drag must still report a valid position.
  const TacScrollData si = Info(5, 9, 5, 5);
  const TacBarLayout L = LayoutBar(si, 216, 16, 10, true);
  EXPECT_FALSE(L.HasThumb);
  for (Integer start : {-100, 16, 100, 400}) {
    const Integer pos = DragPosition(si, L, start);
    EXPECT_GE(pos, 5);
    EXPECT_LE(pos, 9 - 4);
  }
}

TEST(ScrollGeometry, NonClientSize) {
  // A 100 x 60 window with 2-pixel edges, bars 17 thick.
  const TRect W = Rect(0, 0, 100, 60), bare = Rect(2, 2, 98, 58);
  TacNCCalc r = NCCalcBars(W, bare, true, true, 17, 17, false);
  EXPECT_EQ(r.Edges, (TacEdges{2, 2, 2, 2}));
  EXPECT_TRUE(r.HorzVisible);
  EXPECT_TRUE(r.VertVisible);
  EXPECT_EQ(r.Client, Rect(2, 2, 98 - 17, 58 - 17));

  r = NCCalcBars(W, bare, false, true, 17, 17, true);
  EXPECT_FALSE(r.HorzVisible);
  EXPECT_EQ(r.Client, Rect(2 + 17, 2, 98, 58));

  // A 10-pixel client height has no room for a 17-pixel horizontal bar;
  // the vertical one depends on the width only.
  r = NCCalcBars(Rect(0, 0, 100, 14), Rect(2, 2, 98, 12), true, true, 17, 17, false);
  EXPECT_FALSE(r.HorzVisible);
  EXPECT_TRUE(r.VertVisible);
  EXPECT_EQ(r.Client, Rect(2, 2, 98 - 17, 12));
  const TacBarRects b = BarRects(Rect(0, 0, 100, 14), r.Edges, 17, r.HorzVisible, 17, r.VertVisible, false);
  EXPECT_EQ(b.Horz.Height(), 0);
  EXPECT_TRUE(b.SizeBox.IsEmpty());
}

TEST(ScrollGeometry, BarRectanglesAndSizeBox) {
  const TRect W = Rect(100, 50, 300, 170);
  const TacEdges E{2, 3, 4, 5};
  TacBarRects r = BarRects(W, E, 17, true, 15, true, false);
  EXPECT_EQ(r.Horz, Rect(102, 170 - 5 - 17, 300 - 4 - 15, 165));
  EXPECT_EQ(r.Vert, Rect(300 - 4 - 15, 53, 296, 170 - 5 - 17));
  EXPECT_EQ(r.SizeBox, Rect(281, 148, 296, 165));

  // Bars on the left: the vertical bar and the size box move over.
  r = BarRects(W, E, 17, true, 15, true, true);
  EXPECT_EQ(r.Horz, Rect(102 + 15, 148, 296, 165));
  EXPECT_EQ(r.Vert, Rect(102, 53, 117, 148));
  EXPECT_EQ(r.SizeBox, Rect(102, 148, 117, 165));

  // The grip: the box touches the parent's client corner and the parent is
  // top-level; no parent at all counts too.
  const TRect box = Rect(281, 148, 296, 165);
  EXPECT_TRUE(SizeBoxIsGrip(box, E, false, true, true, Rect(0, 0, 300, 170)));
  EXPECT_FALSE(SizeBoxIsGrip(box, E, false, true, true, Rect(0, 0, 301, 170)));
  EXPECT_FALSE(SizeBoxIsGrip(box, E, false, true, false, Rect(0, 0, 300, 170)));
  EXPECT_TRUE(SizeBoxIsGrip(box, E, false, false, false, TRect()));
  EXPECT_TRUE(SizeBoxIsGrip(Rect(102, 148, 117, 165), E, true, true, true, Rect(100, 0, 400, 170)));
}

TEST(ScrollGeometry, Metrics) {
  EXPECT_EQ(ArrowMetric(-1, -1, 16), 16);
  EXPECT_EQ(ArrowMetric(-2, -1, 16), 32);
  EXPECT_EQ(ArrowMetric(-1, 20, 16), 19);  // skin mask image 20 wide
  EXPECT_EQ(ArrowMetric(7, 20, 16), 7);
  EXPECT_EQ(ThicknessMetric(-1, 17), 17);
  EXPECT_EQ(ThicknessMetric(0, 17), 0);
}

TEST(ScrollInfoModel, ActiveTests) {
  EXPECT_TRUE(Ac_IsScrollInfoActive(Info(0, 99, 10, 0)));
  EXPECT_FALSE(Ac_IsScrollInfoActive(Info(0, 99, 100, 0)));
  EXPECT_FALSE(Ac_IsScrollInfoActive(Info(5, 5, 0, 0)));
  EXPECT_FALSE(Ac_IsScrollInfoActive(Info(-10, 0, 0, 0)));  // nMax 0 counts as no range
  EXPECT_TRUE(Ac_IsScrollInfoActive(Info(-10, -1, 5, 0)));  // the page is compared unsigned with nMax

  const TacScrollData on = Info(0, 99, 10, 0), off = Info(0, 0, 0, 0);
  EXPECT_TRUE(Ac_IsBarActive(true, 0, sbfStyleHasBar, on));
  EXPECT_FALSE(Ac_IsBarActive(false, 0, sbfStyleHasBar, on));
  EXPECT_FALSE(Ac_IsBarActive(true, 1, sbfStyleHasBar, on));
  EXPECT_FALSE(Ac_IsBarActive(true, 0, sbfFirstDisabled | sbfSecondDisabled, on));
  EXPECT_TRUE(Ac_IsBarActive(true, 0, sbfFirstDisabled, on));
  EXPECT_FALSE(Ac_IsBarActive(true, 0, sbfKeepShown, off));
  EXPECT_TRUE(Ac_IsBarActive(true, 0, 0, off));
}

TEST(ScrollInfoModel, SettingInformation) {
  const TacScrollData cur = Info(0, 99, 10, 5);
  EXPECT_EQ(ApplyScrollInfo(cur, 4, Info(0, 0, 0, 500)).nPos, 90);
  EXPECT_EQ(ApplyScrollInfo(cur, 4, Info(0, 0, 0, -3)).nPos, 0);
  EXPECT_EQ(ApplyScrollInfo(cur, 2, Info(0, 0, 1000, 0)).nPage, 100u);
  EXPECT_EQ(ApplyScrollInfo(cur, 2, Info(0, 0, 0xFFFFFFFF, 0)).nPage, 0u);
  const TacScrollData all = ApplyScrollInfo(cur, 7, Info(10, 19, 5, 100));
  EXPECT_EQ(all, Info(10, 19, 5, 15));
  // The window's own value of the track position stays.
  EXPECT_EQ(ApplyScrollInfo(cur, 1, Info(3, 4, 0, 0)).nPos, 5);

  EXPECT_TRUE(BarShouldShow(Info(0, 99, 10, 0), 0, 0));
  EXPECT_FALSE(BarShouldShow(Info(0, 99, 100, 0), 0, 0));
  EXPECT_FALSE(BarShouldShow(Info(0, 0, 0, 0), 0, 0));
  EXPECT_FALSE(BarShouldShow(Info(5, 5, 0, 0), 0, 0));
  EXPECT_TRUE(BarShouldShow(Info(5, 5, 0, 0), 8, 0));
  EXPECT_TRUE(BarShouldShow(Info(5, 5, 0, 0), 0, sbfKeepShown));
}

}  // namespace

}  // namespace acscrollmodel_test
