/*
 * Enable offers the timer to the current clock and uses the system timer when Arm declines.
 */
#include "skin/core/acAnimClockWin.h"

void TacClockTimer::Enable(bool Value) {
  if (Value == running_) return;
  running_ = Value;
  if (Value) {
    clock_ = &Acanimclock::Clock();
    armedOnClock_ = clock_->Arm(this, Interval());
    TTimer::SetEnabled(!armedOnClock_);
  } else {
    // Disarms on the clock that armed it, even if another is installed now.
    if (armedOnClock_ && clock_) clock_->Disarm(this);
    armedOnClock_ = false;
    TTimer::SetEnabled(false);
  }
}
