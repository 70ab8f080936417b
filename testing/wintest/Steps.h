// Acts for window tests that open a modal loop of their own (a menu): the
// steps run from a thread timer, which the loop hands on, and send their
// input without waiting, as a user's comes while the menu is open.
//
//   ASSERT_TRUE(RunSteps({[&] { SendClick(at); }, [] { SendKey(VK_ESCAPE); }}));
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/Win32.h"
#include "classlib/win/Menus.h"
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

// In a step that needs what earlier input brings (a menu opened by a
// click): the step runs again at the next tick while ready is false, at
// most max times, since a busy machine delivers input late; true to wait.
inline bool RetryStep(bool ready, int& tries, int max = 20) {
  if (ready || ++tries >= max || !gSteps) return false;
  --gSteps->Next;
  return true;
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

// The thread's menu windows on the screen, with the menus they show.
inline std::vector<HMENU> ShownMenus() {
  std::vector<HMENU> r;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM lp) -> BOOL {
        char cls[16] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (std::string(cls) == "#32768" && IsWindowVisible(h))
          reinterpret_cast<std::vector<HMENU>*>(lp)->push_back(
              reinterpret_cast<HMENU>(SendMessageA(h, MN_GETHMENU, 0, 0)));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&r));
  return r;
}

// Ends the process, naming the case, when the thread stays longer than ms
// in a loop that answers nothing (a menu loop that spins): the hang fails
// the run at once instead of waiting for the runner's time limit.
class LoopWatchdog {
 public:
  LoopWatchdog(std::string what, DWORD ms) : what_(std::move(what)), ms_(ms) {
    done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &LoopWatchdog::Run, this, 0, nullptr);
  }
  ~LoopWatchdog() {
    SetEvent(done_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(done_);
  }
  LoopWatchdog(const LoopWatchdog&) = delete;
  LoopWatchdog& operator=(const LoopWatchdog&) = delete;

 private:
  static DWORD WINAPI Run(LPVOID p) {
    auto* self = static_cast<LoopWatchdog*>(p);
    if (WaitForSingleObject(self->done_, self->ms_) == WAIT_TIMEOUT) {
      std::fprintf(stderr, "\nFAILED: the thread hung in a loop: %s\n", self->what_.c_str());
      std::fflush(stderr);
      TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
  }
  std::string what_;
  DWORD ms_;
  HANDLE done_ = nullptr, thread_ = nullptr;
};

// Runs the steps 400 ms apart while open() runs (a popup's own loop) and
// afterwards; false when they did not all run or a menu stayed open after
// the last (it is ended then).
inline bool RunMenuSteps(std::vector<std::function<void()>> steps, const std::function<void()>& open) {
  steps.push_back([] {});
  TSteps s{std::move(steps)};
  gSteps = &s;
  SetTimer(nullptr, 0, 400, StepTimer);
  if (open) open();
  const bool done = PumpUntil([&] { return s.Done(); }, 30000);
  gSteps = nullptr;
  Settle(300);
  const bool stayed = InMenu(Menus::PopupListWindow()) || !ShownMenus().empty();
  if (stayed) {
    EndMenu();
    Settle(300);
  }
  return done && !stayed;
}

// A menu changed while the user has it open: after the steps that open
// Menu (start() runs a popup's loop), Change runs once Menu shows, then
// two Escapes. Closed: every menu closed; Shown: Menu was on the screen
// when it changed.
struct TOpenChange {
  bool Closed = false, Shown = false;
};
inline TOpenChange ChangeWhileOpen(std::vector<std::function<void()>> steps,
                                   const std::function<void()>& start, HMENU Menu,
                                   const std::function<void()>& Change) {
  TOpenChange r;
  int tries = 0;
  steps.push_back([&] {
    for (HMENU m : ShownMenus()) r.Shown = r.Shown || m == Menu;
    if (RetryStep(r.Shown, tries)) return;
    Change();
  });
  steps.push_back([] { SendKey(VK_ESCAPE); });
  steps.push_back([] { SendKey(VK_ESCAPE); });
  r.Closed = RunMenuSteps(std::move(steps), start);
  return r;
}

// The popup's second item chosen by keys: the next menu after a test's.
inline bool PickSecond(TPopupMenu* Popup, int X, int Y) {
  return RunMenuSteps({[] { SendKey(VK_DOWN); }, [] { SendKey(VK_DOWN); }, [] { SendKey(VK_RETURN); }},
                      [&] { Popup->Popup(X, Y); });
}

}  // namespace wintest::steps
