// The grid: a windowed control of our own that paints its cells, moves a
// current cell by mouse and keys and scrolls with real scroll bars. Where
// cells lie and where keys lead is decided by Gridgeometry (portable).
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/GridGeometry.h"
#include "classlib/win/Controls.h"
#include "classlib/win/StdCtrls.h"

// These are members of a TGridOptions set, so they combine freely. options_ is initialised with
// the four line options and goRangeSelect; editing, sizing, moving and row selection are not in
// that initial set.
enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = Set<TGridOption>;
// Passed to DrawCell as a set because one cell can be in several of these states at once, for
// example selected and focused.
enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = Set<TGridDrawStateItem>;

// A cell position, not a pixel position: X is the column and Y the row, as Col() and Row() show.
// MouseCoord also uses it and puts -1 in a coordinate that lies outside the cells.
struct TGridCoord {
  Integer X = 0, Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};
// Cell indices, unlike the pixel TRect that CellRect returns. Equality compares the four fields
// one by one, so the same two corners given in another order do not compare equal.
struct TGridRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

using TDrawCellEvent =
    Event<void(TObject* Sender, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = Event<void(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect)>;

// State is kept as cell indices: current_ is the current cell, anchor_ a second cell kept beside
// it, and topLeft_ the scroll position. Column widths and row heights live in two vectors, and the
// geometry is built from this state on request.
class TCustomGrid : public TCustomControl {
  MX_CLASS(TCustomGrid, TCustomControl)
 public:
  explicit TCustomGrid(TComponent* AOwner);

  // The vector's size is the column count, so no separate counter can drift from the widths.
  // RowCount works the same way with the heights.
  Integer ColCount() const { return static_cast<Integer>(colWidths_.size()); }
  void SetColCount(Integer v);
  Integer RowCount() const { return static_cast<Integer>(rowHeights_.size()); }
  void SetRowCount(Integer v);
  Integer FixedCols() const { return fixedCols_; }
  void SetFixedCols(Integer v);
  Integer FixedRows() const { return fixedRows_; }
  void SetFixedRows(Integer v);
  Integer DefaultColWidth() const { return defaultColWidth_; }
  // Every column takes the new width.
  void SetDefaultColWidth(Integer v);
  Integer DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(Integer v);
  // Index out of range: EInvalidOperation.
  Integer ColWidths(Integer Index) const;
  void SetColWidths(Integer Index, Integer v);
  Integer RowHeights(Integer Index) const;
  void SetRowHeights(Integer Index, Integer v);
  Integer GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(Integer v);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool v);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor v);

  // The current cell; setting it asks SelectCell. Out of range:
  // EInvalidOperation.
  Integer Col() const { return current_.X; }
  void SetCol(Integer v);
  Integer Row() const { return current_.Y; }
  void SetRow(Integer v);
  void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
  Integer LeftCol() const { return topLeft_.X; }
  void SetLeftCol(Integer v);
  Integer TopRow() const { return topLeft_.Y; }
  void SetTopRow(Integer v);
  // No selection rectangle is stored in the class; the cells it keeps for this purpose are anchor_
  // and current_.
  TGridRect Selection() const;
  void SetSelection(TGridRect v);
  // Scrollable cells shown whole.
  Integer VisibleColCount();
  Integer VisibleRowCount();

  // The cell's rectangle in client pixels; empty when it is not shown.
  TRect CellRect(Integer ACol, Integer ARow);
  // The cell at a client point; -1 for a coordinate outside the cells.
  TGridCoord MouseCoord(Integer X, Integer Y);
  void MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow);
  void InvalidateCell(Integer ACol, Integer ARow);

  TCanvas* Canvas() const { return canvas_; }
  TNotifyEvent OnTopLeftChanged;

 protected:
  // Protected here so that each descendant decides whether to offer it; TDrawGrid makes both
  // accessors public with using declarations.
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);

  // The per-cell painting hook. ARect is in pixels, while ACol and ARow are indices; TDrawGrid
  // overrides it.
  virtual void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState);
  // Answers whether the cell may become the current one, so an override can refuse a move.
  virtual bool SelectCell(Integer ACol, Integer ARow);
  virtual void TopLeftChanged();
  void MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  // Windows asks here which keys the control wants for itself. Inside a dialog, arrow keys move
  // between controls unless the answer claims them.
  void WMGetDlgCode(TMessage& M);
  void WMHScroll(TMessage& M);
  void WMVScroll(TMessage& M);
  void WMSetFocus(TMessage& M);
  void WMKillFocus(TMessage& M);
  // A message reaches its handler through its entry here, so a new WM method needs both a
  // declaration and a line in this map.
  MX_MESSAGE_MAP(MX_MSG(WM_GETDLGCODE, WMGetDlgCode), MX_MSG(WM_HSCROLL, WMHScroll),
                 MX_MSG(WM_VSCROLL, WMVScroll), MX_MSG(WM_SETFOCUS, WMSetFocus),
                 MX_MSG(WM_KILLFOCUS, WMKillFocus))

 private:
  // Returned by value and not kept in a field, so a change to widths, fixed columns or scroll
  // position leaves no stored axis to refresh.
  Gridgeometry::TAxis ColAxis();
  Gridgeometry::TAxis RowAxis();
  void MoveCurrent(TGridCoord C, bool MoveAnchor, bool Show);
  void MoveTopLeft(Integer ALeft, Integer ATop);
  void ClampState();
  void UpdateScrollBars();
  // Serves both directions, with Bar telling them apart. Code has the type of a message's wParam,
  // whose low word holds the scroll request in WM_HSCROLL and WM_VSCROLL.
  void Scroll(int Bar, WPARAM Code);
  void Changed();

  // Indexed by column number, with fixed columns counted too.
  std::vector<Integer> colWidths_;
  std::vector<Integer> rowHeights_;
  // Fixed cells take the lowest indices. With one fixed column, column 0 is fixed and column 1 is
  // the first that scrolls, which is why the three positions below start at {1, 1}. Keep these
  // initial values in step.
  Integer fixedCols_ = 1, fixedRows_ = 1;
  Integer defaultColWidth_ = 64, defaultRowHeight_ = 24;
  Integer gridLineWidth_ = 1;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TBorderStyle borderStyle_ = bsSingle;
  TScrollStyle scrollBars_ = ssBoth;
  bool defaultDrawing_ = true;
  TColor fixedColor_ = clBtnFace;
  TGridCoord current_{1, 1};
  TGridCoord anchor_{1, 1};
  TGridCoord topLeft_{1, 1};
  // Showing or hiding a scroll bar changes the client size, so Windows can send WM_SIZE while the
  // bars are still being set. This flag marks that period.
  bool updatingScrollBars_ = false;
};

// Adds events for painting and selection to the base grid by overriding its two virtual hooks; it
// holds no cell contents of its own.
class TDrawGrid : public TCustomGrid {
  MX_CLASS(TDrawGrid, TCustomGrid)
 public:
  explicit TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
  // Protected in the base, published here.
  using TCustomGrid::ScrollBars;
  using TCustomGrid::SetScrollBars;

  TDrawCellEvent OnDrawCell;
  // The handler answers through the CanSelect reference, since the event itself returns nothing.
  TSelectCellEvent OnSelectCell;

 protected:
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  bool SelectCell(Integer ACol, Integer ARow) override;
};

namespace Grids {
void Initialization();
void Finalization();
}  // namespace Grids
