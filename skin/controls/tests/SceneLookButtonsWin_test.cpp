// The push button and the splitter of the scene "controls", read back from
// the screen against the test skins' values (make_test_skins.py): a
// focused button at rest is not drawn hot, and a splitter under a skin
// without its section shows the panel it splits.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "skin/controls/sButtonWin.h"
#include "skin/controls/sSplitterWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsSceneUnder.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_buttons_test {

// PANEL's COLOR of FORMS and DARKFORMS (0x00406080, BGR) and BUTTON's
// HOTCOLOR of FORMS (0x00D0D0FF), 0xRRGGBB.
constexpr unsigned kPanel = 0x806040;
constexpr unsigned kButtonHot = 0xFFD0D0;

using wintest::Hex;
using wintest::Settle;

// One pixel of a control (its own coordinates) as the screen shows it.
unsigned ScreenAt(TControl* c, int x, int y) {
  POINT p{x, y};
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    ClientToScreen(w->Handle(), &p);
  } else {
    p.x += c->Left();
    p.y += c->Top();
    ClientToScreen(c->Parent()->Handle(), &p);
  }
  wintest::DibPixels dib(1, 1);
  HDC dc = GetDC(nullptr);
  BitBlt(dib.DC(), 0, 0, 1, 1, dc, p.x, p.y, SRCCOPY);
  ReleaseDC(nullptr, dc);
  return dib.At(0, 0);
}

using Skinhost::FindAll;
using SceneUnder = Skinhost::ControlsSceneUnder;

void PointerAway() {
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

// The splitter's strip, away from its grip, is the holder panel's colour,
// not a light strip of the system's face.
TEST(SceneLookButtons, SplitterWithoutItsSectionShowsThePanelItSplits) {
  PointerAway();
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS"}) {
    SCOPED_TRACE(skin);
    SceneUnder s(skin);
    ASSERT_NE(s.manager, nullptr);
    ASSERT_LT(s.manager->GetSkinIndex("SPLITTER"), 0);
    std::vector<TsSplitter*> splitters;
    FindAll(s.scene.Form, splitters);
    ASSERT_EQ(splitters.size(), 1u);
    TsSplitter* sp = splitters[0];
    for (int y : {2, sp->Height() - 3})
      for (int x = 0; x < sp->Width(); ++x) {
        const unsigned px = ScreenAt(sp, x, y);
        EXPECT_EQ(px, kPanel) << x << "," << y << " " << Hex(px);
      }
  }
}

// A focused push button at rest shows its normal face; under the pointer
// the skin's hot colour, so hovering it shows.
TEST(SceneLookButtons, FocusedButtonIsHotOnlyUnderThePointer) {
  PointerAway();
  SceneUnder s("variants/FORMS");
  ASSERT_NE(s.manager, nullptr);
  std::vector<TsButton*> buttons;
  FindAll(s.scene.Form, buttons);
  ASSERT_FALSE(buttons.empty());
  TsButton* b = buttons[0];
  b->SetFocus();
  Settle(400);
  ASSERT_TRUE(b->Focused());
  // Inside the border, left of the caption.
  const int x = 6, y = b->Height() / 2;
  const unsigned rest = ScreenAt(b, x, y);
  EXPECT_NE(rest, kButtonHot) << Hex(rest);
  POINT centre{b->Width() / 2, b->Height() / 2};
  ClientToScreen(b->Handle(), &centre);
  SetCursorPos(centre.x, centre.y);
  Settle(600);
  const unsigned hovered = ScreenAt(b, x, y);
  EXPECT_EQ(hovered, kButtonHot) << Hex(hovered);
  PointerAway();
  Settle(600);
  EXPECT_EQ(ScreenAt(b, x, y), rest);
}

}  // namespace scene_look_buttons_test
