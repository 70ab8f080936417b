// What a user sees after acting on the skinhost scenes with a real pointer
// and keyboard: a form minimised by its title button and restored from the
// minimised bar; the menu line after its menu closes. Read back from the
// screen against the test skins' values (make_test_skins.py).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/Steps.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_acts_test {

using wintest::Hex;
using wintest::Settle;
using namespace wintest::steps;

// FORM of every form test skin: COLOR 0x00604020 at rest, HOTCOLOR
// 0x00A08060 while the form is active (as RGB).
constexpr unsigned kFormRest = 0x204060;
constexpr unsigned kFormActive = 0x6080A0;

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

// A menu-line item closed by Escape, a second click on it or a move to the
// next item is drawn at rest again: without a MENULINE section the line is
// the form's background (FORM) and an item at rest shows only that and its
// text in the skin's text colour (GLOBALINFO FONTCOLOR), no block of the
// item's own look.
TEST(SceneActs, MenuLineItemsAtRestAfterTheirMenuCloses) {
  struct {
    const char* skin;
    unsigned text;  // GLOBALINFO FONTCOLOR as RGB
  } skins[] = {{"variants/FORMS", 0x100000}, {"variants/DARKFORMS", 0xF0F0E6}};
  // KeysOnly opens the menu with Alt and the item's marked letter.
  enum class Close { Escape, SecondClick, MoveToNext, KeysOnly };
  for (const auto& k : skins) {
    for (Close how : {Close::Escape, Close::SecondClick, Close::MoveToNext, Close::KeysOnly}) {
      SCOPED_TRACE(std::string(k.skin) + " close " + std::to_string(int(how)));
      TsSkinManager* manager = Skinhost::MakeManager(k.skin);
      ASSERT_NE(manager, nullptr);
      ASSERT_LT(manager->GetSkinIndex("MENULINE"), 0);
      Skinhost::TScene sc =
          Skinhost::MakeScene(*Skinhost::FindScene("menuline"), true, TRect(40, 40, 600, 360));
      Settle(400);
      HWND h = sc.Form->Handle();
      HMENU bar = GetMenu(h);
      ASSERT_NE(bar, nullptr);
      const int n = GetMenuItemCount(bar);
      ASSERT_GT(n, 1);
      std::vector<RECT> items(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) ASSERT_TRUE(GetMenuItemRect(h, bar, UINT(i), &items[size_t(i)]));
      // What an item shows besides the band and its text.
      auto others = [&](const RECT& r, unsigned band) {
        const wintest::ScreenPixels px(r);
        int other = 0;
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) {
            const unsigned v = px.At(x, y);
            other += v != band && v != k.text;
          }
        return other;
      };
      int firstWhileNextOpen = -1;
      bool opened = false;
      std::vector<std::function<void()>> steps;
      if (how == Close::KeysOnly) {
        steps.push_back([] {
          INPUT in[4] = {wintest::input_detail::Key(VK_MENU, false), wintest::input_detail::Key('F', false),
                         wintest::input_detail::Key('F', true), wintest::input_detail::Key(VK_MENU, true)};
          SendInput(4, in, sizeof(INPUT));
        });
      } else {
        steps.push_back([&] { SendClick(Middle(items[0])); });
      }
      steps.push_back([&] { opened = InMenu(h); });
      switch (how) {
        case Close::Escape:
        case Close::KeysOnly:
          steps.push_back([] { SendKey(VK_ESCAPE); });
          steps.push_back([] { SendKey(VK_ESCAPE); });
          break;
        case Close::SecondClick:
          steps.push_back([&] { SendClick(Middle(items[0])); });
          break;
        case Close::MoveToNext:
          steps.push_back([&] { SendMove(Middle(items[1])); });
          steps.push_back([&] { firstWhileNextOpen = others(items[0], kFormActive); });
          steps.push_back([] { SendKey(VK_ESCAPE); });
          steps.push_back([] { SendKey(VK_ESCAPE); });
          break;
      }
      steps.push_back([] {});
      ASSERT_TRUE(RunSteps(steps));
      EXPECT_TRUE(opened);
      ASSERT_TRUE(wintest::PumpUntil([&] { return !InMenu(h); }));
      // Off the line, so that no item is hot.
      ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(h, 200, 200)));
      Settle(400);
      if (how == Close::MoveToNext) {
        EXPECT_EQ(firstWhileNextOpen, 0);
      }
      const unsigned band = GetActiveWindow() == h ? kFormActive : kFormRest;
      for (int i = 0; i < n; ++i) EXPECT_EQ(others(items[size_t(i)], band), 0) << "item " << i;
      Skinhost::FreeScene(sc);
      System::Free(manager);
      Skinhost::Pump();
    }
  }
}

}  // namespace scene_acts_test
