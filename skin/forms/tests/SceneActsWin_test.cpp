// What a user sees after acting on the skinhost scenes with a real pointer
// and keyboard: a form minimised by its title button and restored from the
// minimised bar, a skinned dialog's frame under the window raised over it,
// the menu line after its menu closes, a form after its title bar's menu
// closes. Read back from the screen against the test skins' values
// (make_test_skins.py).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_acts_test {

using wintest::Hex;
using wintest::Settle;

// FORM of every form test skin: COLOR 0x00604020 at rest, HOTCOLOR
// 0x00A08060 while the form is active (as RGB).
constexpr unsigned kFormRest = 0x204060;
constexpr unsigned kFormActive = 0x6080A0;

// The first screen point of the window's top rows whose hit test answers
// code; {-1, -1} when there is none.
POINT FindHit(HWND h, LRESULT code) {
  RECT r{};
  GetWindowRect(h, &r);
  for (int y = r.top; y < r.top + 40 && y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; ++x)
      if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) return {x + 2, y + 2};
  return {-1, -1};
}

bool Animating(TsSkinProvider* p) {
  return p->FormAnimating || (p->FormState & (Formstate::Minimizing | Formstate::Restoring));
}

// Minimised by the title's minimise button and restored by the button of
// the minimised bar, as a user does: the client shows the form's own
// background again, not black.
TEST(SceneActs, FormRestoredFromMinimisedPaintsItsClient) {
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS", "variants/BAREFORMS"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->AnimEffects->Minimizing->Active);
    Skinhost::TScene sc =
        Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(60, 60, 460, 360));
    Settle(300);
    HWND h = sc.Form->Handle();
    const POINT minimise = FindHit(h, HTMINBUTTON);
    ASSERT_GE(minimise.x, 0);
    ASSERT_TRUE(wintest::Click(minimise));
    ASSERT_TRUE(wintest::PumpUntil([&] { return IsIconic(h) && !Animating(sc.Provider); }));
    Settle(300);
    // The minimised bar's first button brings the form back.
    const POINT restore = FindHit(h, HTMINBUTTON);
    ASSERT_GE(restore.x, 0);
    ASSERT_TRUE(wintest::Click(restore));
    ASSERT_TRUE(wintest::PumpUntil([&] { return !IsIconic(h) && !Animating(sc.Provider); }));
    Settle(500);
    RECT c{};
    GetClientRect(h, &c);
    POINT mid{c.right / 2, c.bottom / 2};
    ClientToScreen(h, &mid);
    const wintest::ScreenPixels px(h);
    const unsigned band = GetActiveWindow() == h ? kFormActive : kFormRest;
    EXPECT_EQ(px.At(mid.x, mid.y), band) << Hex(px.At(mid.x, mid.y));
    EXPECT_EQ(px.At(mid.x, mid.y - c.bottom / 3), band);
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace scene_acts_test
