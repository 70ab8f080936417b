// A fade clock for the skinned controls' Wine tests: it keeps the fade
// timers armed on it and ticks them only when the test says so; sleeps are
// counted, not waited.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "skin/controls/sFade.h"
#include "skin/core/sConst.h"

namespace skintest {

class TManualFadeClock : public Sfade::TacFadeClock {
 public:
  bool Arm(Sfade::TacFadeTicker* t, Cardinal ms) override {
    armed.push_back(t);
    interval = ms;
    return true;
  }
  void Disarm(Sfade::TacFadeTicker* t) override {
    armed.erase(std::remove(armed.begin(), armed.end(), t), armed.end());
  }
  void Sleep(Cardinal ms) override { slept += ms; }
  // One tick of every timer armed now (one a tick disarms is skipped).
  void Advance() {
    const auto now = armed;
    for (auto* t : now)
      if (std::find(armed.begin(), armed.end(), t) != armed.end()) t->Tick();
  }
  // The fades' clock from now on; the count of live fade timers noted.
  void Install() {
    Sfade::SetClock(this);
    animCount = Sconst::acAnimCount;
  }
  // At the end of a test: no timer left armed, the count back, the real
  // clock and fading allowed again.
  void ExpectReleased() {
    EXPECT_TRUE(armed.empty());
    EXPECT_EQ(Sconst::acAnimCount, animCount);
    Sfade::SetClock(nullptr);
    Sconst::FadingForbidden = false;
  }
  std::vector<Sfade::TacFadeTicker*> armed;
  Cardinal interval = 0;
  Cardinal slept = 0;
  Integer animCount = 0;
};

}  // namespace skintest
