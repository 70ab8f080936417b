// The combo-box and list-view wrappers under Wine: the combo's frame and
// button painted from the skin per state, its drop-down list wrapped once
// and told of tracking, one brush for the list's colour, a long selected
// item read whole; the list view's header sections per state and in display
// order, scroll messages the list understands, its header taken over
// through the chain; both wrapped in a skinned dialog; and no leaks over
// drop-downs and wrappers made and freed.
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acListViewWndWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acDialsWin.h"
#include "testing/skinhost/DialogScenes.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

using Smessages::MakeAlphaWParam;
using Smessages::SM_ALPHACMD;

namespace {

constexpr unsigned CbRgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// The generator's state colours of the master bitmap and EDITBORDER.BMP:
// COMBOBTN's border and the rings of EDIT and COLHEADER.
constexpr unsigned kCbState[3] = {CbRgb(200, 40, 40), CbRgb(40, 200, 40), CbRgb(40, 40, 200)};
// variants/COMBOS: COLHEADER's COLOR and HOTCOLOR.
constexpr unsigned kCbHeaderNormal = CbRgb(208, 224, 240), kCbHeaderHot = CbRgb(144, 160, 176);

constexpr UINT kCbStartTrack = 0x1AE, kCbEndTrack = 0x1AF;

HWND CbListOf(HWND combo) {
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof ci;
  return GetComboBoxInfo(combo, &ci) ? ci.hwndList : nullptr;
}

SIZE CbExtent(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The window printed whole into a 32-bit DIB.
wintest::DibPixels* CbPrint(HWND w) {
  const SIZE s = CbExtent(w);
  auto* dib = new wintest::DibPixels(s.cx, s.cy);
  SendMessageA(w, WM_PRINT, reinterpret_cast<WPARAM>(dib->DC()), PRF_CLIENT | PRF_NONCLIENT);
  return dib;
}

// A raw combo box on the form, wrapped directly.
class ComboWrapTest : public skintest::ActestFormTest {
 protected:
  void Make(DWORD style, int items = 30) {
    form->Show();
    combo =
        CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | style, 20, 20,
                        140, 160, form->Handle(), reinterpret_cast<HMENU>(INT_PTR(50)), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < items; ++i)
      SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(("item " + std::to_string(i)).c_str()));
    other = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 200, 20, 40, 20, form->Handle(), nullptr,
                            nullptr, nullptr);
  }
  void Wrap() {
    wrapper = System::Create<TacComboBoxWnd>(combo, nullptr, manager, "", true);
    skintest::Pump();
  }
  void Unwrap() {
    if (!wrapper) return;
    TacScrollWnd* w = wrapper;
    wrapper = nullptr;
    Acsbutils::UninitializeACScroll(combo, true, false, w);
  }
  void TearDown() override {
    Unwrap();
    if (combo) DestroyWindow(combo);
    if (other) DestroyWindow(other);
    ActestFormTest::TearDown();
  }
  // Drops the list down and pumps until the list has been painted (and so
  // asked for its colours).
  void Drop(bool down) {
    SendMessageA(combo, CB_SHOWDROPDOWN, down, 0);
    if (down) UpdateWindow(CbListOf(combo));
    skintest::Pump();
  }
  HWND combo = nullptr;
  HWND other = nullptr;
  TacComboBoxWnd* wrapper = nullptr;
};

}  // namespace

TEST_F(ComboWrapTest, TakesTheComboSection) {
  Make(CBS_DROPDOWNLIST);
  Wrap();
  EXPECT_EQ(wrapper->SkinData->SkinSection(), "COMBOBOX");
  EXPECT_EQ(Acsbutils::WrapperOf(combo), wrapper);
}

// The button is COMBOBTN's border image per state (its outer pixels are the
// state's colour): normal with the focus elsewhere, hot with the focus,
// pressed while the list is down; the frame is EDIT's ring (COMBOBOX's
// parent section). Both combo styles with a button.
TEST_F(ComboWrapTest, ButtonAndFramePerState) {
  for (DWORD style : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
    SCOPED_TRACE(style == CBS_DROPDOWN ? "drop-down" : "drop-down list");
    Make(style);
    Wrap();
    const SIZE s = CbExtent(combo);
    const int bw = GetSystemMetrics(SM_CXVSCROLL);
    const int bx = s.cx - bw - 2, by = 2;  // the button's top-left
    EXPECT_EQ(wrapper->ButtonRect(), Rect(bx, by, bx + bw, s.cy - 2));
    SetFocus(other);
    {
      std::unique_ptr<wintest::DibPixels> dib(CbPrint(combo));
      EXPECT_EQ(dib->At(bx + 1, by + 1) & 0xFFFFFF, kCbState[0]);
      EXPECT_EQ(dib->At(bx + bw - 2, s.cy - 4) & 0xFFFFFF, kCbState[0]);
      EXPECT_EQ(dib->At(0, s.cy / 2) & 0xFFFFFF, kCbState[0]) << "frame";
    }
    SetFocus(combo);
    {
      std::unique_ptr<wintest::DibPixels> dib(CbPrint(combo));
      EXPECT_EQ(dib->At(bx + 1, by + 1) & 0xFFFFFF, kCbState[1]);
    }
    Drop(true);
    {
      std::unique_ptr<wintest::DibPixels> dib(CbPrint(combo));
      EXPECT_EQ(dib->At(bx + 1, by + 1) & 0xFFFFFF, kCbState[2]);
    }
    Drop(false);
    SetFocus(other);
    {
      std::unique_ptr<wintest::DibPixels> dib(CbPrint(combo));
      EXPECT_EQ(dib->At(bx + 1, by + 1) & 0xFFFFFF, kCbState[0]);
    }
    Unwrap();
    DestroyWindow(combo);
    combo = nullptr;
    DestroyWindow(other);
    other = nullptr;
  }
}

// The list is wrapped the first time it asks for its colours, once; the
// combo's tracking messages (which Wine's combo never sends) mark the
// tracking and reach the list, which goes on working.
TEST_F(ComboWrapTest, DropListWrappedOnceAndTracks) {
  Make(CBS_DROPDOWNLIST);
  Wrap();
  const HWND list = CbListOf(combo);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(wrapper->DropListWrapper, nullptr);
  Drop(true);
  ASSERT_NE(wrapper->DropListWrapper, nullptr);
  EXPECT_EQ(wrapper->DropListWnd, list);
  EXPECT_EQ(Acsbutils::WrapperOf(list), wrapper->DropListWrapper);
  EXPECT_FALSE(wrapper->DropListWrapper->SimpleList);
  TacComboListWnd* first = wrapper->DropListWrapper;

  wintest::MsgSeq seq;
  seq.WatchWindow(list, "list");
  seq.OnlyMessages({kCbStartTrack, kCbEndTrack});
  SendMessageA(list, kCbStartTrack, 0, 0);
  EXPECT_TRUE(first->Tracking);
  first->SkinData->BackgroundStale = false;
  SendMessageA(list, kCbEndTrack, 0, 0);
  EXPECT_FALSE(first->Tracking);
  EXPECT_TRUE(first->SkinData->BackgroundStale);
  EXPECT_EQ(seq.Got().size(), 2u) << seq.Dump();
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 30);

  Drop(false);
  Drop(true);
  EXPECT_EQ(wrapper->DropListWrapper, first);
  Drop(false);
  // The skin going takes the list's wrapper off.
  SendMessageA(combo, SM_ALPHACMD, MakeAlphaWParam(Smessages::accSkinUnloaded),
               reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(wrapper->DropListWrapper, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(list), nullptr);
}

// The list asks for its colours at every paint: the answer is the one brush
// of the section's colour, not a new one per call; a skin change deletes
// it, and so does freeing the wrapper.
// The mouse leaves a combo only when the cursor is off its window (the
// list and the button are parts of it); losing the focus clears the focused
// flag; the skin going gives the list its plain border back.
TEST_F(ComboWrapTest, MouseLeaveFocusAndSkinRemoval) {
  Make(CBS_DROPDOWNLIST);
  Wrap();
  RECT r{};
  GetWindowRect(combo, &r);
  TsCommonData* d = wrapper->SkinData;
  SendMessageA(combo, CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(d->MouseOver);
  ASSERT_TRUE(wintest::MoveMouse({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  SendMessageA(combo, CM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(d->MouseOver);
  ASSERT_TRUE(wintest::MoveMouse({r.right + 40, r.bottom + 40}));
  SendMessageA(combo, CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(d->MouseOver);

  SetFocus(combo);
  skintest::Pump();
  d->HasFocus = true;
  SetFocus(other);
  skintest::Pump();
  EXPECT_FALSE(d->HasFocus);

  Drop(true);
  HWND list = CbListOf(combo);
  ASSERT_NE(wrapper->DropListWnd, nullptr);
  Drop(false);
  SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | WS_THICKFRAME);
  SendMessageA(combo, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
               reinterpret_cast<LPARAM>(manager));
  const LONG style = GetWindowLongA(list, GWL_STYLE);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_NE(style & WS_BORDER, 0);
  EXPECT_EQ(wrapper->DropListWnd, nullptr);
  EXPECT_EQ(wrapper->DropListWrapper, nullptr);
}

TEST_F(ComboWrapTest, OneListBrushPerColour) {
  Make(CBS_DROPDOWNLIST);
  Wrap();
  const HWND list = CbListOf(combo);
  HDC dc = GetDC(list);
  auto ask = [&] {
    return reinterpret_cast<HBRUSH>(SendMessageA(combo, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(list)));
  };
  HBRUSH first = ask();
  ASSERT_NE(first, nullptr);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectA(first, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(255, 255, 255)) << "EDIT's COLOR";
  EXPECT_EQ(GetTextColor(dc), RGB(0x80, 0, 0)) << "EDIT's FONTCOLOR";
  const size_t gdi = wintest::ProcessGdiObjects();
  int others = 0;
  for (int i = 0; i < 100; ++i) others += ask() != first;
  EXPECT_EQ(others, 0);
  EXPECT_EQ(wintest::ProcessGdiObjects(), gdi);
  SendMessageA(combo, SM_ALPHACMD, MakeAlphaWParam(Smessages::accSkinRefresh),
               reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(GetObjectType(first), 0u) << "deleted with the skin change";
  HBRUSH second = ask();
  ASSERT_NE(second, nullptr);
  ReleaseDC(list, dc);
  Unwrap();
  EXPECT_EQ(GetObjectType(second), 0u) << "deleted with the wrapper";
}

// A selected item longer than any fixed buffer: its length is asked first
// and the whole text is read and printed (the section's font colour shows
// between the frame and the button).
TEST_F(ComboWrapTest, LongSelectedItemIsReadWhole) {
  Make(CBS_DROPDOWNLIST, 0);
  const std::string longText(5000, 'W');
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longText.c_str()));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  Wrap();
  SetFocus(other);
  wintest::MsgSeq seq;
  seq.WatchWindow(combo, "combo");
  seq.OnlyMessages({CB_GETLBTEXTLEN, CB_GETLBTEXT});
  std::unique_ptr<wintest::DibPixels> dib(CbPrint(combo));
  const auto& got = seq.Got();
  ASSERT_EQ(got.size(), 2u) << seq.Dump();
  EXPECT_EQ(got[0].message, UINT(CB_GETLBTEXTLEN));
  EXPECT_EQ(got[1].message, UINT(CB_GETLBTEXT));
  EXPECT_EQ(got[1].wParam, 0u);
  // Text pixels in the section's font colour (0x000080 as TColor).
  const SIZE s = CbExtent(combo);
  int textPixels = 0;
  for (int y = 3; y < s.cy - 3; ++y)
    for (int x = 4; x < s.cx - GetSystemMetrics(SM_CXVSCROLL) - 2; ++x)
      if ((dib->At(x, y) & 0xFFFFFF) == CbRgb(128, 0, 0)) ++textPixels;
  EXPECT_GT(textPixels, 20);
}

// ---------------------------------------------------------------------------
namespace {

// A foreign subclasser below the wrapper: what the list's own procedure gets.
WNDPROC g_cbListPrev = nullptr;
std::vector<std::pair<WPARAM, LPARAM>> g_cbHscrolls;
LRESULT CALLBACK CbRecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_HSCROLL) g_cbHscrolls.emplace_back(wp, lp);
  return CallWindowProcA(g_cbListPrev, w, m, wp, lp);
}

// A foreign subclasser put on the header above the wrapper.
WNDPROC g_cbHeaderPrev = nullptr;
int g_cbHeaderSeen = 0;
LRESULT CALLBACK CbHeaderTopProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  ++g_cbHeaderSeen;
  return CallWindowProcA(g_cbHeaderPrev, w, m, wp, lp);
}

// A report-style list view with three columns in a 300 x 150 window on
// variants/COMBOS: 80 pixels leave an empty header area, 160 need the
// horizontal bar.
class ListViewWrapTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("COMBOS");
    ASSERT_TRUE(manager->IsValidSkinIndex(manager->GetSkinIndex("COLHEADER")));
    form->SetBounds(0, 0, 400, 300);
  }
  void Make(int columnWidth, bool recordBelow = false) {
    form->Show();
    list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10,
                           300, 150, form->Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    const char* names[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
      LVCOLUMNA col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.cx = columnWidth;
      col.pszText = const_cast<char*>(names[i]);
      SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&col));
    }
    for (int i = 0; i < 40; ++i) {
      std::string t = "row " + std::to_string(i);
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = t.data();
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
    header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    if (recordBelow) {
      g_cbHscrolls.clear();
      g_cbListPrev = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CbRecordingProc)));
    }
    wrapper = System::Create<TacListViewWnd>(list, nullptr, manager, "", true);
    skintest::Pump();
  }
  void Unwrap() {
    if (!wrapper) return;
    TacScrollWnd* w = wrapper;
    wrapper = nullptr;
    Acsbutils::UninitializeACScroll(list, true, false, w);
  }
  void TearDown() override {
    Unwrap();
    if (list) DestroyWindow(list);
    ActestFormTest::TearDown();
  }
  // The header painted into a DIB of its size.
  std::unique_ptr<wintest::DibPixels> PaintHeader() {
    const SIZE s = CbExtent(header);
    auto dib = std::make_unique<wintest::DibPixels>(s.cx, s.cy);
    SendMessageA(header, WM_PAINT, reinterpret_cast<WPARAM>(dib->DC()), 0);
    return dib;
  }
  RECT ItemRect(int item) {
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Ring pixels and an inner pixel (past the 3-pixel border, right of the
  // caption) of a section.
  void ExpectSection(const wintest::DibPixels& dib, const RECT& r, unsigned ring, unsigned inner,
                     const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(dib.At(r.left, r.top) & 0xFFFFFF, ring);
    EXPECT_EQ(dib.At(r.right - 1, r.bottom - 1) & 0xFFFFFF, ring);
    EXPECT_EQ(dib.At(r.right - 6, r.top + 5) & 0xFFFFFF, inner);
  }
  LPARAM ScreenPointIn(const RECT& r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(header, &p);
    return MAKELPARAM(p.x, p.y);
  }
  HWND list = nullptr;
  HWND header = nullptr;
  TacListViewWnd* wrapper = nullptr;
};

}  // namespace

// The header is taken over through the class library's chain and painted
// from COLHEADER: every column normal, the one under the mouse hot, the
// pressed one pressed (and the hot one normal while it is), the space right
// of the columns as an empty normal section.
TEST_F(ListViewWrapTest, HeaderSectionsPerState) {
  Make(80);
  EXPECT_EQ(wrapper->ViewStyle(), 3);
  EXPECT_EQ(wrapper->HeaderWnd, header);
  EXPECT_NE(wrapper->HeaderSubclass, 0u);
  {
    auto dib = PaintHeader();
    for (int i = 0; i < 3; ++i) ExpectSection(*dib, ItemRect(i), kCbState[0], kCbHeaderNormal, "normal");
    RECT rest = ItemRect(2);
    rest.left = rest.right;
    rest.right = CbExtent(header).cx;
    ASSERT_GT(rest.right, rest.left);
    ExpectSection(*dib, rest, kCbState[0], kCbHeaderNormal, "empty area");
  }
  SendMessageA(header, WM_NCHITTEST, 0, ScreenPointIn(ItemRect(1)));
  EXPECT_EQ(wrapper->HotColumn, 1);
  {
    auto dib = PaintHeader();
    ExpectSection(*dib, ItemRect(0), kCbState[0], kCbHeaderNormal, "beside the hot one");
    ExpectSection(*dib, ItemRect(1), kCbState[1], kCbHeaderHot, "hot");
  }
  const RECT r2 = ItemRect(2);
  SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM((r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2));
  EXPECT_EQ(wrapper->DownColumn, 2);
  {
    auto dib = PaintHeader();
    ExpectSection(*dib, ItemRect(1), kCbState[0], kCbHeaderNormal, "hot while another is pressed");
    ExpectSection(*dib, ItemRect(2), kCbState[2], kCbHeaderHot, "pressed");
  }
  SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM((r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2));
  EXPECT_EQ(wrapper->DownColumn, -1);
  // Over the list itself nothing in the header is hot any more.
  SendMessageA(list, WM_NCHITTEST, 0, 0);
  EXPECT_EQ(wrapper->HotColumn, -1);
}

// Reordered columns: the section at each display position is its own
// item's, so the hot column lights where it is shown.
TEST_F(ListViewWrapTest, ReorderedColumnsPaintInDisplayOrder) {
  Make(80);
  int order[3] = {2, 0, 1};
  ASSERT_TRUE(SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  const RECT shownFirst = ItemRect(2);
  ASSERT_EQ(shownFirst.left, 0);
  SendMessageA(header, WM_NCHITTEST, 0, ScreenPointIn(shownFirst));
  EXPECT_EQ(wrapper->HotColumn, 2);
  auto dib = PaintHeader();
  ExpectSection(*dib, shownFirst, kCbState[1], kCbHeaderHot, "hot item 2 shown first");
  ExpectSection(*dib, ItemRect(0), kCbState[0], kCbHeaderNormal, "item 0 shown second");
}

// Scroll codes other than the thumb's carry no bar window: the list's own
// procedure gets lParam 0 however junk came in, and scrolls. A dragged
// thumb scrolls the report by whole lines to the thumb's position.
// The columns' total width is the owner list view's, as its window reports
// the widths; a list without an owner control has none.
TEST_F(ListViewWrapTest, AllColWidthOfTheOwnerListView) {
  Make(80);
  EXPECT_EQ(wrapper->AllColWidth(), 0) << "no owner control";
  EXPECT_TRUE(wrapper->HotTrack());

  auto* lv = new TListView(form);
  lv->SetParent(form);
  lv->SetBounds(10, 170, 300, 100);
  lv->SetViewStyle(vsReport);
  for (Integer w : {70, 125, 33}) lv->Columns()->Add()->SetWidth(w);
  auto* data = new TsCommonData(lv, true);
  data->SetSkinManager(manager);
  data->SetSkinSection("EDIT");
  auto* owned = System::Create<TacListViewWnd>(lv->Handle(), data, manager, "", false);
  EXPECT_EQ(owned->AllColWidth(), 70 + 125 + 33);
  SendMessageA(lv->Handle(), LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(200, 0));
  EXPECT_EQ(owned->AllColWidth(), 70 + 200 + 33) << "as the window reports it now";
  TacScrollWnd* w = owned;
  Acsbutils::UninitializeACScroll(lv->Handle(), true, false, w);
  System::Free(data);
}

TEST_F(ListViewWrapTest, ScrollMessagesTheListUnderstands) {
  Make(160, true);
  const int before = GetScrollPos(list, SB_HORZ);
  SendMessageA(list, WM_HSCROLL, SB_LINERIGHT, LPARAM(0x12345678));
  ASSERT_EQ(g_cbHscrolls.size(), 1u);
  EXPECT_EQ(g_cbHscrolls[0].second, 0);
  EXPECT_GT(GetScrollPos(list, SB_HORZ), before);

  SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 5);
  SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 2);
  Unwrap();
  SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_cbListPrev));
}

// Somebody subclasses the header above the wrapper; the wrapper comes off
// and the header goes on working for both, until it is destroyed with the
// list and its record goes.
TEST_F(ListViewWrapTest, HeaderChainSurvivesAForeignSubclass) {
  form->Show();
  const size_t records = Controls::WindowRecordCount();
  Make(80);
  g_cbHeaderSeen = 0;
  g_cbHeaderPrev = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CbHeaderTopProc)));
  Unwrap();
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_GT(g_cbHeaderSeen, 0);
  SendMessageA(header, WM_PAINT, 0, 0);
  DestroyWindow(list);
  list = nullptr;
  skintest::Pump();
  EXPECT_EQ(Controls::WindowRecordCount(), records);
}

// One column painted without a DC goes straight onto the header on the
// screen, in its state, and leaves the others as the header painted them.
TEST_F(ListViewWrapTest, ColumnPaintedOntoTheHeaderItself) {
  Make(80);
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  wrapper->HotColumn = 1;
  wrapper->ColumnSkinPaint(wrapper->GetHeaderColumnRect(1), 1, nullptr);
  const SIZE s = CbExtent(header);
  wintest::DibPixels dib(s.cx, s.cy);
  HDC dc = GetDC(header);
  BitBlt(dib.DC(), 0, 0, s.cx, s.cy, dc, 0, 0, SRCCOPY);
  ReleaseDC(header, dc);
  ExpectSection(dib, ItemRect(1), kCbState[1], kCbHeaderHot, "hot, painted alone");
  ExpectSection(dib, ItemRect(0), kCbState[0], kCbHeaderNormal, "as the header painted it");
}

// A mouse-up on the list lets the mouse go, whoever on the list took it and
// wherever on the list the button came up; a capture held by another window
// stays with it.
TEST_F(ListViewWrapTest, ButtonUpReleasesTheListsCapture) {
  Make(80);
  const RECT header0 = ItemRect(0);
  struct Case {
    const char* what;
    LPARAM at;
  };
  const Case cases[] = {{"on the rows", MAKELPARAM(20, 60)},
                        {"right of the rows", MAKELPARAM(280, 120)},
                        {"on the header's height", MAKELPARAM(20, (header0.top + header0.bottom) / 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCapture(list);
    ASSERT_EQ(GetCapture(), list);
    SendMessageA(list, WM_LBUTTONUP, 0, c.at);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  SetCapture(form->Handle());
  SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(20, 60));
  EXPECT_EQ(GetCapture(), form->Handle());
  ReleaseCapture();
}

// ---------------------------------------------------------------------------
// A skinned dialog with both combo styles and a report list: the dialog
// provider gives each its wrapper, and the combo shows its skinned button.
TEST_F(ComboWrapTest, DialogChildrenGetTheirWrappers) {
  Accombownd::Initialization();
  Aclistviewwnd::Initialization();
  ASSERT_TRUE(manager->HookInstalled);
  const std::vector<Skinhost::DlgItem> items = {
      {"COMBOBOX", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0, "", 5, 5, 100, 80, 1000},
      {"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, "", 5, 25, 100, 80, 1001},
      {"SysListView32", LVS_REPORT | WS_BORDER, 0, "", 5, 45, 150, 60, 1002},
  };
  HWND d = Skinhost::CreateSceneDialog("combo scene", items);
  ASSERT_NE(d, nullptr);
  skintest::Pump();
  for (int id : {1000, 1001}) {
    SCOPED_TRACE(id);
    HWND c = GetDlgItem(d, id);
    auto* w = dynamic_cast<TacComboBoxWnd*>(Acsbutils::WrapperOf(c));
    ASSERT_NE(w, nullptr);
    SetFocus(GetDlgItem(d, 1002));
    const TRect b = w->ButtonRect();
    std::unique_ptr<wintest::DibPixels> dib(CbPrint(c));
    EXPECT_EQ(dib->At(b.Left + 1, b.Top + 1) & 0xFFFFFF, kCbState[0]);
  }
  EXPECT_TRUE(::Is<TacListViewWnd>(Acsbutils::WrapperOf(GetDlgItem(d, 1002))));
  DestroyWindow(d);
  skintest::Pump();
}

// 50 drop-downs opened and closed on a wrapped combo, and 50 combos made,
// dropped, wrapped and freed; 50 wrapped list views with their header
// painted: nothing stays behind.
TEST_F(ComboWrapTest, DropDownsAndWrappersDoNotLeak) {
  Make(CBS_DROPDOWNLIST);
  Wrap();
  wintest::ExpectStableOverCycles(
      [&] {
        Drop(true);
        Drop(false);
      },
      50);
  Unwrap();
  DestroyWindow(combo);
  combo = nullptr;
  wintest::ExpectStableOverCycles(
      [&] {
        Make(CBS_DROPDOWN, 40);
        Wrap();
        Drop(true);
        Drop(false);
        Unwrap();
        DestroyWindow(combo);
        combo = nullptr;
        DestroyWindow(other);
        other = nullptr;
      },
      50);
  wintest::ExpectStableOverCycles(
      [&] {
        HWND lv = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10,
                                  10, 200, 100, form->Handle(), nullptr, nullptr, nullptr);
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 80;
        col.pszText = const_cast<char*>("Col");
        SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
        TacScrollWnd* w = System::Create<TacListViewWnd>(lv, nullptr, manager, "", true);
        UpdateWindow(lv);
        RedrawWindow(reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0)), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW);
        Acsbutils::UninitializeACScroll(lv, true, false, w);
        DestroyWindow(lv);
      },
      50);
}

// ---------------------------------------------------------------------------
namespace {

// variants-free ACTEST values: GLOBALINFO's BORDERCOLOR (the edge of a
// drop-down list's ring) and PANEL's COLOR, as the DIB reads them.
constexpr unsigned kCbEdge = CbRgb(0x30, 0x20, 0x10);
constexpr unsigned kCbPanel = CbRgb(0x80, 0x60, 0x40);

// Fills a DIB with a colour no skin part uses.
void CbMark(wintest::DibPixels& dib, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  RECT r{0, 0, dib.Width(), dib.Height()};
  FillRect(dib.DC(), &r, b);
  DeleteObject(b);
}

}  // namespace

// A simple combo on a skinned panel: its permanent list repaints the strip
// of the combo below itself from the panel's background, so the rows
// between the list's bottom and the combo's show the panel's colour.
TEST_F(ComboWrapTest, SimpleComboStripShowsTheParentBackground) {
  form->Show();
  auto* panel = new skintest::TTestPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 260, 180);
  skintest::Pump();
  combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SIMPLE, 20, 10, 150,
                          118, panel->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  for (int i = 0; i < 20; ++i)
    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(("item " + std::to_string(i)).c_str()));
  Wrap();
  const HWND list = CbListOf(combo);
  ASSERT_NE(list, nullptr);
  RedrawWindow(combo, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  skintest::Pump();
  auto* lw = dynamic_cast<TacComboListWnd*>(Acsbutils::WrapperOf(list));
  ASSERT_NE(lw, nullptr);
  EXPECT_TRUE(lw->SimpleList);
  EXPECT_EQ(wrapper->DropListWrapper, lw);
  RECT cr{}, lr{};
  GetWindowRect(combo, &cr);
  GetWindowRect(list, &lr);
  const int stripTop = lr.bottom - cr.top, h = cr.bottom - cr.top, w = cr.right - cr.left;
  ASSERT_LT(stripTop, h) << "the list leaves a strip below itself";
  // Covered again by something else and repainted by the list's frame.
  SendMessageA(list, WM_NCPAINT, 1, 0);
  const std::vector<unsigned> px = wintest::ReadClient(combo, w, h);
  int wrong = 0;
  for (int y = stripTop; y < h; ++y)
    for (int x = 0; x < w; ++x) wrong += px[size_t(y * w + x)] != kCbPanel;
  EXPECT_EQ(wrong, 0) << "first strip pixel " << std::hex << px[size_t(stripTop * w)];
  Unwrap();
  DestroyWindow(combo);
  combo = nullptr;
}

// A printed drop-down list: the 1-pixel ring is the skin's edge colour
// unless the combo is tracking a drag over it, when the list keeps its own
// frame; a hidden list prints nothing.
TEST_F(ComboWrapTest, PrintedListRingFollowsTracking) {
  Make(CBS_DROPDOWNLIST);
  Wrap();
  const HWND list = CbListOf(combo);
  const SIZE s = CbExtent(list);
  const COLORREF marker = RGB(1, 2, 3);
  Drop(true);
  ASSERT_NE(wrapper->DropListWrapper, nullptr);
  Drop(false);
  {
    SCOPED_TRACE("hidden");
    wintest::DibPixels dib(s.cx, s.cy);
    CbMark(dib, marker);
    for (UINT m : {UINT(WM_PRINT), UINT(WM_PRINTCLIENT)})
      SendMessageA(list, m, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    EXPECT_EQ(dib.At(s.cx / 2, s.cy / 2), CbRgb(1, 2, 3));
    EXPECT_EQ(dib.At(0, 0), CbRgb(1, 2, 3));
  }
  Drop(true);
  const SIZE d = CbExtent(list);
  struct Case {
    const char* what;
    bool tracking;
  };
  for (const Case& c : {Case{"tracking", true}, Case{"not tracking", false}}) {
    SCOPED_TRACE(c.what);
    SendMessageA(list, c.tracking ? kCbStartTrack : kCbEndTrack, 0, 0);
    wintest::DibPixels dib(d.cx, d.cy);
    CbMark(dib, marker);
    SendMessageA(list, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    int ring = 0, edge = 0;
    for (int x = 0; x < d.cx; ++x)
      for (int y : {0, int(d.cy - 1)}) ++ring, edge += dib.At(x, y) == kCbEdge;
    for (int y = 1; y < d.cy - 1; ++y)
      for (int x : {0, int(d.cx - 1)}) ++ring, edge += dib.At(x, y) == kCbEdge;
    if (c.tracking)
      EXPECT_EQ(edge, 0) << "the list's own frame";
    else
      EXPECT_EQ(edge, ring) << "the skinned ring";
  }
  Drop(false);
}

// ---------------------------------------------------------------------------
namespace {

// Another vendor's combo edit as far as the wrapper can see it: a windowed
// control publishing "Style" that makes a list box child when it first
// drops down.
class TCbForeignCombo : public TCustomControl {
  MX_CLASS(TCbForeignCombo, TCustomControl)
 public:
  explicit TCbForeignCombo(TComponent* owner) : TCustomControl(owner) {}
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v) { style_ = v; }
  TListBox* DropDown() {
    if (!list_) {
      list_ = new TListBox(this);
      list_->SetParent(this);
      list_->SetBounds(0, 0, Width(), 10);
      for (int i = 0; i < 30; ++i) list_->Items()->Add(("row " + std::to_string(i)).c_str());
      list_->HandleNeeded();
    }
    return list_;
  }
  static void RegisterType() {
    Typinfo::Register<TCbForeignCombo>().Prop("Style", &TCbForeignCombo::Style, &TCbForeignCombo::SetStyle);
  }

 private:
  TComboBoxStyle style_ = csDropDown;
  TListBox* list_ = nullptr;
};

class ForeignComboTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    TCbForeignCombo::RegisterType();
    form->Show();
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(200, 10, 60, 22);
  }
  void Make(TComboBoxStyle style) {
    control = new TCbForeignCombo(form);
    control->SetStyle(style);
    control->SetParent(form);
    control->SetBounds(10, 10, 150, 26);
    control->HandleNeeded();
    data = new TsCommonData(control, true);
    data->SetSkinManager(manager);
    wrapper = System::Create<TacWWComboBoxWnd>(control, data, manager, "", true);
    skintest::Pump();
  }
  void Unwrap() {
    if (!wrapper) return;
    TacScrollWnd* w = wrapper;
    wrapper = nullptr;
    Acsbutils::UninitializeACScroll(w->WindowHandle, true, false, w);
  }
  void Free() {
    Unwrap();
    delete data;
    data = nullptr;
    System::Free(control);
    control = nullptr;
  }
  void TearDown() override {
    Free();
    ActestFormTest::TearDown();
  }
  TCbForeignCombo* control = nullptr;
  TEdit* other = nullptr;
  TsCommonData* data = nullptr;
  TacWWComboBoxWnd* wrapper = nullptr;
};

}  // namespace

// The button follows the control's published style: the drop-down styles
// show it at the right in COMBOBTN's normal state, a simple one has none
// (the frame's ring goes on where the button would be).
TEST_F(ForeignComboTest, ButtonFollowsThePublishedStyle) {
  struct Case {
    const char* what;
    TComboBoxStyle style;
    bool button;
  };
  const Case cases[] = {
      {"drop-down", csDropDown, true}, {"drop-down list", csDropDownList, true}, {"simple", csSimple, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.style);
    EXPECT_EQ(wrapper->ButtonShown, c.button);
    EXPECT_EQ(TacWWComboBoxWnd::GetShowButton(control), c.button);
    const SIZE s = CbExtent(control->Handle());
    const int bw = c.button ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int bx = s.cx - bw - 2;
    EXPECT_EQ(wrapper->ButtonRect(), Rect(bx, 2, bx + bw, s.cy - 2));
    other->SetFocus();
    std::unique_ptr<wintest::DibPixels> dib(CbPrint(control->Handle()));
    EXPECT_EQ(dib->At(0, s.cy / 2), kCbState[0]) << "frame";
    const int probeX = s.cx - GetSystemMetrics(SM_CXVSCROLL) - 1;
    EXPECT_EQ(dib->At(probeX, 3) == kCbState[0], c.button) << "button's border";
    Free();
  }
  // A control without the property shows the button.
  EXPECT_TRUE(TacWWComboBoxWnd::GetShowButton(other));
}

// The list box the control makes gets an edit wrapper with skin data of
// its own, once however many children follow; freeing the combo's wrapper
// frees it, and a list box freed by its control first leaves nothing
// behind either.
TEST_F(ForeignComboTest, InnerListBoxGetsScrollsFreedWithTheWrapper) {
  Make(csDropDownList);
  EXPECT_EQ(wrapper->InnerListBox, nullptr);
  TListBox* list = control->DropDown();
  skintest::Pump();
  ASSERT_EQ(wrapper->InnerListBox, list);
  ASSERT_NE(wrapper->InnerListScroll, nullptr);
  ASSERT_NE(wrapper->InnerListData, nullptr);
  EXPECT_EQ(wrapper->InnerListData->SkinSection(), "EDIT");
  EXPECT_EQ(wrapper->InnerListData->HostControl, list);
  EXPECT_EQ(Acsbutils::WrapperOf(list->Handle()), wrapper->InnerListScroll);
  TacEditWnd* first = wrapper->InnerListScroll;
  // Another child window made: the list's wrapper stays the same.
  auto* extra = new TEdit(control);
  extra->SetParent(control);
  extra->HandleNeeded();
  skintest::Pump();
  EXPECT_EQ(wrapper->InnerListScroll, first);
  EXPECT_EQ(Acsbutils::WrapperOf(list->Handle()), first);
  const HWND lh = list->Handle();
  Unwrap();
  EXPECT_EQ(Acsbutils::WrapperOf(lh), nullptr);
  EXPECT_EQ(SendMessageA(lh, LB_GETCOUNT, 0, 0), 30);

  // The control frees its list box while wrapped.
  Free();
  Make(csDropDown);
  list = control->DropDown();
  skintest::Pump();
  ASSERT_NE(wrapper->InnerListScroll, nullptr);
  System::Free(list);
  skintest::Pump();
  SendMessageA(control->Handle(), WM_PAINT, 0, 0);
  EXPECT_EQ(wrapper->InnerListBox, nullptr);
  EXPECT_EQ(wrapper->InnerListScroll, nullptr);
  EXPECT_EQ(wrapper->InnerListData, nullptr);
}

// The adapter wraps a control of its foreign-combo list with this wrapper,
// made on the control itself.
TEST(ForeignComboAdapterTest, AdapterMakesTheForeignComboWrapper) {
  TCbForeignCombo::RegisterType();
  TsSkinManager* m = Skinhost::MakeManager();
  ASSERT_NE(m, nullptr);
  Skinhost::SetAdapterLists(m);
  m->ThirdPartyClassLists[10]->SetText("TCbForeignCombo");
  auto* f = new TForm(Forms::Application, 1);
  f->AfterConstruction();
  f->SetBounds(40, 40, 400, 300);
  f->HandleNeeded();
  auto* c = new TCbForeignCombo(f);
  c->SetStyle(csSimple);
  c->SetParent(f);
  c->SetBounds(10, 40, 150, 26);
  auto* p = reinterpret_cast<TsSkinProvider*>(SendMessageA(f->Handle(), SM_ALPHACMD, MakeAlphaWParam(4), 0));
  if (!p) {
    p = new TsSkinProvider(f);
    p->AfterConstruction();
  }
  f->Show();
  Skinhost::Pump();
  ASSERT_NE(p->CtrlAdapter, nullptr);
  auto* w = dynamic_cast<TacWWComboBoxWnd*>(Acsbutils::WrapperOf(c->Handle()));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->OwnerControl(), c);
  EXPECT_FALSE(w->ButtonShown);
  System::Free(f);
  System::Free(m);
  Skinhost::Pump();
}

// ---------------------------------------------------------------------------
namespace {

COMBOBOXEXITEMA CbExItem(int i, const char* text) {
  COMBOBOXEXITEMA it{};
  it.mask = CBEIF_TEXT;
  it.iItem = i;
  it.pszText = const_cast<char*>(text);
  return it;
}

}  // namespace

// An extended combo in a skinned dialog: its inner combo box (wrapped
// first, it shows the frame, the button and the list) and the extended
// combo each have one wrapper; the list has one, the inner's; and the
// extended combo paints nothing over its inner one (it has no clipping of
// its children), so the inner's hot button stays when the outer repaints.
TEST_F(ComboWrapTest, ExtendedComboPaintsOnceThroughItsInnerCombo) {
  Accombownd::Initialization();
  const std::vector<Skinhost::DlgItem> items = {
      {"ComboBoxEx32", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, "", 5, 5, 100, 80, 1000},
      {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, "x", 5, 40, 40, 14, 1001},
  };
  HWND d = Skinhost::CreateSceneDialog("extended combo", items);
  ASSERT_NE(d, nullptr);
  const HWND outer = GetDlgItem(d, 1000);
  for (int i = 0; i < 20; ++i) {
    const std::string t = "entry " + std::to_string(i);
    COMBOBOXEXITEMA it = CbExItem(i, t.c_str());
    SendMessageA(outer, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  }
  skintest::Pump();
  const HWND inner = reinterpret_cast<HWND>(SendMessageA(outer, CBEM_GETCOMBOCONTROL, 0, 0));
  ASSERT_NE(inner, nullptr);
  auto* ow = dynamic_cast<TacComboBoxWnd*>(Acsbutils::WrapperOf(outer));
  auto* iw = dynamic_cast<TacComboBoxWnd*>(Acsbutils::WrapperOf(inner));
  ASSERT_NE(ow, nullptr);
  ASSERT_NE(iw, nullptr);
  EXPECT_EQ(ow->ExInner, inner);
  EXPECT_TRUE(ow->InnerPaints());
  EXPECT_FALSE(iw->InnerPaints());

  SetFocus(GetDlgItem(d, 1001));
  SendMessageA(inner, CB_SHOWDROPDOWN, TRUE, 0);
  const HWND list = CbListOf(inner);
  UpdateWindow(list);
  skintest::Pump();
  EXPECT_NE(iw->DropListWrapper, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(list), iw->DropListWrapper);
  EXPECT_EQ(ow->DropListWrapper, nullptr);
  SendMessageA(inner, CB_SHOWDROPDOWN, FALSE, 0);
  skintest::Pump();

  // Over the inner combo's pixels (marked), the outer's paint and button
  // repaint add nothing: one frame, the inner's.
  const SIZE s = CbExtent(inner);
  {
    HDC wdc = GetWindowDC(inner);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    RECT r{0, 0, s.cx, s.cy};
    FillRect(wdc, &r, b);
    DeleteObject(b);
    ReleaseDC(inner, wdc);
  }
  SendMessageA(outer, WM_PAINT, 0, 0);
  SendMessageA(outer, SM_ALPHACMD, MakeAlphaWParam(Smessages::accMouseLeave), 0);
  const std::vector<unsigned> px = wintest::ReadClient(inner, s.cx, s.cy);
  int painted = 0;
  for (unsigned v : px) painted += v != CbRgb(1, 2, 3);
  EXPECT_EQ(painted, 0);
  DestroyWindow(d);
  skintest::Pump();
}

// An extended combo wrapped alone (its inner combo box unwrapped, as the
// adapter leaves it): its wrapper paints the frame and the button as for
// any combo and wraps the list.
TEST_F(ComboWrapTest, ExtendedComboWrappedAlonePaintsItself) {
  form->Show();
  combo = CreateWindowExA(0, "ComboBoxEx32", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 20,
                          20, 140, 160, form->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  for (int i = 0; i < 20; ++i) {
    const std::string t = "entry " + std::to_string(i);
    COMBOBOXEXITEMA it = CbExItem(i, t.c_str());
    SendMessageA(combo, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  }
  Wrap();
  const HWND inner = reinterpret_cast<HWND>(SendMessageA(combo, CBEM_GETCOMBOCONTROL, 0, 0));
  EXPECT_EQ(wrapper->ExInner, inner);
  EXPECT_FALSE(wrapper->InnerPaints());
  SetFocus(form->Handle());
  std::unique_ptr<wintest::DibPixels> dib(CbPrint(combo));
  const TRect b = wrapper->ButtonRect();
  EXPECT_EQ(dib->At(0, CbExtent(combo).cy / 2), kCbState[0]) << "frame";
  EXPECT_EQ(dib->At(b.Left + 1, b.Top + 1), kCbState[0]) << "button";
  SendMessageA(inner, CB_SHOWDROPDOWN, TRUE, 0);
  UpdateWindow(CbListOf(inner));
  skintest::Pump();
  EXPECT_NE(wrapper->DropListWrapper, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(CbListOf(inner)), wrapper->DropListWrapper);
  SendMessageA(inner, CB_SHOWDROPDOWN, FALSE, 0);
  skintest::Pump();
}

// 50 each made and freed: simple combos painted with their strip, drop-down
// lists printed while tracking, foreign combos with their list box, and
// extended combos in a dialog.
TEST_F(ComboWrapTest, ComboKindsDoNotLeak) {
  Accombownd::Initialization();
  form->Show();
  wintest::ExpectStableOverCycles(
      [&] {
        HWND c = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SIMPLE, 20, 10,
                                 150, 118, form->Handle(), nullptr, nullptr, nullptr);
        for (int i = 0; i < 20; ++i) SendMessageA(c, CB_ADDSTRING, 0, LPARAM("item"));
        TacScrollWnd* w = System::Create<TacComboBoxWnd>(c, nullptr, manager, "", true);
        RedrawWindow(c, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Acsbutils::UninitializeACScroll(c, true, false, w);
        DestroyWindow(c);
      },
      50);
  Make(CBS_DROPDOWNLIST);
  Wrap();
  Drop(true);
  const HWND list = CbListOf(combo);
  const SIZE d = CbExtent(list);
  wintest::ExpectStableOverCycles(
      [&] {
        wintest::DibPixels dib(d.cx, d.cy);
        SendMessageA(list, kCbStartTrack, 0, 0);
        SendMessageA(list, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
        SendMessageA(list, kCbEndTrack, 0, 0);
        SendMessageA(list, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
        SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
      },
      50);
  Drop(false);
  TCbForeignCombo::RegisterType();
  wintest::ExpectStableOverCycles(
      [&] {
        auto* c = new TCbForeignCombo(form);
        c->SetParent(form);
        c->SetBounds(10, 10, 150, 26);
        c->HandleNeeded();
        auto* data = new TsCommonData(c, true);
        data->SetSkinManager(manager);
        TacScrollWnd* w = System::Create<TacWWComboBoxWnd>(c, data, manager, "", true);
        c->DropDown();
        RedrawWindow(c->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Acsbutils::UninitializeACScroll(c->Handle(), true, false, w);
        delete data;
        System::Free(c);
      },
      50);
  const std::vector<Skinhost::DlgItem> items = {
      {"ComboBoxEx32", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0, "", 5, 5, 100, 80, 1000}};
  wintest::ExpectStableOverCycles(
      [&] {
        HWND dlg = Skinhost::CreateSceneDialog("extended combo", items);
        const HWND outer = GetDlgItem(dlg, 1000);
        COMBOBOXEXITEMA it = CbExItem(0, "entry");
        SendMessageA(outer, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
        const HWND inner = reinterpret_cast<HWND>(SendMessageA(outer, CBEM_GETCOMBOCONTROL, 0, 0));
        SendMessageA(inner, CB_SHOWDROPDOWN, TRUE, 0);
        UpdateWindow(CbListOf(inner));
        SendMessageA(inner, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(dlg);
        skintest::Pump();
      },
      50);
}
