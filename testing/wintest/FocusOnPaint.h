// A plain window that moves the focus when it next paints: a move of the
// focus in the middle of a repaint pass, between the windows painted before
// and after it.
#pragma once

#include "classlib/rtl/Win32.h"

namespace wintest {

// Subclasses one window while it lives; one at a time.
class FocusOnPaint {
 public:
  explicit FocusOnPaint(HWND window) : window_(window) {
    State().Proc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~FocusOnPaint() {
    if (IsWindow(window_)) SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(State().Proc));
    State() = {};
  }
  FocusOnPaint(const FocusOnPaint&) = delete;
  FocusOnPaint& operator=(const FocusOnPaint&) = delete;

  // The next paint gives the focus to Target.
  void Arm(HWND Target) { State().Target = Target; }
  // The armed move happened.
  bool Moved() const { return State().Target == nullptr; }

 private:
  struct TState {
    WNDPROC Proc = nullptr;
    HWND Target = nullptr;
  };
  static TState& State() {
    static TState s;
    return s;
  }
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT && State().Target) {
      SetFocus(State().Target);
      State().Target = nullptr;
    }
    return CallWindowProcA(State().Proc, w, m, wp, lp);
  }
  HWND window_;
};

}  // namespace wintest
