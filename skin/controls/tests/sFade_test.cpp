/*
 * Checks the fade's frame arithmetic and event rules on plain values, without a window or timer. A
 * fade state is started, given a direction and then stepped: the step says whether to show a
 * frame, wait or end, and the test itself advances the level after a frame. Expected alphas fall
 * to 0, the new picture alone. The last tests cover an animation's range and busy checks, and when
 * the manager's events count for a control.
 */
#include "skin/controls/sFade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Sfade::TacFadeState;
using Sfade::TacFadeStep;

// Runs ticks until the fade ends: the alpha of every frame shown, -1 for a
// tick that ended it.
std::vector<int> Ticks(TacFadeState& s, int maxTicks = 20) {
  // An idle tick adds -2 and leaves the state as it was, so a fade that never ends stops at
  // maxTicks and fails the comparison instead of hanging.
  std::vector<int> out;
  for (int i = 0; i < maxTicks; ++i) {
    switch (s.Step()) {
      case TacFadeStep::End:
        out.push_back(-1);
        return out;
      case TacFadeStep::Frame:
        // Read before Advance moves the level: level 1 of 5 gives 204, four fifths of 255, and
        // level 5 gives 0.
        out.push_back(Sfade::FrameAlpha(s.Level, s.Iterations));
        s.Advance();
        break;
      case TacFadeStep::Idle:
        out.push_back(-2);
        break;
    }
  }
  return out;
}

TacFadeState Started(Integer sectionIterations, bool clicked) {
  TacFadeState s;
  s.Start(false, sectionIterations, clicked);
  // Needed after Start: without a direction Step stays idle and no frame comes.
  s.SetDirection(fdUp);
  return s;
}

struct FadeCase {
  const char* name;
  // The count before a click halves it, rounding down: 5 becomes 2 frames, 1 becomes none.
  Integer iterations;
  bool clicked;
  std::vector<int> frames;  // -1: the tick that ends the fade
};

TEST(FadeState, FramesOfAFadeByIterationsAndClick) {
  const FadeCase cases[] = {
      {"default hover", 5, false, {204, 153, 102, 51, 0, -1}},
      {"default click", 5, true, {128, 0, -1}},
      {"one frame", 1, false, {0, -1}},
      {"one frame clicked: no frame", 1, true, {-1}},
      {"four clicked", 4, true, {128, 0, -1}},
      {"three", 3, false, {170, 85, 0, -1}},
  };
  for (const auto& c : cases) {
    TacFadeState s = Started(c.iterations, c.clicked);
    EXPECT_TRUE(s.Enabled()) << c.name;
    EXPECT_EQ(Ticks(s), c.frames) << c.name;
  }
}

TEST(FadeState, AFadeStartedDuringARunningOneRestartsFromItsFirstFrame) {
  // All three stop short of the fifth frame, so the restart falls inside a running fade.
  for (Integer shown : {1, 2, 4}) {
    TacFadeState s = Started(5, false);
    for (Integer i = 0; i < shown; ++i) {
      ASSERT_EQ(s.Step(), TacFadeStep::Frame);
      s.Advance();
    }
    s.Start(true, 5, false);
    s.SetDirection(fdUp);
    EXPECT_EQ(s.Level, 1) << shown;
    EXPECT_EQ(Ticks(s), (std::vector<int>{204, 153, 102, 51, 0, -1})) << shown;
  }
  // A click during a hover fade: half the frames, from the first.
  TacFadeState s = Started(5, false);
  s.Advance();
  s.Advance();
  s.Start(true, 5, true);
  s.SetDirection(fdUp);
  EXPECT_EQ(Ticks(s), (std::vector<int>{128, 0, -1}));
}

TEST(FadeState, DirectionEnablesAndRepairsANegativeLevel) {
  TacFadeState s;
  s.Level = -3;
  s.SetDirection(fdNone);
  EXPECT_FALSE(s.Enabled());
  EXPECT_EQ(s.Level, 1);
  // With frames to show, only the missing direction can make the next step idle.
  s.Iterations = 5;
  EXPECT_EQ(s.Step(), TacFadeStep::Idle);  // no direction, no frame
  s.SetDirection(fdDown);
  EXPECT_TRUE(s.Enabled());
  EXPECT_EQ(s.Step(), TacFadeStep::Frame);
  // A running fade going down keeps no frames: it ends on the first tick.
  s.Start(true, 5, false);
  EXPECT_EQ(s.Iterations, 0);
  EXPECT_EQ(Ticks(s), (std::vector<int>{-1}));
}

TEST(AnimState, EndsOutOfRangeAndSkipsBusyFrames) {
  Sfade::TacAnimState a;
  a.Iterations = 5;
  EXPECT_FALSE(a.PastEnd());
  EXPECT_TRUE(a.FrameDue());
  a.Busy = true;
  EXPECT_FALSE(a.FrameDue());
  a.Busy = false;
  a.Level = 6;
  EXPECT_TRUE(a.PastEnd());
  a.Level = -1;
  EXPECT_TRUE(a.PastEnd());
  EXPECT_FALSE(a.FrameDue());
  a.Level = 0;
  a.Iterations = 0;
  EXPECT_FALSE(a.FrameDue());
}

TEST(FadeEvents, OwnEventsFirstThenTheManagersByTheGlobalDefault) {
  // The full set shows that the manager is not consulted unless the control's events hold
  // aeGlobalDef.
  const TacBtnEvents all{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp};
  const TacBtnEvents onlyUp{beMouseUp};
  struct {
    TacAnimatEvent event;
    TacAnimatEvents events;
    TacBtnEvents manager;
    bool expected;
  } cases[] = {
      {aeMouseEnter, {aeMouseEnter}, {}, true},
      {aeMouseEnter, {aeMouseLeave}, all, false},  // neither own nor global
      {aeMouseEnter, {aeGlobalDef}, all, true},
      {aeMouseEnter, {aeGlobalDef}, onlyUp, false},
      {aeMouseDown, {aeGlobalDef}, onlyUp, false},
      {aeGlobalDef, {aeGlobalDef}, onlyUp, true},  // maps to the release
      {aeMouseUp, {aeGlobalDef}, onlyUp, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sfade::EventEnabledBy(c.event, c.events, c.manager), c.expected) << int(c.event);
}

}  // namespace
