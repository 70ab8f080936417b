// Leaks of the combo boxes, boxes, swatches, splitter, up-down, shadow label,
// gauge and spin edits on real windows: each made, painted and freed two
// hundred times, and kept through fifty skin changes, leaves the GDI
// objects, windows and window records as it found them; gauges in their
// light and spin buttons held down, freed in the middle of it, leave no
// timer on the animation clock and the animation count where it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Forms.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sGaugeWin.h"
#include "skin/controls/sGroupBoxWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sScrollBoxWin.h"
#include "skin/controls/sSpinEditWin.h"
#include "skin/controls/sSplitterWin.h"
#include "skin/controls/sUpDownWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/FadeClock.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"

namespace controls_cycles_test {

template <class T>
T* Put(TForm* f, int x, int y, int w, int h) {
  auto* c = System::Create<T>(f);
  c->SetParent(f);
  c->SetBounds(x, y, w, h);
  return c;
}

// One control as a scene makes it: with the content that gives it
// something to paint and to free (items, children, colours, a running
// light).
struct TMaker {
  const char* name;
  std::function<TControl*(TForm*)> make;
};

std::vector<TMaker> Makers() {
  return {
      {"extended combo box",
       [](TForm* f) -> TControl* {
         auto* c = Put<TsComboBoxEx>(f, 10, 10, 170, 22);
         for (const char* t : {"One", "Two", "Three"}) c->ItemsEx()->AddItem(t, -1, -1, -1, 0, nullptr);
         c->ItemsEx()->Items(1)->SetIndent(1);
         c->SetItemIndex(1);
         return c;
       }},
      {"colour box",
       [](TForm* f) -> TControl* {
         auto* c = Put<TsColorBox>(f, 10, 10, 170, 22);
         c->SetStyle(Scomboboxes::DefaultColorBoxStyle | Scomboboxes::CbBit(Scomboboxes::cbCustomColor) |
                     Scomboboxes::CbBit(Scomboboxes::cbPrettyNames));
         c->SetSelected(clRed);
         return c;
       }},
      {"group box",
       [](TForm* f) -> TControl* {
         auto* g = Put<TsGroupBox>(f, 10, 10, 180, 100);
         g->SetCaption("Group box");
         auto* inner = System::Create<TsCheckBox>(f);
         inner->SetParent(g);
         inner->SetBounds(12, 30, 140, 22);
         inner->SetCaption("Inside");
         return g;
       }},
      {"radio group",
       [](TForm* f) -> TControl* {
         auto* r = Put<TsRadioGroup>(f, 10, 10, 180, 100);
         r->SetCaption("Radio group");
         for (const char* s : {"First", "Second", "Third"}) r->Items()->Add(s);
         r->SetItemIndex(1);
         return r;
       }},
      {"scroll box",
       [](TForm* f) -> TControl* {
         auto* b = Put<TsScrollBox>(f, 10, 10, 180, 100);
         for (int top : {8, 160}) {
           auto* e = System::Create<TsEdit>(f);
           e->SetParent(b);
           e->SetBounds(8, top, 120, 24);
           e->SetText("In a scroll box");
         }
         return b;
       }},
      {"splitter",
       [](TForm* f) -> TControl* {
         auto* s = System::Create<TsSplitter>(f);
         s->SetAlign(alLeft);
         s->SetParent(f);
         s->SetShowGrip(true);
         return s;
       }},
      {"colour swatches",
       [](TForm* f) -> TControl* {
         auto* p = Put<TsColorsPanel>(f, 10, 10, 160, 80);
         TStringList colors;
         for (const char* c : {"FF0000", "00FF00", "0000FF", "FFFF00", "00FFFF", "FF00FF"}) colors.Add(c);
         p->SetColors(&colors);
         p->SetItemIndex(2);
         return p;
       }},
      {"vertical up-down",
       [](TForm* f) -> TControl* {
         auto* u = Put<TsUpDown>(f, 10, 10, 17, 21);
         u->SetMax(10);
         u->SetPosition(10);  // at its limit: the top button is drawn faded
         return u;
       }},
      {"horizontal up-down",
       [](TForm* f) -> TControl* {
         auto* u = Put<TsUpDown>(f, 10, 10, 34, 17);
         u->SetOrientation(udHorizontal);
         u->SetPosition(5);
         return u;
       }},
      {"shadow label",
       [](TForm* f) -> TControl* {
         auto* l = System::Create<TsLabelFX>(f);
         l->SetParent(f);
         l->SetLeft(10);
         l->SetTop(10);
         l->Font()->SetSize(14);
         l->SetCaption("Shadow label");
         return l;
       }},
      {"gauge",
       [](TForm* f) -> TControl* {
         auto* g = Put<TsGauge>(f, 10, 10, 160, 24);
         g->SetProgress(40);
         g->SetAnimated(true);
         return g;
       }},
      {"spin edit",
       [](TForm* f) -> TControl* {
         auto* e = Put<TsSpinEdit>(f, 10, 10, 100, 24);
         e->SetMaxValue(99);
         e->SetValue(42);
         return e;
       }},
      {"decimal spin edit",
       [](TForm* f) -> TControl* {
         auto* e = Put<TsDecimalSpinEdit>(f, 10, 10, 100, 24);
         e->SetValue(1.5);
         return e;
       }},
      {"time picker",
       [](TForm* f) -> TControl* {
         auto* e = Put<TsTimePicker>(f, 10, 10, 100, 24);
         e->SetValue(0.5);
         return e;
       }},
  };
}

// Asked as the protocol asks; a control without a window by its skin data.
bool Skinned(TControl* c) {
  if (auto* w = dynamic_cast<TWinControl*>(c))
    return w->HandleAllocated() &&
           SendMessageA(w->Handle(), Smessages::SM_ALPHACMD,
                        Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0) == 1;
  if (auto* g = dynamic_cast<TsGauge*>(c)) return g->SkinData()->Skinned();
  return Sskinmanager::DefaultManager && Sskinmanager::DefaultManager->Active();
}

// The gauge's skin (its sections are GAUGES' own), and one without them.
const char* const kSkin = "variants/GAUGES";
const char* const kOtherSkin = "variants/CONTROLS_MORE";

// The real clock back however the test ends: the virtual one dies with it.
struct TClockBack {
  ~TClockBack() { Acanimclock::SetClock(nullptr); }
};

class ControlsCyclesTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override {
    Load(kSkin);
    form->SetBounds(40, 40, 320, 220);
    form->Show();
    skintest::Pump();
  }
  void Paint() {
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
  }
};

}  // namespace controls_cycles_test

using controls_cycles_test::ControlsCyclesTest;

TEST_F(ControlsCyclesTest, MadePaintedAndFreedTwoHundredTimes) {
  for (const controls_cycles_test::TMaker& m : controls_cycles_test::Makers()) {
    SCOPED_TRACE(m.name);
    wintest::ExpectStableOverCycles(
        [&] {
          TControl* c = m.make(form);
          Paint();
          System::Free(c);
          skintest::Pump();
        },
        200);
  }
}

// Each skin change is a new skin loaded and broadcast to the control; back
// on the first skin it is skinned again. The clock stands still: a gauge's
// light running on the real one holds more or fewer objects at any moment.
TEST_F(ControlsCyclesTest, FiftySkinChangesWithEachControl) {
  skintest::TManualFadeClock clock;
  const controls_cycles_test::TClockBack back;
  clock.Install();
  for (const controls_cycles_test::TMaker& m : controls_cycles_test::Makers()) {
    SCOPED_TRACE(m.name);
    TControl* c = m.make(form);
    Paint();
    ASSERT_TRUE(controls_cycles_test::Skinned(c));
    wintest::ExpectStableOverCycles(
        [&] {
          manager->SetSkinName(controls_cycles_test::kOtherSkin);
          Paint();
          manager->SetSkinName(controls_cycles_test::kSkin);
          Paint();
        },
        25);
    EXPECT_TRUE(manager->Active());
    EXPECT_TRUE(controls_cycles_test::Skinned(c));
    System::Free(c);
    skintest::Pump();
  }
}

// Gauges freed while their light runs and spin edits freed while a button
// is held down (its repeat armed on the clock): every timer they armed is
// gone from the clock, the animation count is back, and nothing is left
// behind over many such cycles.
TEST_F(ControlsCyclesTest, GaugesAndHeldSpinButtonsFreedMidAnimation) {
  skintest::TManualFadeClock clock;
  const controls_cycles_test::TClockBack back;
  clock.Install();
  struct Gauge {
    const char* what;
    TsGaugeKind kind;
    TRect r;
  };
  const Gauge gauges[] = {
      {"horizontal", gkHorizontalBar, Rect(10, 10, 210, 34)},
      {"vertical", gkVerticalBar, Rect(10, 40, 34, 140)},
  };
  for (const Gauge& k : gauges) {
    SCOPED_TRACE(k.what);
    std::vector<TsGauge*> live;
    for (int i = 0; i < 3; ++i) {
      auto* g = System::Create<TsGauge>(form);
      g->SetAnimated(false);  // started below, on the virtual clock
      g->SetKind(k.kind);
      g->SetProgress(30 + 20 * i);
      g->SetParent(form);
      g->SetBoundsRect(k.r);
      Paint();
      g->SetAnimated(true);
      live.push_back(g);
    }
    ASSERT_EQ(clock.Armed.size(), live.size());
    clock.Advance(5);
    Paint();
    for (TsGauge* g : live) {
      EXPECT_NE(g->Light().Position, -300);  // in the middle of its light
      System::Free(g);
    }
    EXPECT_TRUE(clock.Armed.empty());
    EXPECT_EQ(Sconst::acAnimCount, clock.animCount);
  }

  struct Held {
    const char* what;
    std::function<TsBaseSpinEdit*()> make;
    bool up;
  };
  const Held held[] = {
      {"spin edit, up", [&] { return controls_cycles_test::Put<TsSpinEdit>(form, 20, 30, 120, 24); }, true},
      {"spin edit, down", [&] { return controls_cycles_test::Put<TsSpinEdit>(form, 20, 30, 120, 24); },
       false},
      {"decimal spin edit",
       [&] { return controls_cycles_test::Put<TsDecimalSpinEdit>(form, 20, 30, 120, 24); }, true},
      {"time picker", [&] { return controls_cycles_test::Put<TsTimePicker>(form, 20, 30, 120, 24); }, false},
  };
  for (const Held& h : held) {
    SCOPED_TRACE(h.what);
    auto holdAndFree = [&] {
      TsBaseSpinEdit* e = h.make();
      Paint();
      SetForegroundWindow(form->Handle());
      e->SetFocus();
      skintest::Pump();
      Sspinedit::TsTimerSpeedButton* b = h.up ? e->Button()->UpButton() : e->Button()->DownButton();
      const POINT at = wintest::ScreenOf(b, b->Width() / 2, b->Height() / 2);
      ASSERT_TRUE(wintest::MoveMouse(at));
      ASSERT_TRUE(wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTDOWN, at)}));
      ASSERT_TRUE(skintest::PumpUntil([&] { return b->RepeatTimer() && b->RepeatTimer()->Running(); }));
      EXPECT_FALSE(clock.Armed.empty());
      clock.Advance(3);  // repeating now
      System::Free(e);
      EXPECT_TRUE(clock.Armed.empty());
      EXPECT_EQ(Sconst::acAnimCount, clock.animCount);
      ASSERT_TRUE(wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTUP, at)}));
      skintest::Pump();
    };
    holdAndFree();
    wintest::ExpectStableOverCycles(holdAndFree, 20);
  }
  clock.ExpectReleased();
}
