// Helpers of the list and tree view tests: real mouse input and waiting for
// what it causes.
#pragma once

#include "classlib/win/Win32.h"

#include <functional>

#include "classlib/win/Controls.h"
#include "classlib/win/tests/WinTestUtil.h"

namespace wintest {

// Pumps messages until Done() or a generous deadline; answers Done().
inline bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs = 5000) {
  const DWORD start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - start > TimeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// A click at a screen point, as the input queue gets it.
inline void ClickScreen(POINT p, bool Right = false) {
  INPUT in[3]{};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dx = static_cast<LONG>((p.x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1));
    i.mi.dy = static_cast<LONG>((p.y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1));
  }
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = (Right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN) | MOUSEEVENTF_ABSOLUTE;
  in[2].mi.dwFlags = (Right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, in, sizeof(INPUT));
}

inline void ClickClient(HWND Wnd, int X, int Y, bool Right = false) {
  POINT p{X, Y};
  ClientToScreen(Wnd, &p);
  ClickScreen(p, Right);
}

}  // namespace wintest
