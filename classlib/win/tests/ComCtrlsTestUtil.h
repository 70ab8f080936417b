// Helpers of the common-control tests: real mouse input, pumping until a
// condition, window counts and client pixels read back from the screen.
#pragma once

#include "classlib/win/Win32.h"

#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/tests/WinTestUtil.h"
#include "testing/wintest/WinPixels.h"

namespace cctest {

// Pumps until Done() holds or about ten seconds have passed.
template <class F>
bool PumpUntil(F Done) {
  const DWORD start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - start > 10000) return false;
    wintest::Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

inline void SendMouse(DWORD flags, TPoint screen) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = static_cast<LONG>((screen.X * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1));
  in.mi.dy = static_cast<LONG>((screen.Y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1));
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

// A left click at the client point of a control through the input queue.
inline void ClickAt(TControl* c, Integer x, Integer y) {
  TPoint p = c->ClientToScreen({x, y});
  SendMouse(MOUSEEVENTF_MOVE, p);
  wintest::Pump();
  SendMouse(MOUSEEVENTF_LEFTDOWN, p);
  wintest::Pump();
  SendMouse(MOUSEEVENTF_LEFTUP, p);
}

// The client area of a shown window as 0x00RRGGBB pixels, row by row.
using wintest::ReadClient;

// Shows the form on top and paints it now.
inline void ShowOnTop(TCustomForm* f) {
  f->Show();
  SetForegroundWindow(f->Handle());
  SetWindowPos(f->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  wintest::Pump();
}

}  // namespace cctest
