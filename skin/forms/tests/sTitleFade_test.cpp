#include "skin/forms/sTitleFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stitlefade_test {

using namespace Stitlefade;

namespace {

// Records what the counter asks as text: "25" a frame, "poll", "free",
// "remake". A poll may turn the fade round as the owner does when the
// cursor has left.
struct Recorder : TacFadeSink {
  std::vector<std::string> Log;
  TacFadeCounter* Turn = nullptr;  // turned to a fade-out on the next poll
  void Show(Integer Alpha) override { Log.push_back(std::to_string(Alpha)); }
  void Poll() override {
    Log.push_back("poll");
    if (Turn) {
      Turn->Redirect(0, NormalSteps, false, *this);
      Turn = nullptr;
    }
  }
  void Free() override { Log.push_back("free"); }
  void Remake() override { Log.push_back("remake"); }
  std::vector<std::string> Take() { return std::exchange(Log, {}); }
};

using Log = std::vector<std::string>;

// The counter as StartSBAnimation makes it: new, with its step count, then
// the first frame (a new fade always fades in).
TacFadeCounter Started(Integer State, Integer Steps, Recorder& r) {
  TacFadeCounter c;
  c.StepTotal = Steps;
  c.StartAnimation(State, true, r);
  return c;
}

void TickN(TacFadeCounter& c, Recorder& r, int n) {
  for (int i = 0; i < n; ++i) c.Tick(r);
}

TEST(TitleFade, StepIsTheTotalsShareOf255) {
  const struct { Integer Total, Step; } cases[] = {{10, 25}, {1, 255}, {-1, 0}, {0, 0}, {3, 85}, {300, 0}};
  for (const auto& k : cases) {
    TacFadeCounter c;
    c.StepTotal = k.Total;
    EXPECT_EQ(c.Step(), k.Step) << k.Total;
  }
}

TEST(TitleFade, HotFadesInTo255AndTheFadeOutStartsAt250) {
  Recorder r;
  TacFadeCounter c = Started(1, HotSteps, r);
  EXPECT_EQ(r.Take(), Log{"25"});
  EXPECT_TRUE(c.Enabled);
  TickN(c, r, 9);
  EXPECT_EQ(r.Take(), (Log{"50", "75", "100", "125", "150", "175", "200", "225", "poll", "255"}));
  EXPECT_EQ(c.StepIndex, 10);
  EXPECT_EQ(c.StepTotal, -1);
  // Held: every tick only polls the cursor.
  TickN(c, r, 2);
  EXPECT_EQ(r.Take(), (Log{"poll", "poll"}));
  EXPECT_TRUE(c.Enabled);

  c.Redirect(0, NormalSteps, false, r);
  EXPECT_EQ(c.AnimState, 1) << "a fade-out keeps the image it leaves";
  TickN(c, r, 11);
  EXPECT_EQ(r.Take(), (Log{"250", "225", "200", "175", "150", "125", "100", "75", "50", "25", "free"}));
  EXPECT_EQ(c.AnimState, -1);
  EXPECT_FALSE(c.Enabled);
  TickN(c, r, 3);
  EXPECT_TRUE(r.Take().empty()) << "a stopped fade does nothing";
}

TEST(TitleFade, TheFirstPollThatFindsTheCursorGoneFadesOutFromTheTop) {
  Recorder r;
  TacFadeCounter c = Started(1, HotSteps, r);
  TickN(c, r, 8);
  r.Take();
  r.Turn = &c;
  c.Tick(r);
  EXPECT_EQ(r.Take(), Log{"poll"});
  TickN(c, r, 3);
  EXPECT_EQ(r.Take(), (Log{"250", "225", "200"}));
}

TEST(TitleFade, ARestartContinuesFromTheCurrentStep) {
  Recorder r;
  TacFadeCounter c = Started(1, HotSteps, r);
  TickN(c, r, 4);  // 50 75 100 125, index 6
  c.Redirect(0, NormalSteps, false, r);
  TickN(c, r, 2);  // 150 125, index 4
  r.Take();
  c.Redirect(1, HotSteps, true, r);
  TickN(c, r, 3);
  EXPECT_EQ(r.Take(), (Log{"100", "125", "150"}));
}

TEST(TitleFade, PressedShowsAtOnceWithoutATimer) {
  Recorder r;
  TacFadeCounter c = Started(2, PressedSteps, r);
  EXPECT_EQ(r.Take(), (Log{"remake", "255"}));
  EXPECT_FALSE(c.Enabled);
}

TEST(TitleFade, PressedOnARunningFadeRemakesTheImageAndHoldsAtTheNextTick) {
  Recorder r;
  TacFadeCounter c = Started(1, HotSteps, r);
  TickN(c, r, 3);
  r.Take();
  c.Redirect(2, PressedSteps, true, r);
  EXPECT_EQ(r.Take(), Log{"remake"});
  EXPECT_EQ(c.AnimState, 2);
  c.Tick(r);
  EXPECT_EQ(r.Take(), (Log{"poll", "255"}));
  c.Tick(r);
  EXPECT_EQ(r.Take(), Log{"poll"});
}

TEST(TitleFade, ANewFadeToNormalShowsNothingAndStaysStill) {
  Recorder r;
  TacFadeCounter c = Started(0, NormalSteps, r);
  EXPECT_TRUE(r.Take().empty());
  EXPECT_FALSE(c.Enabled);
  TickN(c, r, 3);
  EXPECT_TRUE(r.Take().empty());
}

TEST(TitleFade, GlowOnlyForAHotSystemButtonWithGlowingAllowed) {
  EXPECT_TRUE(Glows(true, 1, 8));
  EXPECT_TRUE(Glows(true, 1, 9));
  EXPECT_TRUE(Glows(true, 1, 20));
  EXPECT_FALSE(Glows(true, 2, 20));
  EXPECT_FALSE(Glows(false, 1, 20));
  EXPECT_FALSE(Glows(true, 1, 21));
  EXPECT_FALSE(Glows(true, 1, 1000));
}

TEST(TitleFade, FadeWindowRectangles) {
  const TPoint origin{100, 50};
  const TRect button = Rect(300, 4, 330, 24);
  const struct {
    const char* Name;
    Integer Margin;
    bool HasGlow;
    TSize Glow;
    TRect Bounds;
  } cases[] = {
      {"plain", 0, false, {}, Rect(400, 54, 430, 74)},
      {"glow reaches out by the margin", 6, true, {42, 32}, Rect(394, 48, 436, 80)},
      {"a margin without glow image", 6, false, {}, Rect(400, 54, 430, 74)},
      {"a glow image without margin", 0, true, {42, 32}, Rect(400, 54, 430, 74)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(FadeBounds(origin, button, k.Margin, k.HasGlow, k.Glow), k.Bounds);
  }
  // An inverted button rectangle counts as empty.
  EXPECT_EQ(FadeBounds(origin, Rect(30, 10, 20, 5), 0, false, {}), Rect(130, 60, 130, 60));

  // The glow image without margin is centred on the button; an image of the
  // button's width is shown where the button is.
  EXPECT_EQ(ShownBounds(Rect(400, 54, 430, 74), {42, 32}), Rect(394, 48, 436, 80));
  EXPECT_EQ(ShownBounds(Rect(400, 54, 430, 74), {30, 20}), Rect(400, 54, 430, 74));
  EXPECT_EQ(ShownBounds(Rect(400, 54, 430, 74), {25, 15}), Rect(402, 56, 427, 71));
}

TEST(TitleFade, GlyphCentredAndShiftedWhilePressed) {
  EXPECT_EQ(GlyphOrigin({30, 20}, {16, 16}, 1), Point(7, 2));
  EXPECT_EQ(GlyphOrigin({30, 20}, {16, 16}, 2), Point(8, 3));
  EXPECT_EQ(GlyphOrigin({15, 15}, {16, 16}, 0), Point(0, 0)) << "halves truncate toward zero";
}

// --- The hover fade of a title-bar item -------------------------------------

// The item's fade also keeps the window of the state before ("old") under a
// press and drops it ("dropold") once a fade-in has completed.
struct ItemRecorder : Recorder {
  void KeepAsOld() override { Log.push_back("old"); }
  void DropOld() override { Log.push_back("dropold"); }
};

TacFadeCounter StartedItem(Integer State, ItemRecorder& r) {
  TacFadeCounter c;
  c.Kind = TacFadeKind::Item;
  c.StepTotal = HotSteps;
  c.StartAnimation(State, true, r);
  return c;
}

TEST(ItemFade, HotFadesInLikeAButtonAndTheFadeOutStartsAtFullOpacity) {
  ItemRecorder r;
  TacFadeCounter c = StartedItem(1, r);
  EXPECT_EQ(r.Take(), Log{"25"});
  TickN(c, r, 9);
  EXPECT_EQ(r.Take(), (Log{"50", "75", "100", "125", "150", "175", "200", "225", "poll", "255", "dropold"}));
  EXPECT_EQ(c.StepTotal, -1);

  // The cursor left: the item is normal again.
  c.RedirectItem(0, NormalSteps, false, r);
  EXPECT_EQ(r.Take(), (Log{"dropold", "255"})) << "the fade-out shows the hot image whole first";
  EXPECT_EQ(c.AnimState, 0);
  TickN(c, r, 10);
  EXPECT_EQ(r.Take(), (Log{"225", "200", "175", "150", "125", "100", "75", "50", "25", "free"}));
  EXPECT_EQ(c.AnimState, -1);
  EXPECT_FALSE(c.Enabled);
}

TEST(ItemFade, APressFadesInOverTheHotWindowWhichGoesWhenItIsWhole) {
  ItemRecorder r;
  TacFadeCounter c = StartedItem(1, r);
  TickN(c, r, 3);
  r.Take();
  c.RedirectItem(2, HotSteps, true, r);
  EXPECT_EQ(r.Take(), Log{"old"}) << "the hot window stays on screen";
  EXPECT_EQ(c.AnimState, 2);
  EXPECT_EQ(c.StepIndex, HotSteps);
  c.Tick(r);
  EXPECT_EQ(r.Take(), (Log{"poll", "255", "dropold"}));

  // Released over the item: hot again, over the pressed window.
  c.RedirectItem(1, HotSteps, true, r);
  EXPECT_EQ(r.Take(), Log{"old"});
  c.Tick(r);
  EXPECT_EQ(r.Take(), (Log{"poll", "255", "dropold"}));
}

TEST(ItemFade, APressLeftBeforeItShowedTakesTheHotWindowAlong) {
  ItemRecorder r;
  TacFadeCounter c = StartedItem(1, r);
  TickN(c, r, 9);
  r.Take();
  c.RedirectItem(2, HotSteps, true, r);
  EXPECT_EQ(r.Take(), Log{"old"});
  // Dragged off before the next tick: the hot window kept under the press
  // would show through the fade-out.
  c.RedirectItem(0, NormalSteps, false, r);
  EXPECT_EQ(r.Take(), (Log{"dropold", "255"}));
}

TEST(ItemFade, ReturningDuringTheFadeOutRisesFromTheCurrentStep) {
  ItemRecorder r;
  TacFadeCounter c = StartedItem(1, r);
  TickN(c, r, 9);
  c.RedirectItem(0, NormalSteps, false, r);
  TickN(c, r, 3);  // 225 200 175, index 6
  r.Take();
  c.RedirectItem(1, HotSteps, true, r);
  EXPECT_TRUE(r.Take().empty()) << "no new window while the hot image still shows";
  TickN(c, r, 5);
  EXPECT_EQ(r.Take(), (Log{"150", "175", "200", "225", "poll", "255", "dropold"}));
}

TEST(ItemFade, HotAgainAfterAFinishedFadeOutStartsFromNothing) {
  ItemRecorder r;
  TacFadeCounter c = StartedItem(1, r);
  TickN(c, r, 9);
  c.RedirectItem(0, NormalSteps, false, r);
  TickN(c, r, 10);
  r.Take();
  c.RedirectItem(1, HotSteps, true, r);
  TickN(c, r, 3);
  EXPECT_EQ(r.Take(), (Log{"0", "25", "50"}));
  EXPECT_TRUE(c.Enabled);
}

}  // namespace

}  // namespace stitlefade_test
