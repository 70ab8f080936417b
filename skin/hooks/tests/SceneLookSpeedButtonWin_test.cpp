// The listed speed buttons of the scene "bars" under the dark form skins
// (make_test_skins.py), which have no speed-button section: read back from
// the screen, the flat and the raised button take the push button's face
// and a caption light on it at 3:1 or more, not the system's black text.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/LookRules.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_speed_button_test {

// DARKFORMS' BUTTON FONTCOLOR (0x00E6F0F0, BGR), 0xRRGGBB.
constexpr unsigned kDarkText = 0xF0F0E6;

using wintest::Settle;

TEST(SceneLookSpeedButton, DarkSkinCaptionsAreLightOnTheButtonFace) {
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  for (const char* skin : {"variants/DARKFORMS", "variants/DARKPLAIN"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    ASSERT_LT(manager->GetSkinIndex("SPEEDBUTTON"), 0);
    ASSERT_LT(manager->GetSkinIndex("SPEEDBUTTON_SMALL"), 0);
    Skinhost::TScene sc = Skinhost::MakeScene(*Skinhost::FindScene("bars"), true, TRect(40, 40, 560, 400));
    Settle(500);
    std::vector<TSpeedButton*> buttons;
    for (Integer i = 0; i < sc.Form->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(sc.Form->Controls(i))) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 2u);
    for (TSpeedButton* b : buttons) {
      SCOPED_TRACE(b->Caption().c_str());
      POINT o{b->Left(), b->Top()};
      ClientToScreen(sc.Form->Handle(), &o);
      const int w = b->Width(), h = b->Height();
      wintest::DibPixels px(w, h);
      HDC dc = GetDC(nullptr);
      BitBlt(px.DC(), 0, 0, w, h, dc, o.x, o.y, SRCCOPY);
      ReleaseDC(nullptr, dc);
      // The face at the caption's height, left of it; the ink the pixel of
      // the caption's box that stands out most from it.
      const unsigned face = px.At(6, h / 2);
      unsigned ink = face;
      int darkSkinText = 0;
      for (int y = h / 4; y < h - h / 4; ++y)
        for (int x = w / 4; x < w - w / 4; ++x) {
          const unsigned p = px.At(x, y);
          if (Lookrules::ContrastRatio(p, face) > Lookrules::ContrastRatio(ink, face)) ink = p;
          darkSkinText += p == kDarkText;
        }
      EXPECT_GT(Lookrules::Luminance(ink), Lookrules::Luminance(face)) << "dark caption on the face";
      EXPECT_GE(Lookrules::ContrastRatio(ink, face), 3.0);
      if (std::string(skin) == "variants/DARKFORMS") {
        EXPECT_GE(darkSkinText, 10) << "not the skin's text colour";
      }
    }
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace scene_look_speed_button_test
