// A window timer on the animation clock: a virtual clock keeps and ticks it,
// the real one leaves it to the system timer. The fade timers of the
// controls and of the title buttons are built on it.
#pragma once

#include "classlib/win/ExtCtrls.h"
#include "skin/core/acAnimClock.h"

class TacClockTimer : public TTimer, public Acanimclock::TacAnimTicker {
  MX_CLASS(TacClockTimer, TTimer)
 public:
  explicit TacClockTimer(TComponent* AOwner) : TTimer(AOwner) {}
  ~TacClockTimer() override { Enable(false); }
  // The timer's Enabled, on the clock in use when it starts.
  void Enable(bool Value);
  bool Running() const { return running_; }

 private:
  bool running_ = false;
  bool armedOnClock_ = false;
  Acanimclock::TacAnimClock* clock_ = nullptr;
};
