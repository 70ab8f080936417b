// What is in front after a user's acts on the skinhost scenes, with real
// input: the title bar's drop-down menu of "titlebar" opened and closed
// with Escape leaves the form in front, drawn active and reached by the
// keyboard; a second click on its item closes it. Read back from the screen against the test skins' values
// (make_test_skins.py).
#include <gtest/gtest.h>

#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/Steps.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_acts_front_test {

using wintest::Settle;
using namespace wintest::steps;

// FORMTITLE of every form test skin: COLOR 0x00306090 while inactive,
// HOTCOLOR 0x0050A0D0 while active (as RGB).
constexpr unsigned kTitleRest = 0x906030;
constexpr unsigned kTitleActive = 0xD0A050;

// The title bar's "Menu" opened with a click and closed with Escape: the
// form is the active window again and drawn so, and Alt+F4 closes it.
TEST(SceneActsFront, FormActiveAgainAfterTheTitleMenuCloses) {
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene sc =
        Skinhost::MakeScene(*Skinhost::FindScene("titlebar"), true, TRect(40, 40, 640, 400));
    Settle(400);
    HWND h = sc.Form->Handle();
    ASSERT_EQ(GetForegroundWindow(), h);
    // The bar's second item, "Menu", answers 2000 + its index.
    const POINT menu = FindHit(h, 2001);
    ASSERT_GE(menu.x, 0);
    // The title's own colours along the item's row, off the items.
    auto titleColours = [&](int& active, int& rest) {
      const wintest::ScreenPixels px(h);
      active = rest = 0;
      for (int x = px.at.left; x < px.at.right; ++x) {
        active += px.At(x, menu.y) == kTitleActive;
        rest += px.At(x, menu.y) == kTitleRest;
      }
    };
    int active = 0, rest = 0;
    titleColours(active, rest);
    ASSERT_GT(active, 0);
    ASSERT_EQ(rest, 0);
    bool opened = false;
    ASSERT_TRUE(
        RunSteps({[&] { SendClick(menu); }, [&] { opened = InMenu(h); }, [] { SendKey(VK_ESCAPE); }, [] {}}));
    EXPECT_TRUE(opened);
    ASSERT_TRUE(wintest::PumpUntil([&] { return !InMenu(h); }));
    ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(h, 200, 200)));
    Settle(400);
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetForegroundWindow(), h);
    titleColours(active, rest);
    EXPECT_GT(active, 0);
    EXPECT_EQ(rest, 0);
    // Not waited for as PressKey does: the form it closes takes the focus
    // along.
    ASSERT_TRUE(wintest::input_detail::Send(
        {wintest::input_detail::Key(VK_MENU, false), wintest::input_detail::Key(VK_F4, false),
         wintest::input_detail::Key(VK_F4, true), wintest::input_detail::Key(VK_MENU, true)}));
    EXPECT_TRUE(wintest::PumpUntil([&] { return !IsWindowVisible(h); }, 3000));
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
}

// The title bar's "Menu" clicked while its menu is open: the menu ends
// and stays closed, as a menu line's item's does, with nothing else sent.
TEST(SceneActsFront, SecondClickOnTheTitleItemClosesItsMenu) {
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene sc =
        Skinhost::MakeScene(*Skinhost::FindScene("titlebar"), true, TRect(40, 40, 640, 400));
    Settle(400);
    HWND h = sc.Form->Handle();
    const POINT menu = FindHit(h, 2001);
    ASSERT_GE(menu.x, 0);
    bool opened = false, openAfter = true;
    // The last steps end a menu that stayed (or came back) open, so that the
    // run goes on either way.
    ASSERT_TRUE(
        RunSteps({[&] { SendClick(menu); }, [&] { opened = InMenu(h); }, [&] { SendClick(menu); }, [] {},
                  [&] {
                    openAfter = InMenu(h);
                    if (openAfter) SendKey(VK_ESCAPE);
                  },
                  [] {}}));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(openAfter) << "the second click left the menu open";
    ASSERT_TRUE(wintest::PumpUntil([&] { return !InMenu(h); }));
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace scene_acts_front_test
