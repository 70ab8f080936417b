#include "skin/forms/sAnimations.h"

#include <gtest/gtest.h>

#include <vector>

#include "skin/forms/sMinAnim.h"

namespace sanimations_test {

using namespace Sanimations;

namespace {

// A clock that only records the sleeps asked of it.
struct VirtualClock : Sminanim::TacAnimClock {
  std::vector<Cardinal> sleeps;
  void Sleep(Cardinal Ms) override { sleeps.push_back(Ms); }
};

struct ClockScope {
  VirtualClock clock;
  ClockScope() { Sminanim::SetClock(&clock); }
  ~ClockScope() { Sminanim::SetClock(nullptr); }
};

// 250 ms: n = 20. A form's opacity steps by 255 / 20 = 12.75, rounded with
// halves to even; a 400 x 300 picture starts at (50, 37.5) - (350, 262.5)
// and grows by (2.5, 1.875) a frame on every side.
TEST(ShowSchedule, FormFramesOpacityAndAeroRectangles) {
  ClockScope scope;
  TacShowSchedule s(250, 255, atAero, 400, 300);
  ASSERT_EQ(s.Frames(), 21);
  struct Case {
    Integer i;
    Byte alpha;
    TRect rect;
  } cases[] = {
      {0, 13, {50, 38, 350, 262}},    // 12.75; 37.5 -> 38, 262.5 -> 262
      {1, 26, {48, 36, 352, 264}},    // 25.5 -> 26; 47.5 -> 48, 35.625 -> 36
      {10, 140, {25, 19, 375, 281}},  // 140.25; 18.75, 281.25
      {19, 255, {2, 2, 398, 298}},    // 2.5 -> 2, 1.875 -> 2
      {20, 255, {0, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    const TacFrame f = s.Frame(c.i);
    EXPECT_EQ(f.Alpha, c.alpha);
    EXPECT_TRUE(f.Scaled);
    EXPECT_FALSE(f.CopyWhole);
    EXPECT_EQ(f.Rect, c.rect);
  }
  // Every frame is drawn and followed by a 12 ms sleep, the last included.
  std::vector<Byte> alphas;
  s.Play([&](const TacFrame& f) { alphas.push_back(f.Alpha); });
  EXPECT_EQ(alphas.size(), 21u);
  EXPECT_EQ(scope.clock.sleeps, std::vector<Cardinal>(21, 12));
}

TEST(ShowSchedule, DialogReachesFullOpacityOneFrameLater) {
  TacShowSchedule form(250, 255, atFading, 10, 10), dlg(250, 255, atFading, 10, 10, true);
  EXPECT_EQ(form.Frame(18).Alpha, 242);  // 242.25
  EXPECT_EQ(form.Frame(19).Alpha, 255);
  EXPECT_EQ(dlg.Frame(0).Alpha, 12);    // 255 / 21 = 12.14
  EXPECT_EQ(dlg.Frame(19).Alpha, 243);  // 242.86
  EXPECT_EQ(dlg.Frame(20).Alpha, 255);
  // The fading kind never scales: the whole picture, opacity only.
  EXPECT_FALSE(form.Frame(0).Scaled);
  EXPECT_EQ(form.Frame(0).Rect, (TRect{0, 0, 10, 10}));
  // Below 12 ms nothing steps: the final picture is shown at once.
  ClockScope scope;
  TacShowSchedule none(11, 255, atAero, 10, 10);
  EXPECT_EQ(none.Frames(), 0);
  none.Play([](const TacFrame&) { ADD_FAILURE() << "no frame expected"; });
  EXPECT_TRUE(scope.clock.sleeps.empty());
}

// The hide timer's stepping for 250 ms: the opacity falls by 12.75 before
// each frame; the aero picture starts whole and ends at three quarters.
TEST(HideSchedule, AeroFramesFromFullSizeToThreeQuarters) {
  TacHideSchedule h;
  h.Init(StepCount(250), 255, atAero, 400, 300);
  std::vector<TacFrame> frames;
  for (Integer i = 0; i <= h.StepCount; ++i) {
    frames.push_back(h.DoNext());
    h.GoToNext();
  }
  ASSERT_EQ(frames.size(), 21u);
  EXPECT_EQ(frames[0].Alpha, 242);  // 242.25
  EXPECT_EQ(frames[1].Alpha, 230);  // 229.5 -> 230
  EXPECT_EQ(frames[19].Alpha, 0);
  EXPECT_EQ(frames[20].Alpha, 0);
  EXPECT_EQ(frames[0].Rect, (TRect{0, 0, 400, 300}));
  EXPECT_EQ(frames[10].Rect, (TRect{25, 19, 375, 281}));
  EXPECT_EQ(frames[20].Rect, (TRect{50, 38, 350, 262}));
  for (const TacFrame& f : frames) EXPECT_TRUE(f.Scaled);
}

TEST(HideSchedule, FadingCopiesThePictureOnlyOnce) {
  TacHideSchedule h;
  h.Init(3, 255, atFading, 40, 30);  // 36 ms: 85 a step
  const TacFrame a = h.DoNext(), b = h.DoNext(), c = h.DoNext(), d = h.DoNext();
  EXPECT_TRUE(a.CopyWhole);
  EXPECT_FALSE(b.CopyWhole);
  EXPECT_EQ(a.Alpha, 170);
  EXPECT_EQ(b.Alpha, 85);
  EXPECT_EQ(c.Alpha, 0);
  EXPECT_EQ(d.Alpha, 0);  // never below 0
}

TEST(CrossFade, WeightsFallFromTheOldPictureToAlmostTheNew) {
  // n = 20: the weight falls by 255 div 20 = 12.
  EXPECT_EQ(CrossFadeWeight(0, 20), 255);
  EXPECT_EQ(CrossFadeWeight(1, 20), 243);
  EXPECT_EQ(CrossFadeWeight(20, 20), 15);
  EXPECT_EQ(CrossFadeWeight(3, 2), 0);  // 255 - 3 x 127 stays at 0
  // New + (Old - New) x w / 256.
  EXPECT_EQ(CrossFadeChannel(200, 100, 255), 199);
  EXPECT_EQ(CrossFadeChannel(100, 200, 255), 101);
  EXPECT_EQ(CrossFadeChannel(200, 100, 0), 100);
  // The old window of a form cross-fade is gone after the first third.
  EXPECT_EQ(OldPictureAlpha(255, 13), 255);
  EXPECT_EQ(OldPictureAlpha(255, 200), 165);
  EXPECT_EQ(OldPictureAlpha(255, 255), 0);
}

TEST(CrossFade, BorderWindowOffsetOfAFormWithExtendedBorders) {
  struct Case {
    const char* what;
    TacCrossFadeInput in;
    Integer y;
  };
  // Shadow 10, skin title 30, system title 19 and border 4.
  const Case cases[] = {
      {"normal", {10, 30, 19, 4, false, false, 30, 24}, 17},
      {"maximized, MAXHEIGHT 24 under TITLEHEIGHT 30", {10, 30, 19, 4, false, true, 30, 24}, 23},
      {"maximized, same heights", {10, 30, 19, 4, false, true, 30, 30}, 17},
      {"maximized with a short title: the shadow alone", {10, 30, 19, 4, true, true, 30, 24}, 10},
      {"heights differ but not maximized", {10, 30, 19, 4, false, false, 30, 40}, 17},
  };
  for (const Case& c : cases) EXPECT_EQ(CrossFadeOffsetY(c.in), c.y) << c.what;
}

TEST(MoveSchedule, FadeOfADraggedForm) {
  struct Case {
    const char* name;
    Integer time;
    Byte value;
    bool allowed;
    Byte step;
    std::vector<Byte> ticks;
  } cases[] = {
      // 12 ms or less: the first tick shows 255, the second the target.
      {"short", 12, 100, true, 155, {255, 100, 100}},
      // 255 / (24 / 12) = 127.5 -> 128; the value stops at 0.
      {"to zero", 24, 0, true, 128, {255, 127, 0, 0}},
      // The provider does not allow it: opaque all the drag.
      {"not allowed", 12, 100, false, 0, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TacMoveSchedule s(c.time, c.value, c.allowed);
    EXPECT_EQ(s.Step, c.step);
    std::vector<Byte> shown;
    for (size_t i = 0; i < c.ticks.size(); ++i) shown.push_back(s.Tick());
    EXPECT_EQ(shown, c.ticks);
  }
  // 1000 ms to 150: step round(105 / 83.33) = 1; 105 ticks down to 150.
  TacMoveSchedule s(1000, 150, true);
  EXPECT_EQ(s.Step, 1);
  Integer ticks = 0;
  while (s.Tick() > 150) ++ticks;
  EXPECT_EQ(ticks, 105);
  EXPECT_EQ(s.Tick(), 150);
}

}  // namespace

}  // namespace sanimations_test
