/*
 * One shared pointer names the clock in use; it starts at the real clock, and SetClock swaps it. A
 * virtual clock collects tickers through Arm and drops them through Disarm. Advance then calls
 * them on the caller's thread.
 */
#include "skin/core/acAnimClock.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>

namespace Acanimclock {

void TacAnimClock::Sleep(Cardinal Ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

// The steady clock does not jump when the system time is changed.
uint64_t TacAnimClock::NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

namespace {
TacAnimClock realClock;
TacAnimClock* current = &realClock;
}  // namespace

TacAnimClock& Clock() {
  return *current;
}

void SetClock(TacAnimClock* Value) {
  current = Value ? Value : &realClock;
}

// ---------------------------------------------------------------------------
bool TacVirtualClock::Arm(TacAnimTicker* Ticker, Cardinal IntervalMs) {
  Armed.push_back(Ticker);
  Interval = IntervalMs;
  return true;
}

void TacVirtualClock::Disarm(TacAnimTicker* Ticker) {
  std::erase(Armed, Ticker);
}

void TacVirtualClock::Advance(Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    // The round walks a copy because a Tick may arm or disarm timers and so change Armed. A timer
    // armed meanwhile waits for the next round.
    const std::vector<TacAnimTicker*> now = Armed;
    for (TacAnimTicker* t : now)
      if (std::find(Armed.begin(), Armed.end(), t) != Armed.end()) t->Tick();
  }
}

Cardinal TacVirtualClock::Slept() const {
  return std::accumulate(Sleeps.begin(), Sleeps.end(), Cardinal(0));
}

}  // namespace Acanimclock
