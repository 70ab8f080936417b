// Message in, sequence out: one table per wrapper of what the wrapped
// window's own procedure and its parent get for a message or skin command
// sent to the wrapped window. A recorder linked below the wrapper sees what
// the wrapper passes on (and what the window does itself, marked
// defwinproc); a recorder on the parent sees the children's notices. After
// each message any paint it left pending is done, so a row also shows
// whether the message made the wrapper repaint. Once the wrapper is taken
// off, the same messages reach the window unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Grids.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sMDIFormWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/hooks/acButtonWndWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acDialogWndWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acGridWndWin.h"
#include "skin/hooks/acListViewWndWin.h"
#include "skin/hooks/acMDIWndWin.h"
#include "skin/hooks/acMnuWndWin.h"
#include "skin/hooks/acPanelWndWin.h"
#include "skin/hooks/acSBUtilsBoxWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acSBWndWin.h"
#include "skin/hooks/acScrollWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "skin/hooks/acStaticWndWin.h"
#include "skin/hooks/acStatusBarWndWin.h"
#include "skin/hooks/acTabWndWin.h"
#include "skin/hooks/acToolBarVCLWndWin.h"
#include "skin/hooks/acToolBarWndWin.h"
#include "skin/hooks/acTrackWndWin.h"
#include "skin/hooks/acTreeViewWndWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"

namespace wrapperseq_test {

using namespace Smessages;
using wintest::MsgEntry;

constexpr unsigned kSent = wintest::sent | wintest::wparam;
// A drop-down list's own messages around a drag inside it.
constexpr UINT kStartTrack = 0x1AE, kEndTrack = 0x1AF;

// The skin command `code` as the window gets it.
MsgEntry Cmd(uint16_t code) {
  return {SM_ALPHACMD, kSent, MakeAlphaWParam(code), 0, "wnd"};
}
// A message the window's procedure gets, wParam compared.
MsgEntry Wnd(UINT msg, WPARAM wp = 0, unsigned extra = 0) {
  return {msg, kSent | extra, wp, 0, "wnd"};
}
// A message the window's procedure gets, parameters not compared (a DC
// made by BeginPaint, say).
MsgEntry WndAny(UINT msg, unsigned extra = 0) {
  return {msg, wintest::sent | extra, 0, 0, "wnd"};
}
// An entry that may be missing (a cache prepared only when stale).
MsgEntry Optional(MsgEntry e) {
  e.flags |= wintest::optional;
  return e;
}
// A notice the parent gets: WM_COMMAND with its code.
MsgEntry Command(WORD code, WORD id = 0) {
  return {WM_COMMAND, wintest::parent | wintest::wparam, MAKEWPARAM(id, code), 0, "parent"};
}

// Redrawing switched off around a message the window gets, then what
// follows.
std::vector<MsgEntry> RedrawOff(MsgEntry e, std::vector<MsgEntry> then = {}) {
  std::vector<MsgEntry> v = {Wnd(WM_SETREDRAW, 0), e, Wnd(WM_SETREDRAW, 1)};
  v.insert(v.end(), then.begin(), then.end());
  return v;
}

struct Row {
  const char* what;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  std::vector<MsgEntry> out;           // in order, across window and parent
  std::optional<LRESULT> result = {};  // the answer, where it is fixed
};

// A row of the skin command `code`.
Row SkinCmd(const char* what, uint16_t code, LPARAM lp, std::vector<MsgEntry> out,
            std::optional<LRESULT> result = {}) {
  return {what, SM_ALPHACMD, MakeAlphaWParam(code), lp, std::move(out), result};
}
// A skin command that reaches the window as it came.
Row PassedOn(const char* what, uint16_t code, LPARAM lp = 0) {
  return SkinCmd(what, code, lp, {Cmd(code)});
}
// A skin command the wrapper keeps to itself, answered where the answer is
// fixed.
Row Kept(const char* what, uint16_t code, LPARAM lp = 0, std::optional<LRESULT> result = {}) {
  return SkinCmd(what, code, lp, {}, result);
}
// The question every wrapper answers itself.
Row AskedSkinned() {
  return Kept("skinned?", accQuerySkinned, 0, 1);
}

// The messages that tell what a wrapper did with one: what it passes on,
// what it sends the window around it (redraw switched, paints), and what
// the window tells its parent.
std::vector<UINT> Watched(const std::vector<Row>& rows) {
  std::vector<UINT> m = {SM_ALPHACMD,    WM_PAINT,         WM_NCPAINT,  WM_ERASEBKGND, WM_PRINT,
                         WM_PRINTCLIENT, WM_SETREDRAW,     WM_SETTEXT,  WM_ENABLE,     WM_SETFOCUS,
                         WM_KILLFOCUS,   WM_UPDATEUISTATE, WM_COMMAND,  WM_NOTIFY,     CM_ENABLEDCHANGED,
                         CM_TEXTCHANGED, CM_FONTCHANGED,   BM_SETSTATE, BM_SETCHECK,   WM_HSCROLL,
                         WM_VSCROLL};
  for (const Row& r : rows)
    if (std::find(m.begin(), m.end(), r.msg) == m.end()) m.push_back(r.msg);
  return m;
}

// A window on a form under a test skin, recorded below whatever wrapper
// comes later (its own procedure, or its control's WindowProc), with the
// form as the recorded parent.
class WrapperSeqTest : public ::testing::Test {
 protected:
  void Open(const char* skin = "ACTEST") {
    manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 240);
    form->Show();
  }
  void TearDown() override {
    seq.reset();
    if (dc) ReleaseDC(wnd, dc);
    if (wnd && IsWindow(wnd) && !control) DestroyWindow(wnd);
    System::Free(form);
    System::Free(manager);
    skintest::Pump();
  }
  HWND Make(const char* cls, const char* text, DWORD style, DWORD exStyle = 0, int w = 140, int h = 90,
            HWND parent = nullptr, int id = 0) {
    HWND made = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h,
                                parent ? parent : form->Handle(), reinterpret_cast<HMENU>(INT_PTR(id)),
                                GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(made, nullptr);
    return made;
  }
  // Records the window (before it is wrapped) and its parent's notices.
  void Record(HWND h, HWND parent = nullptr) {
    wnd = h;
    seq = std::make_unique<wintest::MsgSeq>();
    seq->WatchWindow(h, "wnd");
    if (HWND p = parent ? parent : GetParent(h)) seq->WatchParent(p, "parent");
    dc = GetDC(h);
  }
  void Record(TWinControl* c) {
    control = c;
    wnd = c->Handle();
    seq = std::make_unique<wintest::MsgSeq>();
    seq->WatchControl(c, "wnd");
    seq->WatchParent(GetParent(wnd), "parent");
    dc = GetDC(wnd);
  }
  // A control of ours on the form at (10, 10), not recorded yet.
  template <class T>
  T* Placed(T* c, int w, int h) {
    c->SetParent(form);
    c->SetBounds(10, 10, w, h);
    return c;
  }
  // The wrapper the control adapter makes for a kind, as the class asked.
  template <class W>
  W* AdapterWrapper(int kind, TWinControl* c, TsCommonData* data, const char* section) {
    return dynamic_cast<W*>(Acwrapperkinds::MakeAdapterWrapper(kind, c, data, manager, section));
  }
  TsCommonData* DataFor(TControl* c, const char* section) {
    auto* d = new TsCommonData(c, true);
    d->SetSkinManager(manager);
    d->SetSkinSection(section);
    d->UpdateIndexes();
    return d;
  }
  LPARAM Mgr() const { return reinterpret_cast<LPARAM>(manager); }
  WPARAM DCw() const { return reinterpret_cast<WPARAM>(dc); }
  static LRESULT App() { return reinterpret_cast<LRESULT>(static_cast<TObject*>(Forms::Application)); }

  void Settle() {
    UpdateWindow(wnd);
    skintest::Pump();
    seq->Clear();
  }

  // Each row: the message sent to the window, then any pending paint done.
  void CheckRows(const std::vector<Row>& rows) {
    seq->OnlyMessages(Watched(rows));
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      Settle();
      const LRESULT r = SendMessageA(wnd, row.msg, row.wp, row.lp);
      UpdateWindow(wnd);
      DropBackgroundQueries(row);
      std::vector<MsgEntry> want = row.out;
      want.push_back({0, 0});
      EXPECT_TRUE(seq->Matches(want.data(), row.what));
      if (row.result) {
        EXPECT_EQ(r, *row.result);
      }
    }
  }

  // Painting asks the window for its background (skin command 34) as often
  // as it likes: a question, not something the row's message caused.
  void DropBackgroundQueries(const Row& row) {
    const std::vector<wintest::MsgRecord> got = seq->Got();
    seq->Clear();
    for (const wintest::MsgRecord& r : got) {
      const bool query = r.message == SM_ALPHACMD && AlphaCode(r.wParam) == accQueryBGInfo;
      if (!query || (row.msg == SM_ALPHACMD && AlphaCode(row.wp) == accQueryBGInfo))
        seq->Add(r.who, r.message, r.wParam, r.lParam, r.flags);
    }
  }

  // Without the wrapper every message of the table reaches the window once
  // and unchanged (what the window then does itself is its own business).
  void CheckPassedUnchanged(const std::vector<Row>& rows) {
    seq->OnlyMessages({});
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string("detached: ") + row.what);
      Settle();
      SendMessageA(wnd, row.msg, row.wp, row.lp);
      std::vector<wintest::MsgRecord> top;
      for (const wintest::MsgRecord& r : seq->Got({"wnd"}))
        if (!(r.flags & (wintest::defwinproc | wintest::beginpaint))) top.push_back(r);
      ASSERT_FALSE(top.empty()) << seq->Dump();
      EXPECT_EQ(top[0].message, row.msg) << seq->Dump();
      EXPECT_EQ(top[0].wParam, row.wp);
      EXPECT_EQ(top[0].lParam, row.lp);
      for (size_t i = 1; i < top.size(); ++i) EXPECT_NE(top[i].message, row.msg) << seq->Dump();
    }
  }

  // The table with the wrapper on, then (the rows of `detached`, all
  // when not given) once the wrapper is taken off and freed.
  template <class Wrapper>
  void CheckWrapped(const std::vector<Row>& rows, Wrapper* w,
                    const std::optional<std::vector<Row>>& detached = {}) {
    static_assert(std::is_same_v<Wrapper, TacMainWnd> || std::is_same_v<Wrapper, TacScrollWnd>);
    CheckRows(rows);
    TakeOff(w);
    CheckPassedUnchanged(detached ? *detached : rows);
  }
  void TakeOff(TacMainWnd* w) { Acsbutils::UninitializeACWnd(wnd, true, false, w); }
  void TakeOff(TacScrollWnd* w) { Acsbutils::UninitializeACScroll(wnd, true, false, w); }

  // Without a section of its own the wrapper paints as the skin's edit.
  void ExpectPaintsAsEdit(int index) {
    EXPECT_NE(manager->GetSkinIndex("EDIT"), -1);
    EXPECT_EQ(index, manager->GetSkinIndex("EDIT"));
  }

  // The rows but those of the messages named.
  static std::vector<Row> Without(const std::vector<Row>& rows, std::initializer_list<UINT> msgs) {
    std::vector<Row> kept;
    for (const Row& r : rows)
      if (std::find(msgs.begin(), msgs.end(), r.msg) == msgs.end()) kept.push_back(r);
    return kept;
  }

  template <class Wrapper>
  void ButtonTable(DWORD style);

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  std::unique_ptr<wintest::MsgSeq> seq;
  HWND wnd = nullptr;
  TWinControl* control = nullptr;
  HDC dc = nullptr;
};

// The edit wrapper on a multi-line edit with a vertical bar.
TEST_F(WrapperSeqTest, Edit) {
  Open();
  Record(Make("EDIT", "", WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE));
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowTextA(wnd, text.c_str());
  TacScrollWnd* w = System::Create<TacEditWnd>(wnd, nullptr, manager, "", true);
  int index = -2;
  TacBGInfo info{};
  const std::vector<Row> rows = {
      PassedOn("skin loaded", accSkinLoaded, Mgr()),
      AskedSkinned(),
      Kept("skin data", accQuerySkinData, 0, reinterpret_cast<LRESULT>(w->SkinData)),
      Kept("application", accQueryApplication, 0, App()),
      Kept("prepare cache", accPrepareCache),
      Kept("section index", accQuerySectionIndex, reinterpret_cast<LPARAM>(&index)),
      PassedOn("background info", accQueryBGInfo, reinterpret_cast<LPARAM>(&info)),
      PassedOn("before scroll", accBeforeScroll, MAKELPARAM(SB_LINEDOWN, WM_VSCROLL)),
      PassedOn("after scroll", accAfterScroll, MAKELPARAM(SB_LINEDOWN, WM_VSCROLL)),
      PassedOn("parent updated", accParentUpdated),
      PassedOn("other command", accSetStale),
      {"set text",
       WM_SETTEXT,
       0,
       reinterpret_cast<LPARAM>("new text"),
       {Wnd(WM_SETTEXT), WndAny(WM_PAINT), WndAny(WM_ERASEBKGND, wintest::beginpaint)}},
      {"paint", WM_PAINT, 0, 0, {Wnd(WM_PAINT)}},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {Wnd(WM_ERASEBKGND, DCw())}},
      {"ui state", WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0, {}},
      {"enable",
       WM_ENABLE,
       1,
       0,
       {Wnd(WM_ENABLE, 1), WndAny(WM_PAINT), WndAny(WM_ERASEBKGND, wintest::beginpaint)}},
      {"enabled changed",
       CM_ENABLEDCHANGED,
       0,
       0,
       {Wnd(CM_ENABLEDCHANGED), WndAny(WM_PAINT), WndAny(WM_ERASEBKGND, wintest::beginpaint)}},
      {"focus", WM_SETFOCUS, 0, 0, {Wnd(WM_SETFOCUS), Command(EN_SETFOCUS)}},
      {"focus lost", WM_KILLFOCUS, 0, 0, {Wnd(WM_KILLFOCUS), Command(EN_KILLFOCUS)}},
  };
  CheckRows(rows);
  ExpectPaintsAsEdit(index);
  TakeOff(w);
  CheckPassedUnchanged(rows);
}

// The push-button wrappers paint the whole button themselves: their paints
// never reach the button; focus, enabling, text and state changes reach it
// with redrawing switched off around them.
template <class Wrapper>
void WrapperSeqTest::ButtonTable(DWORD style) {
  Open();
  Record(Make("BUTTON", "Push", style, 0, 90, 28));
  TacMainWnd* w = System::Create<Wrapper>(wnd, nullptr, manager, "", true);
  const std::vector<Row> rows = {
      PassedOn("skin loaded", accSkinLoaded, Mgr()),
      Kept("refresh", accSkinRefresh, Mgr()),
      AskedSkinned(),
      PassedOn("parent updated", accParentUpdated),
      PassedOn("mouse entered, not hot", accMouseEnter),
      PassedOn("mouse left, not above", accMouseLeave),
      PassedOn("prepare cache", accPrepareCache),
      Kept("skin data", accQuerySkinData, 0, reinterpret_cast<LRESULT>(w->SkinData)),
      {"paint", WM_PAINT, 0, 0, {}},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 1},
      {"ui state", WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0, {}, 1},
      {"focus", WM_SETFOCUS, 0, 0, RedrawOff(Wnd(WM_SETFOCUS))},
      {"focus lost", WM_KILLFOCUS, 0, 0, RedrawOff(Wnd(WM_KILLFOCUS))},
      {"enable", WM_ENABLE, 1, 0, RedrawOff(Wnd(WM_ENABLE, 1))},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other"), RedrawOff(Wnd(WM_SETTEXT))},
      {"pressed", BM_SETSTATE, 1, 0, RedrawOff(Wnd(BM_SETSTATE, 1))},
      {"released", BM_SETSTATE, 0, 0, RedrawOff(Wnd(BM_SETSTATE, 0))},
      {"mouse leave", WM_MOUSELEAVE, 0, 0, {Wnd(WM_MOUSELEAVE)}},
  };
  CheckWrapped(rows, w);
}

TEST_F(WrapperSeqTest, Button) {
  ButtonTable<TacBtnWnd>(BS_PUSHBUTTON);
}

// A bitmap button without a bitmap yet: the same protocol.
TEST_F(WrapperSeqTest, BitButton) {
  ButtonTable<TacBitBtnWnd>(BS_PUSHBUTTON | BS_BITMAP);
}

// The check-box wrapper: state changes reach the box with redrawing off
// around them and a paint of its own after; paints never reach the box.
TEST_F(WrapperSeqTest, CheckBox) {
  Open();
  Record(Make("BUTTON", "Check", BS_AUTOCHECKBOX, 0, 120, 24));
  TacMainWnd* w = System::Create<TacCheckBoxWnd>(wnd, nullptr, manager, "", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      PassedOn("mouse entered", accMouseEnter),
      PassedOn("mouse left", accMouseLeave),
      {"paint", WM_PAINT, 0, 0, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"checked", BM_SETCHECK, BST_CHECKED, 0, RedrawOff(Wnd(BM_SETCHECK, BST_CHECKED))},
      {"pressed", BM_SETSTATE, 1, 0, RedrawOff(Wnd(BM_SETSTATE, 1))},
      {"released", BM_SETSTATE, 0, 0, RedrawOff(Wnd(BM_SETSTATE, 0))},
      {"enable", WM_ENABLE, 1, 0, RedrawOff(Wnd(WM_ENABLE, 1))},
      {"text changed", CM_TEXTCHANGED, 0, 0, RedrawOff(Wnd(CM_TEXTCHANGED))},
      {"focus", WM_SETFOCUS, 0, 0, {Wnd(WM_SETFOCUS)}},
      {"focus lost", WM_KILLFOCUS, 0, 0, {Wnd(WM_KILLFOCUS)}},
  };
  CheckWrapped(rows, w);
}

// The combo box wrapper on a drop-down list: it paints over the combo's own
// painting, never lets the combo erase, and repaints its button around
// focus and hot tracking.
TEST_F(WrapperSeqTest, ComboBox) {
  Open();
  Record(Make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 140, 160, nullptr, 50));
  for (const char* item : {"one", "two", "three"}) SendMessageA(wnd, CB_ADDSTRING, 0, LPARAM(item));
  TacScrollWnd* w = System::Create<TacComboBoxWnd>(wnd, nullptr, manager, "", true);
  const std::vector<Row> rows = {
      PassedOn("skin loaded", accSkinLoaded, Mgr()),
      AskedSkinned(),
      PassedOn("mouse entered", accMouseEnter),
      PassedOn("mouse left", accMouseLeave),
      Kept("prepare cache", accPrepareCache),
      {"paint", WM_PAINT, 0, 0, {Wnd(WM_PAINT)}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"print", WM_PRINT, DCw(), PRF_CLIENT | PRF_NONCLIENT, {}},
      {"focus", WM_SETFOCUS, 0, 0, {Wnd(WM_SETFOCUS), Command(CBN_SETFOCUS, 50), WndAny(WM_PAINT)}},
      {"focus lost",
       WM_KILLFOCUS,
       0,
       0,
       {Wnd(WM_KILLFOCUS), Command(CBN_SELENDCANCEL, 50), Command(CBN_KILLFOCUS, 50), WndAny(WM_PAINT)}},
      {"own command",
       WM_COMMAND,
       MAKEWPARAM(0, CBN_CLOSEUP),
       0,
       {Wnd(WM_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP))}},
  };
  CheckWrapped(rows, w);
}

// Another vendor's combo edit as far as the wrapper sees it: a windowed
// control publishing "Style".
class TSeqForeignCombo : public TCustomControl {
  MX_CLASS(TSeqForeignCombo, TCustomControl)
 public:
  explicit TSeqForeignCombo(TComponent* owner) : TCustomControl(owner) {}
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v) { style_ = v; }
  static void RegisterType() {
    Typinfo::Register<TSeqForeignCombo>().Prop("Style", &TSeqForeignCombo::Style,
                                               &TSeqForeignCombo::SetStyle);
  }

 private:
  TComboBoxStyle style_ = csDropDown;
};

// The foreign combo edit's wrapper: the combo protocol, except that colour
// requests of a list go straight to the control (it wraps no list of its
// own).
TEST_F(WrapperSeqTest, ForeignComboEdit) {
  Open();
  TSeqForeignCombo::RegisterType();
  auto* c = Placed(new TSeqForeignCombo(form), 150, 26);
  Record(c);
  TsCommonData* data = DataFor(c, "");
  TacScrollWnd* w = System::Create<TacWWComboBoxWnd>(c, data, manager, "", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      PassedOn("mouse entered", accMouseEnter),
      {"paint", WM_PAINT, 0, 0, {Wnd(WM_PAINT)}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"list colour",
       WM_CTLCOLORLISTBOX,
       DCw(),
       reinterpret_cast<LPARAM>(wnd),
       {Wnd(WM_CTLCOLORLISTBOX, DCw())}},
  };
  CheckWrapped(rows, w);
  System::Free(data);
}

// The drop-down list of a wrapped combo gets its wrapper with its first
// colour request: it fills its own background and frame and lets the list
// paint its items.
TEST_F(WrapperSeqTest, ComboList) {
  Open();
  HWND combo = Make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 0, 140, 160, nullptr, 50);
  for (int i = 0; i < 30; ++i)
    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(("item " + std::to_string(i)).c_str()));
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  Record(info.hwndList, combo);
  TacScrollWnd* cw = System::Create<TacComboBoxWnd>(combo, nullptr, manager, "", true);
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  skintest::Pump();
  ASSERT_NE(Acsbutils::WrapperOf(wnd), nullptr);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"erase with a DC", WM_ERASEBKGND, DCw(), 0, {}},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"print client", WM_PRINTCLIENT, DCw(), PRF_CLIENT, {Wnd(WM_PRINTCLIENT, DCw())}},
      {"start tracking", kStartTrack, 0, 0, {Wnd(kStartTrack)}},
      {"end tracking", kEndTrack, 0, 0, {Wnd(kEndTrack)}},
  };
  CheckRows(rows);
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  Acsbutils::UninitializeACScroll(combo, true, false, cw);
  HWND list = wnd;
  wnd = combo;  // released and destroyed by the fixture
  ReleaseDC(list, dc);
  dc = GetDC(combo);
  EXPECT_EQ(Acsbutils::WrapperOf(list), nullptr);
}

// The list view wrapper: thumb tracking aside, scroll messages go straight
// to the list (a vertical one without its bar handle); the frame is its
// own.
TEST_F(WrapperSeqTest, ListView) {
  Open();
  Record(Make(WC_LISTVIEWA, "", LVS_REPORT, WS_EX_CLIENTEDGE, 180, 120));
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 80;
  col.pszText = const_cast<char*>("Name");
  SendMessageA(wnd, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  TacScrollWnd* w = System::Create<TacListViewWnd>(wnd, nullptr, manager, "", true);
  int index = -2;
  const LPARAM bar = reinterpret_cast<LPARAM>(form->Handle());
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("section index", accQuerySectionIndex, reinterpret_cast<LPARAM>(&index)),
      Kept("before scroll", accBeforeScroll, MAKELPARAM(SB_LINEDOWN, WM_VSCROLL), 1),
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"vertical line",
       WM_VSCROLL,
       SB_LINEDOWN,
       bar,
       {{WM_VSCROLL, kSent | wintest::lparam, SB_LINEDOWN, 0, "wnd"}}},
  };
  CheckRows(rows);
  ExpectPaintsAsEdit(index);
  TakeOff(w);
  CheckPassedUnchanged(rows);
}

// A page scroll of a wrapped list view paints the bars once: the list
// repaints within the message and the bars come with that paint.
TEST_F(WrapperSeqTest, ListViewPageScrollPaintsTheBarsOnce) {
  Open();
  wnd = Make(WC_LISTVIEWA, "", LVS_REPORT, WS_EX_CLIENTEDGE, 180, 120);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 80;
  col.pszText = const_cast<char*>("Name");
  SendMessageA(wnd, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<char*>("row");
  for (item.iItem = 0; item.iItem < 40; ++item.iItem)
    SendMessageA(wnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  TacScrollWnd* w = System::Create<TacListViewWnd>(wnd, nullptr, manager, "", true);
  UpdateWindow(wnd);
  ASSERT_TRUE(w->VertBar && w->VertBar->BarVisible);
  const Cardinal before = w->BarPaints;
  SendMessageA(wnd, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_NE(SendMessageA(wnd, LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(w->BarPaints - before, 1u);
  TakeOff(w);
}

// The up-down wrapper paints both buttons itself and redraws when the mouse
// leaves; the control never paints or erases.
TEST_F(WrapperSeqTest, UpDown) {
  Open();
  Record(Make(UPDOWN_CLASSA, "", UDS_ARROWKEYS, 0, 20, 40));
  TacMainWnd* w = System::Create<TacSpinWnd>(wnd, nullptr, manager, "BUTTON", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      PassedOn("mouse left", accMouseLeave),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"mouse leave", WM_MOUSELEAVE, 0, 0, {Wnd(WM_MOUSELEAVE)}},
      {"enable", WM_ENABLE, 1, 0, {Wnd(WM_ENABLE, 1)}},
  };
  CheckWrapped(rows, w);
}

// The tab control wrapper answers and spreads skin commands itself, paints
// from the erase that its own invalidation brings, and switches redrawing
// off around a change of the selected tab.
TEST_F(WrapperSeqTest, TabControl) {
  Open("variants/TABS");
  Record(Make(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | TCS_FIXEDWIDTH, 0, 200, 80));
  for (int i = 0; i < 3; ++i) {
    char text[2] = {char('A' + i), 0};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageA(wnd, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
  TacMainWnd* w = System::Create<TacTabControlWnd>(wnd, nullptr, manager, "", true);
  TacBGInfo info{};
  const std::vector<Row> rows = {
      Kept("skin loaded", accSkinLoaded, Mgr()),
      Kept("refresh", accSkinRefresh, Mgr()),
      Kept("parent updated", accParentUpdated),
      AskedSkinned(),
      Kept("updating?", accQueryStale, 0, 0),
      Kept("manager", accQueryWrapperData, 0, Mgr()),
      Kept("background info", accQueryBGInfo, reinterpret_cast<LPARAM>(&info)),
      PassedOn("other command", accSetStale),
      {"paint", WM_PAINT, 0, 0, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"select", TCM_SETCURSEL, 1, 0, RedrawOff(Wnd(TCM_SETCURSEL, 1))},
  };
  CheckWrapped(rows, w);
}

// A page of a wrapped page control: its background comes from the tab
// control, its paints and commands stay with the wrapper, and a child made
// on it is announced to the top-level window's adapter.
TEST_F(WrapperSeqTest, Page) {
  Open("variants/TABS");
  HWND tabs = Make(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | TCS_FIXEDWIDTH, 0, 200, 100);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>("A");
  SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  HWND page = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 4, 28, 150, 60, tabs, nullptr, nullptr,
                              nullptr);
  Record(page, tabs);
  HWND top = form->Handle();
  while (GetParent(top)) top = GetParent(top);
  seq->WatchWindow(top, "top");
  TacMainWnd* tw = System::Create<TacPageControlWnd>(tabs, nullptr, manager, "", true);
  TacMainWnd* pw = Acsbutils::WrapperOf(page);
  ASSERT_NE(pw, nullptr);
  TacBGInfo info{};
  const MsgEntry announced = {SM_ALPHACMD, kSent | wintest::lparam, MakeAlphaWParam(accAddToAdapter), 0,
                              "top"};
  const std::vector<Row> rows = {
      Kept("skin loaded", accSkinLoaded, Mgr()),
      Kept("refresh", accSkinRefresh, Mgr()),
      AskedSkinned(),
      Kept("updating?", accQueryStale, 0, 0),
      Kept("background info", accQueryBGInfo, reinterpret_cast<LPARAM>(&info)),
      {"paint", WM_PAINT, 0, 0, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"child made", WM_PARENTNOTIFY, WM_CREATE, 0, {Wnd(WM_PARENTNOTIFY, WM_CREATE), announced}},
  };
  CheckRows(rows);
  Acsbutils::UninitializeACWnd(page, false, false, pw);
  seq->Unwatch(top);
  CheckPassedUnchanged(rows);
  Acsbutils::UninitializeACWnd(tabs, true, false, tw);
  DestroyWindow(tabs);
}

// The panel wrapper on a panel of ours: it paints from the erase its own
// invalidation brings, hands new-skin and refresh to the children, and
// switches redrawing off around a caption change.
TEST_F(WrapperSeqTest, Panel) {
  Open();
  auto* panel = Placed(new TPanel(form), 120, 60);
  panel->SetCaption("Panel");
  Record(panel);
  auto* data = new TsCommonData(panel, true);
  data->SetSkinManager(manager);
  TacMainWnd* w = System::Create<TacPanelWnd>(wnd, data, manager, "", true);
  const std::vector<Row> rows = {
      PassedOn("skin loaded", accSkinLoaded, Mgr()),
      Kept("refresh", accSkinRefresh, Mgr()),
      AskedSkinned(),
      Kept("prepare cache", accPrepareCache),
      Kept("application", accQueryApplication, 0, App()),
      {"paint", WM_PAINT, 0, 0, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"ui state", WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0, {}, 1},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"text changed", CM_TEXTCHANGED, 0, 0, {WndAny(CM_TEXTCHANGED)}},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other"), RedrawOff(Wnd(WM_SETTEXT))},
  };
  CheckWrapped(rows, w);
  System::Free(data);
}

// The group-box wrapper paints the box itself; focus and text changes reach
// the box and bring a repaint of the frame.
TEST_F(WrapperSeqTest, GroupBox) {
  Open();
  Record(Make("BUTTON", "Group", BS_GROUPBOX, 0, 160, 90));
  TacMainWnd* w = System::Create<TacGroupBoxWnd>(wnd, nullptr, manager, "", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("caption height", accQueryWrapperData),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), LPARAM(DCw()), {}, 1},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"frame paint", WM_NCPAINT, 1, 0, {Wnd(WM_NCPAINT, 1)}},
      {"focus", WM_SETFOCUS, 0, 0, RedrawOff(Wnd(WM_SETFOCUS), {Wnd(WM_NCPAINT, 1)})},
      {"focus lost", WM_KILLFOCUS, 0, 0, RedrawOff(Wnd(WM_KILLFOCUS), {Wnd(WM_NCPAINT, 1)})},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other"), {Wnd(WM_SETTEXT), Wnd(WM_NCPAINT, 1)}},
  };
  CheckWrapped(rows, w);
}

// The scroll box wrapper on a scroll box of ours: paints from the erase,
// keeps cache requests, spreads new skin and refresh to the children.
TEST_F(WrapperSeqTest, ScrollBox) {
  Open();
  auto* box = Placed(new TScrollBox(form), 120, 80);
  Record(box);
  TsCommonData* data = DataFor(box, "PANEL_LOW");
  TacScrollWnd* w = System::Create<TacScrollBoxWnd>(wnd, data, manager, "PANEL_LOW", false);
  const std::vector<Row> rows = {
      PassedOn("skin loaded", accSkinLoaded, Mgr()),
      AskedSkinned(),
      Kept("prepare cache", accPrepareCache),
      Kept("application", accQueryApplication, 0, App()),
      {"paint", WM_PAINT, 0, 0, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"ui state", WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0, {}, 1},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other"), RedrawOff(Wnd(WM_SETTEXT))},
  };
  CheckWrapped(rows, w);
  System::Free(data);
}

// The popup menu window wrapper keeps every skin command to itself, paints
// the frame and the background, and hands the region hand-shake through
// commands 8 and 14.
TEST_F(WrapperSeqTest, PopupMenuWindow) {
  Open("variants/POPUPS");
  Record(CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 20, 20, 120, 80, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr),
         form->Handle());
  Sskinmenus::acCanHookMenu = true;
  TacScrollWnd* w = System::Create<TacMnuWnd>(wnd, nullptr, manager, std::string("MAINMENU"), false);
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("region set?", Acmnuwnd::accQueryRgnSet, 0, 0),
      Kept("region set", Acmnuwnd::accRgnSet),
      Kept("region set now", Acmnuwnd::accQueryRgnSet, 0, 1),
      {"erase", WM_ERASEBKGND, DCw(), 0, {}},
      Kept("region cleared", Acmnuwnd::accQueryRgnSet, 0, 0),
      Kept("application", accQueryApplication, 0, App()),
      Kept("other command", accSetStale),
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"), {Wnd(WM_SETTEXT)}},
  };
  CheckWrapped(rows, w);
  Sskinmenus::acCanHookMenu = false;
  DestroyWindow(wnd);
}

// The text static wrapper paints the whole static itself, never lets it
// erase, and redraws after a move, an enable or a new text (that one with
// redrawing off around it).
TEST_F(WrapperSeqTest, Static) {
  Open();
  Record(Make("STATIC", "Text", SS_LEFT, 0, 90, 20));
  TacMainWnd* w = System::Create<TacStaticWnd>(wnd, nullptr, manager, "CHECKBOX", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"move", WM_MOVE, 0, MAKELPARAM(10, 10), {Wnd(WM_MOVE)}},
      {"enable", WM_ENABLE, 1, 0, {Wnd(WM_ENABLE, 1)}},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other"), RedrawOff(Wnd(WM_SETTEXT))},
  };
  CheckWrapped(rows, w);
}

// An icon static: the static protocol; the icon comes from the window.
TEST_F(WrapperSeqTest, IconStatic) {
  Open();
  Record(Make("STATIC", "", SS_ICON, 0, 32, 32));
  TacMainWnd* w = System::Create<TacIconWnd>(wnd, nullptr, manager, "CHECKBOX", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"icon", STM_GETICON, 0, 0, {Wnd(STM_GETICON)}},
      {"paint", WM_PAINT, 0, 0, {Wnd(STM_GETICON)}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
  };
  CheckWrapped(rows, w);
}

// An image static with a static edge paints itself first; the wrapper
// adds the edge and keeps erasing and the frame to itself.
TEST_F(WrapperSeqTest, EdgeStatic) {
  Open();
  Record(Make("STATIC", "", SS_ICON, WS_EX_STATICEDGE, 32, 32));
  TacMainWnd* w = System::Create<TacEdgeWnd>(wnd, nullptr, manager, "EDIT", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {Wnd(WM_PAINT)}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"move", WM_MOVE, 0, MAKELPARAM(10, 10), {Wnd(WM_MOVE)}},
  };
  CheckWrapped(rows, w);
}

// A link paints on erase; its own paint is only validated; a move or a new
// text redraws it.
TEST_F(WrapperSeqTest, Link) {
  Open();
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LINK_CLASS};
  InitCommonControlsEx(&icc);
  Record(Make("SysLink", "<a>link</a>", 0, 0, 90, 20));
  TacMainWnd* w = System::Create<TacLinkWnd>(wnd, nullptr, manager, "CHECKBOX", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"move", WM_MOVE, 0, MAKELPARAM(10, 10), {Wnd(WM_MOVE)}},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("<a>other</a>"), {Wnd(WM_SETTEXT)}},
  };
  // A wide-character window gets an ANSI text converted, at another address.
  CheckWrapped(rows, w, Without(rows, {WM_SETTEXT}));
}

// A size box: painted by the wrapper alone, a bottom-right sizing edge.
TEST_F(WrapperSeqTest, SizeBox) {
  Open();
  Record(Make("SCROLLBAR", "", SBS_SIZEGRIP, 0, 16, 16));
  TacMainWnd* w = System::Create<TacSizerWnd>(wnd, nullptr, manager, "CHECKBOX", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"hit test", WM_NCHITTEST, 0, 0, {}, HTBOTTOMRIGHT},
  };
  // Hit tests are never recorded.
  CheckWrapped(rows, w, Without(rows, {WM_NCHITTEST}));
}

// The tab window wrapper keeps paints and erasing from the tab control;
// out of dialog mode its frame is the control's.
TEST_F(WrapperSeqTest, TabWindow) {
  Open();
  Record(Make(WC_TABCONTROLA, "", 0, 0, 160, 80));
  TacMainWnd* w = System::Create<TacTabWnd>(wnd, nullptr, manager, "CHECKBOX", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {Wnd(WM_NCPAINT, 1)}},
  };
  CheckWrapped(rows, w);
}

INT_PTR CALLBACK PlainDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// A modeless dialog from a template in memory: no controls, no font.
HWND MakeDialog(const wchar_t* title) {
  std::vector<WORD> t(64, 0);
  auto* dt = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dt->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dt->cx = 100;
  dt->cy = 60;
  size_t i = sizeof(DLGTEMPLATE) / sizeof(WORD);
  t[i++] = 0;  // no menu
  t[i++] = 0;  // the dialog class
  for (const wchar_t* c = title; *c; ++c) t[i++] = static_cast<WORD>(*c);
  t[i++] = 0;
  HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dt, nullptr, PlainDlgProc, 0);
  if (d) SetWindowPos(d, HWND_TOP, 40, 40, 300, 200, SWP_NOACTIVATE);
  return d;
}

// The dialog frame paints the whole frame and (with blocked client paints)
// the client from its erase; activation reaches the dialog with redrawing
// off around it.
TEST_F(WrapperSeqTest, DialogFrame) {
  Open("variants/DIALOGS");
  manager->UnInstallHook();  // the frame is put on by hand
  Record(MakeDialog(L"T"));
  auto* frame = System::Create<TacDialogWnd>(wnd, nullptr, manager, std::string("DIALOG"), false);
  frame->InitParams();
  ShowWindow(wnd, SW_SHOW);
  SetActiveWindow(wnd);
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("refresh", accSkinRefresh, Mgr()),
      PassedOn("set updating off", accSetUpdating),  // flag 0: off
      Kept("updating?", accQueryStale, 0, 0),
      Kept("textured?", accQueryTextured),
      Kept("background colour", accQueryBGColor),
      Kept("client offset", accClientOffset, 0,
           MAKELONG(Acdlgframe::OffsetX(frame->Facts()), Acdlgframe::OffsetY(frame->Facts()))),
      PassedOn("other command", accSetStale),
      {"dialog code", WM_GETDLGCODE, 0, 0, {}},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"enable", WM_ENABLE, 1, 0, {Wnd(WM_ENABLE, 1)}},
      {"set text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("New title"), {Wnd(WM_SETTEXT)}},
      {"activated", WM_NCACTIVATE, 1, 0, RedrawOff(Wnd(WM_NCACTIVATE, 1))},
      {"mouse leave", WM_MOUSELEAVE, 0, 0, {Wnd(WM_MOUSELEAVE)}},
      {"right press on caption", WM_NCRBUTTONDOWN, HTCAPTION, 0, {}, 0},
      {"double-click icon", WM_NCLBUTTONDBLCLK, HTSYSMENU, 0, {}, 0},
  };
  if (frame->ClientPaintBlocked) {
    std::vector<Row> all = rows;
    all.push_back({"paint", WM_PAINT, 0, 0, {}, 0});
    CheckRows(all);
  } else {
    CheckRows(rows);
  }
  TacMainWnd* w = frame;
  Acsbutils::UninitializeACWnd(wnd, false, false, w);
  // The system's right press on the caption waits for the release.
  CheckPassedUnchanged(Without(rows, {WM_NCRBUTTONDOWN}));
  DestroyWindow(wnd);
  System::Free(frame);
}

// The emulated scroll bars of a plain scrolled window: which clicks and
// commands the window never sees, and the scroll messages a press and a
// release on an arrow send it, each between skin commands 51 and 52.
TEST_F(WrapperSeqTest, ScrollBars) {
  Open();
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  Record(Make("EDIT", text.c_str(), WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 0, 160, 120));
  TsCommonData* data = DataFor(nullptr, "EDIT");
  TacScrollWnd* w = System::Create<TacScrollWnd>(wnd, data, manager, "EDIT", true);
  RECT cr{};
  GetClientRect(wnd, &cr);
  POINT arrow{cr.right + 3, cr.bottom - 3};  // in the second arrow of the bar
  ClientToScreen(wnd, &arrow);
  const LPARAM at = MAKELPARAM(arrow.x, arrow.y);
  const MsgEntry before = {SM_ALPHACMD, kSent | wintest::lparam, MakeAlphaWParam(accBeforeScroll),
                           MAKELPARAM(SB_LINEDOWN, WM_VSCROLL), "wnd"};
  const MsgEntry after = {SM_ALPHACMD, kSent | wintest::lparam, MakeAlphaWParam(accAfterScroll),
                          MAKELPARAM(SB_LINEDOWN, WM_VSCROLL), "wnd"};
  const MsgEntry beforeEnd = {SM_ALPHACMD, kSent | wintest::lparam, MakeAlphaWParam(accBeforeScroll),
                              MAKELPARAM(SB_ENDSCROLL, WM_VSCROLL), "wnd"};
  const MsgEntry afterEnd = {SM_ALPHACMD, kSent | wintest::lparam, MakeAlphaWParam(accAfterScroll),
                             MAKELPARAM(SB_ENDSCROLL, WM_VSCROLL), "wnd"};
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("skin data", accQuerySkinData, 0, reinterpret_cast<LRESULT>(data)),
      Kept("application", accQueryApplication, 0, App()),
      PassedOn("set updating off", accSetUpdating),  // flag 0: off
      PassedOn("background colour", accQueryBGColor),
      PassedOn("other command", accSetStale),
      {"ui state", WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {Wnd(WM_NCPAINT, 1), Optional(Cmd(accPrepareCache))}},
      {"right press on the bar", WM_NCRBUTTONDOWN, HTVSCROLL, at, {}, 0},
      {"right press elsewhere", WM_NCRBUTTONDOWN, HTBORDER, at, {Wnd(WM_NCRBUTTONDOWN, HTBORDER)}},
      {"scroll by the system menu", WM_SYSCOMMAND, 0xF077, at, {}, 0},
      {"press on the arrow",
       WM_NCLBUTTONDOWN,
       HTVSCROLL,
       at,
       {before, Wnd(WM_VSCROLL, SB_LINEDOWN), Command(EN_VSCROLL), after, WndAny(WM_PAINT)}},
      {"release",
       WM_LBUTTONUP,
       0,
       0,
       {beforeEnd, Wnd(WM_VSCROLL, SB_ENDSCROLL), afterEnd, Wnd(WM_LBUTTONUP)}},
  };
  // A click on the bar itself would start the system's own tracking.
  CheckWrapped(rows, w, Without(rows, {WM_NCLBUTTONDOWN, WM_SYSCOMMAND}));
  System::Free(data);
}

// MDI client and class-library tool bar
// The MDI client of a skinned MDI main form: scroll questions answered,
// background questions and a child's paint notice handed to the form, the
// wall, frame and print taken over, a thumb drag not passed on, and an
// arrangement passed on before the form is refreshed.
TEST_F(WrapperSeqTest, MDIClient) {
  manager = Skinhost::MakeManager("variants/MDI");
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(Forms::Application->MainForm(), nullptr);
  Skinhost::TScene sc = Skinhost::MakeScene(*Skinhost::FindScene("mdi"), true, TRect(20, 20, 520, 420));
  TsMDIForm* support = sc.Provider->MDISupport;
  ASSERT_NE(support, nullptr);
  support->DestroyScrolls();
  Record(sc.Form->ClientHandle());
  seq->WatchWindow(sc.Form->Handle(), "form");
  support->ConnectToClient();
  ASSERT_NE(dynamic_cast<TacMDIWnd*>(support->Wrapper), nullptr);
  TacBGInfo info{};
  // The command as the form gets it from the client.
  const auto toForm = [](uint16_t code) {
    return MsgEntry{SM_ALPHACMD, kSent, MakeAlphaWParam(code), 0, "form"};
  };
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("before a thumb scroll", accBeforeScroll, MAKELPARAM(SB_THUMBPOSITION, 0), 1),
      Kept("before a line scroll", accBeforeScroll, MAKELPARAM(SB_LINEDOWN, 0), 0),
      Kept("after scroll", accAfterScroll),
      SkinCmd("background info", accQueryBGInfo, reinterpret_cast<LPARAM>(&info), {toForm(accQueryBGInfo)}),
      SkinCmd("a child paints", accBeforeChildPaint, 0, {toForm(accBeforeChildPaint)}),
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 1},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}, 0},
      {"thumb track", WM_VSCROLL, SB_THUMBTRACK, 0, {}, 0},
      // the form's menu line is painted anew, then the client
      {"cascade",
       WM_MDICASCADE,
       0,
       0,
       {Wnd(WM_MDICASCADE),
        {WM_NCPAINT, wintest::sent, 0, 0, "form"},
        {WM_NCPAINT, wintest::sent | wintest::defwinproc | wintest::optional, 0, 0, "form"},
        WndAny(WM_PAINT)}},
  };
  CheckRows(rows);
  support->DestroyScrolls();
  CheckPassedUnchanged(rows);
  seq.reset();
  ReleaseDC(wnd, dc);
  dc = nullptr;
  wnd = nullptr;
  Skinhost::FreeScene(sc);
}

// The class-library tool bar: the skin commands it answers itself, the
// background and frame it takes over, the mouse leaving passed on.
TEST_F(WrapperSeqTest, ClassLibraryToolBar) {
  Open("variants/TOOLBTN");
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  bar->SetBounds(0, 0, 200, 30);
  for (int i = 0; i < 2; ++i) (new TToolButton(bar))->SetParent(bar);
  Record(bar);
  auto* data = new TsCommonData(bar, true);
  data->SetSkinManager(manager);
  TacMainWnd* w = System::Create<TacToolBarVCLWnd>(wnd, data, manager, "", true);
  TacBGInfo info{};
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("application", accQueryApplication, 0, App()),
      Kept("background info", accQueryBGInfo, reinterpret_cast<LPARAM>(&info)),
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"mouse leaves", CM_MOUSELEAVE, 0, 0, {WndAny(CM_MOUSELEAVE)}},
  };
  CheckWrapped(rows, w);
  System::Free(data);
}
// end MDI client and class-library tool bar

// ---- tool, status and track bars
// The native tool bar wrapper paints every button itself: the bar never
// paints or erases; a new size repaints the frame through the wrapper.
TEST_F(WrapperSeqTest, ToolBar) {
  Open("variants/BARS");
  Record(Make(TOOLBARCLASSNAMEA, "", CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, 200, 30));
  SendMessageA(wnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON b{I_IMAGENONE, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>("Go")};
  SendMessageA(wnd, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
  TacMainWnd* w = System::Create<TacToolBarWnd>(wnd, nullptr, manager, "CHECKBOX", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"size", WM_SIZE, 0, MAKELPARAM(200, 30), {Wnd(WM_SIZE)}},
  };
  CheckWrapped(rows, w);
}

// The status bar wrapper paints in the erase its own paint brings; the bar
// never paints; a new size repaints it whole.
TEST_F(WrapperSeqTest, StatusBar) {
  Open("variants/BARS");
  auto* bar = new TStatusBar(form);
  bar->SetParent(form);
  bar->Panels()->Add()->SetText("one");
  bar->Panels()->Add()->SetText("two");
  Record(bar);
  TsCommonData* data = DataFor(bar, "STATUSBAR");
  TacMainWnd* w = System::Create<TacStatusBarWnd>(wnd, data, manager, "STATUSBAR", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"size", WM_SIZE, 0, MAKELPARAM(bar->Width(), bar->Height()), {Wnd(WM_SIZE)}},
  };
  CheckWrapped(rows, w);
  System::Free(data);
}

// The track bar wrapper keeps paints, erasing and the frame to itself and
// follows the left button.
TEST_F(WrapperSeqTest, TrackBar) {
  Open("variants/BARS");
  Record(Make(TRACKBAR_CLASSA, "", TBS_AUTOTICKS, 0, 160, 32));
  TacMainWnd* w = System::Create<TacTrackWnd>(wnd, nullptr, manager, "TRACKBAR", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"paint", WM_PAINT, 0, 0, {}, 0},
      {"paint into a DC", WM_PAINT, DCw(), 0, {}, 0},
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"button up", WM_LBUTTONUP, 0, 0, {Wnd(WM_LBUTTONUP)}},
  };
  CheckWrapped(rows, w);
}
// ---- end of tool, status and track bars

// The standalone scroll bar paints itself whole: paints and frame paints
// never reach the bar; a range change reaches it with redrawing switched
// off and is painted at once; the mouse's enter and leave stay the
// wrapper's.
TEST_F(WrapperSeqTest, StandaloneScrollBar) {
  Open();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetKind(sbVertical);
  bar->SetBounds(10, 10, 17, 150);
  Record(bar);
  TsCommonData* data = DataFor(bar, "CHECKBOX");
  auto* w = AdapterWrapper<TacSBWnd>(tpScrollBar, bar, data, "CHECKBOX");
  ASSERT_NE(w, nullptr);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 30, 0};
  const std::vector<Row> rows = {
      AskedSkinned(),
      Kept("application", accQueryApplication, 0, App()),
      Kept("refresh", accSkinRefresh, Mgr()),
      Kept("end of update", accParentUpdated),
      {"paint", WM_PAINT, 0, 0, {}},
      {"frame paint", WM_NCPAINT, 1, 0, {}, 0},
      {"print", WM_PRINT, DCw(), PRF_CLIENT, {}},
      {"redraw off", WM_SETREDRAW, 0, 0, {Wnd(WM_SETREDRAW, 0)}},
      {"redraw on", WM_SETREDRAW, 1, 0, {Wnd(WM_SETREDRAW, 1)}},
      {"position", SBM_SETSCROLLINFO, 1, reinterpret_cast<LPARAM>(&si),
       RedrawOff(Wnd(SBM_SETSCROLLINFO, 1), {WndAny(WM_ERASEBKGND)})},
      {"changed", CM_CHANGED, 0, 0, RedrawOff(Wnd(CM_CHANGED), {WndAny(WM_ERASEBKGND)})},
      {"mouse entered", CM_MOUSEENTER, 0, 0, {}},
      {"mouse left", CM_MOUSELEAVE, 0, 0, {}},
      {"capture lost", WM_CAPTURECHANGED, 0, 0, {Wnd(WM_CAPTURECHANGED)}},
  };
  CheckRows(rows);
  EXPECT_EQ(w->ScrollData.nPos, 30) << "the copy follows the position";
  EXPECT_EQ(w->RedrawOffCount, 0) << "every redraw switch came back";
  TakeOff(static_cast<TacMainWnd*>(w));
  // The control answers the position itself.
  CheckPassedUnchanged(Without(rows, {SBM_SETSCROLLINFO}));
  System::Free(data);
}

// The tree-view wrapper erases the tree itself in the section colour; the
// rest goes the edit wrapper's way.
TEST_F(WrapperSeqTest, TreeView) {
  Open();
  Record(Make(WC_TREEVIEWA, "", TVS_HASLINES, WS_EX_CLIENTEDGE, 160, 120));
  TacScrollWnd* w = System::Create<TacTreeViewWnd>(wnd, nullptr, manager, "", true);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 0},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      // the tree's own custom-draw notice
      {"paint", WM_PAINT, 0, 0, {Wnd(WM_PAINT), {WM_NOTIFY, wintest::parent, 0, 0, "parent"}}},
      {"button up", WM_LBUTTONUP, 0, 0, {Wnd(WM_LBUTTONUP)}},
  };
  CheckWrapped(rows, w);
}

// The grid wrapper leaves the cells to the grid and erases nothing.
TEST_F(WrapperSeqTest, Grid) {
  Open();
  auto* grid = Placed(new TDrawGrid(form), 200, 150);
  Record(grid);
  TsCommonData* data = DataFor(grid, "EDIT");
  auto* w = AdapterWrapper<TacScrollWnd>(tpGrid, grid, data, "EDIT");
  ASSERT_NE(w, nullptr);
  const std::vector<Row> rows = {
      AskedSkinned(),
      {"erase", WM_ERASEBKGND, DCw(), 0, {}, 1},
      {"frame paint", WM_NCPAINT, 1, 0, {}},
      {"paint", WM_PAINT, 0, 0, {Wnd(WM_PAINT)}},
      {"line down, not a data grid", WM_VSCROLL, SB_LINEDOWN, 0, {Wnd(WM_VSCROLL, SB_LINEDOWN)}},
  };
  CheckWrapped(rows, w);
  System::Free(data);
}

}  // namespace wrapperseq_test
