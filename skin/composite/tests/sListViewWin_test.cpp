// The skinned list view on real windows: its header sections in the
// COLHEADER colours per state (the filler never lit), the sort arrows from
// the SCROLLBTNTOP / SCROLLBTNBOTTOM glyphs, a selected row in the SELECTION
// colour, the header taken over from its creation, the custom-draw handlers
// swapped in and out with the skin (the user's kept), the export through
// the control, the column resize events, the bars painted once per scroll
// and per repaint, a selected row composed whole as it grows, the rows placed
// from one item rectangle per paint, and no leaks over the scene's cycles.
#include "skin/composite/sListViewWin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acScrollWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace listviewtest {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// COLHEADER: its ring per state and its two colour states.
constexpr unsigned kRing[3] = {Rgb(200, 40, 40), Rgb(40, 200, 40), Rgb(40, 40, 200)};
constexpr unsigned kHeaderNormal = Rgb(208, 224, 240), kHeaderHot = Rgb(144, 160, 176);
// SELECTION: COLOR 0x00800000 (unfocused), HOTCOLOR 0x00A00000 (focused).
constexpr unsigned kSelection = Rgb(0, 0, 0x80), kSelectionFocused = Rgb(0, 0, 0xA0);

struct TUserDraw : TObject {
  int calls = 0;
  void Draw(TCustomListView*, const TRect&, TCustomDrawStage, bool&) { ++calls; }
  void DrawItem(TCustomListView*, TListItem*, TRect, TOwnerDrawState) {}
};

// The column resize events as they come: (column, width) each.
struct TResizeRecorder : TObject {
  std::vector<std::pair<Integer, Integer>> begun, tracked, ended;
  void Begin(TCustomListView*, Integer i, Integer w) { begun.emplace_back(i, w); }
  void Track(TCustomListView*, Integer i, Integer w) { tracked.emplace_back(i, w); }
  void End(TCustomListView*, Integer i, Integer w) { ended.emplace_back(i, w); }
};

class ListViewTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    form->SetBounds(0, 0, 420, 260);
    // The pointer away from the list: no hot row.
    SetCursorPos(0, 0);
  }
  TsListView* Make(bool report = true) {
    auto* l = System::Create<TsListView>(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 380, 200);
    if (report) l->SetViewStyle(vsReport);
    for (const char* c : {"P", "Q", "R"}) {
      TListColumn* col = l->Columns()->Add();
      col->SetCaption(c);
      col->SetWidth(80);
    }
    l->HandleNeeded();
    return l;
  }
  void Show() {
    form->Show();
    skintest::Pump();
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
  }
  // A shown report list of four rows in three columns, the second selected
  // and its selection shown when the list is not focused.
  TsListView* ShowFourRowsSecondSelected() {
    TsListView* l = Make();
    l->SetRowSelect(true);
    for (int i = 0; i < 4; ++i) {
      TListItem* it = l->Items()->Add();
      it->SetCaption("row " + std::to_string(i));
      it->SubItems()->Add("a");
      it->SubItems()->Add("b");
    }
    l->SetHideSelection(false);
    l->Items()->Item(1)->SetSelected(true);
    Show();
    return l;
  }
  // The colour (RGB) of the client pixel at x, half way down the item's row.
  static unsigned RowPixel(TsListView* l, int item, int x) {
    const TRect r = l->Items()->Item(item)->DisplayRect(drBounds);
    RECT c{};
    GetClientRect(l->Handle(), &c);
    const std::vector<unsigned> px = wintest::ReadClient(l->Handle(), c.right, c.bottom);
    return px[size_t((r.Top + r.Height() / 2) * c.right + x)] & 0xFFFFFF;
  }
  // A shown report list of 60 selectable rows: more than it shows, so its
  // vertical bar is up.
  TsListView* ShowSixtyRows() {
    TsListView* l = Make();
    l->SetRowSelect(true);
    l->Items()->BeginUpdate();
    for (int i = 0; i < 60; ++i) l->Items()->Add()->SetCaption("row " + std::to_string(i));
    l->Items()->EndUpdate();
    Show();
    return l;
  }
  // The header's pixels (RGB), row by row.
  std::vector<unsigned> Header(TsListView* l, int& w) {
    RECT r{};
    GetClientRect(l->HeaderHandle(), &r);
    w = r.right;
    std::vector<unsigned> px = wintest::ReadClient(l->HeaderHandle(), r.right, r.bottom);
    for (unsigned& p : px) p &= 0xFFFFFF;
    return px;
  }
  static void SetFormat(TsListView* l, int index, int bits) {
    HDITEMA h{};
    h.mask = HDI_FORMAT;
    SendMessageA(l->HeaderHandle(), HDM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&h));
    h.fmt = (h.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | bits;
    SendMessageA(l->HeaderHandle(), HDM_SETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&h));
  }
  // Screen point of a header position.
  static LPARAM ScreenAt(HWND header, int x, int y) {
    POINT p{x, y};
    ClientToScreen(header, &p);
    return MAKELPARAM(p.x, p.y);
  }
};

}  // namespace listviewtest

using listviewtest::ListViewTest;

TEST_F(ListViewTest, HeaderSectionsPerStateFillerNeverLit) {
  TsListView* l = Make();
  Show();
  const HWND hdr = l->HeaderHandle();
  ASSERT_TRUE(hdr);
  const TRect s0 = l->GetHeaderColumnRect(0), s1 = l->GetHeaderColumnRect(1), s2 = l->GetHeaderColumnRect(2);
  const int mid = s0.Height() / 2;
  auto at = [&](int x, int y) {
    int w = 0;
    const std::vector<unsigned> px = Header(l, w);
    return px[size_t(y * w + x)];
  };
  const int fillerX = s2.Right + 20;
  struct {
    const char* what;
    std::function<void()> act;
    unsigned ring[3], body1;
  } steps[] = {
      {"normal",
       [] {},
       {listviewtest::kRing[0], listviewtest::kRing[0], listviewtest::kRing[0]},
       listviewtest::kHeaderNormal},
      {"hover over Q",
       [&] { SendMessageA(hdr, WM_NCHITTEST, 0, ScreenAt(hdr, s1.Left + 10, mid)); },
       {listviewtest::kRing[0], listviewtest::kRing[1], listviewtest::kRing[0]},
       listviewtest::kHeaderHot},
      {"press on Q",
       [&] { SendMessageA(hdr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(s1.Left + 10, mid)); },
       {listviewtest::kRing[0], listviewtest::kRing[2], listviewtest::kRing[0]},
       listviewtest::kHeaderHot},
      {"release",
       [&] { SendMessageA(hdr, WM_LBUTTONUP, 0, MAKELPARAM(s1.Left + 10, mid)); },
       {listviewtest::kRing[0], listviewtest::kRing[1], listviewtest::kRing[0]},
       listviewtest::kHeaderHot},
      {"pointer left",
       [&] { SendMessageA(hdr, Smessages::SM_ALPHACMD, MAKEWPARAM(0, Smessages::accMouseLeave), 0); },
       {listviewtest::kRing[0], listviewtest::kRing[0], listviewtest::kRing[0]},
       listviewtest::kHeaderNormal},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    ReleaseCapture();
    l->PaintHeader();
    EXPECT_EQ(at(s0.Left, mid), s.ring[0]);
    EXPECT_EQ(at(s1.Left, mid), s.ring[1]);
    EXPECT_EQ(at(s1.Right - 5, mid), s.body1);
    EXPECT_EQ(at(s0.Right - 5, mid), listviewtest::kHeaderNormal);
    // The filler: its own ring at its left, never hot or pressed.
    EXPECT_EQ(at(s2.Right, mid), s.ring[2]);
    EXPECT_EQ(at(fillerX, mid), listviewtest::kHeaderNormal);
  }
  // A press on a divider leaves no pressed section.
  SendMessageA(hdr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(s1.Right, mid));
  ReleaseCapture();
  EXPECT_EQ(l->PressedColumn(), -1);
  SendMessageA(hdr, WM_LBUTTONUP, 0, MAKELPARAM(s1.Right, mid));
}

TEST_F(ListViewTest, SortArrowsFromTheScrollButtonGlyphsDownWins) {
  manager->SetSkinDirectory(skintest::SkinsPath("variants"));
  manager->SetSkinName("LISTHEADER");
  ASSERT_TRUE(manager->Active());
  TsListView* l = Make();
  Show();
  const TRect s0 = l->GetHeaderColumnRect(0);
  // The glyph square in its state colour inside section 0 (the ring and
  // the caption left out); SCROLLBTNBOTTOM's square has a see-through
  // corner pixel, SCROLLBTNTOP's none.
  auto squarePixels = [&](unsigned colour) {
    int w = 0;
    const std::vector<unsigned> px = Header(l, w);
    int n = 0;
    for (int y = 1; y < s0.Height() - 1; ++y)
      for (int x = s0.Left + 14; x < s0.Right - 1; ++x) n += px[size_t(y * w + x)] == colour;
    return n;
  };
  struct {
    const char* what;
    int bits, normal;
  } cases[] = {
      {"none", 0, 0},
      {"up", HDF_SORTUP, 100},
      {"down", HDF_SORTDOWN, 99},
      {"both: down wins", HDF_SORTUP | HDF_SORTDOWN, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetFormat(l, 0, c.bits);
    l->PaintHeader();
    EXPECT_EQ(squarePixels(listviewtest::kRing[0]), c.normal);
  }
  // Hot: the glyph's state 1.
  SetFormat(l, 0, HDF_SORTUP);
  SendMessageA(l->HeaderHandle(), WM_NCHITTEST, 0,
               ScreenAt(l->HeaderHandle(), s0.Left + 10, s0.Height() / 2));
  l->PaintHeader();
  EXPECT_EQ(squarePixels(listviewtest::kRing[1]), 100);
}

TEST_F(ListViewTest, SelectedRowInTheSelectionColours) {
  TsListView* l = ShowFourRowsSecondSelected();
  // In the last column right of its text.
  auto pixelOf = [&](int item) { return RowPixel(l, item, 235); };
  EXPECT_EQ(pixelOf(1), listviewtest::kSelection);
  EXPECT_EQ(pixelOf(2), listviewtest::Rgb(255, 255, 255));  // EDIT's colour
  l->SetFocus();
  skintest::Pump();
  RedrawWindow(l->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  l->Items()->Item(1)->SetFocused(true);
  RedrawWindow(l->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(pixelOf(1), listviewtest::kSelectionFocused);
  // Hidden selection of an unfocused list: drawn as any other row.
  l->SetHideSelection(true);
  form->SetFocus();
  skintest::Pump();
  RedrawWindow(l->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  if (!l->Focused()) {
    EXPECT_EQ(pixelOf(1), listviewtest::Rgb(255, 255, 255));
  }
}

TEST_F(ListViewTest, HeaderSeenFromCreation) {
  auto* l = System::Create<TsListView>(form);
  l->SetParent(form);
  l->SetBounds(10, 10, 380, 200);
  l->SetViewStyle(vsReport);
  l->Columns()->Add()->SetCaption("P");
  wintest::MsgSeq seq;
  seq.WatchControl(l, "list");
  seq.OnlyMessages({WM_PARENTNOTIFY});
  l->HandleNeeded();
  static const wintest::MsgEntry created[] = {{WM_PARENTNOTIFY, wintest::sent, 0, 0, "list"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(created, "header created"));
  const HWND header = FindWindowExA(l->Handle(), nullptr, "SysHeader32", nullptr);
  ASSERT_TRUE(header);
  EXPECT_EQ(l->HeaderHandle(), header);
  // Full drag is off: a divider drag does not repaint the columns all along.
  EXPECT_EQ(GetWindowLongPtrA(header, GWL_STYLE) & HDS_FULLDRAG, 0);
  // The header's own painting is ours while skinned in the report view.
  seq.OnlyMessages({WM_PAINT, WM_ERASEBKGND});
  seq.WatchWindow(header, "header");
  Show();
  seq.Clear();
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // Erased by the update (optional), painted by us: the erase our BeginPaint
  // asks for is swallowed.
  static const wintest::MsgEntry painted[] = {
      {WM_ERASEBKGND, wintest::sent | wintest::optional, 0, 0, "header"},
      {WM_PAINT, wintest::sent, 0, 0, "header"},
      {WM_ERASEBKGND, wintest::sent | wintest::defwinproc | wintest::beginpaint | wintest::optional, 0, 0,
       "header"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(painted, "header painted", {"header"}));
  int w = 0;
  const TRect s0 = l->GetHeaderColumnRect(0);
  EXPECT_EQ(Header(l, w)[size_t(s0.Height() / 2 * w + s0.Right - 5)], listviewtest::kHeaderNormal);
  // The header's destruction forgets it.
  seq.OnlyMessages({WM_NCDESTROY});
  l->SetViewStyle(vsIcon);
  System::Free(l);
  skintest::Pump();
}

TEST_F(ListViewTest, CustomDrawHandlersSwappedWithTheSkin) {
  listviewtest::TUserDraw user;
  auto* l = System::Create<TsListView>(form);
  l->OnAdvancedCustomDraw = System::MethodOf<&listviewtest::TUserDraw::Draw>(&user);
  l->SetParent(form);
  l->SetBounds(10, 10, 380, 200);
  l->SetViewStyle(vsReport);
  l->Items()->Add()->SetCaption("one");
  l->HandleNeeded();
  const TLVAdvancedCustomDrawEvent own = System::MethodOf<&TsCustomListView::NewAdvancedCustomDraw>(l);
  const TLVAdvancedCustomDrawItemEvent ownItem =
      System::MethodOf<&TsCustomListView::NewAdvancedCustomDrawItem>(l);
  wintest::MsgSeq seq;
  seq.WatchControl(l, "list");
  seq.OnlyMessages({Smessages::SM_ALPHACMD});
  struct {
    const char* what;
    std::function<void()> act;
    bool ownInstalled;
    uint16_t command;
  } steps[] = {
      {"skin removed", [&] { manager->SetActive(false); }, false, Smessages::accSkinUnloaded},
      {"skin back", [&] { manager->SetActive(true); }, true, Smessages::accSkinRefresh},
  };
  EXPECT_TRUE(l->OnAdvancedCustomDraw == own);
  EXPECT_TRUE(l->OnAdvancedCustomDrawItem == ownItem);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    seq.Clear();
    s.act();
    skintest::Pump();
    bool seen = false;
    for (const auto& r : seq.Got())
      seen = seen || (r.message == Smessages::SM_ALPHACMD && HIWORD(r.wParam) == s.command);
    EXPECT_TRUE(seen) << seq.Dump();
    EXPECT_EQ(l->OnAdvancedCustomDraw == own, s.ownInstalled);
    EXPECT_EQ(l->OnAdvancedCustomDrawItem == ownItem, s.ownInstalled);
    if (!s.ownInstalled) {
      // The user's draw handler is back, no item handler is left.
      EXPECT_TRUE(l->OnAdvancedCustomDraw == System::MethodOf<&listviewtest::TUserDraw::Draw>(&user));
      EXPECT_FALSE(l->OnAdvancedCustomDrawItem);
    }
  }
  // Skinned, the saved user handler is called instead of the painter.
  user.calls = 0;
  Show();
  EXPECT_GT(user.calls, 0);

  // With OnDrawItem the item handler is never installed.
  auto* drawn = System::Create<TsListView>(form);
  drawn->OnDrawItem = System::MethodOf<&listviewtest::TUserDraw::DrawItem>(&user);
  drawn->SetParent(form);
  drawn->HandleNeeded();
  EXPECT_FALSE(drawn->OnAdvancedCustomDrawItem);
  EXPECT_TRUE(drawn->OnAdvancedCustomDraw ==
              System::MethodOf<&TsCustomListView::NewAdvancedCustomDraw>(drawn));
}

TEST_F(ListViewTest, ExportThroughTheControlReadBack) {
  TsListView* l = Make(false);
  TListItem* it = l->Items()->Add();
  it->SetCaption("u");
  it->SubItems()->Add("v");
  it->SubItems()->Add("w, x");
  const std::string dir = skintest::TempDir("mxlvcsv");
  ListViewToCSV(l, dir + "\\data");
  std::ifstream in(dir + "\\data.CSV", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, "R,Q,P\r\n\"w, x\",v,u\r\n");
  // A short item raises the list's index error and writes nothing.
  l->Items()->Add()->SetCaption("alone");
  EXPECT_THROW(ListViewToCSV(l, dir + "\\short.csv"), EStringListError);
  EXPECT_FALSE(std::ifstream(dir + "\\short.csv").good());
}

TEST_F(ListViewTest, ColumnsSelectItemAndMeasures) {
  TsListView* l = Make();
  EXPECT_EQ(l->AllColWidth(), 240);
  EXPECT_EQ(l->ColumnLeft(2), 160);
  l->Items()->Add()->SetCaption("a");
  l->Items()->Add()->SetCaption("b");
  for (int bad : {-1, 2}) {
    l->SelectItem(bad);
    EXPECT_EQ(l->SelCount(), 0);
  }
  l->SelectItem(1);
  EXPECT_TRUE(l->Items()->Item(1)->Selected());
  EXPECT_TRUE(l->Items()->Item(1)->Focused());
  EXPECT_EQ(l->GetImageList(), l->SmallImages());
  EXPECT_FALSE(l->FullRepaint());
}

// A divider dragged in the header reaches the resize events with its
// column's index, however long the captions: two captions that differ only
// past their 128th character still tell their columns apart.
TEST_F(ListViewTest, ColumnResizeEventsFindLongCaptions) {
  listviewtest::TResizeRecorder rec;
  TsListView* l = Make();
  const std::string stem(200, 'c');
  l->Column(1)->SetCaption(stem + "1");
  l->Column(2)->SetCaption(stem + "2");
  l->OnBeginColumnResize = System::MethodOf<&listviewtest::TResizeRecorder::Begin>(&rec);
  l->OnColumnResize = System::MethodOf<&listviewtest::TResizeRecorder::Track>(&rec);
  l->OnEndColumnResize = System::MethodOf<&listviewtest::TResizeRecorder::End>(&rec);
  Show();
  const HWND hdr = l->HeaderHandle();
  for (Integer col : {0, 1, 2}) {
    SCOPED_TRACE(col);
    rec.begun.clear();
    rec.tracked.clear();
    rec.ended.clear();
    RECT r{};
    ASSERT_TRUE(SendMessageA(hdr, HDM_GETITEMRECT, WPARAM(col), reinterpret_cast<LPARAM>(&r)));
    const int y = (r.top + r.bottom) / 2;
    SendMessageA(hdr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 1, y));
    SendMessageA(hdr, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right + 9, y));
    SendMessageA(hdr, WM_LBUTTONUP, 0, MAKELPARAM(r.right + 9, y));
    skintest::Pump();
    ASSERT_FALSE(rec.tracked.empty());
    ASSERT_FALSE(rec.ended.empty());
    EXPECT_EQ(rec.begun.size(), 1u);
    for (const auto& e : rec.begun) EXPECT_EQ(e.first, col);
    for (const auto& e : rec.tracked) EXPECT_EQ(e.first, col);
    for (const auto& e : rec.ended) EXPECT_EQ(e.first, col);
    EXPECT_GT(rec.tracked.back().second, r.right - r.left);
  }
}

// The list's answers hold skinned or not: skinned 1, before-scroll 1,
// stale the updating flag, the application. The own manager's removed skin
// sent from another thread is refused (the list keeps its section); what
// carries no address is answered to that thread as well.
TEST_F(ListViewTest, AnswersWhateverTheStateRefusedFromAnotherThread) {
  using namespace Smessages;
  TsListView* l = Make();
  Show();
  const HWND h = l->Handle();
  const Integer section = l->SkinData()->SectionIndex;
  ASSERT_GE(section, 0);
  EXPECT_EQ(skintest::CommandFromAnotherThread(h, accSkinUnloaded, LPARAM(manager)), 0);
  EXPECT_EQ(l->SkinData()->SectionIndex, section);
  EXPECT_EQ(skintest::CommandFromAnotherThread(h, accQuerySkinned, 0), 1);
  auto ask = [h](uint16_t code) { return SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(code), 0); };
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned);
    if (!skinned) {
      manager->SetActive(false);
      skintest::Pump();
      ASSERT_EQ(l->SkinData()->SectionIndex, -1);
    }
    EXPECT_EQ(ask(accQuerySkinned), 1);
    EXPECT_EQ(ask(accBeforeScroll), 1);
    EXPECT_EQ(ask(accQueryApplication), LRESULT(static_cast<TObject*>(Forms::Application)));
    for (bool updating : {true, false}) {
      l->SkinData()->UpdatingFlag = updating;
      EXPECT_EQ(ask(accQueryStale), updating ? 1 : 0);
    }
  }
}

// A scroll message paints the bars once: the list repaints what it scrolled
// within the message and the bars come with that paint, or, where nothing
// moved, the wrapper paints them after it. Either way the window shows what
// a fresh paint of the bars gives.
TEST_F(ListViewTest, ScrollPaintsTheBarsOnceAtTheirPlace) {
  const HWND h = ShowSixtyRows()->Handle();
  TacScrollWnd* w = Acsbutils::Ac_GetScrollWndFromHwnd(h);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->VertBar && w->VertBar->BarVisible);
  struct Case {
    const char* what;
    WPARAM code;
  };
  for (const Case& c : {Case{"page down, scrolled", SB_PAGEDOWN}, Case{"page up, scrolled", SB_PAGEUP},
                        Case{"line up at the top, nothing moved", SB_LINEUP}}) {
    SCOPED_TRACE(c.what);
    const Cardinal before = w->BarPaints;
    SendMessageA(h, WM_VSCROLL, c.code, 0);
    UpdateWindow(h);
    EXPECT_EQ(w->BarPaints - before, 1u);
    const wintest::WindowPixels shown = wintest::ReadWindow(h);
    Acsbutils::Ac_NCDraw(w, h);
    EXPECT_EQ(shown.Px, wintest::ReadWindow(h).Px);
  }
}

// A repaint of frame and client draws the bars in the frame's paint only
// (the client's paint that follows does not draw them again on a window DC);
// where the list scrolled between the two, the client's paint draws them at
// their new place. Either way the window shows what a fresh paint gives.
TEST_F(ListViewTest, RepaintDrawsTheBarsOnceUnlessTheyMovedBetween) {
  const HWND h = ShowSixtyRows()->Handle();
  TacScrollWnd* w = Acsbutils::Ac_GetScrollWndFromHwnd(h);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->VertBar && w->VertBar->BarVisible);
  struct Case {
    const char* what;
    int rows;  // scrolled between the frame's paint and the client's
  };
  for (const Case& c : {Case{"nothing between", 0}, Case{"scrolled between", 3}}) {
    SCOPED_TRACE(c.what);
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW);
    const Cardinal before = w->BarPaints;
    if (c.rows) SendMessageA(h, LVM_SCROLL, 0, LPARAM(c.rows * 16));
    UpdateWindow(h);
    if (c.rows)
      EXPECT_GE(w->BarPaints - before, 1u);
    else
      EXPECT_EQ(w->BarPaints - before, 0u);
    const wintest::WindowPixels shown = wintest::ReadWindow(h);
    Acsbutils::Ac_NCDraw(w, h);
    EXPECT_EQ(shown.Px, wintest::ReadWindow(h).Px);
  }
}

// The selected row is composed on a bitmap kept between paints: a row grown
// wider is composed whole at its new width.
TEST_F(ListViewTest, SelectedRowComposedWholeAfterItGrows) {
  TsListView* l = ShowFourRowsSecondSelected();
  auto pixelAt = [&](int x) { return RowPixel(l, 1, x); };
  EXPECT_EQ(pixelAt(235), listviewtest::kSelection);
  l->Column(2)->SetWidth(150);
  RedrawWindow(l->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(pixelAt(235), listviewtest::kSelection);
  EXPECT_EQ(pixelAt(300), listviewtest::kSelection);
}

// Within a paint the rows' bounds follow from the first row asked: the
// item rectangle is asked once per paint, not once per row, and every row
// is painted where the list has it (a partial paint after a scroll, whose
// first row is not the top one, equals a whole repaint; the selected row
// at its own place).
TEST_F(ListViewTest, RowsPlacedFromOneItemRectPerPaint) {
  TsListView* l = ShowSixtyRows();
  l->SetHideSelection(false);
  l->Items()->Item(7)->SetSelected(true);
  const HWND h = l->Handle();
  wintest::MsgSeq seq;
  seq.WatchWindow(h, "list");
  seq.OnlyMessages({LVM_GETITEMRECT});
  struct Case {
    const char* what;
    WPARAM code;  // WM_VSCROLL's, or 0: a whole repaint
  };
  for (const Case& c : {Case{"whole repaint", 0}, Case{"three rows down", 0x10003},
                        Case{"one row up", SB_LINEUP}, Case{"page down", SB_PAGEDOWN}}) {
    SCOPED_TRACE(c.what);
    if (c.code == 0x10003)
      for (int i = 0; i < 3; ++i) SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0);
    else if (c.code)
      SendMessageA(h, WM_VSCROLL, c.code, 0);
    else
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UpdateWindow(h);
    const size_t asked = seq.Got().size();
    seq.Clear();
    // One for the rows; the list's own paint asks at most for its first row
    // and the hot one besides.
    EXPECT_LE(asked, 3u);
    seq.Record(false);
    const std::vector<unsigned> shown = wintest::ReadClient(h);
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(shown, wintest::ReadClient(h));
    const TRect r = l->Items()->Item(7)->DisplayRect(drBounds);
    RECT client{};
    GetClientRect(h, &client);
    if (r.Top >= 0 && r.Bottom + r.Height() <= client.bottom) {
      EXPECT_EQ(shown[size_t((r.Top + r.Height() / 2) * client.right + 235)] & 0xFFFFFF,
                listviewtest::kSelection);
      EXPECT_EQ(shown[size_t((r.Bottom + r.Height() / 2) * client.right + 235)] & 0xFFFFFF,
                listviewtest::Rgb(255, 255, 255));
    }
    seq.Clear();
    seq.Record(true);
  }
}

TEST_F(ListViewTest, NoLeaksOverSceneCycles) {
  System::Free(form);
  form = nullptr;
  const Skinhost::TSceneDef* def = Skinhost::FindScene("listview");
  ASSERT_TRUE(def);
  Skinhost::TScene first = Skinhost::MakeScene(*def);
  EXPECT_TRUE(Skinhost::CheckScene("listview", first));
  Skinhost::FreeScene(first);
  wintest::ExpectStableOverCycles(
      [&] {
        Skinhost::TScene sc = Skinhost::MakeScene(*def);
        skintest::Pump();
        Skinhost::FreeScene(sc);
      },
      100);
}
