#include "skin/core/sCmdOriginWin.h"

#include <cstdint>
#include <utility>

#include "skin/core/Smessages.h"
#include "skin/core/sCommonData.h"

namespace Scommondata {

namespace {

struct Frame {
  HWND Wnd;
  UINT Msg;
  bool Foreign;
  bool Judged;
};

// Deeper nesting than this is not told apart: commands there are refused.
constexpr int kMaxFrames = 64;

// Plain data, so nothing is torn down while the thread still dispatches.
struct Watch {
  bool Tried;
  bool On;
  int Depth;  // sent messages now being handled, also past kMaxFrames
  HHOOK Hooks[3];
  Frame Frames[kMaxFrames];
};
thread_local Watch tw;

LRESULT CALLBACK OnSent(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    // wp is non-zero when this thread sent the message.
    const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (tw.Depth < kMaxFrames) tw.Frames[tw.Depth] = Frame{c->hwnd, c->message, wp == 0, false};
    ++tw.Depth;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK OnAnswered(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && tw.Depth > 0) {
    const auto* r = reinterpret_cast<const CWPRETSTRUCT*>(lp);
    // A message that was under way when the watch began has no frame.
    if (tw.Depth > kMaxFrames ||
        (tw.Frames[tw.Depth - 1].Wnd == r->hwnd && tw.Frames[tw.Depth - 1].Msg == r->message))
      --tw.Depth;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK OnTaken(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE) {
    auto* m = reinterpret_cast<MSG*>(lp);
    if (m->message == Smessages::SM_ALPHACMD && Smessages::SM_ALPHACMD != 0 &&
        CommandCarriesPointer(Smessages::AlphaCode(m->wParam)))
      m->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

void WatchCommandOrigin() {
  if (tw.Tried) return;
  tw.Tried = true;
  DWORD thread = GetCurrentThreadId();
  HHOOK sent = SetWindowsHookExA(WH_CALLWNDPROC, &OnSent, nullptr, thread);
  HHOOK answered = sent ? SetWindowsHookExA(WH_CALLWNDPROCRET, &OnAnswered, nullptr, thread) : nullptr;
  HHOOK taken = answered ? SetWindowsHookExA(WH_GETMESSAGE, &OnTaken, nullptr, thread) : nullptr;
  if (taken) {
    tw.On = true;
    tw.Hooks[0] = sent, tw.Hooks[1] = answered, tw.Hooks[2] = taken;
    return;
  }
  for (HHOOK h : {sent, answered})
    if (h) UnhookWindowsHookEx(h);
}

void UnwatchCommandOrigin() {
  if (tw.On)
    for (HHOOK& h : tw.Hooks) UnhookWindowsHookEx(std::exchange(h, nullptr));
  tw.On = false;  // Tried stays: nothing watches again during shut-down
  tw.Depth = 0;
}

bool CommandFromOwnThread(HWND self) {
  if (!tw.On) {
    // Unwatched: only what the system reports for the message now handled,
    // which also refuses our own commands nested in another thread's message.
    bool own = InSendMessageEx(nullptr) == ISMEX_NOSEND;
    WatchCommandOrigin();
    return own;
  }
  if (tw.Depth == 0) return true;
  if (tw.Depth > kMaxFrames) return false;
  Frame& f = tw.Frames[tw.Depth - 1];
  if (f.Msg != Smessages::SM_ALPHACMD || f.Judged) return true;
  if (self && f.Wnd == self) f.Judged = true;
  return !f.Foreign;
}

}  // namespace Scommondata
