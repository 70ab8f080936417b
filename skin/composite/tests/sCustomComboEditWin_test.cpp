// The edit with a button on real windows: the skinned edit and its button
// read back as pixels against ACTEST's EDIT colours and the standard "..."
// glyph, the button's read-only and hidden looks, the native formatting
// rectangle beside the button, the button action and the popup as a
// message sequence, the edit whose popup goes with the focus, the ancestor's
// painting without a skin, and leaks over many cycles.
#include "skin/composite/sComboEditWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "classlib/win/Clipbrd.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the test files are compiled in batches.
namespace comboedit_win_test {

using namespace wintest;

constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// ACTEST's EDIT (testing/skins/make_test_skins.py): COLOR white.
constexpr unsigned kEditColor = Px(255, 255, 255);
// EDITBORDER.BMP's one-pixel ring per state: normal and active.
constexpr unsigned kRing[2] = {Px(200, 40, 40), Px(40, 200, 40)};
// resources/images/SE.png, the "..." box: its normal and hot frames have
// dark grey dots on a clear ground; drawn over white they stay darker than
// half, and blended half way to white (disabled) they no longer are.
bool IsDot(unsigned c);

unsigned Channel(unsigned c, int shift) {
  return (c >> shift) & 0xFF;
}
// The darkest channel.
unsigned Dark(unsigned c) {
  return std::min({Channel(c, 0), Channel(c, 8), Channel(c, 16)});
}
bool IsDot(unsigned c) {
  return Dark(c) < 0x80;
}

// A combo edit whose popup form the test hands in.
class TPopupEdit : public TsComboEdit {
  MX_CLASS(TPopupEdit, TsComboEdit)
 public:
  using TsComboEdit::TsComboEdit;
  void SetPopup(TWinControl* p) { popupWindow_ = p; }
};

// The same whose popup goes with the focus (as the date edit's does).
class TFocusPopupEdit : public TPopupEdit, public IacPopupGoesWithFocus {
  MX_CLASS(TFocusPopupEdit, TPopupEdit)
 public:
  using TPopupEdit::TPopupEdit;
};

struct TCounter : TObject {
  int clicks = 0, changes = 0;
  void Clicked(TObject*) { ++clicks; }
  void Changed(TObject*) { ++changes; }
};

class ComboEditTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    skintest::ActestFormTest::SetUp();
    ASSERT_TRUE(manager->Active());
    form->SetBounds(100, 100, 300, 200);
    sink = System::Create<TButton>(form);
    sink->SetParent(form);
    sink->SetBounds(200, 150, 60, 24);
  }
  void TearDown() override {
    if (popup) System::Free(popup);
    skintest::ActestFormTest::TearDown();
  }
  template <class T = TsComboEdit>
  T* Make(Integer top = 30) {
    auto* e = System::Create<T>(form);
    e->SetParent(form);
    e->SetBounds(20, top, 100, 21);
    return e;
  }
  // The form shown with the focus on the sink button.
  void ShowForm() {
    form->Show();
    // The mouse off the form: no button starts hot.
    wintest::MoveMouse(POINT{1, 1});
    skintest::Pump();
    sink->SetFocus();
    skintest::Pump();
  }
  TForm* MakePopup() {
    popup = Forms::Create<TForm>(nullptr);
    popup->SetBorderStyle(bsNone);
    popup->SetBounds(0, 0, 50, 50);
    return popup;
  }
  std::unique_ptr<wintest::DibPixels> Print(TWinControl* c) {
    auto dib = std::make_unique<wintest::DibPixels>(c->Width(), c->Height());
    SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib->DC()), PRF_CLIENT | PRF_NONCLIENT);
    return dib;
  }
  // The window as it shows on the screen.
  std::unique_ptr<wintest::DibPixels> Screen(TWinControl* c) {
    auto dib = std::make_unique<wintest::DibPixels>(c->Width(), c->Height());
    const HDC dc = GetWindowDC(c->Handle());
    BitBlt(dib->DC(), 0, 0, c->Width(), c->Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(c->Handle(), dc);
    return dib;
  }
  // Pixels of the rectangle [x0, x1) x [y0, y1) that pass.
  static int Count(const wintest::DibPixels& p, int x0, int y0, int x1, int y1,
                   const std::function<bool(unsigned)>& pass) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pass(p.At(x, y)) ? 1 : 0;
    return n;
  }
  // The button's rectangle in window coordinates.
  static TRect ButtonInWindow(TsCustomComboEdit* e) {
    const Integer i = e->ClientInset();
    TsEditButton* b = e->Button();
    return Rect(b->Left() + i, b->Top() + i, b->Left() + i + b->Width(), b->Top() + i + b->Height());
  }
  TButton* sink = nullptr;
  TForm* popup = nullptr;
};

// The button takes the standard glyph's width plus 2 at the client's right
// edge; the native edit writes only up to it, and with the button hidden to
// the edge.
TEST_F(ComboEditTest, ButtonAndFormattingRectangle) {
  auto* e = Make();
  ShowForm();
  TsEditButton* b = e->Button();
  EXPECT_EQ(b->Width(), 18);
  EXPECT_EQ(b->Align(), alRight);
  EXPECT_EQ(b->Parent(), e);
  const TRect c = e->ClientRect();
  EXPECT_EQ(b->Left() + b->Width(), c.Right);
  RECT r{};
  SendMessageA(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // The native edit may keep its last column to itself.
  EXPECT_LE(r.right, c.Right - 18);
  EXPECT_GE(r.right, c.Right - 19);
  // Multi-line and clipping its children, whatever the alignment.
  const LONG_PTR style = GetWindowLongPtrA(e->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & WS_CLIPCHILDREN);

  e->SetShowButton(false);
  skintest::Pump();
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(b->Width(), 0);
  SendMessageA(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_GE(r.right, c.Right - 1);
  e->SetShowButton(true);
  skintest::Pump();
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->Parent(), e);
  EXPECT_EQ(b->Width(), 18);
}

// Skinned, the button shows the edit's own colour around the "..." dots (it
// has no background of its own); read-only the dots are blended away; with
// the button hidden nothing of it shows. The text area left of the button
// never holds a dot.
TEST_F(ComboEditTest, SkinnedButtonPixels) {
  auto* e = Make();
  ShowForm();
  ASSERT_TRUE(e->SkinData()->Skinned());
  const TRect br = ButtonInWindow(e);
  auto isDot = [](unsigned c) { return IsDot(c); };
  auto isEdit = [](unsigned c) { return c == kEditColor; };
  for (const bool printed : {true, false}) {
    SCOPED_TRACE(printed ? "printed" : "on the screen");
    e->Invalidate();
    skintest::Pump();
    auto p = printed ? Print(e) : Screen(e);
    EXPECT_GT(Count(*p, br.Left, br.Top, br.Right, br.Bottom, isDot), 6);
    // Around the glyph: the edit's colour, not the button's section.
    EXPECT_GT(Count(*p, br.Left, br.Top, br.Right, br.Bottom, isEdit), br.Width() * br.Height() / 2);
    EXPECT_EQ(Count(*p, 3, 3, br.Left, e->Height() - 3, isDot), 0);
  }

  e->SetReadOnly(true);
  e->Invalidate();
  skintest::Pump();
  {
    auto p = Print(e);
    EXPECT_EQ(Count(*p, br.Left, br.Top, br.Right, br.Bottom, isDot), 0);
    // Still there, lighter: half way to the edit's colour.
    EXPECT_GT(Count(*p, br.Left, br.Top, br.Right, br.Bottom,
                    [](unsigned c) { return Dark(c) >= 0x90 && Dark(c) < 0xF0; }),
              6);
  }
  e->SetReadOnly(false);

  e->SetShowButton(false);
  skintest::Pump();
  auto p = Print(e);
  EXPECT_EQ(Count(*p, 3, 3, e->Width() - 3, e->Height() - 3, [](unsigned c) { return Dark(c) < 200; }), 0);
}

// The button's states: the mouse over it makes the whole edit active (the
// ring in its hot colour, the dots as before); held down, the glyph's
// pressed frame shows (grey at half alpha: no dark dot, a mid grey).
TEST_F(ComboEditTest, ButtonStatesAgainstTheSkin) {
  auto* e = Make();
  ShowForm();
  const TRect br = ButtonInWindow(e);
  const Integer i = e->ClientInset();
  const POINT over = wintest::ScreenOf(e, br.Left - i + br.Width() / 2, br.Top - i + 2);
  auto mid = [](unsigned c) { return Dark(c) >= 0x90 && Dark(c) < 0xF0; };
  struct Step {
    const char* what;
    std::function<void()> act;
    unsigned ring;
    bool dots;
  } steps[] = {
      {"normal", [] {}, kRing[0], true},
      {"hot", [&] { ASSERT_TRUE(wintest::MoveMouse(over)); }, kRing[1], true},
      {"pressed", [&] { ASSERT_TRUE(wintest::ButtonDownAt(over)); }, kRing[1], false},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.act();
    skintest::Pump();
    e->Button()->SkinData()->BackgroundStale = true;
    e->SkinData()->BackgroundStale = true;
    auto p = Print(e);
    EXPECT_EQ(p->At(10, 0), st.ring);
    const int dots = Count(*p, br.Left, br.Top, br.Right, br.Bottom, IsDot);
    if (st.dots) {
      EXPECT_GT(dots, 6);
    } else {
      EXPECT_EQ(dots, 0);
      EXPECT_GT(Count(*p, br.Left, br.Top, br.Right, br.Bottom, mid), 6);
    }
  }
  ASSERT_TRUE(wintest::ButtonUpAt(over));
  ASSERT_TRUE(wintest::MoveMouse(POINT{1, 1}));
  skintest::Pump();
}

// The user's image list when it holds ImageIndex, else the class's glyph
// of the standard list; the button's list is set only while it paints.
TEST_F(ComboEditTest, GlyphModeChoosesTheList) {
  auto* e = Make();
  ShowForm();
  TsGlyphMode* g = e->GlyphMode();
  EXPECT_EQ(g->SourceList(), static_cast<TCustomImageList*>(Sglyphutils::acResImgList));
  EXPECT_EQ(e->DefaultGlyphIndex(), 3);
  auto* list = System::Create<TImageList>(form);
  list->SetWidth(20);
  list->SetHeight(20);
  auto* bmp = new TBitmap;
  bmp->SetSize(20, 20);
  list->Add(bmp, nullptr);
  delete bmp;
  g->SetImages(list);
  EXPECT_EQ(g->SourceList(), static_cast<TCustomImageList*>(Sglyphutils::acResImgList));  // index -1
  g->SetImageIndex(0);
  EXPECT_EQ(g->SourceList(), static_cast<TCustomImageList*>(list));
  EXPECT_EQ(e->Button()->Width(), 22);
  e->Invalidate();
  skintest::Pump();
  EXPECT_EQ(e->Button()->Images(), nullptr);
  // The list going away falls back to the standard glyph.
  System::Free(list);
  EXPECT_EQ(g->Images(), nullptr);
  EXPECT_EQ(e->Button()->Width(), 18);
}

// The button by the mouse and the click key by the keyboard: OnButtonClick
// first, the popup shown below the edit, the second action closes it, the
// form's focus moving elsewhere closes it. Read-only, nothing runs.
TEST_F(ComboEditTest, ButtonAndPopupSequence) {
  auto* e = Make<TPopupEdit>();
  e->SetPopup(MakePopup());
  TCounter count;
  e->OnButtonClick = System::MethodOf<&TCounter::Clicked>(&count);
  ShowForm();
  wintest::MsgSeq seq;
  seq.WatchControl(e, "edit");
  seq.WatchControl(popup, "popup");
  seq.OnlyMessages({WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, CM_VISIBLECHANGED, CM_CANCELMODE, CM_FOCUSCHANGED});

  const TRect br = ButtonInWindow(e);
  const Integer i = e->ClientInset();
  ASSERT_TRUE(wintest::ClickAt(e, br.Left - i + br.Width() / 2, br.Top - i + br.Height() / 2));
  ASSERT_TRUE(skintest::PumpUntil([&] { return e->GetDroppedDown(); }));
  // The press focuses the edit, the release runs the button: the popup
  // placed and shown topmost in one move, then made visible.
  static const wintest::MsgEntry shown[] = {
      {CM_FOCUSCHANGED, perform | lparam, 0, reinterpret_cast<LPARAM>(e), "edit"},
      {WM_WINDOWPOSCHANGED, sent, 0, 0, "popup"},
      {CM_VISIBLECHANGED, perform | wparam, 1, 0, "popup"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(shown, "button pressed"));
  EXPECT_EQ(count.clicks, 1);
  const TPoint at = e->ClientToScreen(TPoint{0, 0});
  RECT pr{};
  GetWindowRect(popup->Handle(), &pr);
  EXPECT_EQ(pr.top, at.Y - i + e->Height());
  EXPECT_EQ(pr.right, at.X - i + e->Width());  // right edges aligned
  EXPECT_TRUE(e->Focused());

  // Alt+Down: the second action closes.
  ASSERT_TRUE(wintest::PressKey(VK_DOWN, {VK_MENU}));
  ASSERT_TRUE(skintest::PumpUntil([&] { return !e->GetDroppedDown(); }));
  // Closed as a form: hidden.
  static const wintest::MsgEntry closed[] = {{CM_VISIBLECHANGED, perform | wparam, 0, 0, "popup"},
                                             {WM_SHOWWINDOW, sent | wparam | defwinproc, 0, 0, "popup"},
                                             {WM_WINDOWPOSCHANGED, sent | defwinproc, 0, 0, "popup"},
                                             {0, 0}};
  EXPECT_TRUE(seq.Matches(closed, "click key"));
  EXPECT_EQ(count.clicks, 2);

  // Dropped again, the focus going to the sink closes it.
  e->DoClick();
  skintest::Pump();
  ASSERT_TRUE(e->GetDroppedDown());
  seq.Clear();
  sink->SetFocus();
  skintest::Pump();
  static const wintest::MsgEntry focusAway[] = {
      {CM_CANCELMODE, perform | lparam, 0, reinterpret_cast<LPARAM>(sink), "edit"},
      {CM_VISIBLECHANGED, perform | wparam, 0, 0, "popup"},
      {WM_SHOWWINDOW, sent | wparam | defwinproc, 0, 0, "popup"},
      {WM_WINDOWPOSCHANGED, sent | defwinproc, 0, 0, "popup"},
      {CM_FOCUSCHANGED, perform | lparam, 0, reinterpret_cast<LPARAM>(sink), "edit"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(focusAway, "focus away"));
  EXPECT_FALSE(e->GetDroppedDown());

  // Read-only: neither the button nor the key runs, not even OnButtonClick.
  e->SetReadOnly(true);
  e->SetFocus();
  skintest::Pump();
  count.clicks = 0;
  seq.Clear();
  ASSERT_TRUE(wintest::ClickAt(e, br.Left - i + br.Width() / 2, br.Top - i + br.Height() / 2));
  ASSERT_TRUE(wintest::PressKey(VK_DOWN, {VK_MENU}));
  skintest::Pump();
  EXPECT_EQ(count.clicks, 0);
  EXPECT_FALSE(e->GetDroppedDown());
}

// OnChange stays quiet while the popup is dropped down; DirectInput off
// refuses typing and paste while the button still acts; the click key acts
// with the button hidden.
TEST_F(ComboEditTest, InputRules) {
  auto* e = Make<TPopupEdit>();
  e->SetPopup(MakePopup());
  TCounter count;
  e->OnChange = System::MethodOf<&TCounter::Changed>(&count);
  e->OnButtonClick = System::MethodOf<&TCounter::Clicked>(&count);
  ShowForm();
  e->SetFocus();
  skintest::Pump();
  ASSERT_TRUE(wintest::TypeText("ab"));
  skintest::Pump();
  EXPECT_EQ(e->GetText(), "ab");
  EXPECT_EQ(count.changes, 2);
  e->DoClick();
  skintest::Pump();
  ASSERT_TRUE(e->GetDroppedDown());
  e->SetText("typed while open");
  EXPECT_EQ(count.changes, 2);
  e->PopupWindowClose();
  skintest::Pump();

  e->SetText("");
  e->SetDirectInput(false);
  count.changes = 0;
  ASSERT_TRUE(wintest::TypeText("xy"));
  skintest::Pump();
  EXPECT_EQ(e->GetText(), "");
  EXPECT_TRUE(GetWindowLongPtrA(e->Handle(), GWL_STYLE) & ES_READONLY);
  Clipboard()->SetAsText("pasted");
  SendMessageA(e->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(e->GetText(), "");
  const int before = count.clicks;
  e->SetShowButton(false);
  ASSERT_TRUE(wintest::PressKey(VK_DOWN, {VK_MENU}));
  skintest::Pump();
  EXPECT_EQ(count.clicks, before + 1);
  EXPECT_TRUE(e->GetDroppedDown());
  e->PopupWindowClose();
  e->SetDirectInput(true);
  SendMessageA(e->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(e->GetText(), "pasted");
}

// The role the date edit takes: its popup goes with the focus of the edit's
// window; a plain combo edit's stays.
TEST_F(ComboEditTest, PopupGoesWithFocusOnlyForThatRole) {
  auto* plain = Make<TPopupEdit>(30);
  auto* dated = Make<TFocusPopupEdit>(60);
  plain->SetPopup(MakePopup());
  dated->SetPopup(popup);
  ShowForm();
  for (TPopupEdit* e : {static_cast<TPopupEdit*>(plain), static_cast<TPopupEdit*>(dated)}) {
    const bool goes = e == dated;
    SCOPED_TRACE(goes ? "date edit's role" : "plain");
    e->DoClick();
    skintest::Pump();
    ASSERT_TRUE(e->GetDroppedDown());
    // The window loses the focus without the form's focus moving.
    SendMessageA(e->Handle(), WM_KILLFOCUS, 0, 0);
    skintest::Pump();
    EXPECT_EQ(e->GetDroppedDown(), !goes);
    e->PopupWindowClose();
    skintest::Pump();
  }
}

// Without a skin: a masked edit with a pushed-look speed button on its
// right edge, the same "..." glyph, the same button action.
TEST_F(ComboEditTest, AncestorWithoutSkin) {
  manager->SetActive(false);
  auto* e = Make<TPopupEdit>();
  e->SetPopup(MakePopup());
  ShowForm();
  ASSERT_FALSE(e->SkinData()->Skinned());
  e->Invalidate();
  skintest::Pump();
  const TRect br = ButtonInWindow(e);
  auto p = Screen(e);
  const unsigned face = [] {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return Px(GetRValue(c), GetGValue(c), GetBValue(c));
  }();
  EXPECT_GT(Count(*p, br.Left, br.Top, br.Right, br.Bottom, [face](unsigned c) { return c == face; }), 20);
  // Inside the button's edges.
  EXPECT_GT(Count(*p, br.Left + 2, br.Top + 2, br.Right - 2, br.Bottom - 2, IsDot), 6);
  EXPECT_EQ(e->Button()->Width(), 18);
  e->DoClick();
  skintest::Pump();
  EXPECT_TRUE(e->GetDroppedDown());
  e->PopupWindowClose();
  skintest::Pump();
  EXPECT_FALSE(e->GetDroppedDown());
}

// Skin commands carrying an address are refused when another thread sends
// them: the background record is not written, and the own manager's
// removed skin changes nothing on the edit and is not passed on to its
// button. From the edit's own thread the record is filled with the
// client's place inside the bordered 3-D frame (answered 1), and the
// removed skin reaches the button.
TEST_F(ComboEditTest, AddressCommandsFromAnotherThreadAreRefused) {
  using namespace Smessages;
  auto* e = Make();
  ShowForm();
  const Integer section = e->SkinData()->SectionIndex;
  ASSERT_GE(section, 0);
  const WPARAM unloaded = MakeAlphaWParam(accSkinUnloaded);
  wintest::MsgSeq seq;
  seq.OnlyMessages({SM_ALPHACMD});
  seq.WatchControl(e->Button(), "button");
  auto removalsHeard = [&] {
    size_t n = 0;
    for (const wintest::MsgRecord& r : seq.Got())
      if (r.wParam == unloaded) ++n;
    return n;
  };
  skintest::Sentinel mem;
  struct Case {
    const char* what;
    uint16_t code;
    LPARAM lp;
  };
  const Case cases[] = {
      {"background record", accQueryBGInfo, mem.Address()},
      {"skin removed, our manager", accSkinUnloaded, LPARAM(manager)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skintest::CommandFromAnotherThread(e->Handle(), c.code, c.lp), 0) << c.what;
    EXPECT_TRUE(mem.Untouched()) << c.what;
    EXPECT_EQ(e->SkinData()->SectionIndex, section) << c.what;
  }
  EXPECT_EQ(removalsHeard(), 0u);

  TacBGInfo info;
  EXPECT_EQ(SendMessageA(e->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQueryBGInfo), LPARAM(&info)), 1);
  EXPECT_EQ(info.Origin.X, 3);
  EXPECT_EQ(info.Origin.Y, 3);
  EXPECT_NE(info.Kind, btUnknown);
  SendMessageA(e->Handle(), SM_ALPHACMD, unloaded, LPARAM(manager));
  EXPECT_EQ(e->SkinData()->SectionIndex, -1);
  EXPECT_EQ(removalsHeard(), 1u);
}

TEST_F(ComboEditTest, NoLeaksOverCycles) {
  ShowForm();
  wintest::ExpectStableOverCycles(
      [this] {
        auto* e = Make<TPopupEdit>();
        e->SetText("cycle");
        e->HandleNeeded();
        e->Invalidate();
        e->Update();
        Print(e);
        System::Free(e);
      },
      100);
}

// The skinhost scene comes up skinned (its own check) and goes without a
// trace, a hundred times.
TEST_F(ComboEditTest, SceneChecksAndCycles) {
  const Skinhost::TSceneDef* def = Skinhost::FindScene("comboedit");
  ASSERT_NE(def, nullptr);
  {
    Skinhost::TScene sc = Skinhost::MakeScene(*def, true, TRect(60, 60, 460, 360));
    skintest::Pump();
    EXPECT_TRUE(Skinhost::CheckScene("comboedit", sc));
    Skinhost::FreeScene(sc);
  }
  wintest::ExpectStableOverCycles(
      [def] {
        Skinhost::TScene sc = Skinhost::MakeScene(*def, true, TRect(60, 60, 460, 360));
        skintest::Pump();
        Skinhost::FreeScene(sc);
      },
      100);
}

}  // namespace comboedit_win_test
