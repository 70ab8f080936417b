// A fade clock for the skinned controls' Wine tests: the virtual animation
// clock, installed for a test and checked at its end.
#pragma once

#include <gtest/gtest.h>

#include "skin/core/acAnimClock.h"
#include "skin/core/sConst.h"

namespace skintest {

class TManualFadeClock : public Acanimclock::TacVirtualClock {
 public:
  // The animations' clock from now on; the count of live fade timers noted.
  void Install() {
    Acanimclock::SetClock(this);
    animCount = Sconst::acAnimCount;
  }
  // At the end of a test: no timer left armed, the count back, the real
  // clock and fading allowed again.
  void ExpectReleased() {
    EXPECT_TRUE(Armed.empty());
    EXPECT_EQ(Sconst::acAnimCount, animCount);
    Acanimclock::SetClock(nullptr);
    Sconst::FadingForbidden = false;
  }
  Integer animCount = 0;
};

}  // namespace skintest
