/*
 * Works out which cells of a grid axis are on screen and where, and turns a key press into a new
 * current cell and top-left cell. Each axis is laid out on its own: fixed cells first, then
 * scrollable cells from the clamped First, each followed by Line pixels. Visible builds that
 * layout afresh on each call, and the position and count queries read it. Navigate combines two
 * axes, moves within their limits, then has FirstToShow bring a changed cell into view.
 */
#include "classlib/rtl/GridGeometry.h"

#include <algorithm>

namespace Gridgeometry {

int TAxis::FixedCount() const {
  return std::clamp(Fixed, 0, Count());
}

// An index out of range or a negative stored size counts as 0, so callers can add sizes without
// checking.
int TAxis::Size(int i) const {
  return i >= 0 && i < Count() ? std::max(0, Sizes[static_cast<size_t>(i)]) : 0;
}

int TAxis::FixedExtent() const {
  int e = 0;
  for (int i = 0; i < FixedCount(); ++i) e += Size(i) + Line;
  return e;
}

int TAxis::MaxFirst() const {
  const int fixed = FixedCount();
  if (Count() <= fixed) return fixed;
  const int room = Extent - FixedExtent();
  int first = Count() - 1;
  int used = Size(first);
  while (first - 1 >= fixed && used + Size(first - 1) + Line <= room) {
    used += Size(first - 1) + Line;
    --first;
  }
  return first;
}

int TAxis::ClampedFirst() const {
  return std::clamp(First, FixedCount(), MaxFirst());
}

// The last span may run past Extent, as Size is not cut. Cells of size 0 are listed too and still
// take up Line pixels.
std::vector<TAxis::TSpan> TAxis::Visible() const {
  std::vector<TSpan> out;
  int pos = 0;
  for (int i = 0; i < FixedCount() && pos < Extent; ++i) {
    out.push_back({i, pos, Size(i)});
    pos += Size(i) + Line;
  }
  for (int i = ClampedFirst(); i < Count() && pos < Extent; ++i) {
    out.push_back({i, pos, Size(i)});
    pos += Size(i) + Line;
  }
  return out;
}

int TAxis::Start(int i) const {
  for (const TSpan& s : Visible())
    if (s.Index == i) return s.Start;
  return -1;
}

int TAxis::CellAt(int p) const {
  if (p < 0 || p >= Extent) return -1;
  for (const TSpan& s : Visible())
    if (p >= s.Start && p < s.Start + s.Size + Line) return s.Index;
  return -1;
}

int TAxis::LastVisible() const {
  const auto v = Visible();
  return v.empty() ? -1 : v.back().Index;
}

int TAxis::FullVisibleCount() const {
  int n = 0;
  for (const TSpan& s : Visible())
    if (s.Index >= FixedCount() && s.Start + s.Size <= Extent) ++n;
  return n;
}

// Unlike FullVisibleCount this includes fixed cells, so the result can be a fixed index.
int TAxis::LastFullVisible() const {
  int last = -1;
  for (const TSpan& s : Visible())
    if (s.Start + s.Size <= Extent) last = s.Index;
  return last;
}

int TAxis::FirstToShow(int i) const {
  const int first = ClampedFirst();
  const int fixed = FixedCount();
  if (i < fixed || i >= Count()) return first;
  if (i < first) return i;
  const int room = Extent - FixedExtent();
  int used = Size(i);
  // Width from first through i, without the line after i.
  for (int j = first; j < i; ++j) used += Size(j) + Line;
  if (used <= room) return first;
  // Scroll forward until cell i fits (or stands first when it never does).
  int f = i;
  used = Size(i);
  while (f - 1 > first && used + Size(f - 1) + Line <= room) {
    used += Size(f - 1) + Line;
    --f;
  }
  return std::min(f, MaxFirst());
}

TNavigation Navigate(const TAxis& Cols, const TAxis& Rows, TGridCoord Current, TNavKey Key, bool Ctrl,
                     bool RowSelect) {
  TGridCoord c = Current;
  TGridCoord tl{Cols.ClampedFirst(), Rows.ClampedFirst()};
  // At least 1, so paging still moves when no scrollable cell fits whole.
  const int pageRows = std::max(1, Rows.FullVisibleCount());
  const int pageCols = std::max(1, Cols.FullVisibleCount());
  if (Ctrl) {
    switch (Key) {
      case nkUp:
        // Scrolls only; the current cell stays where it is.
        --tl.Y;
        break;
      case nkDown:
        ++tl.Y;
        break;
      case nkLeft:
        if (!RowSelect) {
          c.X -= pageCols;
          tl.X -= pageCols;
        }
        break;
      case nkRight:
        if (!RowSelect) {
          c.X += pageCols;
          tl.X += pageCols;
        }
        break;
      case nkPageUp:
        c.Y = tl.Y;
        break;
      case nkPageDown:
        if (Rows.LastFullVisible() >= 0) c.Y = Rows.LastFullVisible();
        break;
      case nkHome:
        c = {Cols.FixedCount(), Rows.FixedCount()};
        break;
      case nkEnd:
        c = {Cols.Count() - 1, Rows.Count() - 1};
        break;
      default:
        break;
    }
  } else {
    switch (Key) {
      case nkUp:
        --c.Y;
        break;
      case nkDown:
        ++c.Y;
        break;
      case nkLeft:
        if (RowSelect)
          --tl.X;
        else
          --c.X;
        break;
      case nkRight:
        if (RowSelect)
          ++tl.X;
        else
          ++c.X;
        break;
      case nkPageUp:
        // Cell and top move together, so the cell keeps its place on screen unless a limit stops
        // one of them.
        c.Y -= pageRows;
        tl.Y -= pageRows;
        break;
      case nkPageDown:
        c.Y += pageRows;
        tl.Y += pageRows;
        break;
      case nkHome:
        if (RowSelect)
          c.Y = Rows.FixedCount();
        else
          c.X = Cols.FixedCount();
        break;
      case nkEnd:
        if (RowSelect)
          c.Y = Rows.Count() - 1;
        else
          c.X = Cols.Count() - 1;
        break;
      case nkTab:
        // Past the last column, goes on to the first scrollable column of the next row; in the
        // last row it stays put.
        if (++c.X >= Cols.Count()) {
          if (c.Y + 1 < Rows.Count()) {
            c.X = Cols.FixedCount();
            ++c.Y;
          } else {
            c.X = Cols.Count() - 1;
          }
        }
        break;
      case nkBackTab:
        if (--c.X < Cols.FixedCount()) {
          if (c.Y - 1 >= Rows.FixedCount()) {
            c.X = Cols.Count() - 1;
            --c.Y;
          } else {
            c.X = Cols.FixedCount();
          }
        }
        break;
    }
  }
  // An axis without scrollable cells keeps its value.
  c.X = Cols.Count() > Cols.FixedCount() ? std::clamp(c.X, Cols.FixedCount(), Cols.Count() - 1) : Current.X;
  c.Y = Rows.Count() > Rows.FixedCount() ? std::clamp(c.Y, Rows.FixedCount(), Rows.Count() - 1) : Current.Y;
  tl.X = std::clamp(tl.X, Cols.FixedCount(), Cols.MaxFirst());
  tl.Y = std::clamp(tl.Y, Rows.FixedCount(), Rows.MaxFirst());
  // FirstToShow starts from First, so the copies carry the new scroll position. When the cell is
  // unchanged this is skipped, otherwise a pure scroll would be pulled back to the current cell.
  if (!(c == Current)) {
    TAxis cols = Cols, rows = Rows;
    cols.First = tl.X;
    rows.First = tl.Y;
    tl = {cols.FirstToShow(c.X), rows.FirstToShow(c.Y)};
  }
  return {c, tl};
}

}  // namespace Gridgeometry
