#include "skin/core/sCmdOriginWin.h"

#include <cstdint>
#include <utility>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"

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
// The queue hook stays for the thread's life; the two hooks on sent
// messages are only on while a message from another thread is handled
// (Live): on every sent message they cost far more than the message itself.
struct Watch {
  bool Tried;
  bool On;
  bool Live;
  int Depth;      // sent messages now being handled, also past kMaxFrames
  int LiveDepth;  // Depth when the sent-message hooks went on
  HHOOK Taken;
  HHOOK Sent;
  HHOOK Answered;
  Frame Frames[kMaxFrames];
};
thread_local Watch tw;

void Push(HWND wnd, UINT msg, bool foreign) {
  if (tw.Depth < kMaxFrames) tw.Frames[tw.Depth] = Frame{wnd, msg, foreign, false};
  ++tw.Depth;
}

LRESULT CALLBACK OnSent(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    // wp is non-zero when this thread sent the message.
    const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
    Push(c->hwnd, c->message, wp == 0);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK OnAnswered(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && tw.Depth > tw.LiveDepth) {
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
        Smessages::CommandCarriesPointer(Smessages::AlphaCode(m->wParam)))
      m->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// A procedure of ours starts while another thread's sent message is being
// handled. Unless the hooks are on already, this is the first of our
// procedures in that handling: whether it runs that very message or one our
// thread sent from a procedure not ours cannot be told, so it counts as the
// other thread's. Everything sent inside it is seen by the hooks.
bool BeginLive(HWND wnd, UINT msg) {
  if (!tw.On || tw.Live) return false;
  const DWORD thread = GetCurrentThreadId();
  tw.Sent = SetWindowsHookExA(WH_CALLWNDPROC, &OnSent, nullptr, thread);
  tw.Answered = tw.Sent ? SetWindowsHookExA(WH_CALLWNDPROCRET, &OnAnswered, nullptr, thread) : nullptr;
  tw.Live = true;
  tw.LiveDepth = tw.Depth;
  Push(wnd, msg, true);
  return true;
}

void EndLive() {
  for (HHOOK* h : {&tw.Sent, &tw.Answered})
    if (*h) UnhookWindowsHookEx(std::exchange(*h, nullptr));
  tw.Depth = tw.LiveDepth;
  tw.Live = false;
}

}  // namespace

void WatchCommandOrigin() {
  if (tw.Tried) return;
  tw.Tried = true;
  tw.Taken = SetWindowsHookExA(WH_GETMESSAGE, &OnTaken, nullptr, GetCurrentThreadId());
  if (!tw.Taken) return;
  tw.On = true;
  Controls::SetCrossThreadEntry({&BeginLive, &EndLive});
}

void UnwatchCommandOrigin() {
  if (tw.On) {
    UnhookWindowsHookEx(std::exchange(tw.Taken, nullptr));
    // Other threads' watches (tests) end with their threads; the entry
    // callbacks only act on a watching thread.
  }
  if (tw.Live) EndLive();
  tw.On = false;  // Tried stays: nothing watches again during shut-down
  tw.Depth = 0;
}

bool CommandFromOwnThread(HWND self) {
  if (!tw.On || !tw.Live) {
    // No other thread's sent message is being handled: the command is ours.
    // Otherwise none of our procedures began that handling (or nothing is
    // watched): only what the system reports is known, which also refuses
    // our own commands nested in it.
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

bool ForeignCommand(HWND self, TMessage& m) {
  if (m.Msg != Smessages::SM_ALPHACMD || Smessages::SM_ALPHACMD == 0) return false;
  const bool own = CommandFromOwnThread(self);
  if (own || !Smessages::CommandCarriesPointer(Smessages::AlphaCode(m.WParam))) return false;
  // Another thread's or process's address is never followed, kept or
  // compared.
  m.Result = 0;
  return true;
}

bool StandardAnswer(TMessage& m) {
  if (m.Msg != Smessages::SM_ALPHACMD) return false;
  switch (Smessages::AlphaCode(m.WParam)) {
    case Smessages::accQuerySkinned:
      m.Result = 1;
      return true;
    case Smessages::accQueryApplication:
      m.Result = reinterpret_cast<LRESULT>(static_cast<TObject*>(Forms::Application));
      return true;
    default:
      return false;
  }
}

}  // namespace Scommondata
