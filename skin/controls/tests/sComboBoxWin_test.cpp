// The skinned combo box on real windows: frame, button states and glyph read
// back against the COMBO test skin's colours, the drop-down and close-up as
// a message sequence with the list wrapped and given back, the read-only
// mode, the skin commands it answers, what the ancestor gets without a skin
// manager, and leaks over many cycles.
#include "skin/controls/sComboBoxWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the test files are compiled in batches.
namespace combobox_win_test {

using namespace Smessages;
using namespace wintest;

constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// variants/COMBO (testing/skins/make_test_skins.py).
constexpr unsigned kBox[2] = {Px(210, 230, 250), Px(250, 230, 210)};
constexpr unsigned kBtn[2] = {Px(100, 180, 100), Px(180, 100, 180)};
constexpr unsigned kBtnBorder[3] = {Px(200, 20, 120), Px(20, 120, 200), Px(120, 200, 20)};
constexpr unsigned kGlyph[3] = {Px(10, 10, 10), Px(250, 250, 250), Px(250, 250, 0)};
constexpr int kGlyphW = 8, kGlyphH = 5;
// ACTEST's SELECTION, hot ($00A00000).
constexpr unsigned kSelection = Px(0, 0, 160);

struct TCounter : TObject {
  int n = 0;
  void Count(TObject*) { ++n; }
};

// An OnDrawItem that fills the item's rectangle in one colour.
struct TItemPainter : TObject {
  int calls = 0;
  TRect last;
  TOwnerDrawState lastState;
  void Draw(TWinControl* c, Integer, TRect r, TOwnerDrawState st) {
    ++calls;
    last = r;
    lastState = st;
    TCanvas* cv = static_cast<TsComboBox*>(c)->Canvas();
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(TColor(0x00345678));
    cv->FillRect(r);
  }
};
constexpr unsigned kUserFill = Px(0x78, 0x56, 0x34);

// What the ancestor got: the message and the sub-command of a skin command.
std::vector<std::pair<UINT, uint16_t>>* reached = nullptr;

class TWatchedCombo : public TsComboBox {
  MX_CLASS(TWatchedCombo, TsComboBox)
 public:
  using TsComboBox::TsComboBox;
  void CtlAncestor(TMessage& m) override {
    if (reached) reached->push_back({m.Msg, m.Msg == SM_ALPHACMD ? AlphaCode(m.WParam) : uint16_t(0)});
    TsComboBox::CtlAncestor(m);
  }
};

class ComboTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    skintest::ActestFormTest::SetUp();
    manager->SetSkinName("variants/COMBO");
    ASSERT_TRUE(manager->Active());
  }
  void TearDown() override {
    reached = nullptr;
    skintest::ActestFormTest::TearDown();
  }
  // The form shown with the focus on a button of its own.
  void ShowForm() {
    sink = System::Create<TButton>(form);
    sink->SetParent(form);
    sink->SetBounds(200, 150, 60, 24);
    form->Show();
    skintest::Pump();
    sink->SetFocus();
    skintest::Pump();
  }
  template <class T = TsComboBox>
  T* Make(TComboBoxStyle style, Integer top = 30) {
    auto* c = System::Create<T>(form);
    c->SetParent(form);
    c->SetStyle(style);
    c->SetBounds(20, top, 145, 21);
    c->Items()->Add("One");
    c->Items()->Add("Two");
    c->Items()->Add("Three");
    c->HandleNeeded();
    return c;
  }
  std::unique_ptr<wintest::DibPixels> Print(TWinControl* c) {
    auto dib = std::make_unique<wintest::DibPixels>(c->Width(), c->Height());
    SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib->DC()), PRF_CLIENT | PRF_NONCLIENT);
    return dib;
  }
  TButton* sink = nullptr;
};

// The button's border, its centre and the glyph in each state, the frame in
// the box's normal and active colour; the button one pixel wider than the
// scroll bar.
TEST_F(ComboTest, FrameButtonAndGlyphPerState) {
  auto* c = Make(csDropDownList);
  ShowForm();
  const TRect b = c->ButtonRect();
  EXPECT_EQ(b.Width(), GetSystemMetrics(SM_CXVSCROLL) + 1);
  EXPECT_EQ(b.Right, c->Width() - 2);
  const int h = c->Height();
  const int gx = b.Left + (b.Width() - kGlyphW) / 2, gy = (h - kGlyphH) / 2;
  EXPECT_EQ(c->ButtonHeight(), kGlyphH);
  auto check = [&](int boxState, int btnState, const char* what) {
    auto dib = Print(c);
    EXPECT_EQ(dib->At(1, h / 2), kBox[boxState]) << what;
    EXPECT_EQ(dib->At(c->Width() - 1, h / 2), kBox[boxState]) << what;
    EXPECT_EQ(dib->At(b.Left, h / 2), kBtnBorder[btnState]) << what;
    EXPECT_EQ(dib->At(b.Right - 1, b.Top + 3), kBtnBorder[btnState]) << what;
    EXPECT_EQ(dib->At(b.Left + 2, b.Top + 2), kBtn[btnState == 0 ? 0 : 1]) << what;
    EXPECT_EQ(dib->At(gx + 1, gy + 1), kGlyph[btnState]) << what;
    EXPECT_EQ(dib->At(gx + kGlyphW - 1, gy + kGlyphH - 1), kGlyph[btnState]) << what;
  };
  check(0, 0, "normal");
  c->SetFocus();
  skintest::Pump();
  check(1, 1, "focused");
  c->SetDroppedDown(true);
  skintest::Pump();
  EXPECT_TRUE(c->Dropped());
  check(1, 2, "dropped");
  c->SetDroppedDown(false);
  skintest::Pump();
  EXPECT_FALSE(c->Dropped());
  check(1, 1, "closed");
  // The focused list box shows its item selected in the skin's selection.
  c->SetItemIndex(1);
  auto dib = Print(c);
  EXPECT_EQ(dib->At(4, 4), kSelection);
  sink->SetFocus();
  skintest::Pump();
  check(0, 0, "focus gone");
  // Without the button: no border, the box colour up to the frame.
  c->SetShowButton(false);
  EXPECT_EQ(c->ButtonRect().Width(), 0);
  dib = Print(c);
  EXPECT_EQ(dib->At(b.Left + 2, b.Top + 2), kBox[0]);
  EXPECT_EQ(dib->At(gx + 1, gy + 1), kBox[0]);
}

// Right-to-left: the button at the left.
TEST_F(ComboTest, RightToLeftButtonAtTheLeft) {
  // Right-to-left alignment needs a Middle East system.
  Controls::SetSysLocaleMiddleEast(true);
  struct Back {
    ~Back() { Controls::SetSysLocaleMiddleEast(false); }
  } back;
  auto* c = Make(csDropDownList);
  c->SetBiDiMode(bdRightToLeft);
  ShowForm();
  const TRect b = c->ButtonRect();
  EXPECT_EQ(b.Left, 2);
  auto dib = Print(c);
  EXPECT_EQ(dib->At(2, c->Height() / 2), kBtnBorder[0]);
  EXPECT_EQ(dib->At(c->Width() - 1 - 4, 4), kBox[0]);
}

// Dropping down and closing: the notifications in order, the list wrapped
// while skinned and its window procedure given back when the skin goes.
TEST_F(ComboTest, DropDownAndCloseUpSequence) {
  auto* c = Make(csDropDownList);
  ShowForm();
  c->SetFocus();
  skintest::Pump();
  const HWND list = c->ListHandle();
  ASSERT_TRUE(list);
  const LONG_PTR plain = GetWindowLongPtrA(list, GWLP_WNDPROC);
  wintest::MsgSeq seq;
  seq.WatchControl(c, "combo");
  seq.OnlyMessages({CN_COMMAND, WM_CTLCOLORLISTBOX});
  c->SetDroppedDown(true);
  skintest::Pump();
  // The notification reflected by the parent, then the list's colour query
  // (inside the drop-down, and again as the list paints).
  const WPARAM id = WPARAM(GetDlgCtrlID(c->Handle()));
  const MsgEntry dropped[] = {
      {CN_COMMAND, perform | defwinproc | wparam, MAKEWPARAM(id, CBN_DROPDOWN), 0, "combo"},
      {WM_CTLCOLORLISTBOX, sent | defwinproc, 0, 0, "combo"},
      {WM_CTLCOLORLISTBOX, sent | optional, 0, 0, "combo"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(dropped, "drop down")) << seq.Dump();
  EXPECT_TRUE(c->Dropped());
  EXPECT_EQ(c->ListWindow(), list);
  EXPECT_NE(c->ListWrapper(), nullptr);
  EXPECT_EQ(SendMessageA(c->Handle(), SM_ALPHACMD, MakeAlphaWParam(Scombobox::accQueryDroppedDown), 0), 1);
  c->SetDroppedDown(false);
  skintest::Pump();
  // Closing without a choice: the cancel, then the close-up.
  const MsgEntry closed[] = {
      {CN_COMMAND, perform | defwinproc | wparam, MAKEWPARAM(id, CBN_SELENDCANCEL), 0, "combo"},
      {CN_COMMAND, perform | defwinproc | wparam, MAKEWPARAM(id, CBN_CLOSEUP), 0, "combo"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(closed, "close up")) << seq.Dump();
  EXPECT_FALSE(c->Dropped());
  EXPECT_EQ(SendMessageA(c->Handle(), SM_ALPHACMD, MakeAlphaWParam(Scombobox::accQueryDroppedDown), 0), 0);
  // The skin goes: the list's own procedure back, its border plain.
  manager->SetActive(false);
  skintest::Pump();
  EXPECT_EQ(c->ListWrapper(), nullptr);
  EXPECT_EQ(c->ListWindow(), nullptr);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_WNDPROC), plain);
  EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_THICKFRAME);
}

// The skin commands it answers itself; sub-command 3 keeps the selection
// although the list closes.
TEST_F(ComboTest, SkinCommands) {
  auto* c = Make(csDropDownList);
  ShowForm();
  EXPECT_EQ(SendMessageA(c->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQuerySkinned), 0), 1);
  EXPECT_EQ(SendMessageA(c->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQueryApplication), 0),
            reinterpret_cast<LRESULT>(Forms::Application));
  c->SetItemIndex(2);
  c->SetFocus();
  c->SetDroppedDown(true);
  skintest::Pump();
  SendMessageA(c->Handle(), SM_ALPHACMD, MakeAlphaWParam(accSkinRefresh), reinterpret_cast<LPARAM>(manager));
  skintest::Pump();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 2);
}

// Read-only: the keys it swallows never reach the ancestor, the 0 to 8 keys
// do; characters are swallowed; a click only focuses, no list opens.
TEST_F(ComboTest, ReadOnlySwallowsKeysAndTheDropDown) {
  std::vector<std::pair<UINT, uint16_t>> got;
  reached = &got;
  auto* c = Make<TWatchedCombo>(csDropDownList);
  c->SetReadOnly(true);
  ShowForm();
  struct {
    UINT msg;
    WPARAM key;
    bool passes;
  } rows[] = {
      {WM_KEYDOWN, 'A', false},     {WM_KEYDOWN, 'Z', false},        {WM_KEYDOWN, '9', false},
      {WM_KEYDOWN, VK_F4, false},   {WM_KEYDOWN, VK_SPACE, false},   {WM_KEYDOWN, VK_DOWN, false},
      {WM_KEYDOWN, VK_HOME, false}, {WM_SYSKEYDOWN, VK_DOWN, false}, {WM_KEYDOWN, '0', true},
      {WM_KEYDOWN, '8', true},      {WM_KEYDOWN, VK_F3, true},       {WM_CHAR, 'a', false},
      {WM_CHAR, '1', false},
  };
  for (const auto& r : rows) {
    got.clear();
    SendMessageA(c->Handle(), r.msg, r.key, 0);
    bool seen = false;
    for (const auto& m : got) seen = seen || m.first == r.msg;
    EXPECT_EQ(seen, r.passes) << wintest::MessageName(r.msg) << " " << r.key;
  }
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_FALSE(c->DroppedDown());
  // A real click on the button focuses but opens nothing.
  TCounter dbl;
  c->OnDblClick = System::MethodOf<&TCounter::Count>(&dbl);
  const TRect b = c->ButtonRect();
  ASSERT_TRUE(wintest::ClickAt(c, b.Left + 4, 6));
  skintest::Pump();
  EXPECT_TRUE(c->Focused() || GetFocus() == c->Handle());
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(c->Dropped());
  // A double click fires OnDblClick.
  SendMessageA(c->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(b.Left + 4, 6));
  EXPECT_EQ(dbl.n, 1);
  c->OnDblClick = nullptr;
  // Not read-only, F4 opens it.
  c->SetReadOnly(false);
  ASSERT_TRUE(wintest::PressKey(VK_F4));
  skintest::Pump();
  EXPECT_TRUE(c->DroppedDown());
  c->SetDroppedDown(false);
}

// A read-only drop-down box with its edit: typing, cut, paste and undo
// change nothing; copying works.
TEST_F(ComboTest, ReadOnlyEditChildKeepsItsText) {
  auto* c = Make(csDropDown);
  c->SetText("Fixed");
  c->SetReadOnly(true);
  ShowForm();
  const HWND edit = c->EditHandle();
  ASSERT_TRUE(edit);
  SetFocus(edit);
  skintest::Pump();
  SendMessageA(edit, EM_SETSEL, 0, -1);
  ASSERT_TRUE(wintest::TypeText("xy"));
  skintest::Pump();
  for (UINT m : {UINT(WM_CUT), UINT(WM_CLEAR), UINT(WM_PASTE), UINT(WM_UNDO)}) SendMessageA(edit, m, 0, 0);
  EXPECT_EQ(c->Text(), "Fixed");
  // WM_COPY passes: the clipboard gets the selection.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  std::string copied = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied, "Fixed");
}

// Without a skin manager the ancestor gets every message but the answers
// (7, 60, 14) and the read-only filter; items are still drawn by the
// control in the system's colours.
TEST_F(ComboTest, UnskinnedIsTheAncestor) {
  std::vector<std::pair<UINT, uint16_t>> got;
  reached = &got;
  auto* c = Make<TWatchedCombo>(csDropDownList);
  ShowForm();
  manager->SetActive(false);
  skintest::Pump();
  const struct {
    UINT msg;
    uint16_t code;
    bool reaches;
  } rows[] = {
      {WM_PAINT, 0, true},         {WM_ERASEBKGND, 0, true},
      {WM_NCPAINT, 0, true},       {CM_MOUSEENTER, 0, true},
      {CM_MOUSELEAVE, 0, true},    {WM_SETFOCUS, 0, true},
      {WM_KILLFOCUS, 0, true},     {CM_FONTCHANGED, 0, true},
      {0, accQuerySkinned, false}, {0, accQueryApplication, false},
      {0, accParentUpdated, true}, {0, accQueryPartVisible, true},
  };
  for (const auto& r : rows) {
    got.clear();
    const UINT msg = r.msg ? r.msg : SM_ALPHACMD;
    SendMessageA(c->Handle(), msg, r.msg ? 0 : MakeAlphaWParam(r.code), 0);
    bool seen = false;
    for (const auto& m : got) seen = seen || m == std::pair<UINT, uint16_t>{msg, r.code};
    EXPECT_EQ(seen, r.reaches) << wintest::MessageName(msg) << " " << r.code;
  }
  // The edit part of a focused box: the item on the system's highlight.
  c->SetItemIndex(0);
  c->SetFocus();
  skintest::Pump();
  wintest::DibPixels dib(c->Width(), c->Height());
  SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  int highlighted = 0;
  for (int x = 3; x < c->ButtonRect().Left - 3; ++x)
    highlighted += dib.At(x, c->Height() / 2) == Px(GetRValue(hl), GetGValue(hl), GetBValue(hl));
  EXPECT_GT(highlighted, 20);
  // The style still owner-draws the items.
  EXPECT_TRUE(GetWindowLongA(c->Handle(), GWL_STYLE) & CBS_OWNERDRAWFIXED);
}

// A simple box: no button, a cache as high as an item plus 8, and only the
// 3-pixel frame copied (the native edit and list paint the rest).
TEST_F(ComboTest, SimpleBoxCopiesOnlyTheFrame) {
  auto* c = Make(csSimple);
  c->SetHeight(90);
  ShowForm();
  EXPECT_EQ(c->ButtonRect().Width(), 0);
  c->PrepareCache();
  ASSERT_TRUE(c->SkinData()->CacheBitmap);
  EXPECT_EQ(c->SkinData()->CacheBitmap->Height(), c->ItemHeight() + 8);
  wintest::DibPixels dib(c->Width(), c->Height());
  const RECT all{0, 0, c->Width(), c->Height()};
  FillRect(dib.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
  EXPECT_EQ(dib.At(1, 5), kBox[0]);
  EXPECT_EQ(dib.At(c->Width() - 2, 5), kBox[0]);
  EXPECT_EQ(dib.At(20, 1), kBox[0]);
  // Inside the frame nothing of the cache.
  EXPECT_EQ(dib.At(20, 5), 0u);
  EXPECT_EQ(dib.At(c->Width() / 2, c->ItemHeight() / 2 + 3), 0u);
}

// Items drawn by OnDrawItem: called for the edit part with its rectangle and
// state at every paint (the cache is rebuilt each time), and never blended
// when disabled; a box drawn by the control is.
TEST_F(ComboTest, UserDrawnItemsAndTheDisabledLook) {
  auto* u = Make(csOwnerDrawFixed, 10);
  auto* p = Make(csDropDownList, 50);
  TItemPainter painter;
  u->OnDrawItem = System::MethodOf<&TItemPainter::Draw>(&painter);
  u->SetItemIndex(0);
  ShowForm();
  painter.calls = 0;
  auto dib = Print(u);
  const TRect edit = Scombobox::EditPartRect(u->Width(), u->Height(), u->ButtonRect(), false);
  EXPECT_EQ(painter.calls, 1);
  EXPECT_EQ(painter.last.Left, edit.Left);
  EXPECT_EQ(painter.last.Top, edit.Top);
  EXPECT_EQ(painter.last.Right, edit.Right);
  EXPECT_EQ(painter.last.Bottom, edit.Bottom);
  EXPECT_TRUE(painter.lastState.Contains(odComboBoxEdit));
  EXPECT_EQ(dib->At(edit.Left + 1, edit.Top + 1), kUserFill);
  EXPECT_EQ(dib->At(edit.Right - 1, edit.Bottom - 1), kUserFill);
  EXPECT_EQ(dib->At(1, u->Height() / 2), kBox[0]);
  dib = Print(u);
  EXPECT_EQ(painter.calls, 2);
  u->SetEnabled(false);
  p->SetEnabled(false);
  skintest::Pump();
  dib = Print(u);
  EXPECT_EQ(dib->At(edit.Left + 1, edit.Top + 1), kUserFill);
  EXPECT_EQ(dib->At(1, u->Height() / 2), kBox[0]);
  dib = Print(p);
  EXPECT_NE(dib->At(1, p->Height() / 2), kBox[0]);
  u->OnDrawItem = nullptr;
}

// The bound label follows the box as it follows the edits, and moves with it.
TEST_F(ComboTest, BoundLabelFollowsTheBox) {
  auto* c = Make(csDropDownList);
  c->SetName("NameCombo");
  c->BoundLabel()->SetActive(true);
  TCustomLabel* l = c->BoundLabel()->FLabel;
  ASSERT_NE(l, nullptr);
  const Integer gap = c->Left() - l->Left();
  c->SetLeft(c->Left() + 30);
  EXPECT_EQ(c->Left() - l->Left(), gap);
  c->SetEnabled(false);
  EXPECT_FALSE(l->Enabled());
  c->SetEnabled(true);
  EXPECT_TRUE(l->Enabled());
  c->SetVisible(false);
  EXPECT_FALSE(l->Visible());
  c->SetVisible(true);
  EXPECT_TRUE(l->Visible());
}

TEST_F(ComboTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles(
      [&] {
        auto* a = Make(csDropDownList, 10);
        auto* b = Make(csDropDown, 40);
        auto* s = Make(csSimple, 70);
        s->SetHeight(80);
        a->SetItemIndex(1);
        for (TsComboBox* c : {a, b, s}) {
          wintest::DibPixels dib(c->Width(), c->Height());
          SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
          RedrawWindow(c->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        }
        a->SetDroppedDown(true);
        a->SetDroppedDown(false);
        System::Free(s);
        System::Free(b);
        System::Free(a);
      },
      100);
}

}  // namespace combobox_win_test
