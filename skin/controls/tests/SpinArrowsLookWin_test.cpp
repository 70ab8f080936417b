// The arrows of the scene "controls" read back from the screen: the spin
// edits' buttons under form skins without the buttons' own section take the
// skin's button face and show their arrows readable (3:1) at rest, with the
// edit focused and under the mouse; the horizontal up-down is as wide as it
// was made, its two halves alike, and without its sections (BAREFORMS) the
// system's halves stand apart without a black bar between them. Colours
// from testing/skins/make_test_skins.py.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "skin/controls/sSpinEditWin.h"
#include "skin/controls/sUpDownWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsSceneUnder.h"
#include "testing/skinhost/LookRules.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace spin_arrows_look_test {

constexpr unsigned Px(int r, int g, int b) {
  return unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b);
}
// SCROLLBTNLEFT and SCROLLBTNRIGHT COLOR (FORMS).
constexpr unsigned kLeftBtn = Px(120, 40, 120), kRightBtn = Px(40, 160, 80);

unsigned Rgb(COLORREF c) {
  return Px(GetRValue(c), GetGValue(c), GetBValue(c));
}

using wintest::Hex;

using wintest::Settle;

unsigned ScreenPixel(POINT p) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, p.x, p.y);
  ReleaseDC(nullptr, dc);
  return Rgb(c);
}

// A point of a control (its own coordinates) on the screen.
POINT OnScreen(TControl* c, int x, int y) {
  POINT p{x, y};
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    ClientToScreen(w->Handle(), &p);
  } else {
    p.x += c->Left();
    p.y += c->Top();
    ClientToScreen(c->Parent()->Handle(), &p);
  }
  return p;
}

using Skinhost::FindAll;
using SceneUnder = Skinhost::ControlsSceneUnder;

// The arrow's widest row (the triangle of 7 pixels centred in the button)
// against the face just left of it on that row.
struct ArrowRow {
  unsigned Arrow, Face;
};
ArrowRow ReadArrow(Sspinedit::TsTimerSpeedButton* b) {
  const int x = (b->Width() - 9) / 2, y = (b->Height() - 5) / 2;
  const int row = b->Upper ? y + 4 : y + 1;
  return {ScreenPixel(OnScreen(b, x + 4, row)), ScreenPixel(OnScreen(b, x, row))};
}

// FORMS, DARKFORMS and DARKPLAIN have no SPEEDBUTTON_SMALL but a BUTTON:
// each spin button's face is the skin's, not the system's, and its arrow
// stands out from it by 3:1 at rest, with its edit focused, and under the
// mouse.
TEST(SpinArrowsLook, SkinnedFacesWithReadableArrows) {
  const unsigned system = Rgb(GetSysColor(COLOR_BTNFACE));
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS", "variants/DARKPLAIN"}) {
    SCOPED_TRACE(skin);
    SceneUnder s(skin);
    ASSERT_NE(s.manager, nullptr);
    ASSERT_LT(s.manager->GetSkinIndex(Sspinedit::PairSection), 0);
    ASSERT_GE(s.manager->GetSkinIndex("BUTTON"), 0);
    std::vector<TsBaseSpinEdit*> edits;
    FindAll(s.scene.Form, edits);
    ASSERT_GE(edits.size(), 3u);
    SetForegroundWindow(s.scene.Form->Handle());
    for (TsBaseSpinEdit* e : edits) {
      SCOPED_TRACE(e->Left());
      enum { Rest, Focused, Hot } const states[] = {Rest, Focused, Hot};
      for (auto state : states) {
        SCOPED_TRACE(state == Rest ? "at rest" : state == Focused ? "focused" : "under the mouse");
        Sspinedit::TsTimerSpeedButton* up = e->Button()->UpButton();
        if (state == Rest) wintest::MoveMouse(POINT{1, 1});
        if (state == Focused) e->SetFocus();
        if (state == Hot) wintest::MoveMouse(OnScreen(up, up->Width() / 2, up->Height() / 2));
        Settle(250);
        for (Sspinedit::TsTimerSpeedButton* b : {up, e->Button()->DownButton()}) {
          SCOPED_TRACE(b->Upper ? "up" : "down");
          const ArrowRow r = ReadArrow(b);
          EXPECT_NE(r.Face, system) << "the system's face";
          EXPECT_GE(Lookrules::ContrastRatio(r.Arrow, r.Face), 3.0) << Hex(r.Arrow) << " on " << Hex(r.Face);
        }
      }
    }
    wintest::MoveMouse(POINT{1, 1});
  }
}

// The horizontal up-down keeps the 34 x 17 it was given; at a position
// between its limits both halves show their sections' colours (FORMS), and
// the system's halves (BAREFORMS, no scroll-button sections) show no black
// between them.
TEST(SpinArrowsLook, HorizontalUpDownHalves) {
  for (const char* skin : {"variants/FORMS", "variants/BAREFORMS"}) {
    SCOPED_TRACE(skin);
    SceneUnder s(skin);
    ASSERT_NE(s.manager, nullptr);
    std::vector<TsUpDown*> all;
    FindAll(s.scene.Form, all);
    TsUpDown* h = nullptr;
    for (TsUpDown* u : all)
      if (u->Orientation() == udHorizontal) h = u;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Width(), 34);
    EXPECT_EQ(h->Height(), 17);
    const int w = h->Width(), mid = h->Height() / 2;
    if (s.manager->GetSkinIndex("SCROLLBTNLEFT") >= 0) {
      EXPECT_EQ(ScreenPixel(OnScreen(h, 1, 1)), kLeftBtn) << Hex(ScreenPixel(OnScreen(h, 1, 1)));
      EXPECT_EQ(ScreenPixel(OnScreen(h, w - 2, 1)), kRightBtn) << Hex(ScreenPixel(OnScreen(h, w - 2, 1)));
    } else {
      for (int x = w / 2 - 3; x <= w / 2 + 2; ++x)
        for (int y = 1; y < h->Height() - 1; ++y)
          EXPECT_NE(ScreenPixel(OnScreen(h, x, y)), 0u)
              << "black at " << x << "," << y << " (row " << mid << ")";
    }
  }
}

}  // namespace spin_arrows_look_test
