// Forms: the application's hints (timer, CM_HINTSHOW, the hint window).
#include "classlib/win/Forms.h"
#include "classlib/win/MessageViews.h"

using Forms::Application;
using Forms::Screen;

namespace {

// The default hint clock: a Win32 timer on a utility window of its own.
class TWin32HintClock : public Forms::THintClock {
 public:
  // The window is made on first use and kept for later calls. SetTimer with the same window and id
  // replaces a running timer, so one callback at most is pending. A delay of 0 becomes 1 ms.
  void Schedule(UINT Ms, std::function<void()> Fire) override {
    if (!wnd_) wnd_ = Controls::AllocateHWnd(System::MethodOf<&TWin32HintClock::WndProc>(this));
    fire_ = std::move(Fire);
    SetTimer(wnd_, 1, Ms ? Ms : 1, nullptr);
  }
  void Cancel() override {
    if (wnd_) KillTimer(wnd_, 1);
    fire_ = nullptr;
  }

 private:
  void WndProc(TMessage& M) {
    if (M.Msg != WM_TIMER) {
      M.Result = DefWindowProcA(wnd_, M.Msg, M.WParam, M.LParam);
      return;
    }
    // A Win32 timer repeats until killed; this makes it fire once per Schedule.
    KillTimer(wnd_, 1);
    // Moved out before the call, because the callback may call Schedule again and store a new
    // function in fire_.
    auto fire = std::move(fire_);
    fire_ = nullptr;
    if (fire) fire();
  }
  HWND wnd_ = nullptr;
  std::function<void()> fire_;
};

TWin32HintClock g_win32Clock;
Forms::THintClock* g_hintClock = nullptr;

Forms::THintClock& HintClock() {
  return g_hintClock ? *g_hintClock : g_win32Clock;
}

// The control a mouse message is for: the window's object, or the windowless
// child under the point.
TControl* MouseMessageControl(const MSG& Msg) {
  if (Msg.message != WM_MOUSEMOVE && Msg.message != WM_NCMOUSEMOVE) return nullptr;
  TWinControl* w = Controls::FindVCLWindow(Msg.hwnd);
  if (!w) return nullptr;
  POINT p = Msg.pt;
  // Msg.pt is in screen coordinates for client and non-client moves alike, so one conversion
  // serves both.
  ScreenToClient(w->Handle(), &p);
  // Disabled children get no mouse messages of their own.
  TControl* c = w->ControlAtPos({p.x, p.y}, true, true);
  return c ? c : w;
}

// The control whose hint shows for Control: itself or the nearest parent
// with ShowHint.
TControl* HintControlFor(TControl* Control) {
  while (Control && !Control->ShowHint()) Control = Control->Parent();
  return Control;
}

}  // namespace

namespace Forms {

TClass HintWindowClass = THintWindow::StaticClass();

// The old clock is cancelled first, or its pending callback would still fire after the switch.
// Passing null goes back to the Win32 clock.
void SetHintClock(THintClock* Clock) {
  HintClock().Cancel();
  g_hintClock = Clock;
}

// Climbs from the control to the nearest parent with a non-empty hint, whatever ShowHint says;
// gives an empty string if none has one.
AnsiString GetHint(TControl* Control) {
  for (; Control; Control = Control->Parent())
    if (!Control->Hint().empty()) return Control->Hint();
  return AnsiString();
}

// "Open|Opens a file" gives "Open"; without a bar the whole text serves as both the short and the
// long hint.
AnsiString GetShortHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(0, bar);
}

// "Open|Opens a file" gives "Opens a file". Only the first bar splits, so later ones stay in the
// text.
AnsiString GetLongHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(bar + 1);
}

}  // namespace Forms

void TApplication::SetShowHint(bool v) {
  // Counts every call, even one that leaves the value as it was.
  ++showHintSets_;
  if (showHint_ == v) return;
  showHint_ = v;
  if (!v) {
    CancelHint();
    if (hintWindow_) {
      THintWindow* w = hintWindow_;
      // Cleared before the free, so nothing that runs during destruction reaches the window
      // through this pointer.
      hintWindow_ = nullptr;
      System::Free(w);
    }
  }
}

void TApplication::SetHint(const AnsiString& v) {
  if (hint_ == v) return;
  // Stored before the event, so the handler reads the new text, and setting the same text again
  // from it ends at the test above.
  hint_ = v;
  try {
    if (OnHint) OnHint(this);
  } catch (...) {
    HandleException(this);
  }
}

// Moves the free notification along with the pointer, so that Notification can clear hintControl_
// when the control is destroyed.
void TApplication::SetHintControl(TControl* Control) {
  if (hintControl_ == Control) return;
  if (hintControl_) hintControl_->RemoveFreeNotification(this);
  hintControl_ = Control;
  if (Control) Control->FreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // No hint for a freed control.
  if (AComponent == hintControl_) {
    // Cleared before CancelHint, which would otherwise go through SetHintControl and call into the
    // control being destroyed.
    hintControl_ = nullptr;
    CancelHint();
  }
  if (AComponent == hintWindow_) hintWindow_ = nullptr;
}

// Show and Hide share one clock, so starting either replaces the other. Negative delays count as
// 0.
void TApplication::StartHintTimer(Integer Ms, THintTimerMode Mode) {
  HintClock().Schedule(static_cast<UINT>(Ms < 0 ? 0 : Ms), [this, Mode] { HintTimerFired(Mode); });
}

void TApplication::StopHintTimer() {
  HintClock().Cancel();
}

// Hiding keeps hintControl_ and hintActive_: the hint does not come back while the mouse rests in
// the same rectangle, and the next control still gets the short pause.
void TApplication::HintTimerFired(THintTimerMode Mode) {
  try {
    if (Mode == THintTimerMode::Hide) {
      HideHint();
      return;
    }
    if (!hintControl_) return;
    POINT p;
    GetCursorPos(&p);
    ActivateHint({p.x, p.y});
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::HideHint() {
  if (hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle()))
    hintWindow_->SetVisible(false);
}

void TApplication::CancelHint() {
  if (hintControl_) {
    HideHint();
    SetHintControl(nullptr);
  } else {
    HideHint();
  }
  hintActive_ = false;
  StopHintTimer();
}

// Fills a THintInfo, lets the control (CM_HINTSHOW) and then OnShowHint change it, and shows the
// window from what they leave. With a cursor height of 32 the hint starts 32 / 2 + 4 = 20 pixels
// below the mouse.
void TApplication::ActivateHint(TPoint CursorPos) {
  TControl* control = hintControl_;
  if (!control || !showHint_) return;
  THintInfo info;
  info.HintControl = control;
  info.HintWindowClass = Forms::HintWindowClass;
  // Below the cursor's hot spot.
  info.HintPos = {CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
  info.HintMaxWidth = Screen ? Screen->Width() : GetSystemMetrics(SM_CXSCREEN);
  info.HintColor = hintColor_;
  info.CursorRect = {0, 0, control->Width(), control->Height()};
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HideTimeout = hintHidePause_;
  info.HintStr = Forms::GetShortHint(Forms::GetHint(control));
  // A result of 0 means the hint may show; a control refuses by returning something else, and then
  // OnShowHint is not asked.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  // The handlers may have freed the control.
  if (hintControl_ != control) return;
  hintActive_ = canShow;
  if (!canShow || info.HintStr.empty()) {
    HideHint();
    return;
  }
  // A handler may name its own window class; null or a class outside THintWindow falls back to
  // THintWindow.
  TClass cls = info.HintWindowClass && info.HintWindowClass->InheritsFrom(THintWindow::StaticClass())
                   ? info.HintWindowClass
                   : THintWindow::StaticClass();
  // The window is reused as long as its class matches exactly; another class means a new window.
  if (hintWindow_ && hintWindow_->ClassType() != cls) {
    THintWindow* old = hintWindow_;
    hintWindow_ = nullptr;
    System::Free(old);
  }
  if (!hintWindow_) {
    hintWindow_ = static_cast<THintWindow*>(Classes::CreateComponent(cls, this));
    hintWindow_->FreeNotification(this);
  }
  hintCursorRect_ = info.CursorRect;
  TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  // Moves the computed rectangle to the hint position: {0, 0, 90, 17} at (100, 200) becomes {100,
  // 200, 190, 217}.
  r = {r.Left + info.HintPos.X, r.Top + info.HintPos.Y, r.Right + info.HintPos.X, r.Bottom + info.HintPos.Y};
  hintWindow_->SetColor(info.HintColor);
  hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
  // A reshow time runs ActivateHint again, so the handlers can give new text while the mouse
  // stays; otherwise the timer hides the hint.
  if (info.ReshowTimeout > 0)
    StartHintTimer(info.ReshowTimeout, THintTimerMode::Show);
  else
    StartHintTimer(info.HideTimeout, THintTimerMode::Hide);
}

void TApplication::HintMouseMessage(TControl* Control, const MSG& Msg) {
  if (Control) SetHint(Forms::GetLongHint(Forms::GetHint(Control)));
  if (!showHint_) return;
  TControl* next = HintControlFor(Control);
  if (!next) {
    CancelHint();
    return;
  }
  POINT sp = Msg.pt;
  TPoint p = next->ScreenToClient({sp.x, sp.y});
  // Still inside the rectangle the hint stands for: leave the window and the running timer alone.
  // A handler that narrows CursorRect thus gets a new hint for each part of its control.
  if (next == hintControl_ && hintCursorRect_.Contains(p)) return;
  // CancelHint clears hintActive_, so it is saved and put back; moving from one hinted control to
  // the next then uses the short pause.
  bool wasActive = hintActive_;
  CancelHint();
  hintActive_ = wasActive;
  SetHintControl(next);
  // The whole control, until ActivateHint stores the rectangle the handlers chose.
  hintCursorRect_ = {0, 0, next->Width(), next->Height()};
  StartHintTimer(wasActive ? hintShortPause_ : hintPause_, THintTimerMode::Show);
}

void TApplication::HintMessage(const MSG& Msg) {
  if (hintWindow_ && hintWindow_->IsHintMsg(Msg)) {
    CancelHint();
    return;
  }
  if (Msg.message == WM_MOUSEMOVE || Msg.message == WM_NCMOUSEMOVE) {
    // Moves over the hint window itself must not count as leaving the control, or the hint would
    // cancel itself.
    if (hintWindow_ && hintWindow_->HandleAllocated() && Msg.hwnd == hintWindow_->Handle()) return;
    HintMouseMessage(MouseMessageControl(Msg), Msg);
  }
}

// A mouse outside our windows sends us no moves, so the position is polled here.
void TApplication::HintIdle() {
  if (!hintControl_) return;
  // The mouse left our windows: no hint.
  POINT p;
  GetCursorPos(&p);
  HWND over = WindowFromPoint(p);
  if (!Controls::FindVCLWindow(over)) CancelHint();
}
