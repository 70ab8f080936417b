// Geometry and keyboard navigation of a grid, one axis at a time: where a
// cell starts on screen, which cell a pixel hits, how far the grid can
// scroll, where the arrow and page keys lead. Portable, so the window grid
// only asks and paints. Every function copes with no cells at all and with
// more fixed cells than cells.
#pragma once

#include <vector>

namespace Gridgeometry {

// One axis of the grid: the columns (widths) or the rows (heights).
struct TAxis {
  std::vector<int> Sizes;  // one per cell; a size below 0 counts as 0
  int Fixed = 0;           // fixed cells at the start, never scrolled
  int First = 0;           // first scrollable cell shown (LeftCol/TopRow)
  int Line = 1;            // grid line after each cell
  int Extent = 0;          // pixels of the client area on this axis

  int Count() const { return static_cast<int>(Sizes.size()); }
  // Fixed cells that exist.
  int FixedCount() const;
  int Size(int i) const;
  // Pixels the fixed cells take, lines included.
  int FixedExtent() const;
  // First clamped to the scrollable range.
  int ClampedFirst() const;
  // Where cell i starts on screen; -1 when it is scrolled out, past the
  // client area or does not exist.
  int Start(int i) const;
  // The cell shown at pixel p (a line belongs to the cell before it); -1
  // when none.
  int CellAt(int p) const;
  // Last cell shown, at least in part (-1 when none).
  int LastVisible() const;
  // Scrollable cells shown whole from First on (0 when none).
  int FullVisibleCount() const;
  // Last cell shown whole (-1 when none).
  int LastFullVisible() const;
  // The largest First that still shows the last cell whole (the end of the
  // scroll range); FixedCount() when the cells fit.
  int MaxFirst() const;
  // The First that shows cell i whole, moving as little as possible.
  int FirstToShow(int i) const;

  // A cell on screen: its index, where it starts and its size.
  struct TSpan {
    int Index, Start, Size;
  };
  // The cells shown, the fixed ones first, in screen order.
  std::vector<TSpan> Visible() const;
};

struct TGridCoord {
  int X = 0, Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

enum TNavKey { nkUp, nkDown, nkLeft, nkRight, nkPageUp, nkPageDown, nkHome, nkEnd, nkTab, nkBackTab };

struct TNavigation {
  TGridCoord Current;  // the new current cell
  TGridCoord TopLeft;  // the new LeftCol/TopRow
};

// Where a key leads from Current. Plain keys move the current cell (Home
// and End to the first and last column, pages by the rows shown); with
// Ctrl, Up/Down scroll without moving it, Left/Right move a page of
// columns, PageUp/PageDown go to the top/bottom row shown and Home/End to
// the first/last cell. RowSelect: Left/Right scroll, Home/End go to the
// first/last row. Tab and back-tab walk the cells row by row. The current
// cell stays within the scrollable cells; an axis without any keeps its
// value. TopLeft then shows the current cell.
TNavigation Navigate(const TAxis& Cols, const TAxis& Rows, TGridCoord Current, TNavKey Key, bool Ctrl,
                     bool RowSelect);

}  // namespace Gridgeometry
