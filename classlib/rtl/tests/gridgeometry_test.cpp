/*
 * Checks the pixel and scrolling arithmetic of a single grid axis, then keyboard movement over two
 * of them. Axis builds a TAxis of equal cells; the first two tests query it directly, and the
 * later two hand a column axis and a row axis to Navigate, which gives back the new current cell
 * and the new top left cell. The expected numbers rest on a cell taking its size plus one pixel of
 * line, and on fixed cells staying in place while First picks the first scrollable cell shown.
 */
#include "classlib/rtl/GridGeometry.h"

#include <gtest/gtest.h>

namespace gridgeometry_test {

using namespace Gridgeometry;

namespace {

// The line width is not set here, so the 65 pixel steps expected for cells of 64 rely on the
// default of 1 that TAxis brings along.
TAxis Axis(int count, int size, int fixed, int first, int extent) {
  TAxis a;
  a.Sizes.assign(static_cast<size_t>(count), size);
  a.Fixed = fixed;
  a.First = first;
  a.Extent = extent;
  return a;
}

TEST(GridGeometry, AxisLayout) {
  // Five columns of 64 and a line of 1, one fixed, 200 pixels: cells at 0,
  // 65, 130 and (in part) 195.
  TAxis a = Axis(5, 64, 1, 1, 200);
  const auto v = a.Visible();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[3].Index, 3);
  EXPECT_EQ(v[3].Start, 195);
  EXPECT_EQ(a.FixedExtent(), 65);
  // The fixed cell takes 65 of the 200 pixels, and the remaining 135 hold two whole cells of 65.
  // The last scroll position is therefore 5 - 2 = 3.
  EXPECT_EQ(a.FullVisibleCount(), 2);
  EXPECT_EQ(a.LastFullVisible(), 2);
  EXPECT_EQ(a.LastVisible(), 3);
  EXPECT_EQ(a.MaxFirst(), 3);
  struct {
    int pixel, cell;
  } hits[] = {{0, 0}, {63, 0}, {64, 0}, {65, 1}, {129, 1}, {130, 2}, {199, 3}, {200, -1}, {-1, -1}};
  // The line belongs to the cell before it, so pixel 64 still hits cell 0. The extent is
  // exclusive: 199 falls in the partly shown cell 3, 200 in none.
  for (auto h : hits) EXPECT_EQ(a.CellAt(h.pixel), h.cell) << h.pixel;
  // Scrolled to the end: the fixed cell, then 3 and 4.
  a.First = 3;
  EXPECT_EQ(a.Start(3), 65);
  EXPECT_EQ(a.Start(4), 130);
  EXPECT_EQ(a.Start(2), -1);
  EXPECT_EQ(a.CellAt(70), 3);
  // Cell 4 ends at 130 + 65 = 195, so the last pixels of the view have no cell under them.
  EXPECT_EQ(a.CellAt(196), -1);
  // Past the end is clamped.
  a.First = 10;
  EXPECT_EQ(a.ClampedFirst(), 3);
  a.First = -4;
  // The lower limit is the number of fixed cells, here 1, not 0.
  EXPECT_EQ(a.ClampedFirst(), 1);
}

TEST(GridGeometry, DegenerateAxes) {
  struct {
    const char* what;
    TAxis a;
    int visible, maxFirst, fullVisible, cellAt0;
  } cases[] = {
      {"no cells", Axis(0, 64, 1, 1, 200), 0, 0, 0, -1},
      {"no cells, none fixed", Axis(0, 64, 0, 0, 200), 0, 0, 0, -1},
      {"more fixed than cells", Axis(3, 64, 5, 0, 400), 3, 3, 0, 0},
      {"all fixed", Axis(3, 64, 3, 7, 400), 3, 3, 0, 0},
      {"no room", Axis(5, 64, 1, 1, 0), 0, 4, 0, -1},
      {"negative sizes", Axis(4, -5, 1, 1, 10), 4, 1, 3, 0},
      {"fixed wider than the view", Axis(4, 64, 2, 2, 100), 2, 3, 0, 0},
  };
  // With every cell fixed, MaxFirst equals the cell count, 3. Where scrollable cells exist but
  // none fits whole, it is the last cell, such as 4 of five. Negative sizes give the figures of
  // cells shrunk to their line: four visible cells, three of them scrollable.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<int>(c.a.Visible().size()), c.visible);
    EXPECT_EQ(c.a.MaxFirst(), c.maxFirst);
    EXPECT_EQ(c.a.FullVisibleCount(), c.fullVisible);
    EXPECT_EQ(c.a.CellAt(0), c.cellAt0);
    // Also tries one index below and one above the valid range. The result is not compared; the
    // calls only have to return.
    for (int i = -1; i <= c.a.Count(); ++i) c.a.FirstToShow(i);
  }
}

TEST(GridGeometry, KeyboardNavigation) {
  // Ten columns of 64 (four shown whole from the first scrollable one),
  // twenty rows of 24 (four shown whole), one fixed of each.
  struct {
    const char* what;
    TGridCoord from, firstIn;
    TNavKey key;
    bool ctrl, rowSelect;
    TGridCoord to, topLeft;
  } cases[] = {
      {"down", {1, 1}, {1, 1}, nkDown, false, false, {1, 2}, {1, 1}},
      {"up stops at the fixed row", {1, 1}, {1, 1}, nkUp, false, false, {1, 1}, {1, 1}},
      {"left stops at the fixed column", {1, 1}, {1, 1}, nkLeft, false, false, {1, 1}, {1, 1}},
      {"right scrolls the cell into view", {4, 1}, {1, 1}, nkRight, false, false, {5, 1}, {2, 1}},
      {"page down", {1, 1}, {1, 1}, nkPageDown, false, false, {1, 5}, {1, 5}},
      {"page up", {1, 9}, {1, 7}, nkPageUp, false, false, {1, 5}, {1, 3}},
      {"page down at the end", {1, 18}, {1, 16}, nkPageDown, false, false, {1, 19}, {1, 16}},
      {"home", {5, 3}, {3, 1}, nkHome, false, false, {1, 3}, {1, 1}},
      {"end", {1, 3}, {1, 1}, nkEnd, false, false, {9, 3}, {6, 1}},
      {"ctrl+home", {5, 5}, {3, 4}, nkHome, true, false, {1, 1}, {1, 1}},
      {"ctrl+end", {1, 1}, {1, 1}, nkEnd, true, false, {9, 19}, {6, 16}},
      {"ctrl+up scrolls only", {1, 6}, {1, 4}, nkUp, true, false, {1, 6}, {1, 3}},
      {"ctrl+down scrolls only", {1, 6}, {1, 4}, nkDown, true, false, {1, 6}, {1, 5}},
      {"ctrl+page down: last row shown", {1, 1}, {1, 1}, nkPageDown, true, false, {1, 4}, {1, 1}},
      {"ctrl+page up: top row", {1, 7}, {1, 5}, nkPageUp, true, false, {1, 5}, {1, 5}},
      {"ctrl+right: a page of columns", {1, 1}, {1, 1}, nkRight, true, false, {5, 1}, {5, 1}},
      {"tab wraps to the next row", {9, 1}, {6, 1}, nkTab, false, false, {1, 2}, {1, 1}},
      {"back-tab wraps to the row above", {1, 2}, {1, 1}, nkBackTab, false, false, {9, 1}, {6, 1}},
      {"tab at the last cell", {9, 19}, {6, 16}, nkTab, false, false, {9, 19}, {6, 16}},
      {"row select: right scrolls", {1, 1}, {1, 1}, nkRight, false, true, {1, 1}, {2, 1}},
      {"row select: home is the first row", {3, 7}, {1, 5}, nkHome, false, true, {3, 1}, {1, 1}},
  };
  // Columns: (330 - 65) / 65 gives 4 whole cells, so the last left column is 10 - 4 = 6. Rows:
  // (130 - 25) / 25 gives 4 as well, so the last top row is 20 - 4 = 16. Moving right from column
  // 4 needs columns 2 to 5 in view, hence the new left column 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TAxis cols = Axis(10, 64, 1, c.firstIn.X, 330);
    TAxis rows = Axis(20, 24, 1, c.firstIn.Y, 130);
    const TNavigation n = Navigate(cols, rows, c.from, c.key, c.ctrl, c.rowSelect);
    EXPECT_EQ(n.Current.X, c.to.X);
    EXPECT_EQ(n.Current.Y, c.to.Y);
    EXPECT_EQ(n.TopLeft.X, c.topLeft.X);
    EXPECT_EQ(n.TopLeft.Y, c.topLeft.Y);
  }
}

TEST(GridGeometry, NavigationWithoutScrollableCells) {
  const TNavKey keys[] = {nkUp,       nkDown, nkLeft, nkRight, nkPageUp,
                          nkPageDown, nkHome, nkEnd,  nkTab,   nkBackTab};
  struct {
    const char* what;
    TAxis cols, rows;
    TGridCoord from;
  } cases[] = {
      {"empty grid", Axis(0, 64, 1, 1, 300), Axis(0, 24, 1, 1, 300), {1, 1}},
      {"all columns fixed", Axis(3, 64, 5, 0, 300), Axis(4, 24, 1, 1, 300), {5, 1}},
      {"no rows", Axis(4, 64, 0, 0, 300), Axis(0, 24, 0, 0, 300), {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (TNavKey k : keys) {
      for (bool ctrl : {false, true}) {
        const TNavigation n = Navigate(c.cols, c.rows, c.from, k, ctrl, false);
        // An axis without scrollable cells must leave its coordinate alone, even when it starts at
        // column 5 of only three. The "no rows" case still has movable columns, so only Y is held
        // there.
        if (c.cols.Count() <= c.cols.FixedCount()) {
          EXPECT_EQ(n.Current.X, c.from.X);
        }
        if (c.rows.Count() <= c.rows.FixedCount()) {
          EXPECT_EQ(n.Current.Y, c.from.Y);
        }
        EXPECT_GE(n.TopLeft.X, 0);
        EXPECT_GE(n.TopLeft.Y, 0);
      }
    }
  }
}

}  // namespace

}  // namespace gridgeometry_test
