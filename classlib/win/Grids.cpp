/*
 * Implements a scrolling cell grid on top of the custom control: the base class keeps column
 * widths, row heights, the current cell, the selection anchor and the top-left scrollable cell,
 * and a thin subclass forwards drawing and selection to event handlers. Layout arithmetic is left
 * to two short-lived axis objects, rebuilt from the fields whenever they are needed. Keyboard,
 * mouse and property changes to the current cell go through MoveCurrent, and scrolling goes
 * through MoveTopLeft. Setters that alter the layout end in Changed, which clamps the state before
 * it updates the scroll bars and repaints. Initialization registers the published properties.
 */
#include "classlib/win/Grids.h"

#include <algorithm>

#include "classlib/win/Publish.h"

using Gridgeometry::TAxis;

namespace {

// Shared by the index checks below. Being noreturn, it lets the code after a failed check count on
// a valid index.
[[noreturn]] void IndexOutOfRange() {
  throw EInvalidOperation("Grid index out of range");
}

}  // namespace

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  // Clicks come from moving the current cell, not from the mouse alone.
  controlStyle_ = {csCaptureMouse, csOpaque, csDoubleClicks};
  // The lengths of these two vectors serve as the column and row counts, so there is no separate
  // count to keep in step. The size set below is five default cells each way: 5 x 64 = 320 and 5 x
  // 24 = 120.
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
  width_ = 320;
  height_ = 120;
  tabStop_ = true;
  color_ = clWindow;
  parentColor_ = false;
  brush_->SetColor(clWindow);
}

void TCustomGrid::CreateParams(TCreateParams& P) {
  TCustomControl::CreateParams(P);
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) P.Style |= WS_VSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) P.Style |= WS_HSCROLL;
  if (borderStyle_ == bsSingle) {
    if (ctl3D_)
      P.ExStyle |= WS_EX_CLIENTEDGE;
    else
      P.Style |= WS_BORDER;
  }
  // With these class styles Windows would repaint the whole client area on every size change;
  // without them only newly exposed parts are invalidated.
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// UpdateScrollBars does nothing while there is no window handle, so the bars have to be set once
// the window exists, including after RecreateWnd.
void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollBars();
}

// Builds a snapshot, not a live view: after a change to widths, options, scroll position or client
// size a new axis is needed.
TAxis TCustomGrid::ColAxis() {
  TAxis a;
  a.Sizes = colWidths_;
  a.Fixed = fixedCols_;
  a.First = topLeft_.X;
  // One line width holds for the whole axis, so either option reserves the gap after fixed and
  // scrollable columns alike. Paint fills the gaps of the kind that is switched off with the
  // grid's own colour.
  a.Line = options_.Contains(goFixedVertLine) || options_.Contains(goVertLine) ? gridLineWidth_ : 0;
  a.Extent = ClientWidth();
  return a;
}

TAxis TCustomGrid::RowAxis() {
  TAxis a;
  a.Sizes = rowHeights_;
  a.Fixed = fixedRows_;
  a.First = topLeft_.Y;
  a.Line = options_.Contains(goFixedHorzLine) || options_.Contains(goHorzLine) ? gridLineWidth_ : 0;
  a.Extent = ClientHeight();
  return a;
}

// Clamping comes first because the scroll bars and the painting both read the clamped position. A
// top-left cell shifted here does not raise OnTopLeftChanged; that comes from MoveTopLeft.
void TCustomGrid::Changed() {
  ClampState();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::ClampState() {
  const TAxis cols = ColAxis(), rows = RowAxis();
  topLeft_ = {cols.ClampedFirst(), rows.ClampedFirst()};
  // An axis without scrollable cells keeps its current cell as it is.
  auto clampTo = [](Integer v, const TAxis& a) {
    // With 5 columns and 1 fixed, column 0 becomes 1 and column 7 becomes 4. The count test also
    // protects std::clamp, whose lower bound must not exceed the upper: 5 columns with 5 fixed
    // would give the bounds 5 and 4.
    return a.Count() > a.FixedCount() ? std::clamp(v, a.FixedCount(), a.Count() - 1) : v;
  };
  current_ = {clampTo(current_.X, cols), clampTo(current_.Y, rows)};
  anchor_ = {clampTo(anchor_.X, cols), clampTo(anchor_.Y, rows)};
}

void TCustomGrid::SetColCount(Integer v) {
  v = std::max(0, v);
  if (v == ColCount()) return;
  // Existing widths survive: growing appends columns of the default width, shrinking drops them
  // from the right.
  colWidths_.resize(static_cast<size_t>(v), defaultColWidth_);
  Changed();
}

void TCustomGrid::SetRowCount(Integer v) {
  v = std::max(0, v);
  if (v == RowCount()) return;
  rowHeights_.resize(static_cast<size_t>(v), defaultRowHeight_);
  Changed();
}

void TCustomGrid::SetFixedCols(Integer v) {
  v = std::max(0, v);
  if (v == fixedCols_) return;
  // Only negative values are corrected here. The stored number may exceed the column count, which
  // is why layout code asks the axis for FixedCount instead.
  fixedCols_ = v;
  Changed();
}

void TCustomGrid::SetFixedRows(Integer v) {
  v = std::max(0, v);
  if (v == fixedRows_) return;
  fixedRows_ = v;
  Changed();
}

// Overwrites widths set one by one through SetColWidths, even when v equals the present default.
void TCustomGrid::SetDefaultColWidth(Integer v) {
  defaultColWidth_ = v;
  std::fill(colWidths_.begin(), colWidths_.end(), v);
  Changed();
}

void TCustomGrid::SetDefaultRowHeight(Integer v) {
  defaultRowHeight_ = v;
  std::fill(rowHeights_.begin(), rowHeights_.end(), v);
  Changed();
}

Integer TCustomGrid::ColWidths(Integer Index) const {
  if (Index < 0 || Index >= ColCount()) IndexOutOfRange();
  return colWidths_[static_cast<size_t>(Index)];
}

void TCustomGrid::SetColWidths(Integer Index, Integer v) {
  if (Index < 0 || Index >= ColCount()) IndexOutOfRange();
  colWidths_[static_cast<size_t>(Index)] = v;
  Changed();
}

Integer TCustomGrid::RowHeights(Integer Index) const {
  if (Index < 0 || Index >= RowCount()) IndexOutOfRange();
  return rowHeights_[static_cast<size_t>(Index)];
}

void TCustomGrid::SetRowHeights(Integer Index, Integer v) {
  if (Index < 0 || Index >= RowCount()) IndexOutOfRange();
  rowHeights_[static_cast<size_t>(Index)] = v;
  Changed();
}

void TCustomGrid::SetGridLineWidth(Integer v) {
  gridLineWidth_ = std::max(0, v);
  Changed();
}

void TCustomGrid::SetOptions(TGridOptions v) {
  if (v == options_) return;
  options_ = v;
  // Without range selection the anchor has to sit on the current cell, a rule MoveCurrent keeps
  // too; otherwise an old multi-cell selection would stay visible.
  if (!options_.Contains(goRangeSelect)) anchor_ = current_;
  Changed();
}

void TCustomGrid::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  // The border is a window style that CreateParams reads at creation, so the window is made anew.
  // The same goes for the scroll bars.
  RecreateWnd();
}

void TCustomGrid::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  RecreateWnd();
}

void TCustomGrid::SetDefaultDrawing(bool v) {
  defaultDrawing_ = v;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor v) {
  fixedColor_ = v;
  Invalidate();
}

void TCustomGrid::SetCol(Integer v) {
  // Equality is tested before the range, so setting the present column again neither throws nor
  // raises a click.
  if (v == current_.X) return;
  if (v < 0 || v >= ColCount()) IndexOutOfRange();
  FocusCell(v, current_.Y, true);
}

void TCustomGrid::SetRow(Integer v) {
  if (v == current_.Y) return;
  if (v < 0 || v >= RowCount()) IndexOutOfRange();
  FocusCell(current_.X, v, true);
}

void TCustomGrid::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor) {
  MoveCurrent({ACol, ARow}, MoveAnchor, true);
}

void TCustomGrid::MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show) {
  MoveCurrent({ACol, ARow}, MoveAnchor, Show);
}

// The single place where a user or property move takes effect. A bad coordinate throws; a refusal
// by SelectCell returns quietly with nothing changed, so callers that care must compare current_
// afterwards. Click comes last, when handlers already see the new cell and scroll position, and it
// fires even if C was current before.
void TCustomGrid::MoveCurrent(TGridCoord C, bool MoveAnchor, bool Show) {
  if (C.X < 0 || C.Y < 0 || C.X >= ColCount() || C.Y >= RowCount()) IndexOutOfRange();
  if (!SelectCell(C.X, C.Y)) return;
  current_ = C;
  // A kept anchor is what stretches the selection: anchor (1,1) and a move to (3,2) select columns
  // 1 to 3 and rows 1 to 2.
  if (MoveAnchor || !options_.Contains(goRangeSelect)) anchor_ = C;
  if (Show) {
    const TAxis cols = ColAxis(), rows = RowAxis();
    MoveTopLeft(cols.FirstToShow(C.X), rows.FirstToShow(C.Y));
  }
  Invalidate();
  Click();
}

// Callers may pass positions past either end: the request is put into fresh axes and clamped
// there. If the result equals the present position, nothing is redrawn and no event is raised.
void TCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop) {
  TAxis cols = ColAxis(), rows = RowAxis();
  cols.First = ALeft;
  rows.First = ATop;
  const TGridCoord tl{cols.ClampedFirst(), rows.ClampedFirst()};
  if (tl == topLeft_) return;
  topLeft_ = tl;
  UpdateScrollBars();
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::SetLeftCol(Integer v) {
  MoveTopLeft(v, topLeft_.Y);
}

void TCustomGrid::SetTopRow(Integer v) {
  MoveTopLeft(topLeft_.X, v);
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

TGridRect TCustomGrid::Selection() const {
  // Row selection ignores the anchor's and current cell's columns and spans the scrollable ones: 5
  // columns with 1 fixed give 1 to 4. With no columns the result runs from 0 to -1, which matches
  // no cell.
  if (options_.Contains(goRowSelect))
    return {std::min(fixedCols_, std::max(0, ColCount() - 1)), std::min(anchor_.Y, current_.Y),
            ColCount() - 1, std::max(anchor_.Y, current_.Y)};
  // The anchor may lie on any side of the current cell, so the corners are sorted: anchor (3,4)
  // and current (1,2) give left 1, top 2, right 3, bottom 4.
  return {std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y), std::max(anchor_.X, current_.X),
          std::max(anchor_.Y, current_.Y)};
}

// The bottom right corner becomes the current cell. Unlike MoveCurrent this clamps bad coordinates
// instead of throwing, asks no SelectCell, raises no click and does not scroll the cell into view.
void TCustomGrid::SetSelection(TGridRect v) {
  anchor_ = {v.Left, v.Top};
  current_ = {v.Right, v.Bottom};
  ClampState();
  Invalidate();
}

Integer TCustomGrid::VisibleColCount() {
  return ColAxis().FullVisibleCount();
}

Integer TCustomGrid::VisibleRowCount() {
  return RowAxis().FullVisibleCount();
}

TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) {
  const TAxis cols = ColAxis(), rows = RowAxis();
  const int x = cols.Start(ACol), y = rows.Start(ARow);
  // A negative start on either axis means the cell has no place on screen, and the caller gets an
  // empty rectangle. The rectangle excludes the grid lines.
  if (x < 0 || y < 0) return {};
  return {x, y, x + cols.Size(ACol), y + rows.Size(ARow)};
}

// The result need not be a real cell, so MouseDown and MouseMove check it against the fixed cells
// and the counts before they use it.
TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) {
  return {ColAxis().CellAt(X), RowAxis().CellAt(Y)};
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) {
  const TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow) {
  if (!handle_) return;
  const TRect r = CellRect(ACol, ARow);
  // Widened so that the lines to the right of the cell and below it are repainted as well.
  RECT wr{r.Left, r.Top, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_};
  InvalidateRect(handle_, &wr, FALSE);
}

void TCustomGrid::DrawCell(Integer, Integer, TRect, TGridDrawState) {}

bool TCustomGrid::SelectCell(Integer, Integer) {
  return true;
}

// Draws in layers: cell backgrounds and contents, then the grid lines, then the area past the last
// cell. Together they cover the client area.
void TCustomGrid::Paint() {
  const TAxis cols = ColAxis(), rows = RowAxis();
  const auto vc = cols.Visible();
  const auto vr = rows.Visible();
  const TRect client = ClientRect();
  TCanvas* cv = canvas_;
  cv->SetFont(font_);
  if (vc.empty() || vr.empty()) {
    cv->Brush()->SetColor(color_);
    cv->FillRect(client);
    return;
  }
  const int fc = cols.FixedCount(), fr = rows.FixedCount();
  const TGridRect sel = Selection();
  const bool focused = Focused();
  // The raised edge needs both kinds of fixed lines; with either one off, fixed cells stay flat.
  const bool fixed3D = ctl3D_ && options_.Contains(goFixedVertLine) && options_.Contains(goFixedHorzLine);
  for (const auto& r : vr) {
    for (const auto& c : vc) {
      const TRect rect{c.Start, r.Start, c.Start + c.Size, r.Start + r.Size};
      TGridDrawState st;
      const bool fixed = c.Index < fc || r.Index < fr;
      if (fixed) {
        st.Include(gdFixed);
      } else {
        if (c.Index >= sel.Left && c.Index <= sel.Right && r.Index >= sel.Top && r.Index <= sel.Bottom)
          st.Include(gdSelected);
        if (focused && c.Index == current_.X && r.Index == current_.Y) st.Include(gdFocused);
      }
      // The focused cell keeps the normal colours inside a selection, so it stands out from the
      // rest, unless goDrawFocusSelected or goRowSelect asks for the highlight there too.
      const bool highlight =
          st.Contains(gdSelected) && (!st.Contains(gdFocused) || options_.Contains(goDrawFocusSelected) ||
                                      options_.Contains(goRowSelect));
      if (defaultDrawing_) {
        // Brush and font colours are set again for each cell, so a colour that DrawCell leaves on
        // the canvas does not carry over to the next one.
        cv->Brush()->SetColor(fixed ? fixedColor_ : highlight ? clHighlight : color_);
        cv->Font()->SetColor(highlight ? clHighlightText : font_->Color());
        cv->FillRect(rect);
      }
      DrawCell(c.Index, r.Index, rect, st);
      // The edge and the focus rectangle come after DrawCell, or a handler that fills the cell
      // would paint over them.
      if (defaultDrawing_ && fixed && fixed3D) {
        RECT er{rect.Left, rect.Top, rect.Right, rect.Bottom};
        DrawEdge(cv->Handle(), &er, BDR_RAISEDINNER, BF_TOPLEFT | BF_BOTTOMRIGHT);
      }
      if (defaultDrawing_ && st.Contains(gdFocused) && !options_.Contains(goRowSelect))
        cv->DrawFocusRect(rect);
    }
  }
  // Grid lines: after each cell, over the cells drawn; fixed ones black.
  const int right = vc.back().Start + vc.back().Size + cols.Line;
  const int bottom = vr.back().Start + vr.back().Size + rows.Line;
  auto lineColor = [this](bool fixed, TGridOption fixedOpt, TGridOption opt) {
    if (fixed) return options_.Contains(fixedOpt) ? clBlack : color_;
    return options_.Contains(opt) ? clSilver : color_;
  };
  if (cols.Line > 0) {
    for (const auto& c : vc) {
      cv->Brush()->SetColor(lineColor(c.Index < fc, goFixedVertLine, goVertLine));
      cv->FillRect({c.Start + c.Size, 0, c.Start + c.Size + cols.Line, bottom});
    }
  }
  if (rows.Line > 0) {
    for (const auto& r : vr) {
      cv->Brush()->SetColor(lineColor(r.Index < fr, goFixedHorzLine, goHorzLine));
      cv->FillRect({0, r.Start + r.Size, right, r.Start + r.Size + rows.Line});
    }
  }
  // What lies past the last cell.
  cv->Brush()->SetColor(color_);
  // The right strip takes the full height, so the bottom one stops at its left edge and the corner
  // is painted once.
  if (right < client.Right) cv->FillRect({right, 0, client.Right, client.Bottom});
  if (bottom < client.Bottom) cv->FillRect({0, bottom, std::min(right, client.Right), client.Bottom});
}

void TCustomGrid::Resize() {
  TCustomControl::Resize();
  // A new client size changes how far the grid may scroll, so the position is clamped again before
  // the bars are computed from it.
  ClampState();
  UpdateScrollBars();
}

void TCustomGrid::UpdateScrollBars() {
  // SetScrollInfo can show or hide a bar and thereby resize the client area, and Resize calls back
  // into this method; the flag cuts off that nested call.
  if (!handle_ || updatingScrollBars_) return;
  updatingScrollBars_ = true;
  auto set = [this](int bar, const TAxis& a) {
    const int fixed = a.FixedCount();
    // Bar positions count from the first scrollable cell. With 1 fixed cell, a last first-cell of
    // 6 and a page of 4, range is 5 and nMax is 5 + 4 - 1 = 8. Windows stops the thumb at nMax -
    // nPage + 1 = 5, which stands for cell 6.
    const int range = std::max(0, a.MaxFirst() - fixed);
    const int page = std::max(1, a.FullVisibleCount());
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The thumb's last position is the end of the scroll range; a range of
    // 0 hides the bar.
    si.nMax = range + page - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = a.ClampedFirst() - fixed;
    // Unchanged bars are left alone: setting one may redo the window frame.
    SCROLLINFO now{};
    now.cbSize = sizeof now;
    now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (GetScrollInfo(handle_, bar, &now) && now.nMin == si.nMin && now.nMax == si.nMax &&
        now.nPage == si.nPage && now.nPos == si.nPos)
      return;
    SetScrollInfo(handle_, bar, &si, TRUE);
  };
  // Showing or hiding one bar changes the room of the other: settle.
  for (int pass = 0; pass < 3; ++pass) {
    RECT before;
    GetClientRect(handle_, &before);
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) set(SB_HORZ, ColAxis());
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) set(SB_VERT, RowAxis());
    RECT after;
    GetClientRect(handle_, &after);
    // An unchanged client area means both bars agree with the layout. Otherwise the position is
    // clamped to the new extent and the bars are set again, at most three times in case they keep
    // affecting each other.
    if (EqualRect(&before, &after)) break;
    ClampState();
  }
  updatingScrollBars_ = false;
}

// Serves both directions because Windows gives the horizontal codes the same values as the
// vertical ones, such as SB_LINELEFT and SB_LINEUP. Steps may overshoot; MoveTopLeft clamps them.
void TCustomGrid::Scroll(int Bar, WPARAM Code) {
  const TAxis a = Bar == SB_VERT ? RowAxis() : ColAxis();
  int first = a.ClampedFirst();
  const int page = std::max(1, a.FullVisibleCount());
  switch (LOWORD(Code)) {
    case SB_LINEUP:
      --first;
      break;
    case SB_LINEDOWN:
      ++first;
      break;
    case SB_PAGEUP:
      first -= page;
      break;
    case SB_PAGEDOWN:
      first += page;
      break;
    case SB_THUMBTRACK:
      // Without the option the grid stays put during the drag and moves once, on SB_THUMBPOSITION,
      // when the thumb is released.
      if (!options_.Contains(goThumbTracking)) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      // The message itself carries only 16 bits of position, while nTrackPos has 32, so long grids
      // scroll correctly. Adding the fixed count below undoes the subtraction made for nPos: 1 + 5
      // = 6.
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(handle_, Bar, &si);
      first = a.FixedCount() + si.nTrackPos;
      break;
    }
    case SB_TOP:
      first = a.FixedCount();
      break;
    case SB_BOTTOM:
      first = a.MaxFirst();
      break;
    default:
      return;
  }
  if (Bar == SB_VERT)
    MoveTopLeft(topLeft_.X, first);
  else
    MoveTopLeft(first, topLeft_.Y);
}

void TCustomGrid::WMHScroll(TMessage& M) {
  // A non-zero LParam is the handle of a scroll bar control, not the window's own bar, so the
  // message is left to the inherited handler.
  if (M.LParam) {
    MX_INHERITED(M);
    return;
  }
  Scroll(SB_HORZ, M.WParam);
  M.Result = 0;
}

void TCustomGrid::WMVScroll(TMessage& M) {
  if (M.LParam) {
    MX_INHERITED(M);
    return;
  }
  Scroll(SB_VERT, M.WParam);
  M.Result = 0;
}

void TCustomGrid::WMGetDlgCode(TMessage& M) {
  // Claims the arrow keys, which dialog navigation would otherwise use to change the focus. Tab is
  // claimed under the same option that KeyDown tests.
  M.Result = DLGC_WANTARROWS | (options_.Contains(goTabs) ? DLGC_WANTTAB : 0);
}

void TCustomGrid::WMSetFocus(TMessage& M) {
  MX_INHERITED(M);
  // Paint draws the focused cell differently, so gaining or losing the focus needs a repaint.
  Invalidate();
}

void TCustomGrid::WMKillFocus(TMessage& M) {
  MX_INHERITED(M);
  Invalidate();
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference and the inherited call runs first, so the switch below acts on
  // whatever value that call leaves.
  TCustomControl::KeyDown(Key, Shift);
  using Gridgeometry::TNavKey;
  using namespace Gridgeometry;  // the keys
  TNavKey nk;
  switch (Key) {
    case VK_UP:
      nk = nkUp;
      break;
    case VK_DOWN:
      nk = nkDown;
      break;
    case VK_LEFT:
      nk = nkLeft;
      break;
    case VK_RIGHT:
      nk = nkRight;
      break;
    case VK_PRIOR:
      nk = nkPageUp;
      break;
    case VK_NEXT:
      nk = nkPageDown;
      break;
    case VK_HOME:
      nk = nkHome;
      break;
    case VK_END:
      nk = nkEnd;
      break;
    case VK_TAB:
      if (!options_.Contains(goTabs) || Shift.Contains(ssAlt)) return;
      nk = Shift.Contains(ssShift) ? nkBackTab : nkTab;
      break;
    default:
      return;
  }
  // Navigate works out the new current cell and the new top-left cell together, from the layout
  // before the move.
  const TNavigation n = Navigate(ColAxis(), RowAxis(), {current_.X, current_.Y}, nk, Shift.Contains(ssCtrl),
                                 options_.Contains(goRowSelect));
  const ::TGridCoord to{n.Current.X, n.Current.Y};
  if (!(to == current_)) {
    // Shift with Tab means going backwards, so the Tab keys do not extend the selection.
    const bool extend =
        Shift.Contains(ssShift) && options_.Contains(goRangeSelect) && nk != nkTab && nk != nkBackTab;
    // Leaves quietly where MoveCurrent would throw on a target outside the grid.
    if (to.X < 0 || to.Y < 0 || to.X >= ColCount() || to.Y >= RowCount()) return;
    // Show is false because the scroll position comes from Navigate and is applied at the end,
    // also when the current cell stays the same.
    MoveCurrent(to, !extend, false);
    if (!(current_ == to)) return;  // SelectCell said no
  }
  MoveTopLeft(n.TopLeft.X, n.TopLeft.Y);
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft) {
    const TGridCoord c = MouseCoord(X, Y);
    // Clicks on fixed cells or outside the cells leave the current cell alone; the test also keeps
    // MoveCurrent from throwing. The move precedes the inherited call, so that call already finds
    // the new cell current.
    if (c.X >= fixedCols_ && c.Y >= fixedRows_ && c.X < ColCount() && c.Y < RowCount())
      MoveCurrent(c, !(Shift.Contains(ssShift) && options_.Contains(goRangeSelect)), true);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (Shift.Contains(ssLeft) && MouseCapture() && options_.Contains(goRangeSelect)) {
    const TGridCoord c = MouseCoord(X, Y);
    // Dragging keeps the anchor and moves only the current cell. Skipping the cell already current
    // avoids a repaint and a click for each small mouse movement.
    if (c.X >= fixedCols_ && c.Y >= fixedRows_ && c.X < ColCount() && c.Y < RowCount() && !(c == current_))
      MoveCurrent(c, false, true);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

// ---------------------------------------------------------------------------
void TDrawGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TDrawGrid::SelectCell(Integer ACol, Integer ARow) {
  bool can = TCustomGrid::SelectCell(ACol, ARow);
  // The base class allows every cell; the handler can turn that into a refusal through can, and
  // MoveCurrent then leaves the grid unchanged.
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// ---------------------------------------------------------------------------
namespace Grids {

void Initialization() {
  // The names carry no values, so their order is the only link to the enumerators and must follow
  // the declaration.
  Typinfo::RegisterEnum<TGridOption>(
      "TGridOption", {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                      "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
                      "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"});
  Typinfo::RegisterEnum<TGridDrawStateItem>("TGridDrawStateItem", {"gdSelected", "gdFocused", "gdFixed"});
  Typinfo::Register<TCustomGrid>();
  auto g = Typinfo::Register<TDrawGrid>();
  Publish::Common(
      g, {"Align",       "Anchors",     "BiDiMode",   "Color",          "Constraints", "Ctl3D",
          "DragCursor",  "DragKind",    "DragMode",   "Enabled",        "Font",        "ParentBiDiMode",
          "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu",   "ShowHint",
          "TabOrder",    "TabStop",     "Visible",    "OnClick",        "OnDblClick",  "OnEnter",
          "OnExit",      "OnKeyDown",   "OnKeyPress", "OnKeyUp",        "OnMouseDown", "OnMouseMove",
          "OnMouseUp"});
  // The defaults registered here describe a newly constructed grid, such as the 5 columns and 5
  // rows set in the constructor. Change the two together, since a form leaves out values equal to
  // their default.
  const TGridOptions defOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  g.Prop("BorderStyle", &TDrawGrid::BorderStyle, &TDrawGrid::SetBorderStyle)
      .Default(bsSingle)
      .Prop("ColCount", &TDrawGrid::ColCount, &TDrawGrid::SetColCount)
      .Default(5)
      .Prop("DefaultColWidth", &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth)
      .Default(64)
      .Prop("DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing)
      .Default(1)
      .Prop("DefaultRowHeight", &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight)
      .Default(24)
      .Prop("FixedColor", &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor)
      .Default(clBtnFace)
      .Prop("FixedCols", &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols)
      .Default(1)
      .Prop("RowCount", &TDrawGrid::RowCount, &TDrawGrid::SetRowCount)
      .Default(5)
      .Prop("FixedRows", &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows)
      .Default(1)
      .Prop("GridLineWidth", &TDrawGrid::GridLineWidth, &TDrawGrid::SetGridLineWidth)
      .Default(1)
      .Prop("Options", &TDrawGrid::Options, &TDrawGrid::SetOptions)
      .Default(defOptions.Bits())
      .Prop("ScrollBars", &TDrawGrid::ScrollBars, &TDrawGrid::SetScrollBars)
      .Default(ssBoth)
      .Prop("OnDrawCell", &TDrawGrid::OnDrawCell)
      .Prop("OnSelectCell", &TDrawGrid::OnSelectCell)
      .Prop("OnTopLeftChanged", &TDrawGrid::OnTopLeftChanged);
}

void Finalization() {}

}  // namespace Grids
