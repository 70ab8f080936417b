// Real input for window tests: mouse moves, clicks, the wheel, keys and
// typed text go through SendInput into the input queue, as a user's would,
// and the waits pump until this thread has seen them arrive.
//
//   wintest::ClickAt(button, 10, 5);
//   ASSERT_TRUE(wintest::PumpUntil([&] { return clicked; }));
//   EXPECT_TRUE(wintest::PressKey('S', {VK_CONTROL}));
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"

namespace wintest {

// Dispatches what is queued, without blocking. Through the application when
// there is one: its shortcuts, dialog keys and hints see the input too.
inline void Pump() {
  if (Forms::Application) {
    Forms::Application->ProcessMessages();
    return;
  }
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Pumps until Done() holds or the deadline passes; answers Done().
inline bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs = 10000) {
  const DWORD start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - start > TimeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// Pumps for ms, waking for each message: timers, fades and repaints run.
inline void Settle(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
}

enum class Button { Left, Right, Middle };

namespace input_detail {

// Absolute input is in 1/65536 of the screen and the system rounds down:
// rounding up here lands on the pixel asked for.
inline LONG Absolute(int v, int extent) {
  return static_cast<LONG>((static_cast<long long>(v) * 65536 + extent - 1) / extent);
}

inline INPUT Mouse(DWORD flags, POINT screen, DWORD data = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = Absolute(screen.x, GetSystemMetrics(SM_CXSCREEN));
  in.mi.dy = Absolute(screen.y, GetSystemMetrics(SM_CYSCREEN));
  in.mi.mouseData = data;
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return in;
}

inline INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

inline bool Send(std::vector<INPUT> in) {
  return SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

inline DWORD Down(Button b) {
  return b == Button::Right    ? MOUSEEVENTF_RIGHTDOWN
         : b == Button::Middle ? MOUSEEVENTF_MIDDLEDOWN
                               : MOUSEEVENTF_LEFTDOWN;
}
inline DWORD Up(Button b) {
  return b == Button::Right    ? MOUSEEVENTF_RIGHTUP
         : b == Button::Middle ? MOUSEEVENTF_MIDDLEUP
                               : MOUSEEVENTF_LEFTUP;
}

}  // namespace input_detail

// Moves the pointer to a screen point and pumps until it is there and this
// thread has no mouse input left to read; false when it did not arrive.
inline bool MoveMouse(POINT screen, DWORD TimeoutMs = 20000) {
  if (!input_detail::Send({input_detail::Mouse(MOUSEEVENTF_MOVE, screen)})) return false;
  return PumpUntil(
      [&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == screen.x && now.y == screen.y && HIWORD(GetQueueStatus(QS_MOUSE)) == 0;
      },
      TimeoutMs);
}

inline POINT ScreenOf(HWND wnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(wnd, &p);
  return p;
}

inline POINT ScreenOf(TControl* c, Integer x, Integer y) {
  TPoint p = c->ClientToScreen({x, y});
  return {p.X, p.Y};
}

// A click at a screen point: the pointer goes there first, then the button
// goes down and up. What the click causes is left to the caller's wait.
inline bool Click(POINT screen, Button b = Button::Left) {
  if (!MoveMouse(screen)) return false;
  return input_detail::Send(
      {input_detail::Mouse(input_detail::Down(b), screen), input_detail::Mouse(input_detail::Up(b), screen)});
}

inline bool ClickClient(HWND wnd, int x, int y, Button b = Button::Left) {
  return Click(ScreenOf(wnd, x, y), b);
}

// At a client point of a control (windowless ones included).
inline bool ClickAt(TControl* c, Integer x, Integer y, Button b = Button::Left) {
  return Click(ScreenOf(c, x, y), b);
}

// Turns the wheel under a screen point by Delta (WHEEL_DELTA a notch; less
// than zero towards the user).
inline bool Wheel(POINT screen, int Delta) {
  if (!MoveMouse(screen)) return false;
  return input_detail::Send(
      {input_detail::Mouse(MOUSEEVENTF_WHEEL, screen, static_cast<DWORD>(static_cast<LONG>(Delta)))});
}

namespace input_detail {

// Set by the keyboard hook below when the thread takes the marker's release
// from its queue.
inline bool& MarkerReleaseTaken() {
  static bool taken = false;
  return taken;
}

inline LRESULT CALLBACK MarkerHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == VK_F24 && (lp & 0x80000000)) MarkerReleaseTaken() = true;
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Sends key input followed by a marker key nobody uses and pumps until the
// thread has taken the marker's release from its queue: by then everything
// sent before it has been taken and dispatched. The thread's key state is no
// witness: the system may bring it up to date with keys still queued, and a
// toggle seen early flips back when they are read.
inline bool SendKeysAndWait(std::vector<INPUT> in, DWORD TimeoutMs) {
  // Keys go to the foreground thread: an earlier program on the display may
  // have left the foreground elsewhere while this thread's window is active.
  if (HWND active = GetActiveWindow(); active && GetForegroundWindow() != active) SetForegroundWindow(active);
  const WORD marker = VK_F24;
  in.push_back(Key(marker, false));
  in.push_back(Key(marker, true));
  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD, MarkerHook, nullptr, GetCurrentThreadId());
  if (!hook) return false;
  MarkerReleaseTaken() = false;
  bool done = Send(std::move(in)) && PumpUntil([] { return MarkerReleaseTaken(); }, TimeoutMs);
  UnhookWindowsHookEx(hook);
  return done;
}

}  // namespace input_detail

// Presses Vk with the modifier keys held (VK_CONTROL, VK_SHIFT, VK_MENU),
// releases them in reverse, and pumps until the thread has seen all of it.
inline bool PressKey(WORD Vk, std::initializer_list<WORD> Modifiers = {}, DWORD TimeoutMs = 20000) {
  std::vector<INPUT> in;
  for (WORD m : Modifiers) in.push_back(input_detail::Key(m, false));
  in.push_back(input_detail::Key(Vk, false));
  in.push_back(input_detail::Key(Vk, true));
  for (auto it = Modifiers.end(); it != Modifiers.begin();) in.push_back(input_detail::Key(*--it, true));
  return input_detail::SendKeysAndWait(std::move(in), TimeoutMs);
}

// Types Text as characters (not as the keys of a layout) into the window
// with the focus, and pumps until the thread has read them.
inline bool TypeText(const std::string& Text, DWORD TimeoutMs = 20000) {
  std::vector<INPUT> in;
  for (unsigned char ch : Text) {
    for (bool up : {false, true}) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = ch;
      i.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      in.push_back(i);
    }
  }
  return input_detail::SendKeysAndWait(std::move(in), TimeoutMs);
}

// A press and a release apart: the pointer goes to the point first, then
// the button goes down (or up) there. A press at one place and a release at
// another make a drag.
inline bool ButtonDownAt(POINT screen, Button b = Button::Left) {
  if (!MoveMouse(screen)) return false;
  return input_detail::Send({input_detail::Mouse(input_detail::Down(b), screen)});
}
inline bool ButtonUpAt(POINT screen, Button b = Button::Left) {
  if (!MoveMouse(screen)) return false;
  return input_detail::Send({input_detail::Mouse(input_detail::Up(b), screen)});
}

}  // namespace wintest
