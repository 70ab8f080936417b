// The draw grid as a window: properties by name and the window's own scroll
// bars read back, keys as WM_KEYDOWN, clicks, painted pixels.
#include <gtest/gtest.h>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Grids.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::DibColor;
using wintest::Rgb;

SCROLLINFO ScrollInfo(HWND h, int bar) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(h, bar, &si);
  return si;
}

// Keys with Ctrl/Shift held as the thread's keyboard state says.
void PressKey(HWND h, WPARAM vk, bool ctrl = false, bool shift = false) {
  BYTE ks[256];
  GetKeyboardState(ks);
  ks[VK_CONTROL] = ctrl ? 0x80 : 0;
  ks[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(ks);
  SendMessageA(h, WM_KEYDOWN, vk, 1);
  ks[VK_CONTROL] = ks[VK_SHIFT] = 0;
  SetKeyboardState(ks);
}

class GridTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(20, 20, 500, 400);
    grid = new TDrawGrid(form);
    grid->SetParent(form);
    form->Show();
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  // The grid painted into a bitmap of its size (no border: client = window).
  void Snapshot(TBitmap& bmp) {
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(grid->Width(), grid->Height());
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect({0, 0, grid->Width(), grid->Height()});
    grid->PaintTo(bmp.Canvas()->Handle(), 0, 0);
    GdiFlush();
  }
  TForm* form = nullptr;
  TDrawGrid* grid = nullptr;
};

TEST_F(GridTest, PropertiesByNameReachTheWindow) {
  struct {
    const char* name;
    Int64 value;
  } props[] = {{"ColCount", 12},        {"RowCount", 40},         {"FixedCols", 2},    {"FixedRows", 1},
               {"DefaultColWidth", 50}, {"DefaultRowHeight", 20}, {"GridLineWidth", 2}};
  for (auto p : props) {
    Typinfo::SetOrdProp(grid, p.name, p.value);
    EXPECT_EQ(Typinfo::GetOrdProp(grid, p.name), p.value) << p.name;
  }
  EXPECT_EQ(grid->ColWidths(11), 50);
  EXPECT_EQ(grid->RowHeights(39), 20);
  // The vertical bar: rows past the fixed one, the thumb at TopRow.
  HWND h = grid->Handle();
  SCROLLINFO v = ScrollInfo(h, SB_VERT);
  EXPECT_EQ(static_cast<int>(v.nPage), grid->VisibleRowCount());
  EXPECT_EQ(v.nPos, grid->TopRow() - grid->FixedRows());
  // ScrollBars is protected in the base class, reached by name.
  EXPECT_EQ(Typinfo::GetEnumProp(grid, "ScrollBars"), "ssBoth");
  EXPECT_TRUE(GetWindowLongPtrA(grid->Handle(), GWL_STYLE) & WS_VSCROLL);
  Typinfo::SetEnumProp(grid, "ScrollBars", "ssNone");
  EXPECT_FALSE(GetWindowLongPtrA(grid->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  Typinfo::SetEnumProp(grid, "ScrollBars", "ssVertical");
  const LONG_PTR style = GetWindowLongPtrA(grid->Handle(), GWL_STYLE);
  EXPECT_TRUE((style & WS_VSCROLL) && !(style & WS_HSCROLL));
  Typinfo::SetSetProp(grid, "Options", "goRowSelect,goTabs");
  EXPECT_TRUE(grid->Options().Contains(goRowSelect));
  EXPECT_EQ(SendMessageA(grid->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, DLGC_WANTTAB);
  EXPECT_THROW(grid->SetCol(12), EInvalidOperation);
  EXPECT_THROW(grid->ColWidths(-1), EInvalidOperation);
}

TEST_F(GridTest, KeyboardNavigation) {
  grid->SetBorderStyle(bsNone);
  grid->SetScrollBars(ssNone);
  grid->SetColCount(10);
  grid->SetRowCount(20);
  // Client 330 x 130: four columns and four rows shown whole past the fixed ones.
  grid->SetBounds(0, 0, 330, 130);
  grid->SetFocus();
  struct {
    const char* what;
    WPARAM key;
    bool ctrl, shift;
    int col, row, left, top;
  } steps[] = {
      {"down", VK_DOWN, false, false, 1, 2, 1, 1},
      {"right", VK_RIGHT, false, false, 2, 2, 1, 1},
      {"end", VK_END, false, false, 9, 2, 6, 1},
      {"home", VK_HOME, false, false, 1, 2, 1, 1},
      {"page down", VK_NEXT, false, false, 1, 6, 1, 5},
      {"ctrl+up scrolls only", VK_UP, true, false, 1, 6, 1, 4},
      {"ctrl+end", VK_END, true, false, 9, 19, 6, 16},
      {"down at the bottom", VK_DOWN, false, false, 9, 19, 6, 16},
      {"ctrl+home", VK_HOME, true, false, 1, 1, 1, 1},
      {"up at the top", VK_UP, false, false, 1, 1, 1, 1},
      {"tab without goTabs", VK_TAB, false, false, 1, 1, 1, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    PressKey(grid->Handle(), s.key, s.ctrl, s.shift);
    EXPECT_EQ(grid->Col(), s.col);
    EXPECT_EQ(grid->Row(), s.row);
    EXPECT_EQ(grid->LeftCol(), s.left);
    EXPECT_EQ(grid->TopRow(), s.top);
  }
  // Shift extends the selection from the anchor.
  PressKey(grid->Handle(), VK_DOWN, false, true);
  PressKey(grid->Handle(), VK_RIGHT, false, true);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
  // A cell SelectCell refuses is not entered.
  struct Refuse {
    void Select(TObject*, Integer ACol, Integer, bool& can) {
      if (ACol == 3) can = false;
    }
  } refuse;
  grid->OnSelectCell = System::MethodOf<&Refuse::Select>(&refuse);
  PressKey(grid->Handle(), VK_RIGHT);
  EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridTest, MouseToCellAcrossFixedAndScrolledCells) {
  grid->SetBorderStyle(bsNone);
  grid->SetScrollBars(ssNone);
  grid->SetColCount(10);
  grid->SetRowCount(20);
  grid->SetBounds(0, 0, 330, 130);
  grid->SetLeftCol(3);
  grid->SetTopRow(5);
  struct {
    int x, y, col, row;
  } hits[] = {
      {10, 10, 0, 0},                   // fixed corner
      {10, 30, 0, 5},                   // fixed column, first scrolled row
      {70, 10, 3, 0},                   // fixed row, first scrolled column
      {70, 30, 3, 5},  {64, 24, 0, 0},  // the line after the fixed cells belongs to them
      {135, 55, 4, 6}, {329, 129, 7, 9}, {-1, 10, -1, 0}, {10, 500, 0, -1},
  };
  for (auto h : hits) {
    Integer c = 99, r = 99;
    grid->MouseToCell(h.x, h.y, c, r);
    EXPECT_EQ(c, h.col) << h.x << "," << h.y;
    EXPECT_EQ(r, h.row) << h.x << "," << h.y;
  }
  // A click on a scrolled cell makes it current; one on a fixed cell does not.
  SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(135, 55));
  SendMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(135, 55));
  EXPECT_EQ(grid->Col(), 4);
  EXPECT_EQ(grid->Row(), 6);
  SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 55));
  SendMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 55));
  EXPECT_EQ(grid->Col(), 4);
  EXPECT_EQ(grid->CellRect(4, 6), (TRect{130, 50, 194, 74}));
  EXPECT_EQ(grid->CellRect(1, 1), TRect{});
}

TEST_F(GridTest, ScrollBarsMoveTheTopLeft) {
  grid->SetColCount(10);
  grid->SetRowCount(50);
  HWND h = grid->Handle();
  SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(grid->TopRow(), 2);
  SendMessageA(h, WM_VSCROLL, SB_BOTTOM, 0);
  const SCROLLINFO v = ScrollInfo(h, SB_VERT);
  EXPECT_EQ(grid->TopRow(), grid->FixedRows() + v.nPos);
  EXPECT_EQ(v.nPos, v.nMax - static_cast<int>(v.nPage) + 1);
  // The last row is shown whole at the end of the range.
  const TRect last = grid->CellRect(1, 49);
  EXPECT_GT(last.Bottom, 0);
  EXPECT_LE(last.Bottom, grid->ClientHeight());
  SendMessageA(h, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_GT(grid->LeftCol(), 1);
  SendMessageA(h, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(grid->TopRow(), 1);
  // Everything fits: the bar goes away.
  grid->SetRowCount(2);
  SCROLLINFO none = ScrollInfo(h, SB_VERT);
  EXPECT_GT(static_cast<int>(none.nPage), none.nMax - none.nMin);
}

struct CellPainter {
  TColor color = clLime;
  int calls = 0;
  void Draw(TObject* sender, Integer ACol, Integer ARow, TRect Rect, TGridDrawState) {
    ++calls;
    if (ACol == 2 && ARow == 3) {
      TCanvas* c = static_cast<TDrawGrid*>(sender)->Canvas();
      c->Brush()->SetColor(color);
      c->FillRect(Rect);
    }
  }
};

TEST_F(GridTest, OnDrawCellPaintsAndDefaultDrawingFillsFixedAndSelected) {
  grid->SetBorderStyle(bsNone);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(0, 0, 330, 130);
  grid->SetFixedColor(clBlue);
  grid->SetColor(clWhite);
  CellPainter p;
  grid->OnDrawCell = System::MethodOf<&CellPainter::Draw>(&p);
  // Focus elsewhere: the current cell shows as selected, not focused.
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetTop(200);
  edit->SetFocus();
  TBitmap bmp;
  Snapshot(bmp);
  // Cell (2,3) starts at 130,75 (64 + 1 per column, 24 + 1 per row).
  EXPECT_EQ(Rgb(bmp.ScanLine(80), 140), DibColor(clLime));
  EXPECT_EQ(Rgb(bmp.ScanLine(98), 193), DibColor(clLime));
  // The line after it, and a plain cell.
  EXPECT_EQ(Rgb(bmp.ScanLine(80), 194), DibColor(clSilver));
  EXPECT_EQ(Rgb(bmp.ScanLine(80), 210), DibColor(clWhite));
  // Fixed cells inside their 3D edge; the current cell highlighted.
  EXPECT_EQ(Rgb(bmp.ScanLine(10), 100), DibColor(clBlue));
  EXPECT_EQ(Rgb(bmp.ScanLine(35), 100), DibColor(clHighlight));
  // Past the cells: the grid's colour.
  EXPECT_EQ(Rgb(bmp.ScanLine(60), 328), DibColor(clWhite));
  EXPECT_EQ(p.calls, 25);
  // Without default drawing, the handler alone paints.
  grid->SetDefaultDrawing(false);
  Snapshot(bmp);
  EXPECT_NE(Rgb(bmp.ScanLine(10), 100), DibColor(clBlue));
  EXPECT_EQ(Rgb(bmp.ScanLine(80), 140), DibColor(clLime));
}

TEST_F(GridTest, EmptyAndAllFixedGridsPaintAndNavigate) {
  CellPainter p;
  grid->OnDrawCell = System::MethodOf<&CellPainter::Draw>(&p);
  grid->SetBorderStyle(bsNone);
  struct {
    const char* what;
    int cols, rows, fixedCols, fixedRows, cells;
  } cases[] = {
      {"no columns", 0, 5, 1, 1, 0},     {"no rows", 5, 0, 1, 1, 0},
      {"nothing", 0, 0, 0, 0, 0},        {"fixed columns past the count", 3, 5, 4, 1, 15},
      {"all rows fixed", 4, 2, 1, 2, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetColCount(c.cols);
    grid->SetRowCount(c.rows);
    grid->SetFixedCols(c.fixedCols);
    grid->SetFixedRows(c.fixedRows);
    EXPECT_EQ(grid->FixedCols(), c.fixedCols);
    p.calls = 0;
    TBitmap bmp;
    Snapshot(bmp);
    EXPECT_EQ(p.calls, c.cells);
    UpdateWindow(grid->Handle());
    for (WPARAM k : {VK_DOWN, VK_RIGHT, VK_END, VK_NEXT, VK_HOME, VK_PRIOR, VK_UP, VK_LEFT}) {
      PressKey(grid->Handle(), k);
      PressKey(grid->Handle(), k, true);
    }
    SendMessageA(grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageA(grid->Handle(), WM_HSCROLL, SB_PAGEDOWN, 0);
    Integer col = 0, row = 0;
    grid->MouseToCell(5, 5, col, row);
    EXPECT_EQ(col, c.cols ? 0 : -1);
    EXPECT_EQ(row, c.rows ? 0 : -1);
  }
}

TEST(GridCycles, CreateFreeLeavesNothingBehind) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->Show();
  wintest::ExpectStableOverCycles([form] {
    auto* g = new TDrawGrid(form);
    g->SetParent(form);
    g->SetRowCount(30);
    g->HandleNeeded();
    g->Repaint();
    System::Free(g);
  });
  System::Free(form);
  wintest::Pump();
}

}  // namespace
