// Hints: real mouse input (SendInput) onto controls, the hint timer on a
// virtual clock, CM_HINTSHOW and OnShowHint changing the hint, the hint
// window's text, place and colour, and no hint for a freed control.
#include <gtest/gtest.h>

#include "classlib/win/Forms.h"
#include "classlib/win/MessageViews.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

class VirtualHintClock : public Forms::THintClock {
 public:
  void Schedule(UINT Ms, std::function<void()> Fire) override {
    pending = true;
    delay = Ms;
    ++schedules;
    fire_ = std::move(Fire);
  }
  void Cancel() override {
    pending = false;
    fire_ = nullptr;
  }
  // Lets the scheduled time pass.
  void Elapse() {
    ASSERT_TRUE(pending);
    auto f = std::move(fire_);
    pending = false;
    fire_ = nullptr;
    f();
  }
  bool pending = false;
  UINT delay = 0;
  int schedules = 0;

 private:
  std::function<void()> fire_;
};

BOOL CALLBACK CollectVisibleHint(HWND w, LPARAM lp) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) == "THintWindow" && IsWindowVisible(w))
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

// The visible hint windows of the thread.
std::vector<HWND> VisibleHintWindows() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), CollectVisibleHint, reinterpret_cast<LPARAM>(&found));
  return found;
}

using wintest::WindowText;

class Hints : public testing::Test {
 protected:
  void SetUp() override {
    Forms::SetHintClock(&clock);
    app->SetShowHint(true);
    app->SetHintPause(700);
    app->SetHintShortPause(30);
    app->SetHintHidePause(4000);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(120, 120, 320, 200);
    form->SetShowHint(true);
    button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 120, 30);
    button->SetHint("Save|Saves the file");
    button->SetShowHint(true);
    label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(10, 80, 120, 30);
    label->SetCaption("label");
    label->SetHint("Label hint");
    quiet = new TButton(form);
    quiet->SetParent(form);
    quiet->SetBounds(160, 10, 120, 30);
    quiet->SetHint("never shown");
    quiet->SetShowHint(false);
    // Off the form first: a move onto the point the mouse is at is no move.
    MoveTo({2, 2}, false);
    form->Show();
    wintest::Pump();
  }
  void TearDown() override {
    if (form) System::Free(form);
    wintest::Pump();
    app->CancelHint();
    app->OnShowHint = nullptr;
    app->SetShowHint(true);
    app->SetHintPause(500);
    app->SetHintShortPause(50);
    app->SetHintHidePause(2500);
    Forms::SetHintClock(nullptr);
  }

  // Moves the real mouse onto the middle of C and pumps until the
  // application has seen it arrive.
  TPoint MoveOnto(TControl* c, bool expectTimer = true) {
    TPoint p = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
    return MoveTo(p, expectTimer);
  }
  TPoint MoveTo(TPoint p, bool expectTimer) {
    int before = clock.schedules;
    EXPECT_TRUE(wintest::MoveMouse({p.X, p.Y})) << "the mouse move did not arrive at " << p.X << "," << p.Y;
    if (expectTimer) {
      EXPECT_TRUE(wintest::PumpUntil([&] { return clock.schedules > before; }, 20000))
          << "no hint timer after the move to " << p.X << "," << p.Y;
    }
    return p;
  }

  VirtualHintClock clock;
  TApplication* app = Forms::Application;
  TForm* form = nullptr;
  TButton* button = nullptr;
  TLabel* label = nullptr;
  TButton* quiet = nullptr;
};

struct HintShowSpy {
  TWindowProc old;
  TControl* control = nullptr;
  THintInfo seen;
  int calls = 0;
  AnsiString replace;
  bool refuse = false;
  void WndProc(TMessage& M) {
    if (M.Msg == CM_HINTSHOW) {
      THintInfo* info = TCMHintShow(M).HintInfo();
      seen = *info;
      ++calls;
      if (!replace.empty()) info->HintStr = replace;
      info->HintColor = clYellow;
    }
    old(M);
    if (M.Msg == CM_HINTSHOW && refuse) M.Result = 1;
  }
  void Hook(TControl* c) {
    control = c;
    old = c->WindowProc;
    c->WindowProc = System::MethodOf<&HintShowSpy::WndProc>(this);
  }
  ~HintShowSpy() {
    if (control) control->WindowProc = old;
  }
};

TEST_F(Hints, ShowsAfterThePauseWithTheTextCMHintShowSet) {
  HintShowSpy spy;
  spy.replace = "Changed by the control";
  spy.Hook(button);
  TPoint at = MoveOnto(button);
  EXPECT_EQ(clock.delay, 700u);
  EXPECT_EQ(app->Hint(), "Saves the file");
  EXPECT_TRUE(VisibleHintWindows().empty());
  EXPECT_EQ(spy.calls, 0);

  clock.Elapse();
  ASSERT_EQ(spy.calls, 1);
  EXPECT_EQ(spy.seen.HintControl, button);
  EXPECT_EQ(spy.seen.HintStr, "Save");
  EXPECT_EQ(spy.seen.CursorPos, (TPoint{60, 15}));
  EXPECT_EQ(spy.seen.CursorRect, (TRect{0, 0, 120, 30}));
  EXPECT_EQ(spy.seen.HideTimeout, 4000);
  EXPECT_EQ(spy.seen.HintWindowClass, THintWindow::StaticClass());

  std::vector<HWND> hints = VisibleHintWindows();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(WindowText(hints[0]), "Changed by the control");
  RECT wr;
  GetWindowRect(hints[0], &wr);
  EXPECT_EQ(wr.left, at.X);
  EXPECT_GT(wr.top, at.Y);
  EXPECT_GT(wr.right - wr.left, 20);
  // Top-most, not active, and painted in the colour the control chose.
  EXPECT_TRUE(GetWindowLongPtrA(hints[0], GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_NE(GetActiveWindow(), hints[0]);
  UpdateWindow(hints[0]);
  HDC dc = GetDC(hints[0]);
  COLORREF px = GetPixel(dc, 1, 1);
  ReleaseDC(hints[0], dc);
  EXPECT_EQ(px, RGB(255, 255, 0));

  // The hide timer, then nothing until the mouse moves on.
  EXPECT_TRUE(clock.pending);
  EXPECT_EQ(clock.delay, 4000u);
  clock.Elapse();
  EXPECT_TRUE(VisibleHintWindows().empty());
  EXPECT_FALSE(clock.pending);
}

TEST_F(Hints, NextControlAfterTheShortPauseAndWindowlessChildren) {
  MoveOnto(button);
  clock.Elapse();
  ASSERT_EQ(VisibleHintWindows().size(), 1u);
  // The label has no ShowHint of its own: the form's (ParentShowHint).
  TPoint at = MoveOnto(label);
  EXPECT_EQ(clock.delay, 30u);
  EXPECT_TRUE(VisibleHintWindows().empty());
  clock.Elapse();
  std::vector<HWND> hints = VisibleHintWindows();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(WindowText(hints[0]), "Label hint");
  RECT wr;
  GetWindowRect(hints[0], &wr);
  EXPECT_EQ(wr.left, at.X);

  // A mouse press ends the hint.
  POINT c{5, 5};
  ClientToScreen(button->Handle(), &c);
  PostMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  wintest::Pump();
  EXPECT_TRUE(VisibleHintWindows().empty());
  EXPECT_FALSE(clock.pending);
}

TEST_F(Hints, RefusedOrSwitchedOff) {
  // A control without ShowHint: the form's hint counts, and it has none.
  MoveOnto(quiet);
  clock.Elapse();
  EXPECT_TRUE(VisibleHintWindows().empty());
  EXPECT_FALSE(clock.pending);

  // CM_HINTSHOW answering nonzero refuses.
  HintShowSpy spy;
  spy.refuse = true;
  spy.Hook(button);
  MoveOnto(button);
  clock.Elapse();
  EXPECT_EQ(spy.calls, 1);
  EXPECT_TRUE(VisibleHintWindows().empty());
  EXPECT_FALSE(clock.pending);
  spy.refuse = false;

  // OnShowHint sees the text CM_HINTSHOW left and may refuse too.
  struct Handler {
    AnsiString seen;
    bool allow = false;
    void OnShowHint(AnsiString& s, bool& canShow, THintInfo& info) {
      seen = s;
      canShow = allow;
      s = "from the application";
      info.HintPos.X += 50;
    }
  } h;
  app->OnShowHint = System::MethodOf<&Handler::OnShowHint>(&h);
  spy.replace = "from the control";
  MoveOnto(label);
  MoveOnto(button);
  clock.Elapse();
  EXPECT_EQ(h.seen, "from the control");
  EXPECT_TRUE(VisibleHintWindows().empty());
  h.allow = true;
  MoveOnto(label);
  TPoint at = MoveOnto(button);
  clock.Elapse();
  std::vector<HWND> hints = VisibleHintWindows();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(WindowText(hints[0]), "from the application");
  RECT wr;
  GetWindowRect(hints[0], &wr);
  EXPECT_EQ(wr.left, at.X + 50);

  // Application.ShowHint off: the hint goes and no timer starts.
  app->SetShowHint(false);
  EXPECT_TRUE(VisibleHintWindows().empty());
  MoveOnto(label, false);
  EXPECT_FALSE(clock.pending);
}

TEST_F(Hints, NoHintForAFreedControl) {
  // Freed while its hint shows: the hint goes with it.
  MoveOnto(button);
  clock.Elapse();
  ASSERT_EQ(VisibleHintWindows().size(), 1u);
  System::Free(button);
  EXPECT_TRUE(VisibleHintWindows().empty());
  EXPECT_FALSE(clock.pending);

  // Freed while its timer runs: the timer stops.
  MoveOnto(label);
  EXPECT_TRUE(clock.pending);
  System::Free(label);
  EXPECT_FALSE(clock.pending);
  EXPECT_TRUE(VisibleHintWindows().empty());
}

TEST(HintText, ShortAndLongParts) {
  EXPECT_EQ(Forms::GetShortHint("a|b|c"), "a");
  EXPECT_EQ(Forms::GetLongHint("a|b|c"), "b|c");
  EXPECT_EQ(Forms::GetShortHint("plain"), "plain");
  EXPECT_EQ(Forms::GetLongHint("plain"), "plain");
  TForm* f = Forms::Create<TForm>(nullptr);
  f->SetHint("form");
  auto* b = new TButton(f);
  b->SetParent(f);
  EXPECT_EQ(Forms::GetHint(b), "form");
  b->SetHint("own");
  EXPECT_EQ(Forms::GetHint(b), "own");
  EXPECT_EQ(Forms::GetHint(nullptr), "");
  System::Free(f);
}

}  // namespace
