// State fades under Wine on a virtual clock: the sub-commands a fading
// control hears per tick, the frames' colours computed from the test skin,
// fades forbidden, restarted and cut short by the control's destruction.
#include "skin/controls/sFadeWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/Forms.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/FadeClock.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"

using Smessages::SM_ALPHACMD;

namespace {

using TManualClock = skintest::TManualFadeClock;

// A windowed control that fades as the skinned buttons do: plain colours of
// its section (COLOR normal, HOTCOLOR hot) in its cache.
class TFadeProbe : public TCustomControl {
  MX_CLASS(TFadeProbe, TCustomControl)
 public:
  explicit TFadeProbe(TComponent* owner) : TCustomControl(owner) {
    SkinData = new TsCommonData(this, true);
    SkinData->KindCode = 93;
    SkinData->SetSkinSection("BUTTON");
    Scommondata::UpdateData(SkinData);
  }
  ~TFadeProbe() override {
    if (StopOnDestroy) Sfade::StopFading(Timer, SkinData);
    System::Free(SkinData);
  }
  void Hover(bool on, bool clicked = false) {
    Hot = on;
    SkinData->BackgroundStale = false;
    Sfade::DoChangePaint(Timer, SkinData, clicked, Sfade::EventEnabled(aeMouseEnter, {aeGlobalDef}, nullptr),
                         fdUp);
  }
  void WndProc(TMessage& m) override {
    if (m.Msg == SM_ALPHACMD) {
      switch (Smessages::AlphaCode(m.WParam)) {
        case Smessages::accPrepareCache:
          PaintCache();
          return;
        case Smessages::accFadePaint: {
          auto* frame = reinterpret_cast<TBitmap*>(m.LParam);
          Frames.push_back(GetPixel(frame->Canvas()->Handle(), Width() / 2, Height() / 2) & 0xFFFFFF);
          m.Result = 0;
          return;
        }
        case Smessages::accStopFade:
          Sfade::StopFading(Timer, SkinData);
          return;
        default:
          break;
      }
    }
    TCustomControl::WndProc(m);
  }
  // COLORREF of the section's colour for the state.
  COLORREF Colour(bool hot) const {
    const TsGeneralData& s = SkinData->GetSkinManager()->Sections[size_t(SkinData->SectionIndex)];
    return COLORREF(hot ? s.HotColor : s.Color) & 0xFFFFFF;
  }

  TsCommonData* SkinData;
  TsFadeTimer* Timer = nullptr;
  bool Hot = false;
  bool StopOnDestroy = true;
  std::vector<COLORREF> Frames;

 protected:
  void Paint() override {
    if (SkinData->BackgroundStale) PaintCache();
    BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), SkinData->CacheBitmap->Canvas()->Handle(), 0, 0,
           SRCCOPY);
  }

 private:
  void PaintCache() {
    TBitmap* c = SkinData->CacheBitmap;
    c->SetPixelFormat(pf32bit);
    c->SetSize(Width(), Height());
    c->Canvas()->Brush()->SetColor(TColor(Colour(Hot)));
    c->Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    SkinData->BackgroundStale = false;
  }
};

// One channel of a frame: alpha 255 the old picture, 0 the new.
unsigned Mix(unsigned oldC, unsigned newC, unsigned alpha) {
  return unsigned((int(alpha) * (int(oldC) - int(newC)) + int(newC) * 256) >> 8);
}
COLORREF Blend(COLORREF oldC, COLORREF newC, unsigned alpha) {
  return RGB(Mix(GetRValue(oldC), GetRValue(newC), alpha), Mix(GetGValue(oldC), GetGValue(newC), alpha),
             Mix(GetBValue(oldC), GetBValue(newC), alpha));
}

class FadeTest : public skintest::ActestFormTest {
 protected:
  void Load(const char* variant) {
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName(variant);
    form->Show();
    probe = new TFadeProbe(form);
    probe->SetBounds(10, 10, 120, 30);
    probe->SetParent(form);
    skintest::Pump();
    ASSERT_TRUE(probe->SkinData->Skinned());
    ASSERT_TRUE(Sfade::FadingEnabled(probe->SkinData));
    seq.WatchControl(probe, "probe");
    seq.OnlyMessages({SM_ALPHACMD, WM_PAINT});
  }
  void SetUp() override {
    ActestFormTest::SetUp();
    clock.Install();
    animCount = clock.animCount;
  }
  void TearDown() override {
    if (probe) seq.Unwatch(probe);
    ActestFormTest::TearDown();
    clock.ExpectReleased();
  }
  // The skin sub-commands (and paints, as 0) the probe got since the last call.
  std::vector<int> Heard() {
    std::vector<int> v;
    for (const auto& r : seq.Got())
      v.push_back(r.message == WM_PAINT ? 0 : int(Smessages::AlphaCode(r.wParam)));
    seq.Clear();
    return v;
  }
  TManualClock clock;
  wintest::MsgSeq seq;
  TFadeProbe* probe = nullptr;
  Integer animCount = 0;
};

}  // namespace

// The mouse enters: 23 once, then one 24 per tick for each of the N frames,
// and 16 on tick N + 1, which frees the timer. Frames blend the normal
// colour into the hot one with the alphas of the frame count.
TEST_F(FadeTest, EnteringSendsPrepareOnceAFramePerTickAndTheEndAfterNPlusOne) {
  struct Case {
    const char* variant;
    bool clicked;
    std::vector<unsigned> alphas;
  };
  const Case cases[] = {
      {"FADE5", false, {204, 153, 102, 51, 0}},
      {"FADE5", true, {128, 0}},
      {"FADE1", false, {0}},
      {"FADE1", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + (c.clicked ? " clicked" : ""));
    Load(c.variant);
    probe->Hover(true, c.clicked);
    EXPECT_EQ(Heard(), std::vector<int>{Smessages::accPrepareCache});
    ASSERT_NE(probe->Timer, nullptr);
    EXPECT_EQ(Sconst::acAnimCount, animCount + 1);
    EXPECT_EQ(clock.Armed.size(), 1u);
    EXPECT_EQ(clock.Interval, 10u);
    for (size_t i = 0; i < c.alphas.size(); ++i) {
      clock.Advance();
      EXPECT_EQ(Heard(), std::vector<int>{Smessages::accFadePaint}) << "tick " << i + 1;
    }
    clock.Advance();
    EXPECT_EQ(Heard(), std::vector<int>{Smessages::accStopFade});
    EXPECT_EQ(probe->Timer, nullptr);
    EXPECT_TRUE(clock.Armed.empty());
    EXPECT_EQ(Sconst::acAnimCount, animCount);

    std::vector<COLORREF> want;
    for (unsigned a : c.alphas) want.push_back(Blend(probe->Colour(false), probe->Colour(true), a));
    EXPECT_EQ(probe->Frames, want);
    seq.Unwatch(probe);
    System::Free(probe);
    probe = nullptr;
  }
}

// Leaving while the enter fade runs starts over at the first frame, from
// the picture the enter fade was heading for.
TEST_F(FadeTest, AFadeStartedDuringARunningOneRestartsFromTheFirstFrame) {
  Load("FADE5");
  probe->Hover(true);
  clock.Advance();
  clock.Advance();
  probe->Frames.clear();
  Heard();
  probe->Hover(false);
  EXPECT_EQ(Heard(), std::vector<int>{Smessages::accPrepareCache});
  EXPECT_EQ(clock.Armed.size(), 1u);
  EXPECT_EQ(Sconst::acAnimCount, animCount + 1);
  for (int i = 0; i < 6; ++i) clock.Advance();
  EXPECT_EQ(probe->Timer, nullptr);
  std::vector<COLORREF> want;
  for (unsigned a : {204u, 153u, 102u, 51u, 0u})
    want.push_back(Blend(probe->Colour(true), probe->Colour(false), a));
  EXPECT_EQ(probe->Frames, want);
}

// Forbidden fades (and events the manager does not fade on) repaint at once
// and start no timer.
TEST_F(FadeTest, ForbiddenFadingRepaintsAtOnce) {
  Load("FADE5");
  Sconst::FadingForbidden = true;
  probe->Hover(true);
  EXPECT_EQ(Heard(), std::vector<int>{0});
  EXPECT_EQ(probe->Timer, nullptr);
  EXPECT_EQ(Sconst::acAnimCount, animCount);
  Sconst::FadingForbidden = false;

  manager->AnimEffects->Buttons->Events = {beMouseDown};
  probe->Hover(false);
  EXPECT_EQ(Heard(), std::vector<int>{0});
  EXPECT_EQ(probe->Timer, nullptr);
}

// A control freed mid-fade leaves no timer armed and the count balanced,
// whether it stops the fade itself or its timer goes with its components.
TEST_F(FadeTest, DestroyMidFadeLeavesNoTimer) {
  for (bool stops : {true, false}) {
    SCOPED_TRACE(stops ? "stops its fade" : "timer freed as a component");
    Load("FADE5");
    probe->StopOnDestroy = stops;
    probe->Hover(true);
    clock.Advance();
    clock.Advance();
    ASSERT_EQ(clock.Armed.size(), 1u);
    seq.Unwatch(probe);
    System::Free(probe);
    probe = nullptr;
    EXPECT_TRUE(clock.Armed.empty());
    EXPECT_EQ(Sconst::acAnimCount, animCount);
    clock.Advance();
  }
}

// The timers run on the system's timer with the real clock: a fade ends by
// itself.
TEST_F(FadeTest, RealClockRunsAFadeToItsEnd) {
  Sfade::SetClock(nullptr);
  Load("FADE5");
  probe->Hover(true);
  ASSERT_NE(probe->Timer, nullptr);
  EXPECT_TRUE(skintest::PumpUntil([&] { return probe->Timer == nullptr; }));
  EXPECT_EQ(probe->Frames.size(), 5u);
  EXPECT_EQ(Sconst::acAnimCount, animCount);
}
