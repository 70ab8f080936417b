// The mouse on a skinned form's frame, with real input: the hit test, hot
// and pressed title buttons, their commands, the system menu from the
// title, the border drag; and the size messages: the maximised placement on
// a second monitor, screen snapping, an MDI child's close.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/win/Messages.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sFormSizing.h"
#include "skin/forms/sTitleFadeWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/acGlowWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/Steps.h"
#include "testing/wintest/WinPixels.h"

namespace {

using wintest::posted;
using wintest::sent;
using wintest::wparam;

// Sets a system parameter for the test's life and puts it back.
class SpiFlag {
 public:
  SpiFlag(UINT get, UINT set, BOOL value) : set_(set) {
    SystemParametersInfoA(get, 0, &old_, 0);
    SystemParametersInfoA(set_, value, nullptr, 0);
  }
  ~SpiFlag() { SystemParametersInfoA(set_, old_, nullptr, 0); }

 private:
  UINT set_;
  BOOL old_ = FALSE;
};

POINT ScreenOfFrame(HWND h, TPoint p) {
  RECT wr{};
  GetWindowRect(h, &wr);
  return {wr.left + p.X, wr.top + p.Y};
}

POINT CenterOf(HWND h, const TRect& r) {
  return ScreenOfFrame(h, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

LRESULT HitAt(HWND h, POINT s) { return SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y)); }

Integer CountCommands(const wintest::MsgSeq& seq, WPARAM cmd) {
  Integer n = 0;
  for (const wintest::MsgRecord& r : seq.Got())
    if (r.message == WM_SYSCOMMAND && (r.wParam & 0xFFF0) == cmd) ++n;
  return n;
}

// An action of the program run once: from a thread timer (the program's
// timer) or from the form's key handler (a key pressed during the drag).
std::function<void()> g_onTick;
void CALLBACK RunOnTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (std::function<void()> f = std::exchange(g_onTick, nullptr)) f();
}

struct KeyAction {
  std::function<void()> OnF7;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F7)
      if (std::function<void()> f = std::exchange(OnF7, nullptr)) f();
  }
};

enum class ActFrom { Timer, Key };

// Runs act as the program would, while the user holds the mouse button.
bool RunDuringTheHold(TForm* form, KeyAction& keys, ActFrom from, std::function<void()> act) {
  bool ran = false;
  auto once = [&ran, act = std::move(act)] {
    act();
    ran = true;
  };
  if (from == ActFrom::Timer) {
    g_onTick = once;
    SetTimer(nullptr, 0, 10, RunOnTick);
    return wintest::PumpUntil([&] { return ran; });
  }
  form->SetKeyPreview(true);
  form->OnKeyDown = System::MethodOf<&KeyAction::KeyDown>(&keys);
  keys.OnF7 = once;
  wintest::steps::SendKey(VK_F7);
  return wintest::PumpUntil([&] { return ran; });
}

struct ClickCount {
  int n = 0;
  void Click(TObject*) { ++n; }
};

// A sizeable skinned form, in front and without a mouse over it.
class TitleMouse : public ::testing::Test {
 protected:
  // The form skin of the tests: title buttons, grip and glows of known sizes.
  virtual const char* Skin() const { return "variants/FORMS"; }
  void SetUp() override {
    manager = Skinhost::MakeManager(Skin());
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
    SetForegroundWindow(h);
    // Shown on the display: the mouse finds it.
    RECT wr{};
    GetWindowRect(h, &wr);
    ASSERT_TRUE(wintest::PumpUntil([&] { return WindowFromPoint({(wr.left + wr.right) / 2, wr.top + 8}) == h; }));
    Settle();
    seq.OnlyMessages({WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_SYSCOMMAND});
    seq.WatchControl(form, "form");
    seq.Clear();
  }
  void TearDown() override {
    seq.Unwatch(form);
    wintest::MoveMouse({2, 2});
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  // Pumps a while so that whatever the input causes has happened.
  void Settle() {
    const DWORD until = GetTickCount() + 150;
    wintest::PumpUntil([&] { return GetTickCount() >= until; });
  }
  // A border-mode drag from `from` by (dx, dy), through its half-way
  // point, run to its end; returns the window's rectangle after it.
  RECT BorderDragBy(POINT from, int dx, int dy) {
    RECT after{};
    [&] {
      ASSERT_TRUE(wintest::ButtonDownAt(from));
      ASSERT_TRUE(wintest::MoveMouse({from.x + dx / 2, from.y + dy / 2}));
      ASSERT_TRUE(wintest::MoveMouse({from.x + dx, from.y + dy}));
      ASSERT_TRUE(wintest::ButtonUpAt({from.x + dx, from.y + dy}));
      ASSERT_TRUE(wintest::PumpUntil([&] { return !Sskinprovider::BorderDrag.bInProcess; }));
    }();
    Settle();
    GetWindowRect(h, &after);
    return after;
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TForm* form = nullptr;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
  wintest::MsgSeq seq;
  KeyAction keys_;
};

}  // namespace

TEST_F(TitleMouse, HitTestFindsTheButtonsWherePlaced) {
  ASSERT_FALSE(p->ButtonClose.ButtonRect.IsEmpty());
  EXPECT_EQ(HitAt(h, CenterOf(h, p->ButtonClose.ButtonRect)), HTCLOSE);
  EXPECT_EQ(HitAt(h, CenterOf(h, p->ButtonMax.ButtonRect)), HTMAXBUTTON);
  EXPECT_EQ(HitAt(h, CenterOf(h, p->ButtonMin.ButtonRect)), HTMINBUTTON);
  RECT wr{};
  GetWindowRect(h, &wr);
  const int frame = GetSystemMetrics(SM_CXFRAME);
  const int title = frame + GetSystemMetrics(SM_CYCAPTION) / 2;
  EXPECT_EQ(HitAt(h, {(wr.left + wr.right) / 2, wr.top + title}), HTCAPTION);
  EXPECT_EQ(HitAt(h, {(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}), HTCLIENT);
  EXPECT_EQ(HitAt(h, {wr.left + 1, (wr.top + wr.bottom) / 2}), HTLEFT);
  EXPECT_EQ(HitAt(h, {wr.right - 2, wr.bottom - 2}), HTBOTTOMRIGHT);
}

// The unit's title forms: element positions counted from the close button
// as the hit test finds the buttons, and a user button's hint window.
TEST_F(TitleMouse, TitleElementsAndButtonHints) {
  auto frameCenter = [](const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
  const struct {
    const char* name;
    TPoint at;  // frame coordinates
    Integer element;
    LRESULT hit;
  } cases[] = {
      {"close", frameCenter(p->ButtonClose.ButtonRect), 1, HTCLOSE},
      {"max", frameCenter(p->ButtonMax.ButtonRect), 2, HTMAXBUTTON},
      {"min", frameCenter(p->ButtonMin.ButtonRect), 3, HTMINBUTTON},
      {"caption", {p->ButtonMin.ButtonRect.Left - 20, frameCenter(p->ButtonMin.ButtonRect).Y}, 0, HTCAPTION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sskinprovider::TitleElementAt(p, c.at), c.element);
    EXPECT_EQ(HitAt(h, ScreenOfFrame(h, c.at)), c.hit);
  }

  auto* button = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  Sskinprovider::ShowTitleButtonHint(button);
  EXPECT_EQ(button->HintWnd, nullptr) << "no hint text, no window";
  button->Hint = "Pin the form";
  ASSERT_TRUE(wintest::MoveMouse({40, 50}));
  Sskinprovider::ShowTitleButtonHint(button);
  ASSERT_NE(button->HintWnd, nullptr);
  THintWindow* shown = button->HintWnd;
  EXPECT_TRUE(IsWindowVisible(shown->Handle()));
  RECT hr{};
  GetWindowRect(shown->Handle(), &hr);
  EXPECT_EQ(hr.left, 48);
  EXPECT_EQ(hr.top, 66);
  EXPECT_GT(hr.right - hr.left, 0);
  Sskinprovider::ShowTitleButtonHint(button);
  EXPECT_EQ(button->HintWnd, shown) << "one window at a time";
  Sskinprovider::HideTitleButtonHint(button);
  EXPECT_EQ(button->HintWnd, nullptr);
  // A button freed with its hint shown takes the window along.
  Sskinprovider::ShowTitleButtonHint(button);
  ASSERT_NE(button->HintWnd, nullptr);
  HWND hint = button->HintWnd->Handle();
  delete button;
  EXPECT_FALSE(IsWindow(hint));
}

// A user button's hint follows the mouse: shown while the button is hot,
// gone when the mouse leaves it and when the button is pressed.
TEST_F(TitleMouse, UserButtonHintComesWithTheHoverAndGoesWithThePress) {
  auto* button = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  button->Hint = "Pin the form";
  p->SkinData->BackgroundStale = true;
  SendMessageA(h, WM_NCPAINT, 0, 0);
  Settle();
  const TRect r = button->BtnData.ButtonRect;
  ASSERT_FALSE(r.IsEmpty());
  const POINT over = CenterOf(h, r);
  RECT wr{};
  GetWindowRect(h, &wr);
  const POINT title = {(wr.left + wr.right) / 2, over.y};
  ASSERT_EQ(HitAt(h, title), HTCAPTION);
  auto hintShown = [&] { return button->HintWnd && IsWindowVisible(button->HintWnd->Handle()); };

  ASSERT_TRUE(wintest::MoveMouse(over));
  EXPECT_TRUE(wintest::PumpUntil(hintShown)) << "hovered";
  HWND first = button->HintWnd ? button->HintWnd->Handle() : nullptr;
  ASSERT_TRUE(wintest::MoveMouse(title));
  EXPECT_TRUE(wintest::PumpUntil([&] { return button->HintWnd == nullptr; })) << "left";
  EXPECT_FALSE(first && IsWindow(first));

  ASSERT_TRUE(wintest::MoveMouse(over));
  EXPECT_TRUE(wintest::PumpUntil(hintShown)) << "hovered again";
  ASSERT_TRUE(wintest::ButtonDownAt(over));
  EXPECT_TRUE(wintest::PumpUntil([&] { return button->BtnData.ButtonState == 2; }));
  EXPECT_EQ(button->HintWnd, nullptr) << "pressed";
  ASSERT_TRUE(wintest::ButtonUpAt(over));
  Settle();
}

// A hint shown over a user title button goes when its form is hidden or
// minimised under the mouse (a top-level window of its own, it stayed on
// the screen), and comes again on the next hover once the form is back.
TEST_F(TitleMouse, UserButtonHintGoesWhenTheFormIsHiddenOrMinimised) {
  auto* button = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  button->Hint = "Pin the form";
  p->SkinData->BackgroundStale = true;
  SendMessageA(h, WM_NCPAINT, 0, 0);
  Settle();
  const TRect r = button->BtnData.ButtonRect;
  ASSERT_FALSE(r.IsEmpty());
  const POINT over = CenterOf(h, r);
  auto hintShown = [&] { return button->HintWnd && IsWindowVisible(button->HintWnd->Handle()); };
  struct Case {
    const char* how;
    void (*away)(TForm* f);
    void (*back)(TForm* f);
  } cases[] = {
      {"hidden", [](TForm* f) { f->Hide(); }, [](TForm* f) { f->Show(); }},
      {"minimised", [](TForm* f) { ShowWindow(f->Handle(), SW_MINIMIZE); },
       [](TForm* f) { ShowWindow(f->Handle(), SW_RESTORE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(wintest::MoveMouse(over));
    ASSERT_TRUE(wintest::PumpUntil(hintShown)) << "hovered";
    HWND hint = button->HintWnd->Handle();
    c.away(form);
    Settle();
    EXPECT_EQ(button->HintWnd, nullptr);
    EXPECT_FALSE(IsWindow(hint) && IsWindowVisible(hint)) << "the hint stays on the screen";
    EXPECT_EQ(button->BtnData.ButtonState, 0);
    c.back(form);
    SetForegroundWindow(h);
    ASSERT_TRUE(wintest::PumpUntil([&] { return WindowFromPoint(over) == h; }));
    Settle();
    ASSERT_TRUE(wintest::MoveMouse({over.x + 1, over.y}));
    EXPECT_TRUE(wintest::PumpUntil(hintShown)) << "hovered again";
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    ASSERT_TRUE(wintest::PumpUntil([&] { return button->HintWnd == nullptr; }));
  }
}

// At the program's end the application frees what it owns before the forms
// go with their title buttons: a hint shown then is freed once.
TEST_F(TitleMouse, AHintShownAtTheProgramsEndIsFreedOnce) {
  wintest::FreedReadWatch watch;
  TApplication* real = Forms::Application;
  auto* app = new TApplication(nullptr);
  Forms::Application = app;
  auto* button = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  button->Hint = "Pin the form";
  Sskinprovider::ShowTitleButtonHint(button);
  ASSERT_NE(button->HintWnd, nullptr);
  HWND hint = button->HintWnd->Handle();
  System::Free(app);
  Forms::Application = real;
  delete button;
  EXPECT_EQ(watch.Reads(), 0);
  EXPECT_FALSE(IsWindow(hint));
}

TEST_F(TitleMouse, ClickOnCloseSendsOneClose) {
  ASSERT_TRUE(wintest::Click(CenterOf(h, p->ButtonClose.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return !IsWindowVisible(h); }));
  Settle();
  EXPECT_EQ(CountCommands(seq, SC_CLOSE), 1) << seq.Dump();
  static const wintest::MsgEntry expected[] = {{WM_NCLBUTTONDOWN, posted | wparam, HTCLOSE, 0, "form"},
                                               {WM_NCLBUTTONUP, posted | wparam, HTCLOSE, 0, "form"},
                                               {WM_SYSCOMMAND, sent | wparam, SC_CLOSE, 0, "form"},
                                               {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "click on close"));
}

TEST_F(TitleMouse, PressOnMaximizeReleaseOnCloseDoesNothing) {
  ASSERT_TRUE(wintest::ButtonDownAt(CenterOf(h, p->ButtonMax.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonMax.ButtonState == 2; }));
  ASSERT_TRUE(wintest::ButtonUpAt(CenterOf(h, p->ButtonClose.ButtonRect)));
  Settle();
  EXPECT_EQ(CountCommands(seq, SC_CLOSE), 0) << seq.Dump();
  EXPECT_EQ(CountCommands(seq, SC_MAXIMIZE), 0) << seq.Dump();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_FALSE(Sskinprovider::TitleBtnDown);
  EXPECT_EQ(p->ButtonMax.ButtonState, 0);
}

TEST_F(TitleMouse, PressOnOneFormReleaseOnAnotherDoesNothing) {
  Skinhost::TScene other = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(600, 60, 1000, 360));
  HWND h2 = other.Form->Handle();
  wintest::MsgSeq seq2;
  seq2.OnlyMessages({WM_SYSCOMMAND});
  seq2.WatchControl(other.Form, "other");
  ASSERT_TRUE(wintest::PumpUntil([&] { return !other.Provider->ButtonClose.ButtonRect.IsEmpty(); }));
  // The display's pointer grab hands the release back to the pressed window,
  // so the messages are sent as Windows delivers them: the press to one
  // form, the release to the other.
  const POINT down = CenterOf(h, p->ButtonClose.ButtonRect);
  const POINT up = CenterOf(h2, other.Provider->ButtonClose.ButtonRect);
  SendMessageA(h, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(down.x, down.y));
  ASSERT_EQ(p->ButtonClose.ButtonState, 2);
  SendMessageA(h2, WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(up.x, up.y));
  Settle();
  EXPECT_EQ(CountCommands(seq, SC_CLOSE), 0) << seq.Dump();
  EXPECT_EQ(CountCommands(seq2, SC_CLOSE), 0) << seq2.Dump();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(IsWindowVisible(h2));
  EXPECT_FALSE(Sskinprovider::TitleBtnDown);
  seq2.Unwatch(other.Form);
  Skinhost::FreeScene(other);
}

// A title button pressed on a form that is freed (or loses its provider)
// before the release: the press goes with it, and the buttons of the other
// forms light up under the mouse again.
TEST_F(TitleMouse, PressOnAFormFreedBeforeTheReleaseHoldsNoOtherForm) {
  for (bool formToo : {true, false}) {
    SCOPED_TRACE(formToo ? "form freed" : "provider freed");
    Skinhost::TScene other =
        Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(600, 60, 1000, 360));
    HWND h2 = other.Form->Handle();
    ASSERT_TRUE(wintest::PumpUntil([&] { return !other.Provider->ButtonClose.ButtonRect.IsEmpty(); }));
    const POINT down = CenterOf(h2, other.Provider->ButtonClose.ButtonRect);
    SendMessageA(h2, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(down.x, down.y));
    ASSERT_TRUE(Sskinprovider::TitleBtnDown);
    if (formToo) {
      Skinhost::FreeScene(other);
    } else {
      System::Free(other.Provider);
      other.Provider = nullptr;
    }
    EXPECT_FALSE(Sskinprovider::TitleBtnDown);
    ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, p->ButtonMin.ButtonRect)));
    EXPECT_TRUE(wintest::PumpUntil([&] { return p->ButtonMin.ButtonState == 1; })) << "lit again";
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode <= 0; }));
    Skinhost::FreeScene(other);
  }
}

TEST_F(TitleMouse, HotTrackingFollowsTheMouse) {
  ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, p->ButtonMin.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTMINBUTTON; }));
  EXPECT_EQ(p->ButtonMin.ButtonState, 1);

  ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, p->ButtonClose.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTCLOSE; }));
  EXPECT_EQ(p->ButtonMin.ButtonState, 0);
  EXPECT_EQ(p->ButtonClose.ButtonState, 1);

  ASSERT_TRUE(wintest::ButtonDownAt(CenterOf(h, p->ButtonClose.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 2; }));
  EXPECT_TRUE(Sskinprovider::TitleBtnDown);

  // Released over the client area: no command, the press is over.
  RECT wr{};
  GetWindowRect(h, &wr);
  ASSERT_TRUE(wintest::ButtonUpAt({(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}));
  ASSERT_TRUE(wintest::PumpUntil([&] { return !Sskinprovider::TitleBtnDown; }));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 0; }));
  Settle();
  EXPECT_EQ(CountCommands(seq, SC_CLOSE), 0) << seq.Dump();
  EXPECT_TRUE(IsWindowVisible(h));
}

namespace {

// The pixel at the centre of a title button as the window shows it.
unsigned ButtonPixel(HWND h, const TRect& r) {
  RECT wr{};
  GetWindowRect(h, &wr);
  wintest::DibPixels px(wr.right - wr.left, wr.bottom - wr.top);
  HDC dc = GetWindowDC(h);
  BitBlt(px.DC(), 0, 0, px.Width(), px.Height(), dc, 0, 0, SRCCOPY);
  ReleaseDC(h, dc);
  GdiFlush();
  return px.At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

}  // namespace

// The form skin's close button is one colour per state: 200, 0, 0 normal,
// 255, 80, 80 hot, 120, 0, 0 pressed; the restore look of maximize is
// 0, 160, 160.
TEST_F(TitleMouse, OneButtonRepaintsInItsState) {
  // Without glowing (and without a border window) buttons do not fade: the
  // frame repaints the button itself.
  manager->Effects->AllowGlowing = false;
  const TRect close = p->ButtonClose.ButtonRect;
  ASSERT_EQ(ButtonPixel(h, close), 0xC80000u);
  ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, close)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return ButtonPixel(h, close) == 0xFF5050u; }));
  ASSERT_TRUE(wintest::ButtonDownAt(CenterOf(h, close)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return ButtonPixel(h, close) == 0x780000u; }));
  // Released over the client area: back to normal, nothing closes.
  RECT wr{};
  GetWindowRect(h, &wr);
  ASSERT_TRUE(wintest::ButtonUpAt({(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}));
  ASSERT_TRUE(wintest::PumpUntil([&] { return ButtonPixel(h, close) == 0xC80000u; }));
  EXPECT_TRUE(IsWindowVisible(h));

  // Maximised, the maximize button shows the restore image when hot.
  ShowWindow(h, SW_MAXIMIZE);
  Settle();
  const TRect max = p->ButtonMax.ButtonRect;
  ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, max)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTMAXBUTTON; }));
  EXPECT_EQ(ButtonPixel(h, max), 0x50E6E6u);
  ShowWindow(h, SW_RESTORE);
}

TEST_F(TitleMouse, ButtonsMaximizeRestoreAndMinimize) {
  ASSERT_TRUE(wintest::Click(CenterOf(h, p->ButtonMax.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return IsZoomed(h) != 0; }));
  Settle();
  // The same button restores, at its place on the maximised frame.
  ASSERT_EQ(HitAt(h, CenterOf(h, p->ButtonMax.ButtonRect)), HTMAXBUTTON);
  ASSERT_TRUE(wintest::Click(CenterOf(h, p->ButtonMax.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return !IsZoomed(h); }));
  Settle();
  ASSERT_TRUE(wintest::Click(CenterOf(h, p->ButtonMin.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return IsIconic(h) != 0; }));
  EXPECT_EQ(CountCommands(seq, SC_MAXIMIZE), 1) << seq.Dump();
  EXPECT_EQ(CountCommands(seq, SC_RESTORE), 1) << seq.Dump();
  EXPECT_EQ(CountCommands(seq, SC_MINIMIZE), 1) << seq.Dump();
  ShowWindow(h, SW_RESTORE);
}

namespace {

// Close, maximize and minimize glow in the form skin.
using TitleGlow = TitleMouse;

}  // namespace

// A hot system button's glow comes with its fade: the fade window shows the
// skin's glow image (26 x 24, the button's glow colour at alpha 128); no
// separate glow window is made.
TEST_F(TitleGlow, OnlyTheHotButtonGlows) {
  auto glowShown = [](const TsCaptionButton& b, Byte r, Byte g) {
    TacSBAnimation* a = b.FadeAnimation;
    if (!a || !a->FadeImage || a->FadeImage->Width() != 26 || a->FadeImage->Height() != 24) return false;
    const TRasterPixel px = Acraster::Bits32(a->FadeImage).Row32(12)[13];
    return px.A == 128 && (px.R != 0) == (r != 0) && (px.G != 0) == (g != 0) && px.B == 0;
  };
  ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, p->ButtonClose.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTCLOSE; }));
  EXPECT_TRUE(glowShown(p->ButtonClose, 255, 0));
  EXPECT_TRUE(p->ButtonClose.FadeAnimation->Counter.FadingIn);
  EXPECT_EQ(p->ButtonClose.GlowIdent, -1);

  ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, p->ButtonMin.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTMINBUTTON; }));
  ASSERT_NE(p->ButtonClose.FadeAnimation, nullptr);
  EXPECT_FALSE(p->ButtonClose.FadeAnimation->Counter.FadingIn) << "the close button's glow fades out";
  EXPECT_TRUE(glowShown(p->ButtonMin, 0, 255));
  EXPECT_EQ(p->ButtonMin.GlowIdent, -1);

  // Over the client area nothing glows.
  RECT wr{};
  GetWindowRect(h, &wr);
  ASSERT_TRUE(wintest::MoveMouse({(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonMin.ButtonState == 0; }));
  EXPECT_FALSE(p->ButtonMin.FadeAnimation->Counter.FadingIn);
  ASSERT_TRUE(wintest::PumpUntil([&] { return !p->ButtonMin.FadeAnimation->FadeForm; }));

  // Glowing switched off in the manager: hot without a glow or a fade.
  p->KillAnimations();
  manager->Effects->AllowGlowing = false;
  ASSERT_TRUE(wintest::MoveMouse(CenterOf(h, p->ButtonClose.ButtonRect)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTCLOSE; }));
  EXPECT_EQ(p->ButtonClose.ButtonState, 1);
  EXPECT_EQ(p->ButtonClose.GlowIdent, -1);
  EXPECT_EQ(p->ButtonClose.FadeAnimation, nullptr);
}

TEST_F(TitleGlow, ButtonsThatNeverGlowedLeaveOtherGlowsAlone) {
  // A fresh list: the next glow gets the first id.
  Acglow::ClearGlows(true);
  RECT wr{};
  GetWindowRect(h, &wr);
  const TRect around(wr.left, wr.top, wr.left + 40, wr.top + 40);
  const AnsiString image = manager->Images[size_t(p->ButtonClose.SkinImageIndex)].ImageName + "GLOW";
  Integer other = Acglow::ShowGlow(around, around, "GLOBALINFO", image, 4, 255, h, manager);
  ASSERT_EQ(other, 0);
  for (Integer code : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) p->RepaintButton(code);
  EXPECT_NE(Acglow::Glow(other), nullptr);
  EXPECT_EQ(p->ButtonClose.GlowIdent, -1);
  Acglow::HideGlow(other);
}

namespace {

// What a popup menu window shows: the text of each item up to a tab ("-"
// for a separator), read while the menu runs and then closed. The item
// Wine adds to every system menu (0xF141) is left out.
struct ShownMenu {
  bool Seen = false;
  HMENU Menu = nullptr;
  std::vector<std::string> Items;
};
ShownMenu* g_shown = nullptr;

std::vector<std::string> MenuTexts(HMENU m, bool skipWineExtra) {
  std::vector<std::string> out;
  const int n = GetMenuItemCount(m);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
    GetMenuItemInfoA(m, UINT(i), TRUE, &mi);
    if (skipWineExtra && mi.wID == 0xF141) continue;
    if (mi.fType & MFT_SEPARATOR) {
      out.push_back("-");
      continue;
    }
    char buf[256] = {};
    GetMenuStringA(m, UINT(i), buf, sizeof buf - 1, MF_BYPOSITION);
    std::string t = buf;
    // A skinned (owner-drawn) item has no text of its own: its item has.
    if ((mi.fType & MFT_OWNERDRAW) && mi.dwItemData) t = reinterpret_cast<TMenuItem*>(mi.dwItemData)->Caption();
    if (size_t tab = t.find('\t'); tab != std::string::npos) t.resize(tab);
    out.push_back(t);
  }
  // A separator that ended up last (before the skipped item) shows nothing.
  while (!out.empty() && out.back() == "-") out.pop_back();
  return out;
}

void CALLBACK ReadShownMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND w = FindWindowA("#32768", nullptr);
  if (!w || !IsWindowVisible(w) || !g_shown) return;
  KillTimer(nullptr, id);
  g_shown->Seen = true;
  g_shown->Menu = reinterpret_cast<HMENU>(SendMessageA(w, 0x01E1 /* MN_GETHMENU */, 0, 0));
  if (g_shown->Menu) g_shown->Items = MenuTexts(g_shown->Menu, true);
  EndMenu();
}

}  // namespace

TEST_F(TitleMouse, RightClickOnTheTitleShowsTheSystemMenu) {
  RECT wr{};
  GetWindowRect(h, &wr);
  const POINT title{(wr.left + wr.right) / 2, wr.top + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  ASSERT_EQ(HitAt(h, title), HTCAPTION);
  const std::vector<std::string> system = MenuTexts(GetSystemMenu(h, FALSE), true);
  ASSERT_FALSE(system.empty());
  for (bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skinned popups" : "the system's menu");
    manager->SetSkinnedPopups(skinned);
    ShownMenu shown;
    g_shown = &shown;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, ReadShownMenu);
    ASSERT_TRUE(wintest::Click(title, wintest::Button::Right));
    const bool seen = wintest::PumpUntil([&] { return shown.Seen; });
    KillTimer(nullptr, timer);
    g_shown = nullptr;
    ASSERT_TRUE(seen);
    EXPECT_EQ(shown.Items, system);
    if (!skinned) {
      EXPECT_EQ(shown.Menu, GetSystemMenu(h, FALSE));
    }
    Settle();
  }
  EXPECT_EQ(CountCommands(seq, SC_CLOSE), 0);
}

// ---------------------------------------------------------------------------
// Border drag: the form moves once at the end of the drag.

TEST_F(TitleMouse, BorderModeSizesTheEdgeThatWasGrabbed) {
  SpiFlag full(SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE);
  p->ResizeMode = rmBorder;
  struct Case {
    const char* edge;
    int dx, dy;  // where the drag starts, from the window's left top
    bool fromRight, fromBottom;
    int mx, my;  // how far the mouse moves
    int l, t, r, b;  // how far each edge moves
  } cases[] = {
      {"left", 1, 150, false, false, -40, 0, -40, 0, 0, 0},
      {"top", 200, 1, false, false, 0, -30, 0, -30, 0, 0},
      // (the corners themselves may lie outside the window's region)
      {"bottom", 200, 3, false, true, 25, 35, 0, 0, 0, 35},
      {"right", 2, 150, true, false, 25, 35, 0, 0, 25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    RECT before{};
    GetWindowRect(h, &before);
    const POINT start{c.fromRight ? before.right - c.dx : before.left + c.dx,
                      c.fromBottom ? before.bottom - c.dy : before.top + c.dy};
    const RECT after = BorderDragBy(start, c.mx, c.my);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(after.left - before.left, c.l);
    EXPECT_EQ(after.top - before.top, c.t);
    EXPECT_EQ(after.right - before.right, c.r);
    EXPECT_EQ(after.bottom - before.bottom, c.b);
    EXPECT_EQ(GetCapture(), nullptr);
    // The frame's region follows the new size.
    EXPECT_EQ(WindowFromPoint({(after.left + after.right) / 2, after.bottom - 3}), h);
    EXPECT_EQ(WindowFromPoint({after.right - 3, (after.top + after.bottom) / 2}), h);
  }
}

TEST_F(TitleMouse, BorderModeMovesTheFormByTheTitle) {
  SpiFlag full(SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE);
  p->ResizeMode = rmBorder;
  RECT before{};
  GetWindowRect(h, &before);
  const POINT start{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CXFRAME) + 4};
  ASSERT_EQ(HitAt(h, start), HTCAPTION);
  const RECT after = BorderDragBy(start, 30, 20);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

namespace {

COLORREF ScreenPixel(POINT s) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, s.x, s.y);
  ReleaseDC(nullptr, dc);
  return c;
}

}  // namespace

// The capture goes elsewhere in the middle of a drag: the inverted frame is
// erased, the desktop DC given back, the form stays, and the next drag runs.
TEST_F(TitleMouse, BorderDragThatLosesTheCaptureEndsAndTheNextOneRuns) {
  SpiFlag full(SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE);
  p->ResizeMode = rmBorder;
  HWND thief = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(thief, nullptr);
  struct Case {
    const char* how;
    void (*lose)(HWND thief);
  } cases[] = {
      {"released", [](HWND) { ReleaseCapture(); }},
      {"taken by another window", [](HWND w) { SetCapture(w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    RECT before{};
    GetWindowRect(h, &before);
    const POINT start{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CXFRAME) + 4};
    // On the left edge of the dragged frame, over the form's client area.
    const POINT onFrame{before.left + 30, before.top + 20 + 150};
    const COLORREF plain = ScreenPixel(onFrame);
    ASSERT_TRUE(wintest::ButtonDownAt(start));
    ASSERT_TRUE(wintest::MoveMouse({start.x + 10, start.y + 5}));
    ASSERT_TRUE(wintest::MoveMouse({start.x + 30, start.y + 20}));
    ASSERT_TRUE(Sskinprovider::BorderDrag.bInProcess);
    EXPECT_EQ(ScreenPixel(onFrame), ~plain & 0xFFFFFF) << "the frame is drawn inverted";
    c.lose(thief);
    EXPECT_FALSE(Sskinprovider::BorderDrag.bInProcess);
    EXPECT_FALSE(Sskinprovider::BorderDrag.bCapture);
    EXPECT_EQ(Sskinprovider::BorderDrag.formDC, nullptr);
    EXPECT_EQ(ScreenPixel(onFrame), plain) << "the frame is erased";
    ReleaseCapture();
    ASSERT_TRUE(wintest::ButtonUpAt({start.x + 30, start.y + 20}));
    Settle();
    RECT stayed{};
    GetWindowRect(h, &stayed);
    EXPECT_TRUE(EqualRect(&stayed, &before));
    // A drag that still ran would have blocked every later one. (Started
    // away from the first press: no double click.)
    ASSERT_FALSE(Sskinprovider::BorderDrag.bInProcess);
    const POINT next{start.x - 40, start.y};
    const RECT after = BorderDragBy(next, 30, 20);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(Sskinprovider::BorderDrag.formDC, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  DestroyWindow(thief);
}

// The form or its provider freed in the middle of a drag: the frame goes
// from the desktop (also where the form never was), the desktop DC is given
// back, and a drag of the next form is not refused.
TEST_F(TitleMouse, BorderDragWhoseFormOrProviderIsFreedEndsAndTheNextOneRuns) {
  SpiFlag full(SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE);
  struct Case {
    const char* what;
    bool formToo;
  } cases[] = {{"provider freed", false}, {"form freed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->ResizeMode = rmBorder;
    RECT before{};
    GetWindowRect(h, &before);
    const POINT start{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CXFRAME) + 4};
    // On the right edge of the dragged frame, right of the form: the
    // desktop, which nothing repaints when the form goes.
    const POINT onFrame{before.right + 30, before.top + 20 + 150};
    const COLORREF plain = ScreenPixel(onFrame);
    ASSERT_TRUE(wintest::ButtonDownAt(start));
    ASSERT_TRUE(wintest::MoveMouse({start.x + 10, start.y + 5}));
    ASSERT_TRUE(wintest::MoveMouse({start.x + 30, start.y + 20}));
    ASSERT_TRUE(Sskinprovider::BorderDrag.bInProcess);
    ASSERT_EQ(ScreenPixel(onFrame), ~plain & 0xFFFFFF) << "the frame is drawn inverted";
    seq.Unwatch(form);
    if (c.formToo) {
      Skinhost::FreeScene(scene);
    } else {
      System::Free(p);
      scene.Provider = nullptr;
    }
    EXPECT_EQ(Sskinprovider::BorderDrag.formDC, nullptr);
    EXPECT_EQ(ScreenPixel(onFrame), plain) << "the frame is erased";
    EXPECT_FALSE(Sskinprovider::BorderDrag.bCapture);
    // (A drag left running would send the next one into the system's loop.)
    ASSERT_FALSE(Sskinprovider::BorderDrag.bInProcess);
    ReleaseCapture();
    ASSERT_TRUE(wintest::ButtonUpAt({start.x + 30, start.y + 20}));
    Settle();
    // The next form's drag runs.
    Skinhost::FreeScene(scene);
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
    p->ResizeMode = rmBorder;
    SetForegroundWindow(h);
    RECT fresh{};
    GetWindowRect(h, &fresh);
    ASSERT_TRUE(wintest::PumpUntil([&] { return WindowFromPoint({fresh.left + 40, fresh.top + 8}) == h; }));
    Settle();
    const POINT next{(fresh.left + fresh.right) / 2 - 40, fresh.top + GetSystemMetrics(SM_CXFRAME) + 4};
    ASSERT_EQ(HitAt(h, next), HTCAPTION);
    const RECT after = BorderDragBy(next, 30, 20);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(after.left - fresh.left, 30);
    EXPECT_EQ(after.top - fresh.top, 20);
    EXPECT_EQ(Sskinprovider::BorderDrag.formDC, nullptr);
    seq.WatchControl(form, "form");
  }
}

// The skin switched off or its manager freed by the program (from a timer or
// a key) while the user drags the form by its caption or holds a title
// button: the drag or press ends with the skin. The capture is given back,
// the frame erased, the desktop DC released; the user's next click reaches
// another form's button, the button held does not show pressed when the
// skin is back, and the next border drag runs.
TEST_F(TitleMouse, DragOrTitlePressEndsWhenTheSkinGoes) {
  SpiFlag full(SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE);
  TForm* other = System::Create<TForm>(Forms::Application, 1);
  other->SetBounds(640, 480, 220, 140);
  auto* button = System::Create<TButton>(other);
  button->SetParent(other);
  button->SetBounds(20, 20, 120, 40);
  ClickCount clicks;
  button->OnClick = System::MethodOf<&ClickCount::Click>(&clicks);
  other->Show();
  enum class Goes { SkinOff, ManagerFreed };
  enum class Holds { Drag, TitlePress };
  struct Case {
    const char* what;
    Goes goes;
    ActFrom from;
    Holds holds;
  } cases[] = {
      {"skin off from a timer, drag", Goes::SkinOff, ActFrom::Timer, Holds::Drag},
      {"skin off from a key, drag", Goes::SkinOff, ActFrom::Key, Holds::Drag},
      {"manager freed from a timer, drag", Goes::ManagerFreed, ActFrom::Timer, Holds::Drag},
      {"manager freed from a key, drag", Goes::ManagerFreed, ActFrom::Key, Holds::Drag},
      {"skin off from a timer, title press", Goes::SkinOff, ActFrom::Timer, Holds::TitlePress},
      {"skin off from a key, title press", Goes::SkinOff, ActFrom::Key, Holds::TitlePress},
      {"manager freed from a timer, title press", Goes::ManagerFreed, ActFrom::Timer, Holds::TitlePress},
      {"manager freed from a key, title press", Goes::ManagerFreed, ActFrom::Key, Holds::TitlePress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->ResizeMode = rmBorder;
    SetForegroundWindow(h);
    Settle();
    RECT before{};
    GetWindowRect(h, &before);
    const POINT caption{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CXFRAME) + 4};
    const POINT close = CenterOf(h, p->ButtonClose.ButtonRect);
    // On the right edge of the dragged frame, right of the form.
    const POINT onFrame{before.right + 30, before.top + 20 + 150};
    const COLORREF plain = ScreenPixel(onFrame);
    if (c.holds == Holds::Drag) {
      ASSERT_EQ(HitAt(h, caption), HTCAPTION);
      ASSERT_TRUE(wintest::ButtonDownAt(caption));
      ASSERT_TRUE(wintest::MoveMouse({caption.x + 10, caption.y + 5}));
      ASSERT_TRUE(wintest::MoveMouse({caption.x + 30, caption.y + 20}));
      ASSERT_TRUE(Sskinprovider::BorderDrag.bInProcess);
      ASSERT_EQ(GetCapture(), h);
      ASSERT_EQ(ScreenPixel(onFrame), ~plain & 0xFFFFFF) << "the frame is drawn inverted";
    } else {
      ASSERT_EQ(HitAt(h, close), HTCLOSE);
      // Off the form, then over the button: the client area's mouse-leave,
      // which ends a press, has come before the press.
      ASSERT_TRUE(wintest::MoveMouse({2, 2}));
      wintest::PumpUntil([&] { return p->HotHitCode == -1; }, 3000);
      Settle();
      ASSERT_TRUE(wintest::MoveMouse(close));
      wintest::PumpUntil([&] { return p->HotHitCode == HTCLOSE; }, 3000);
      Settle();
      ASSERT_TRUE(wintest::ButtonDownAt(close));
      ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 2; }))
          << p->ButtonClose.ButtonState << " hot " << p->HotHitCode << " down " << Sskinprovider::TitleBtnDown;
      ASSERT_TRUE(Sskinprovider::TitleBtnDown);
    }
    ASSERT_TRUE(RunDuringTheHold(form, keys_, c.from, [&] {
      if (c.goes == Goes::SkinOff) {
        manager->SetActive(false);
      } else {
        System::Free(manager);
        manager = nullptr;
      }
    }));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(Sskinprovider::BorderDrag.bInProcess);
    EXPECT_FALSE(Sskinprovider::BorderDrag.bCapture);
    EXPECT_EQ(Sskinprovider::BorderDrag.formDC, nullptr);
    EXPECT_EQ(ScreenPixel(onFrame), plain) << "no frame is left on the screen";
    EXPECT_FALSE(Sskinprovider::TitleBtnDown);
    // The release, over the form's client area.
    const POINT released{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
    ASSERT_TRUE(wintest::ButtonUpAt(released));
    Settle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(Sskinprovider::BorderDrag.bInProcess);
    // The next click goes to the other form's button.
    const int clicked = clicks.n;
    ASSERT_TRUE(wintest::ClickAt(button, 30, 10));
    EXPECT_TRUE(wintest::PumpUntil([&] { return clicks.n == clicked + 1; }, 3000));
    // The skin comes back.
    if (c.goes == Goes::SkinOff)
      manager->SetActive(true);
    else
      manager = Skinhost::MakeManager(Skin());
    ASSERT_NE(manager, nullptr);
    SetForegroundWindow(h);
    ASSERT_TRUE(wintest::PumpUntil([&] { return p->SkinData->Skinned(); }));
    p->SkinData->BackgroundStale = true;
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Settle();
    // Hovered again, the button held before is hot, not pressed.
    const POINT closeNow = CenterOf(h, p->ButtonClose.ButtonRect);
    ASSERT_TRUE(wintest::MoveMouse(closeNow));
    ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTCLOSE; }));
    Settle();
    EXPECT_EQ(p->ButtonClose.ButtonState, 1);
    EXPECT_FALSE(Sskinprovider::TitleBtnDown);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    Settle();
    // The next border drag runs.
    RECT fresh{};
    GetWindowRect(h, &fresh);
    const POINT next{(fresh.left + fresh.right) / 2 - 40, fresh.top + GetSystemMetrics(SM_CXFRAME) + 4};
    ASSERT_EQ(HitAt(h, next), HTCAPTION);
    const RECT after = BorderDragBy(next, 30, 20);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(after.left - fresh.left, 30);
    EXPECT_EQ(after.top - fresh.top, 20);
    EXPECT_EQ(GetCapture(), nullptr);
    SetWindowPos(h, nullptr, 80, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  form->OnKeyDown = nullptr;
  System::Free(other);
}

// The form freed during its border drag, whichever way the program frees
// it: the inverted frame goes from the screen before the desktop DC does.
TEST_F(TitleMouse, BorderDragWhoseFormIsFreedAnyWayErasesItsFrame) {
  SpiFlag full(SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE);
  struct Case {
    const char* what;
    ActFrom from;
    bool release;  // Release instead of a free
  } cases[] = {
      {"freed from a timer", ActFrom::Timer, false},
      {"freed by its own key handler", ActFrom::Key, false},
      {"released from a timer", ActFrom::Timer, true},
      {"released by its own key handler", ActFrom::Key, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->ResizeMode = rmBorder;
    SetForegroundWindow(h);
    Settle();
    RECT before{};
    GetWindowRect(h, &before);
    const POINT start{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CXFRAME) + 4};
    // On the dragged frame's right edge, right of the form (the desktop),
    // and on its left edge, over the form: the desktop there once the form
    // is gone.
    const POINT onFrame{before.right + 30, before.top + 20 + 150};
    const POINT overForm{before.left + 30, before.top + 20 + 150};
    const COLORREF plain = ScreenPixel(onFrame);
    ASSERT_TRUE(wintest::ButtonDownAt(start));
    ASSERT_TRUE(wintest::MoveMouse({start.x + 10, start.y + 5}));
    ASSERT_TRUE(wintest::MoveMouse({start.x + 30, start.y + 20}));
    ASSERT_TRUE(Sskinprovider::BorderDrag.bInProcess);
    ASSERT_EQ(ScreenPixel(onFrame), ~plain & 0xFFFFFF) << "the frame is drawn inverted";
    seq.Unwatch(form);
    System::TWeakObject gone(form);
    TForm* f = form;
    const bool ran = RunDuringTheHold(form, keys_, c.from, [f, &c] {
      if (c.release)
        f->Release();
      else
        System::Free(f);
    });
    const bool freed = wintest::PumpUntil([&] { return gone.Get() == nullptr; });
    if (freed) scene = Skinhost::TScene();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(freed);
    EXPECT_EQ(Sskinprovider::BorderDrag.formDC, nullptr);
    EXPECT_EQ(ScreenPixel(onFrame), plain) << "the frame is erased";
    // The desktop repaints where the form was in its own time.
    wintest::PumpUntil([&] { return ScreenPixel(overForm) == plain; }, 3000);
    EXPECT_EQ(ScreenPixel(overForm), plain) << "the desktop shows where the form was";
    EXPECT_FALSE(Sskinprovider::BorderDrag.bInProcess);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_TRUE(wintest::ButtonUpAt({start.x + 30, start.y + 20}));
    Settle();
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
    SetForegroundWindow(h);
    RECT fresh{};
    GetWindowRect(h, &fresh);
    ASSERT_TRUE(wintest::PumpUntil([&] { return WindowFromPoint({fresh.left + 40, fresh.top + 8}) == h; }));
    seq.WatchControl(form, "form");
  }
}

// The form minimised or hidden by the program while the user holds a press
// on its caption (the frame drawn over the form's own edges): the drag
// ends, and once the desktop has repainted where the form was no pixel of
// the frame is left, also in the corners the form's region cuts away.
TEST_F(TitleMouse, BorderDragWhoseFormIsMinimisedOrHiddenLeavesNoFrame) {
  SpiFlag full(SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE);
  struct Case {
    const char* what;
    TWindowState state;  // wsNormal: hidden
  } cases[] = {{"minimised", wsMinimized}, {"hidden", wsNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->ResizeMode = rmBorder;
    SetForegroundWindow(h);
    Settle();
    RECT before{};
    GetWindowRect(h, &before);
    const POINT start{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CXFRAME) + 4};
    const COLORREF plain = ScreenPixel({before.right + 30, (before.top + before.bottom) / 2});
    // The frame's left and top edges lie on the form's.
    auto strays = [&] {
      int n = 0;
      for (LONG y = before.top; y < before.bottom; ++y) n += ScreenPixel({before.left, y}) != plain;
      for (LONG x = before.left; x < before.right; ++x) n += ScreenPixel({x, before.top}) != plain;
      return n;
    };
    // Away and back: the frame lies where the form does.
    ASSERT_TRUE(wintest::ButtonDownAt(start));
    ASSERT_TRUE(wintest::MoveMouse({start.x + 10, start.y + 5}));
    ASSERT_TRUE(wintest::MoveMouse(start));
    ASSERT_TRUE(Sskinprovider::BorderDrag.bInProcess);
    TForm* f = form;
    ASSERT_TRUE(RunDuringTheHold(form, keys_, ActFrom::Timer, [f, &c] {
      if (c.state == wsMinimized)
        f->SetWindowState(wsMinimized);
      else
        f->Hide();
    }));
    EXPECT_FALSE(Sskinprovider::BorderDrag.bInProcess);
    EXPECT_EQ(Sskinprovider::BorderDrag.formDC, nullptr);
    // The desktop repaints where the form was in its own time.
    wintest::PumpUntil([&] { return strays() == 0; }, 3000);
    EXPECT_EQ(strays(), 0) << "pixels of the frame left on the desktop";
    ReleaseCapture();
    ASSERT_TRUE(wintest::ButtonUpAt(start));
    Settle();
    form->Show();
    form->SetWindowState(wsNormal);
    SetWindowPos(h, nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Settle();
  }
}

// ---------------------------------------------------------------------------
// Size messages on two monitors: the primary one at the origin and a
// smaller one right of it (the virtual display has one).

namespace {

class TwoMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    Forms::SetMonitorSource([] {
      std::vector<Forms::TMonitorInfo> list(2);
      list[0].Handle = reinterpret_cast<HMONITOR>(1);
      list[0].Bounds = {0, 0, 1024, 768};
      list[0].WorkArea = {0, 0, 1024, 728};
      list[0].Primary = true;
      list[1].Handle = reinterpret_cast<HMONITOR>(2);
      list[1].Bounds = {1024, 0, 2304, 1024};
      list[1].WorkArea = {1024, 0, 2304, 984};
      return list;
    });
    manager = Skinhost::MakeManager("variants/FORMS");
    ASSERT_NE(manager, nullptr);
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(1200, 100, 1600, 400));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Forms::SetMonitorSource(nullptr);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TForm* form = nullptr;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
};

}  // namespace

TEST_F(TwoMonitors, WorkRectangleIsTheMonitorsOwn) {
  TRect r;
  Sskinprovider::acWorkRect(form, r);
  EXPECT_EQ(r, (TRect{1024, 0, 2304, 984}));
  form->SetFormStyle(fsStayOnTop);
  Sskinprovider::acWorkRect(form, r);
  EXPECT_EQ(r, (TRect{1024, 0, 2304, 1024}));
  form->SetFormStyle(fsNormal);
}

TEST_F(TwoMonitors, MaximisedSizeCoversTheWorkAreaOfTheMonitor) {
  MINMAXINFO mmi{};
  SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  const int b = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(mmi.ptMaxPosition.x, -b);
  EXPECT_EQ(mmi.ptMaxPosition.y, -b);
  EXPECT_EQ(mmi.ptMaxSize.x, 1280 + 2 * b);
  EXPECT_EQ(mmi.ptMaxSize.y, 984 + 2 * b);
}

TEST_F(TwoMonitors, ScreenSnapPullsTheFormToTheEdge) {
  p->ScreenSnap = true;
  p->SnapBuffer = 10;
  RECT wr{};
  GetWindowRect(h, &wr);
  const int w = wr.right - wr.left;
  struct Case {
    int x, y, ex, ey;
  } cases[] = {
      {2304 - w - 6, 300, 2304 - w, 300},    // 6 from the right edge
      {2304 - w - 11, 300, 2304 - w - 11, 300},  // 11 from it: stays
      {1030, 300, 1024, 300},                 // the left edge of this monitor
      {1300, 5, 1300, 0},                     // the top
  };
  for (const Case& c : cases) {
    SetWindowPos(h, nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.left, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(wr.top, c.ey) << c.x << "," << c.y;
  }
  // Off, the form goes where it is put.
  p->ScreenSnap = false;
  SetWindowPos(h, nullptr, 1030, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 1030);
  EXPECT_EQ(wr.top, 5);
}

// The unit's snapping step is the sizing unit's: the edge cases of a work
// area from 0 to 1920 with a buffer of 10.
TEST(ProviderSnapEdge, SnapsWithinTheBuffer) {
  const struct {
    Integer pos, edge, offset, snapped;
  } cases[] = {
      {1512, 1920, 400, 1520}, {1509, 1920, 400, 1509}, {1511, 1920, 400, 1520}, {9, 0, 0, 0},
      {10, 0, 0, 10},          {-9, 0, 0, 0},           {3, 0, -4, 4},
  };
  for (const auto& c : cases) {
    Integer viaUnit = c.pos, viaSizing = c.pos;
    Sskinprovider::SnapEdge(viaUnit, c.edge, 10, c.offset);
    Sformsizing::SnapEdge(viaSizing, c.edge, 10, c.offset);
    EXPECT_EQ(viaUnit, c.snapped) << c.pos << " to " << c.edge;
    EXPECT_EQ(viaUnit, viaSizing) << c.pos << " to " << c.edge;
  }
}

// ---------------------------------------------------------------------------

TEST(MdiChildCommands, SkinnedChildOfAnUnskinnedMainFormCloses) {
  ASSERT_EQ(Forms::Application->MainForm(), nullptr);
  TsSkinManager* manager = Skinhost::MakeManager("variants/FORMS");
  ASSERT_NE(manager, nullptr);
  TForm* main = nullptr;
  Forms::Application->CreateForm(main);
  main->SetFormStyle(fsMDIForm);
  main->SetBounds(40, 40, 640, 480);
  main->Show();
  TForm* child = new TForm(Forms::Application, 1);
  child->AfterConstruction();
  child->SetBounds(10, 10, 300, 200);
  auto* provider = new TsSkinProvider(child);
  provider->AfterConstruction();
  child->SetFormStyle(fsMDIChild);
  Skinhost::Pump();
  ASSERT_EQ(main->MDIChildCount(), 1);
  System::TWeakObject watch(child);
  SendMessageA(child->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(wintest::PumpUntil([&] { return watch.Get() == nullptr; }, 5000));
  EXPECT_EQ(main->MDIChildCount(), 0);
  System::Free(main);
  System::Free(manager);
  Skinhost::Pump();
}
