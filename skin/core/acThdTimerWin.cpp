/*
 * Drives periodic ticks in two ways: a component wrapped around an inner TTimer, and a worker
 * thread that calls the component's tick through Synchronize. The component's setters store their
 * value and pass through UpdateTimer, which decides whether the inner timer runs. Its ticks travel
 * from OnTimer2 to the virtual Timer and on to the OnTimer handler. The thread enters at Timer
 * directly, so the checks in OnTimer2 do not apply to it.
 */
#include "skin/core/acThdTimerWin.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"

TacThreadedTimer::TacThreadedTimer(TComponent* AOwner) : TComponent(AOwner) {
  priority_ = tpNormal;
  inTick_ = inHandler_ = false;
  // In a terminating application no inner timer is made; timer_ stays null and the setters merely
  // store values.
  if (!(Forms::Application && Forms::Application->Terminated())) {
    enabled_ = true;
    interval_ = 1000;
    StartTimer();
  }
}

TacThreadedTimer::TacThreadedTimer(TComponent* AOwner, bool useTimeHandler) : TacThreadedTimer(AOwner) {
  // Disabled before the handler is attached, so ticks wait for SetEnabled(true).
  SetEnabled(false);
  ownerComponent_ = AOwner;
  if (useTimeHandler) SetOnTimer(System::MethodOf<&TacThreadedTimer::TimeEvent>(this));
}

TacThreadedTimer::~TacThreadedTimer() {
  KillTimer();
}

void TacThreadedTimer::StartTimer() {
  timer_ = new TTimer(this);
  timer_->SetInterval(interval_);
  timer_->SetOnTimer(System::MethodOf<&TacThreadedTimer::OnTimer2>(this));
}

void TacThreadedTimer::KillTimer() {
  if (!timer_) return;
  timer_->SetEnabled(false);
  System::Free(timer_);
  timer_ = nullptr;
}

void TacThreadedTimer::UpdateTimer() {
  if (!timer_) return;
  // Switching off first makes a running timer begin its interval anew. An interval of 0 or an
  // empty handler leaves it off.
  timer_->SetEnabled(false);
  if (interval_ != 0 && enabled_ && onTimer_) timer_->SetEnabled(true);
}

void TacThreadedTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  UpdateTimer();
}

void TacThreadedTimer::SetThreadPriority(TThreadPriority v) {
  if (v == priority_) return;
  priority_ = v;
  UpdateTimer();
}

void TacThreadedTimer::SetOnTimer(TNotifyEvent v) {
  onTimer_ = v;
  UpdateTimer();
}

void TacThreadedTimer::SetInterval(Cardinal v) {
  if (v == interval_) return;
  interval_ = v;
  if (timer_) {
    timer_->SetInterval(v);
    UpdateTimer();
  }
}

void TacThreadedTimer::Reset() {
  KillTimer();
  StartTimer();
  // StartTimer looks at neither enabled_ nor onTimer_, so this call brings the new timer into line
  // with them.
  UpdateTimer();
}

void TacThreadedTimer::Timer() {
  if (onTimer_) onTimer_(this);
}

void TacThreadedTimer::TimeEvent(TObject*) {
  TimeHandler();
}

void TacThreadedTimer::OnTimer2(TObject*) {
  // A tick that arrives while the previous one runs is dropped.
  if (!timer_ || !timer_->Enabled() || inTick_) return;
  inTick_ = true;
  // The destructor lowers the flag even when the handler raises; otherwise later ticks would be
  // dropped for good.
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{inTick_};
  Timer();
}

namespace {
bool ApplicationTerminating() {
  return Forms::Application && Forms::Application->Terminated();
}
}  // namespace

TacTimerThread::TacTimerThread(TacThreadedTimer* Timer, Cardinal Interval)
    : TThread(true), timer_(Timer), interval_(Interval), event_(new TEvent(false, false)) {}

TacTimerThread::~TacTimerThread() {
  Terminate();
  // Terminate comes first so the woken loop sees it, and the event is freed only after the wait,
  // because Execute uses it.
  event_->SetEvent();
  // A thread that frees itself is already past its loop.
  if (GetCurrentThreadId() != ThreadID()) WaitFor();
  System::Free(event_);
}

void TacTimerThread::Execute() {
  for (;;) {
    const TWaitResult r = event_->WaitFor(interval_);
    // Synchronize returns after the tick has run, so handler time adds to the period: interval 100
    // with a 30 ms handler ticks about every 130 ms.
    if (r == wrTimeout) Synchronize(System::MethodOf<&TacTimerThread::DoTimer>(this));
    if (Terminated() || r != wrTimeout || ApplicationTerminating()) break;
  }
}

void TacTimerThread::DoTimer() {
  // Asked again here because termination may begin while the call waits for the GUI thread.
  if (!ApplicationTerminating()) timer_->Timer();
}

namespace Acthdtimer {
// The defaults given here match the values the one-argument constructor sets, so change both
// together.
void RegisterClasses() {
  Typinfo::RegisterEnum<TThreadPriority>("TThreadPriority", {"tpIdle", "tpLowest", "tpLower", "tpNormal",
                                                             "tpHigher", "tpHighest", "tpTimeCritical"});
  Typinfo::Register<TacThreadedTimer>()
      .Prop("Enabled", &TacThreadedTimer::Enabled, &TacThreadedTimer::SetEnabled)
      .Default(1)
      .Prop("Interval", &TacThreadedTimer::Interval, &TacThreadedTimer::SetInterval)
      .Default(1000)
      .Prop("OnTimer", &TacThreadedTimer::OnTimer, &TacThreadedTimer::SetOnTimer)
      .Prop("ThreadPriority", &TacThreadedTimer::ThreadPriority, &TacThreadedTimer::SetThreadPriority)
      .Default(tpNormal);
}
}  // namespace Acthdtimer
