// The edit wrapper under Wine: emulated bars that follow scrolling which
// does not come from them, the border ring from the skin, redraw switched
// off around scroll messages of a left-bar edit, colours taken and given
// back, the list box's top index, and edits of a skinned dialog.
#include "skin/hooks/acEditWndWin.h"

#include <gtest/gtest.h>

#include <string>

#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/OutsideListReader.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acDialsWin.h"
#include "testing/skinhost/DialogScenes.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

using Smessages::MakeAlphaWParam;
using Smessages::SM_ALPHACMD;

namespace {

// A raw multi-line edit on the form, wrapped directly.
class EditWrapTest : public skintest::ActestFormTest {
 protected:
  void Wrap(DWORD exStyle) {
    form->Show();
    edit = CreateWindowExA(exStyle | WS_EX_CLIENTEDGE, "EDIT", "",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 140,
                           90, form->Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetWindowTextA(edit, text.c_str());
    wrapper = System::Create<TacEditWnd>(edit, nullptr, manager, "", true);
    skintest::Pump();
  }
  void TearDown() override {
    if (wrapper) {
      TacScrollWnd* w = wrapper;
      Acsbutils::UninitializeACScroll(edit, true, false, w);
    }
    if (edit) DestroyWindow(edit);
    ActestFormTest::TearDown();
  }
  HWND edit = nullptr;
  TacEditWnd* wrapper = nullptr;
};

}  // namespace

TEST_F(EditWrapTest, TakesTheEditSection) {
  Wrap(0);
  EXPECT_EQ(wrapper->SkinData->SkinSection(), "EDIT");
  EXPECT_EQ(wrapper->SkinData->KindCode, 231);
  EXPECT_EQ(Acsbutils::WrapperOf(edit), wrapper);
  EXPECT_EQ(SendMessageA(edit, SM_ALPHACMD, MakeAlphaWParam(Smessages::accQuerySkinned), 0), 1);
}

// Scrolling that does not come from the bars moves the emulated thumb at
// once: the bar's record follows the window's own position.
TEST_F(EditWrapTest, ScrollingWithoutTheBarsMovesTheEmulatedBar) {
  Wrap(0);
  ASSERT_NE(wrapper->VertBar, nullptr);
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  const Case cases[] = {
      {"line scroll", EM_LINESCROLL, 0, 12},
      {"page down", EM_SCROLL, SB_PAGEDOWN, 0},
      {"line up", EM_SCROLL, SB_LINEUP, 0},
      {"caret to the end", EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageA(edit, c.msg, c.wp, c.lp);
    if (c.msg == EM_SETSEL) SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    const int pos = GetScrollPos(edit, SB_VERT);
    EXPECT_GT(pos, 0);
    EXPECT_EQ(wrapper->VertBar->Info.nPos, pos);
  }
  // New text re-ranges the bar.
  SetWindowTextA(edit, "short");
  EXPECT_EQ(wrapper->VertBar->Info.nPos, GetScrollPos(edit, SB_VERT));
}

// A section the skin lacks leaves the colours alone and does not leave
// the wrapper stuck in updating: the bars still follow.
TEST_F(EditWrapTest, UnknownSectionDoesNotBlockUpdates) {
  Wrap(0);
  TacScrollWnd* w = wrapper;
  Acsbutils::UninitializeACScroll(edit, true, false, w);
  wrapper = System::Create<TacEditWnd>(edit, nullptr, manager, "NOSUCHSECTION", false);
  wrapper->SetSkinParams();
  EXPECT_FALSE(wrapper->SkinData->UpdatingFlag);
  EXPECT_EQ(wrapper->EdgeColor, TColor(0));
}

// WM_PRINT brings the border ring from the section's border image: the
// edit's outer pixels are state 0 of EDITBORDER.BMP, (200, 40, 40).
TEST_F(EditWrapTest, PrintPaintsTheBorderRing) {
  Wrap(0);
  RECT wr{};
  GetWindowRect(edit, &wr);
  wintest::DibPixels dib(wr.right - wr.left, wr.bottom - wr.top);
  SendMessageA(edit, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
  const unsigned want = (200u << 16) | (40u << 8) | 40u;
  for (auto [x, y] : {std::pair{0, 0}, std::pair{dib.Width() / 2, 0}, std::pair{0, dib.Height() / 2},
                      std::pair{dib.Width() - 1, dib.Height() - 1}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(dib.At(x, y) & 0xFFFFFF, want);
  }
}

// With its bar on the left the edit stops drawing for each scroll message
// and draws again after it; with the bar on the right nothing is switched.
TEST_F(EditWrapTest, LeftBarSwitchesRedrawAroundScrollMessages) {
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    if (wrapper) {
      TacScrollWnd* w = wrapper;
      Acsbutils::UninitializeACScroll(edit, true, false, w);
      wrapper = nullptr;
      DestroyWindow(edit);
    }
    Wrap(left ? WS_EX_LEFTSCROLLBAR : 0);
    wintest::MsgSeq seq;
    seq.WatchWindow(edit, "edit");
    seq.OnlyMessages({WM_SETREDRAW, WM_VSCROLL});
    Acsbutils::SendScrollMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const auto& r : seq.Got()) got.emplace_back(r.message, r.message == WM_SETREDRAW ? r.wParam : 0);
    const std::vector<std::pair<UINT, WPARAM>> want =
        left ? std::vector<std::pair<UINT, WPARAM>>{{WM_SETREDRAW, 0}, {WM_VSCROLL, 0}, {WM_SETREDRAW, 1}}
             : std::vector<std::pair<UINT, WPARAM>>{{WM_VSCROLL, 0}};
    EXPECT_EQ(got, want) << seq.Dump();
  }
}

namespace {

// Controls of ours with their own skin data, wrapped directly.
class EditOwnerTest : public skintest::ActestFormTest {
 protected:
  template <class C>
  C* Make() {
    auto* c = new C(form);
    c->SetParent(form);
    c->SetBounds(10, 10, 120, 60);
    form->Show();
    data = new TsCommonData(c, true);
    data->SetSkinManager(manager);
    data->SetSkinSection("EDIT");
    data->UpdateIndexes();
    control = c;
    return c;
  }
  void Wrap() {
    wrapper = System::Create<TacEditWnd>(control->Handle(), data, manager, "EDIT", false);
    skintest::Pump();
  }
  void TearDown() override {
    if (wrapper) {
      TacScrollWnd* w = wrapper;
      Acsbutils::UninitializeACScroll(control->Handle(), true, false, w);
    }
    System::Free(data);
    ActestFormTest::TearDown();
  }
  TWinControl* control = nullptr;
  TsCommonData* data = nullptr;
  TacEditWnd* wrapper = nullptr;
};

}  // namespace

// The skin's colours (EDIT: COLOR white, FONTCOLOR 0x000080) while
// skinned; the control's own back when the skin goes.
TEST_F(EditOwnerTest, ColoursTakenAndGivenBack) {
  TEdit* e = Make<TEdit>();
  // Focus elsewhere: the edit shows its normal state.
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 100, 50, 20);
  other->SetFocus();
  e->SetColor(0x123456);
  e->Font()->SetColor(0x654321);
  Wrap();
  EXPECT_TRUE(wrapper->IsSingleLine);
  const LPARAM m = reinterpret_cast<LPARAM>(manager);
  SendMessageA(e->Handle(), SM_ALPHACMD, MakeAlphaWParam(Smessages::accSkinRefresh), m);
  EXPECT_EQ(e->Color(), TColor(0xFFFFFF));
  EXPECT_EQ(e->Font()->Color(), TColor(0x000080));
  EXPECT_EQ(wrapper->BgColor, TColor(0xFFFFFF));
  SendMessageA(e->Handle(), SM_ALPHACMD, MakeAlphaWParam(Smessages::accSkinUnloaded), m);
  EXPECT_EQ(e->Color(), TColor(0x123456));
  EXPECT_EQ(e->Font()->Color(), TColor(0x654321));
}

namespace {

// Counts the questions a window is asked whether it is being updated.
class TStaleQuestions {
 public:
  explicit TStaleQuestions(HWND asked) {
    asked_ = asked;
    count_ = 0;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
  }
  ~TStaleQuestions() { UnhookWindowsHookEx(hook_); }
  TStaleQuestions(const TStaleQuestions&) = delete;
  TStaleQuestions& operator=(const TStaleQuestions&) = delete;
  int Count() const { return count_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
    const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && c && c->hwnd == asked_ && c->message == SM_ALPHACMD &&
        Smessages::AlphaCode(c->wParam) == Smessages::accQueryStale)
      ++count_;
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static inline HWND asked_ = nullptr;
  static inline int count_ = 0;
  HHOOK hook_ = nullptr;
};

}  // namespace

// A frame paint of a wrapped memo asks its form once whether it is being
// updated: the bars painted within it take that answer, and are painted.
TEST_F(EditOwnerTest, AFramePaintAsksTheParentOnceAndPaintsTheBars) {
  TMemo* memo = Make<TMemo>();
  memo->SetScrollBars(ssVertical);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  memo->SetText(text);
  skintest::Pump();
  Wrap();
  // The frame worked out again with the wrapper on: the bar is its own.
  SetWindowPos(memo->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  skintest::Pump();
  ASSERT_NE(wrapper->VertBar, nullptr);
  ASSERT_TRUE(wrapper->VertBar->BarVisible);
  RECT wr{};
  GetWindowRect(memo->Handle(), &wr);
  // Inside the bar, whatever the frame's width.
  const POINT inBar{wr.right - wr.left - 10, (wr.bottom - wr.top) / 2};
  constexpr COLORREF kMarked = RGB(255, 0, 255);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HDC dc = GetWindowDC(memo->Handle());
    SetPixel(dc, inBar.x, inBar.y, kMarked);
    ASSERT_EQ(GetPixel(dc, inBar.x, inBar.y), kMarked);
    {
      TStaleQuestions asked(form->Handle());
      SendMessageA(memo->Handle(), WM_NCPAINT, 1, 0);
      EXPECT_EQ(asked.Count(), 1);
    }
    EXPECT_NE(GetPixel(dc, inBar.x, inBar.y), kMarked);
    ReleaseDC(memo->Handle(), dc);
  }
}

// An empty list box answers its top index with -1; with items the list's
// own answer stands.
TEST_F(EditOwnerTest, EmptyListBoxTopIndex) {
  TListBox* l = Make<TListBox>();
  Wrap();
  EXPECT_FALSE(wrapper->IsSingleLine);
  EXPECT_EQ(SendMessageA(l->Handle(), LB_GETTOPINDEX, 0, 0), -1);
  l->Items()->Add("one");
  EXPECT_EQ(SendMessageA(l->Handle(), LB_GETTOPINDEX, 0, 0), 0);
}

// A list box's lines read in UTF-16 come back whole, longer than the
// system's conversion buffer, while the edit wrapper is on it, once it is
// off, and from the window made anew; the program's own reads as well.
TEST_F(EditOwnerTest, ListBoxLinesReadWideWholeWrappedUnwrappedAndRemade) {
  constexpr size_t kLength = 600;
  TListBox* l = Make<TListBox>();
  l->Items()->Add("short");
  l->Items()->Add(outsidelist::AnsiLine(kLength));
  Wrap();
  auto expectWhole = [&](const char* when) {
    SCOPED_TRACE(when);
    const HWND h = l->Handle();
    ASSERT_EQ(SendMessageW(h, LB_GETTEXTLEN, 1, 0), LRESULT(kLength));
    std::wstring wide(kLength + 1, L'\0');
    ASSERT_EQ(SendMessageW(h, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(wide.data())), LRESULT(kLength));
    wide.resize(kLength);
    EXPECT_EQ(wide, outsidelist::WideLine(kLength));
    EXPECT_EQ(l->Items()->Get(1), outsidelist::AnsiLine(kLength));
    EXPECT_EQ(l->Items()->Get(0), "short");
  };
  expectWhole("wrapped");
  TacScrollWnd* w = wrapper;
  Acsbutils::UninitializeACScroll(l->Handle(), true, false, w);
  wrapper = nullptr;
  expectWhole("unwrapped");
  const HWND old = l->Handle();
  l->RecreateWnd();
  l->HandleNeeded();
  skintest::Pump();
  ASSERT_NE(l->Handle(), old);
  expectWhole("made anew");
  Wrap();
  expectWhole("made anew and wrapped");
}

// An edit and a list box of a skinned dialog get the edit wrapper through
// the dialog provider's registry.
TEST_F(EditOwnerTest, DialogEditsGetTheWrapper) {
  Aceditwnd::Initialization();
  ASSERT_TRUE(manager->HookInstalled);
  const std::vector<Skinhost::DlgItem> items = {
      {"EDIT", WS_BORDER | ES_MULTILINE | WS_VSCROLL, 0, "text", 5, 5, 100, 40, 1000},
      {"LISTBOX", WS_BORDER | WS_VSCROLL, 0, "", 5, 50, 100, 40, 1001},
  };
  HWND d = Skinhost::CreateSceneDialog("edit scene", items);
  ASSERT_NE(d, nullptr);
  skintest::Pump();
  for (int id : {1000, 1001}) {
    SCOPED_TRACE(id);
    HWND c = GetDlgItem(d, id);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(::Is<TacEditWnd>(Acsbutils::WrapperOf(c)));
  }
  DestroyWindow(d);
  skintest::Pump();
}

// The skinned controls keep their edit wrapper through one call: made when
// missing, kept while it serves, replaced once it has come off its window.
TEST_F(EditOwnerTest, RefreshEditScrollsMakesKeepsAndReplaces) {
  TMemo* memo = Make<TMemo>();
  ASSERT_TRUE(data->Skinned());
  TacEditWnd* w = nullptr;
  Acsbutils::RefreshEditScrolls(data, w);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(memo->Handle()), w);
  TacEditWnd* first = w;
  Acsbutils::RefreshEditScrolls(data, w);
  EXPECT_EQ(w, first);
  TacScrollWnd* off = w;
  Acsbutils::UninitializeACScroll(memo->Handle(), false, false, off);
  ASSERT_TRUE(w->Detached);
  Acsbutils::RefreshEditScrolls(data, w);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Detached);
  EXPECT_EQ(Acsbutils::WrapperOf(memo->Handle()), w);
  wrapper = w;
}

// The same through the call table, as the skinned controls below the hooks
// reach it: made, and freed (the memo's own procedure back) once the skin
// data is no longer skinned.
TEST_F(EditOwnerTest, RefreshEditScrollsThroughTheCallTable) {
  TMemo* memo = Make<TMemo>();
  ASSERT_NE(Acskincalls::Calls.RefreshEditScrolls, nullptr);
  TacScrollWnd* w = nullptr;
  Acskincalls::Calls.RefreshEditScrolls(data, w);
  ASSERT_TRUE(::Is<TacEditWnd>(w));
  EXPECT_EQ(Acsbutils::WrapperOf(memo->Handle()), w);
  data->SetSkinSection("");
  ASSERT_FALSE(data->Skinned());
  Acskincalls::Calls.RefreshEditScrolls(data, w);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(memo->Handle()), nullptr);
}
