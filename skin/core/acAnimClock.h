// The clock the engine's animations run on: the fade timers of the controls
// and title buttons ask it to arm them, the form animations ask it for their
// tick interval and sleep through it. The real clock leaves the timers to
// the system and really sleeps; the virtual clock here is what tests install
// to run animations on virtual time.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/rtl/System.h"

namespace Acanimclock {

// A timer that a clock may keep and tick.
class TacAnimTicker {
 public:
  virtual ~TacAnimTicker() = default;
  virtual void Tick() = 0;
};

class TacAnimClock {
 public:
  virtual ~TacAnimClock() = default;
  // True when the clock keeps the timer and ticks it itself; false leaves
  // it to the system timer.
  virtual bool Arm(TacAnimTicker*, Cardinal /*IntervalMs*/) { return false; }
  virtual void Disarm(TacAnimTicker*) {}
  // The interval a system timer of this nominal interval really uses.
  virtual Cardinal TickInterval(Cardinal NominalMs) { return NominalMs; }
  virtual void Sleep(Cardinal Ms);
  // Milliseconds on this clock from an arbitrary start.
  virtual uint64_t NowMs();
};

// The clock in use (never null).
TacAnimClock& Clock();
// Installs a clock (not owned); null puts the real one back. Timers armed on
// the previous clock stay with it: install before animations start.
void SetClock(TacAnimClock* Value);

// Keeps the timers armed on it and ticks them only when told; system timers
// run as fast as they go; sleeps are noted, not waited.
class TacVirtualClock : public TacAnimClock {
 public:
  bool Arm(TacAnimTicker* Ticker, Cardinal IntervalMs) override;
  void Disarm(TacAnimTicker* Ticker) override;
  Cardinal TickInterval(Cardinal) override { return 1; }
  void Sleep(Cardinal Ms) override { Sleeps.push_back(Ms); }
  // Virtual time moves only by the sleeps.
  uint64_t NowMs() override { return Slept(); }
  // Count rounds, each one tick of every timer armed at its start (one that
  // an earlier tick of the round disarmed is skipped).
  void Advance(Integer Count = 1);
  // Milliseconds slept in all.
  Cardinal Slept() const;

  std::vector<TacAnimTicker*> Armed;
  Cardinal Interval = 0;  // of the timer armed last
  std::vector<Cardinal> Sleeps;
};

}  // namespace Acanimclock
