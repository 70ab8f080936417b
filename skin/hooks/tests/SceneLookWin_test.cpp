// What a user sees of the skinhost scenes the window hooks skin, read back
// from the screen against the test skins' values (make_test_skins.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_test {

// (r, g, b) as 0xRRGGBB.
constexpr unsigned kEditFace = 0xFFFFFF;  // EDIT COLOR 0x00FFFFFF
constexpr unsigned kDialog = 0x308050;    // DIALOG COLOR 0x00508030 (EXDIALOGS)
constexpr unsigned kForm = 0x204060;      // FORM COLOR 0x00604020 (FORMS)
constexpr unsigned kFormHot = 0x6080A0;   // FORM HOTCOLOR 0x00A08060 (active)

constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

using wintest::Hex;

// Pumps for a while so that every pending paint is done.
using wintest::Settle;

// A pixel of the screen as the user sees it: whatever window is on top
// there.
unsigned ScreenPixel(int x, int y) {
  wintest::DibPixels px(1, 1);
  HDC dc = GetDC(nullptr);
  BitBlt(px.DC(), 0, 0, 1, 1, dc, x, y, SRCCOPY);
  ReleaseDC(nullptr, dc);
  return px.At(0, 0);
}

RECT ScreenRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// The scene "exborders" shows a skinned system dialog that never becomes
// active: its edit and button show on the screen all the same, not the
// border window's picture of the dialog's empty client.
TEST(SceneLook, InactiveDialogPaintsItsChildren) {
  for (const char* skin : {"variants/EXDIALOGS", "variants/DIALOGS"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene =
        Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(40, 40, 440, 300));
    ASSERT_NE(scene.Dialog, nullptr);
    Settle(500);
    ASSERT_NE(GetActiveWindow(), scene.Dialog);
    const RECT edit = ScreenRect(GetDlgItem(scene.Dialog, 1000));
    const unsigned face = ScreenPixel(edit.right - 6, (edit.top + edit.bottom) / 2);
    EXPECT_EQ(face, kEditFace) << Hex(face);
    const RECT ok = ScreenRect(GetDlgItem(scene.Dialog, IDOK));
    const unsigned button = ScreenPixel(ok.left + 4, ok.top + 4);
    EXPECT_NE(button, kDialog) << Hex(button);

    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

// A skin without a DIALOG section frames the dialog as its forms (FORM),
// as it does the controls inside: not a system frame round skinned
// controls.
TEST(SceneLook, DialogWithoutItsSectionTakesTheFormsLook) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/FORMS");
  ASSERT_NE(manager, nullptr);
  ASSERT_LT(manager->GetSkinIndex("DIALOG"), 0);
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(40, 40, 440, 300));
  ASSERT_NE(scene.Dialog, nullptr);
  Settle(500);
  RECT cr{};
  GetClientRect(scene.Dialog, &cr);
  POINT p{cr.right - 3, cr.bottom - 3};
  ClientToScreen(scene.Dialog, &p);
  const unsigned client = ScreenPixel(p.x, p.y);
  EXPECT_TRUE(client == kForm || client == kFormHot) << Hex(client);
  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

// A speed button whose section the skin lacks (a flat one's
// SPEEDBUTTON_SMALL is in no test skin; BAREFORMS has no SPEEDBUTTON either)
// takes the nearest kin the skin has (BARSFORMS' SPEEDBUTTON): neither the
// system's face nor the bare form. Without any kin (BAREFORMS has no
// button section at all) it paints itself as without a skin: a raised one
// on the system's button face, a flat one its caption on the form's
// background.
TEST(SceneLook, SpeedButtonWithoutItsSectionPaintsItsOwnFace) {
  const COLORREF sys = GetSysColor(COLOR_BTNFACE);
  const unsigned face = Px(GetRValue(sys), GetGValue(sys), GetBValue(sys));
  for (const char* skin : {"variants/BARSFORMS", "variants/BAREFORMS"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene = Skinhost::MakeScene(*Skinhost::FindScene("bars"), true, TRect(40, 40, 560, 400));
    // The dialog out of the way, so that the form shows whole.
    SetWindowPos(scene.Dialog, nullptr, 600, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle(300);
    int checked = 0;
    for (Integer i = 0; i < scene.Form->ControlCount(); ++i) {
      auto* b = dynamic_cast<TSpeedButton*>(scene.Form->Controls(i));
      if (!b || manager->GetSkinIndex(b->Flat() ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON") >= 0) continue;
      POINT p{b->Left() + 3, b->Top() + 3};
      ClientToScreen(scene.Form->Handle(), &p);
      const unsigned px = ScreenPixel(p.x, p.y);
      const bool kin = manager->GetSkinIndex("SPEEDBUTTON") >= 0 || manager->GetSkinIndex("BUTTON") >= 0;
      if (kin)
        EXPECT_TRUE(px != face && px != kForm && px != kFormHot) << b->Caption().c_str() << " " << Hex(px);
      else if (b->Flat())
        EXPECT_TRUE(px == kForm || px == kFormHot) << b->Caption().c_str() << " " << Hex(px);
      else
        EXPECT_EQ(px, face) << b->Caption().c_str() << " " << Hex(px);
      ++checked;
    }
    EXPECT_GT(checked, 0);
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

// A skin without radio images (FORMS has only BOXCHECKED and BOXUNCHECKED)
// shows the system's radio glyph: its centre is the system's window colour,
// or its text colour when checked, not the panel behind.
TEST(SceneLook, RadioButtonWithoutSkinGlyphShowsTheSystemOne) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/FORMS");
  ASSERT_NE(manager, nullptr);
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("adapter"), true, TRect(40, 40, 560, 400));
  Settle(400);
  TRadioButton* radio = nullptr;
  for (Integer i = 0; i < scene.Form->ControlCount() && !radio; ++i)
    radio = dynamic_cast<TRadioButton*>(scene.Form->Controls(i));
  ASSERT_NE(radio, nullptr);
  RECT r{};
  GetWindowRect(radio->Handle(), &r);
  const unsigned px = ScreenPixel(r.left + 8, (r.top + r.bottom) / 2);
  auto rgb = [](int index) {
    const COLORREF c = GetSysColor(index);
    return Px(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  EXPECT_TRUE(px == rgb(COLOR_WINDOW) || px == rgb(COLOR_WINDOWTEXT)) << Hex(px);
  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

}  // namespace scene_look_test
