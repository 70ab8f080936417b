// The skinned gauge on real windows under the gauge test skin
// (variants/GAUGES): the bar, the upright vertical bar and the animated
// vertical one in the progress sections' colours over the gauge's, a bar
// inside the border of a section with RESERVEDBOOLEAN, the text on both
// parts, the light on the virtual clock, the classic gauge without a skin,
// the range error's bytes and the values' limits.
#include "skin/controls/sGaugeWin.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/FadeClock.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"

namespace sgaugewin_test {

namespace gaugetest {

using skintest::Px;

// The colours of variants/GAUGES (testing/skins/make_test_skins.py).
constexpr unsigned kBody = Px(30, 60, 90), kResBody = Px(90, 60, 30), kBorder = Px(250, 250, 0),
                   kBarH = Px(200, 40, 40), kBarV = Px(40, 200, 40);

class GaugeTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    skintest::ActestFormTest::SetUp();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("GAUGES");
    ASSERT_TRUE(manager->Active());
    form->Show();
    skintest::Pump();
  }
  TsGauge* Make(const TRect& r, TsGaugeKind kind, Integer progress, bool animated = false) {
    auto* g = System::Create<TsGauge>(form);
    g->SetAnimated(animated);
    g->SetShowText(false);
    g->SetKind(kind);
    g->SetProgress(progress);
    g->SetParent(form);
    g->SetBoundsRect(r);
    return g;
  }
  // A pixel of the gauge as the form shows it.
  unsigned At(TsGauge* g, int x, int y) {
    return skintest::ClientPixel(form->Handle(), g->Left() + x, g->Top() + y);
  }
  void Show(TsGauge* g) {
    g->Invalidate();
    UpdateWindow(form->Handle());
    skintest::Pump();
  }
};

struct TChanges : TObject {
  int count = 0;
  void Changed(TObject*) { ++count; }
};

}  // namespace gaugetest

using gaugetest::GaugeTest;
using gaugetest::Px;

// A horizontal bar fills from the left, an upright vertical one from the
// bottom; an animated vertical one is painted lying in PROGRESSH and turned
// upright. Half of 200 is 100 columns, a quarter of 100 is 25 rows.
TEST_F(GaugeTest, BarsInTheProgressSectionsOverTheGauge) {
  auto* h = Make(Rect(10, 10, 210, 34), gkHorizontalBar, 50);
  Show(h);
  EXPECT_EQ(At(h, 5, 12), gaugetest::kBarH);
  EXPECT_EQ(At(h, 99, 12), gaugetest::kBarH);
  EXPECT_EQ(At(h, 100, 12), gaugetest::kBody);
  EXPECT_EQ(At(h, 190, 20), gaugetest::kBody);
  const struct {
    const char* what;
    bool animated;
    unsigned bar;
  } verticals[] = {{"upright", false, gaugetest::kBarV}, {"turned", true, gaugetest::kBarH}};
  for (const auto& v : verticals) {
    SCOPED_TRACE(v.what);
    auto* g = Make(Rect(230, 40, 254, 140), gkVerticalBar, 25, v.animated);
    Show(g);
    EXPECT_EQ(At(g, 12, 99), v.bar);
    EXPECT_EQ(At(g, 12, 75), v.bar);
    EXPECT_EQ(At(g, 12, 74), gaugetest::kBody);
    EXPECT_EQ(At(g, 2, 10), gaugetest::kBody);
    System::Free(g);
  }
}

// With RESERVEDBOOLEAN the border is drawn over the bar: it frames it.
TEST_F(GaugeTest, BorderOfAReservedSectionFramesTheBar) {
  auto* g = Make(Rect(10, 10, 210, 34), gkHorizontalBar, 50);
  g->SkinData()->SetSkinSection("GAUGE_RES");
  Show(g);
  EXPECT_EQ(At(g, 0, 12), gaugetest::kBorder);
  EXPECT_EQ(At(g, 1, 12), gaugetest::kBorder);
  EXPECT_EQ(At(g, 50, 0), gaugetest::kBorder);
  EXPECT_EQ(At(g, 50, 23), gaugetest::kBorder);
  EXPECT_EQ(At(g, 50, 12), gaugetest::kBarH);
  EXPECT_EQ(At(g, 150, 12), gaugetest::kResBody);
  EXPECT_EQ(At(g, 199, 12), gaugetest::kBorder);
}

// The text is centred on the whole gauge: on a half-filled bar part of it
// lies on the bar, part on the empty side.
TEST_F(GaugeTest, TextOnTheBarAndOnTheEmptyPart) {
  auto* g = Make(Rect(10, 10, 210, 34), gkHorizontalBar, 50);
  g->SetShowText(true);
  g->Font()->SetSize(12);
  Show(g);
  int onBar = 0, onBody = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 70; x < 130; ++x) {
      const unsigned p = At(g, x, y);
      if (x < 100 && p != gaugetest::kBarH) ++onBar;
      if (x >= 100 && p != gaugetest::kBody) ++onBody;
    }
  EXPECT_GT(onBar, 0);
  EXPECT_GT(onBody, 0);
  // Away from the text both parts keep their colours.
  EXPECT_EQ(At(g, 10, 12), gaugetest::kBarH);
  EXPECT_EQ(At(g, 190, 12), gaugetest::kBody);
}

// The light runs on the animation clock: 22 ms ticks, from -300 by the step
// of the bar's length; where it passes the bar is lit (never darker), the
// rest of the bar keeps its colour. Freed, the gauge leaves no timer armed.
TEST_F(GaugeTest, LightOnTheVirtualClock) {
  skintest::TManualFadeClock clock;
  clock.Install();
  {
    auto* g = Make(Rect(10, 10, 210, 34), gkHorizontalBar, 50);
    Show(g);
    g->SetAnimated(true);  // the timer starts (a loaded gauge starts it itself)
    ASSERT_EQ(clock.Armed.size(), 1u);
    EXPECT_EQ(clock.Interval, 22u);
    clock.Advance(1);
    EXPECT_EQ(g->Light().Position, -300 + 15);  // 200 / 50.5 is below 15
    // Painted at -300 + 15 x 13 = -105 (the light's middle, column 150 of
    // the strip, over column 45 of the bar), now at -90.
    clock.Advance(13);
    EXPECT_EQ(g->Light().Position, -90);
    ASSERT_NE(g->LightStrip(), nullptr);
    EXPECT_EQ(g->LightStrip()->Width(), 300);
    EXPECT_EQ(g->LightStrip()->Height(), 24);
    // Under the light the bar is lit, never darker.
    int lit = 0;
    for (int x = 0; x < 100; ++x) {
      const unsigned p = At(g, x, 12);
      EXPECT_GE((p >> 16) & 0xFF, 200u) << x;
      EXPECT_GE((p >> 8) & 0xFF, 40u) << x;
      EXPECT_GE(p & 0xFF, 40u) << x;
      if (p != gaugetest::kBarH) ++lit;
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(At(g, 150, 12), gaugetest::kBody);
    // A removed skin stops the light; a refresh starts it again.
    g->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
               reinterpret_cast<LPARAM>(manager));
    EXPECT_TRUE(clock.Armed.empty());
    g->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinRefresh),
               reinterpret_cast<LPARAM>(manager));
    EXPECT_EQ(clock.Armed.size(), 1u);
    auto* second = Make(Rect(10, 50, 210, 74), gkHorizontalBar, 10, false);
    second->SetAnimated(true);
    EXPECT_EQ(clock.Armed.size(), 2u);
    System::Free(g);
    System::Free(second);
  }
  clock.ExpectReleased();
}

// Without a skin the classic gauge: the bar in ForeColor from the left
// (W = 119, 55 columns filled), the rest in BackColor, the border black;
// the text in the middle is XORed over both.
TEST_F(GaugeTest, ClassicGaugeWithoutASkin) {
  manager->SetActive(false);
  skintest::Pump();
  auto* g = Make(Rect(10, 10, 130, 40), gkHorizontalBar, 47);
  g->SetShowText(true);
  Show(g);
  EXPECT_EQ(At(g, 10, 5), Px(0, 0, 0));
  EXPECT_EQ(At(g, 54, 5), Px(0, 0, 0));
  EXPECT_EQ(At(g, 55, 5), Px(255, 255, 255));
  EXPECT_EQ(At(g, 110, 20), Px(255, 255, 255));
  EXPECT_EQ(At(g, 0, 15), Px(0, 0, 0));  // the border
  // The text shows white on the bar or black on the empty part.
  int text = 0;
  for (int y = 1; y < 29; ++y)
    for (int x = 40; x < 80; ++x) {
      const unsigned p = At(g, x, y);
      if ((x < 55 && p != Px(0, 0, 0)) || (x >= 55 && p != Px(255, 255, 255))) ++text;
    }
  EXPECT_GT(text, 0);
}

// Without a skin a needle's half disc is filled with BackColor, the corners
// beside it keep the control's Color.
TEST_F(GaugeTest, ClassicNeedleFillsItsHalfDisc) {
  manager->SetActive(false);
  skintest::Pump();
  auto* g = Make(Rect(10, 10, 110, 60), gkNeedle, 0);
  g->SetBorderStyle(bsNone);
  g->SetColor(TColor(0x00FF00));      // green
  g->SetBackColor(TColor(0x0000FF));  // red
  Show(g);
  EXPECT_EQ(At(g, 50, 30), Px(255, 0, 0));  // inside the disc, above the base line
  EXPECT_EQ(At(g, 2, 2), Px(0, 255, 0));    // a corner outside it
}

// Limits: a minimum above the maximum (and the other way round) is refused
// with the range error, byte for byte, and nothing is stored; equal limits
// give 0 percent; Progress is held between them and AddProgress saturates.
TEST_F(GaugeTest, LimitsTextAndProgress) {
  gaugetest::TChanges changes;
  auto* g = Make(Rect(10, 10, 130, 40), gkHorizontalBar, 47);
  g->OnChange = System::MethodOf<&gaugetest::TChanges::Changed>(&changes);
  try {
    g->SetMinValue(200);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), std::string("Wert mu\xDF zwischen -2147483647 und 99 liegen"));
  }
  EXPECT_EQ(g->MinValue(), 0);
  try {
    g->SetMaxValue(-5);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), std::string("Wert mu\xDF zwischen 1 und 2147483647 liegen"));
  }
  EXPECT_EQ(g->MaxValue(), 100);
  EXPECT_EQ(g->PaintedText(), "47%");  // the default suffix
  g->SetMinValue(100);
  EXPECT_EQ(g->Progress(), 100);
  EXPECT_EQ(changes.count, 0);  // moved by the limit, not by SetProgress
  EXPECT_EQ(g->GetPercentDone(), 0);
  g->SetSuffix(" pts");
  EXPECT_EQ(g->PaintedText(), "0 pts");
  g->SetCalcPercents(false);
  EXPECT_EQ(g->PaintedText(), "100 pts");
  // The whole range: 64-bit percentages, a saturated sum.
  g->SetMinValue(-2147483647);
  g->SetMaxValue(INT_MAX);
  g->SetProgress(0);
  EXPECT_EQ(g->GetPercentDone(), 50);
  EXPECT_EQ(changes.count, 1);
  g->SetProgress(INT_MAX - 1);
  g->AddProgress(100);
  EXPECT_EQ(g->Progress(), INT_MAX);
  g->AddProgress(INT_MIN);
  EXPECT_EQ(g->Progress(), -1);
  g->SetProgress(INT_MIN);
  EXPECT_EQ(g->Progress(), -2147483647);
  EXPECT_EQ(changes.count, 5);
}

TEST_F(GaugeTest, NoLeaksOverCycles) {
  wintest::ExpectStableOverCycles([&] {
    auto* g = Make(Rect(10, 10, 210, 34), gkVerticalBar, 60, true);
    g->SetShowText(true);
    Show(g);
    System::Free(g);
  });
}

// The gauge's message sequences (a control without a window: everything by
// Perform, its repaint is its parent's).
namespace gaugetest {

using namespace Smessages;
using namespace skintest::ctlseq;

// Skinned or not alike: 7 and 60 answered; another manager's 1-3 and the
// end of an update of a gauge that is not updating (the paint that settles
// the row has taken the flag of 8 from its parent again) reach the class
// library; the own manager's removal and refresh repaint the gauge through
// its parent, inside the command, the class library not asked; hover
// tells the parent.
std::vector<skintest::CtlExpected> GaugeRows() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kP)}},
      {"application (60)", {CtlCmd(accQueryApplication, kP)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kP), DefCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kP), DefCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), DefCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kP), ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP | kD)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kP), ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP | kD)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kP), DefCmd(accParentUpdated)}},
      {"repaint", {ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
  };
}

class GaugeSeqTest : public skintest::CtlSeqTest {};

}  // namespace gaugetest

using gaugetest::GaugeSeqTest;

TEST_F(GaugeSeqTest, Gauge) {
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsGauge>>, false, gaugetest::GaugeRows(),
       gaugetest::GaugeRows(), [](std::vector<skintest::CtlRow>& rows) {
         for (skintest::CtlRow& r : rows) r.perform = true;
       });
}

}  // namespace sgaugewin_test
