// The timer the engine's animation timers are built on: a window timer of
// the GUI thread whose ticks never nest, with a virtual tick handler for
// descendants.
#pragma once

#include "classlib/rtl/Classes.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Threads.h"

class TacThreadedTimer : public TComponent {
  MX_CLASS(TacThreadedTimer, TComponent)
 public:
  explicit TacThreadedTimer(TComponent* AOwner);
  // With useTimeHandler the ticks go to TimeHandler.
  TacThreadedTimer(TComponent* AOwner, bool useTimeHandler);
  ~TacThreadedTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  Cardinal Interval() const { return interval_; }
  void SetInterval(Cardinal v);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent v);
  TThreadPriority ThreadPriority() const { return priority_; }
  void SetThreadPriority(TThreadPriority v);

  void Reset();
  virtual void TimeHandler() {}
  // The inner window timer (tests look at it).
  TTimer* InnerTimer() const { return timer_; }
  TComponent* OwnerComponent() const { return ownerComponent_; }

 protected:
  friend class TacTimerThread;
  virtual void Timer();
  void StartTimer();
  void KillTimer();
  void UpdateTimer();

 private:
  void TimeEvent(TObject* Sender);
  void OnTimer2(TObject* Sender);
  TTimer* timer_ = nullptr;
  bool enabled_ = true;
  Cardinal interval_ = 1000;
  TNotifyEvent onTimer_;
  TThreadPriority priority_ = tpNormal;
  bool inTick_ = false;
  bool inHandler_ = false;
  TComponent* ownerComponent_ = nullptr;
};

// A worker thread that waits on its event with the interval as time-out
// and runs its timer's tick in the GUI thread after every time-out; setting
// the event or terminating the thread ends it. The timer component itself
// never creates one.
class TacTimerThread : public TThread {
  MX_CLASS(TacTimerThread, TThread)
 public:
  // Created suspended; Start runs it.
  TacTimerThread(TacThreadedTimer* Timer, Cardinal Interval);
  // Ends the wait and waits for the thread.
  ~TacTimerThread() override;
  // Unless the application is terminating, the timer's tick.
  void DoTimer();
  TEvent* Event() const { return event_; }

 protected:
  void Execute() override;

 private:
  TacThreadedTimer* timer_;
  Cardinal interval_;
  TEvent* event_;
};

namespace Acthdtimer {
void RegisterClasses();
}
