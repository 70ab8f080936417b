// List-view and column-header layouts, expectations worked out by hand.
#include "skin/hooks/acListViewWnd.h"

#include <gtest/gtest.h>

namespace aclistviewwnd_test {

using namespace Aclistviewwnd;

TEST(ListViewLayout, ViewStyleFromTheListsAnswer) {
  // icon, details, small icon, list, tile, unknown
  const intptr_t views[] = {0, 1, 2, 3, 4, -1};
  const Integer want[] = {0, 3, 1, 2, 2, 2};
  for (size_t i = 0; i < std::size(views); ++i) EXPECT_EQ(ViewStyleOf(views[i]), want[i]) << views[i];
}

TEST(ListViewLayout, ColumnStatePressedBeforeHot) {
  struct Case {
    Integer index, down, hot, want;
  };
  const Case cases[] = {
      {1, 1, 1, 2},   // pressed and hot
      {1, 1, -1, 2},  // pressed
      {1, -1, 1, 1},  // hot, nothing pressed
      {1, 0, 1, 0},   // hot while another is pressed
      {2, -1, 1, 0},  // neither
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColumnState(c.index, c.down, c.hot), c.want) << c.index << " " << c.down << " " << c.hot;
}

// Two sections of a 200 x 20 header; the part right of them is the empty
// area, a point on the right edge of a section belongs to the next.
TEST(ListViewLayout, HeaderHitAndEmptyArea) {
  const std::vector<TRect> rects = {Rect(0, 0, 50, 20), Rect(50, 0, 120, 20)};
  EXPECT_EQ(PositionAt(rects, Point(49, 5)), 0);
  EXPECT_EQ(PositionAt(rects, Point(50, 5)), 1);
  EXPECT_EQ(PositionAt(rects, Point(120, 5)), -2);
  EXPECT_EQ(PositionAt(rects, Point(10, 20)), -2);
  EXPECT_EQ(PositionAt({}, Point(0, 0)), -2);
  EXPECT_EQ(EmptyArea(rects, 200, 20), Rect(120, 0, 200, 20));
  EXPECT_TRUE(EmptyArea(rects, 120, 20).IsEmpty());
  // Reordered sections: the largest right edge counts, an empty one none.
  EXPECT_EQ(EmptyArea({Rect(70, 0, 150, 20), Rect(0, 0, 70, 20), Rect(300, 0, 300, 20)}, 200, 20),
            Rect(150, 0, 200, 20));
}

TEST(ListViewLayout, AllColWidthStopsAtAnAbsurdWidth) {
  EXPECT_EQ(AllColWidth({50, 60, 1000000, 7}), 110);
  EXPECT_EQ(AllColWidth({50, -1000000, 7}), 50);
  EXPECT_EQ(AllColWidth({999999, 1}), 1000000);
  EXPECT_EQ(AllColWidth({}), 0);
}

TEST(ListViewLayout, SortArrowFromTheFormat) {
  EXPECT_EQ(SortArrowOf(0), TacSortArrow::None);
  EXPECT_EQ(SortArrowOf(0x200), TacSortArrow::Down);
  EXPECT_EQ(SortArrowOf(0x400), TacSortArrow::Up);
  EXPECT_EQ(SortArrowOf(0x600 | 2), TacSortArrow::Down);
}

// A 100 x 20 section: the caption area is (4, 1, 96, 19), 92 x 18; the text
// is 30 wide, its box 35; an arrow image 8 x 6 takes 14 across; an image
// offset of 20 (a 16-pixel image list) goes before the caption.
TEST(ListViewLayout, HeaderItemCaptionArrowAndImage) {
  struct Case {
    const char* what;
    uint32_t format;
    Integer imageOffset, arrowW, arrowH;
    bool pressed;
    TRect text;
    TPoint arrow, image;
  };
  const Case cases[] = {
      {"left", 0, 0, 0, 0, false, Rect(4, 1, 39, 19), Point(45, 9), Point(4, 1)},
      {"left with image", 0, 20, 0, 0, false, Rect(24, 1, 59, 19), Point(65, 9), Point(4, 1)},
      {"left pressed", 0, 20, 0, 0, true, Rect(25, 2, 60, 20), Point(65, 9), Point(5, 2)},
      {"right with arrow", 1, 0, 8, 6, false, Rect(47, 1, 82, 19), Point(88, 6), Point(47, 1)},
      // (92 - (35 + 14 + 20)) / 2 = 11, then past the image.
      {"centre, arrow and image", 2, 20, 8, 6, false, Rect(35, 1, 70, 19), Point(76, 6), Point(15, 1)},
      {"centre pressed", 2, 0, 0, 0, true, Rect(33, 2, 68, 20), Point(73, 9), Point(33, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacHeaderItemFacts f;
    f.Width = 100, f.Height = 20, f.Format = c.format, f.TextWidth = 30, f.ImageOffset = c.imageOffset;
    f.ArrowWidth = c.arrowW, f.ArrowHeight = c.arrowH, f.Pressed = c.pressed;
    const TacHeaderItemLayout l = HeaderItemLayout(f, 16);
    EXPECT_EQ(l.Text, c.text);
    EXPECT_EQ(l.Arrow, c.arrow);
    EXPECT_EQ(l.Image, c.image);
  }
}

TEST(ListViewLayout, ThumbTrackScrollsByWholeItems) {
  EXPECT_EQ(ThumbPos(0x00050005u, 0), 5);
  EXPECT_EQ(ThumbPos(0xFFFF0005u, 0), 65535);
  EXPECT_EQ(ThumbPos(0x00050005u, 12), 12);
  struct Case {
    const char* what;
    bool vertical;
    Integer pos, last, view, extent, want;
  };
  const Case cases[] = {
      {"report, down 3 lines of 17", true, 7, 4, 3, 17, 51},
      {"report, up", true, 1, 4, 3, 17, -51},
      {"report, unchanged", true, 4, 4, 3, 17, 0},
      {"icons: pixels", true, 30, 10, 0, 40, 20},
      {"list view across: item widths", false, 2, 5, 2, 80, -240},
      {"report across: pixels", false, 40, 10, 3, 80, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThumbScrollDelta(c.vertical, c.pos, c.last, c.view, c.extent), c.want) << c.what;
}

}  // namespace aclistviewwnd_test
