// Acts for window tests that open a modal loop of their own (a menu): the
// steps run from a thread timer, which the loop hands on, and send their
// input without waiting, as a user's comes while the menu is open.
//
//   ASSERT_TRUE(RunSteps({[&] { SendClick(at); }, [] { SendKey(VK_ESCAPE); }}));
#pragma once

#include <functional>
#include <vector>

#include "classlib/rtl/Win32.h"
#include "testing/wintest/Input.h"

namespace wintest::steps {

// The first screen point of the window's top rows whose hit test answers
// code; {-1, -1} when there is none.
inline POINT FindHit(HWND h, LRESULT code) {
  RECT r{};
  GetWindowRect(h, &r);
  for (int y = r.top; y < r.top + 40 && y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; ++x)
      if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) return {x + 2, y + 2};
  return {-1, -1};
}

// Steps run one after another from a thread timer: a menu's modal loop
// holds this thread while it is open and hands the timer on, so input sent
// by a step reaches the menu as a user's would.
struct TSteps {
  std::vector<std::function<void()>> List;
  size_t Next = 0;
  bool Done() const { return Next >= List.size(); }
};
inline TSteps* gSteps = nullptr;

inline void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!gSteps || gSteps->Done()) return;
  TSteps* s = gSteps;
  // The next tick is asked for first: the step may open a loop of its own.
  if (s->Next + 1 < s->List.size()) SetTimer(nullptr, 0, 400, StepTimer);
  s->List[s->Next++]();
}

// Runs the steps 400 ms apart; false when they did not all run.
inline bool RunSteps(std::vector<std::function<void()>> list) {
  TSteps s{std::move(list)};
  gSteps = &s;
  SetTimer(nullptr, 0, 400, StepTimer);
  const bool done = PumpUntil([&] { return s.Done(); }, 20000);
  gSteps = nullptr;
  return done;
}

inline void SendKey(WORD vk) {
  INPUT in[2] = {input_detail::Key(vk, false), input_detail::Key(vk, true)};
  SendInput(2, in, sizeof(INPUT));
}

inline void SendClick(POINT at) {
  INPUT in[3] = {input_detail::Mouse(MOUSEEVENTF_MOVE, at), input_detail::Mouse(MOUSEEVENTF_LEFTDOWN, at),
                 input_detail::Mouse(MOUSEEVENTF_LEFTUP, at)};
  SendInput(3, in, sizeof(INPUT));
}

inline void SendMove(POINT at) {
  INPUT in = input_detail::Mouse(MOUSEEVENTF_MOVE, at);
  SendInput(1, &in, sizeof(INPUT));
}

inline bool InMenu(HWND h) {
  GUITHREADINFO g{};
  g.cbSize = sizeof g;
  return GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &g) && (g.flags & GUI_INMENUMODE);
}

inline POINT Middle(const RECT& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace wintest::steps
