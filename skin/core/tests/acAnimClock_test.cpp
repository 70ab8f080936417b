#include "skin/core/acAnimClock.h"

#include <gtest/gtest.h>

#include <string>

// Own names: the unity build joins suites.
namespace animclock_test {

using Acanimclock::TacAnimTicker;
using Acanimclock::TacVirtualClock;

// Notes its ticks in a shared log; a tick may disarm or arm another ticker.
struct Ticker : TacAnimTicker {
  Ticker(char Name, std::string& Log) : name(Name), log(Log) {}
  void Tick() override {
    log += name;
    if (disarm) clock->Disarm(disarm);
    if (arm) clock->Arm(arm, 5);
  }
  char name;
  std::string& log;
  TacVirtualClock* clock = nullptr;
  TacAnimTicker* disarm = nullptr;
  TacAnimTicker* arm = nullptr;
};

TEST(AnimClock, InstalledClockAnswersUntilTheRealOneIsPutBack) {
  Acanimclock::TacAnimClock& real = Acanimclock::Clock();
  TacVirtualClock v;
  Acanimclock::SetClock(&v);
  EXPECT_EQ(&Acanimclock::Clock(), &v);
  Acanimclock::Clock().Sleep(40);
  Acanimclock::Clock().Sleep(15);
  EXPECT_EQ(v.Sleeps, (std::vector<Cardinal>{40, 15}));
  EXPECT_EQ(v.Slept(), 55u);
  Acanimclock::SetClock(nullptr);
  EXPECT_EQ(&Acanimclock::Clock(), &real);
  // The real clock leaves timers to the system and keeps their interval.
  EXPECT_FALSE(real.Arm(nullptr, 10));
  EXPECT_EQ(real.TickInterval(15), 15u);
}

// A round ticks the timers armed at its start: one that an earlier tick
// disarms is skipped, one armed during the round waits for the next.
TEST(AnimClock, VirtualRoundsTickWhatIsArmedAtTheirStart) {
  std::string log;
  TacVirtualClock v;
  Ticker a('a', log), b('b', log), c('c', log);
  for (Ticker* t : {&a, &b, &c}) t->clock = &v;
  EXPECT_TRUE(v.Arm(&a, 10));
  EXPECT_TRUE(v.Arm(&b, 12));
  EXPECT_EQ(v.Interval, 12u);
  a.disarm = &b;
  a.arm = &c;
  v.Advance();
  EXPECT_EQ(log, "a");
  a.disarm = a.arm = nullptr;
  v.Advance(2);
  EXPECT_EQ(log, "aacac");
  v.Disarm(&a);
  v.Disarm(&c);
  EXPECT_TRUE(v.Armed.empty());
}

}  // namespace animclock_test
