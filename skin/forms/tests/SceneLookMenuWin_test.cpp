// The menu line of the skinhost scene "menuline" under skins without a
// MENULINE section, read back from the screen against the test skins'
// values (make_test_skins.py): the row behind the items is the form's own
// background, the items' text reads on it, and the frame is as wide along it
// as along the client.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_menu_test {

using wintest::Hex;

unsigned Rgb(COLORREF c) {
  return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
}

using wintest::Settle;

// The whole window as the screen shows it, in screen coordinates.
struct Grab : wintest::ScreenPixels {
  using ScreenPixels::ScreenPixels;
  // Columns from the window's right edge, on row y, before `inside` shows.
  int RightFrame(int y, unsigned inside) const {
    int n = 0;
    for (int x = at.right - 1; x > at.left && At(x, y) != inside; --x) ++n;
    return n;
  }
};

// Without a MENULINE section the line shows the form's own background
// (FORM: COLOR 0x00604020, HOTCOLOR 0x00A08060 while active), the items at
// rest stand on it, and their text is the skin's general text colour
// (GLOBALINFO FONTCOLOR), which reads there at 3:1 or more.
TEST(SceneLookMenu, LineWithoutItsSectionIsOneBandInTheItemsLook) {
  struct {
    const char* skin;
    unsigned text;  // GLOBALINFO FONTCOLOR as RGB
  } cases[] = {
      // MENUITEM sets only its hot colours: its normal look, white, is no
      // longer the line's.
      {"variants/FORMS", 0x100000},
      {"variants/DARKFORMS", 0xF0F0E6},
      {"variants/DARKPLAIN", 0xF0F0E6},
      // No MENUITEM either.
      {"variants/BAREFORMS", 0x100000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin);
    TsSkinManager* manager = Skinhost::MakeManager(c.skin);
    ASSERT_NE(manager, nullptr);
    ASSERT_LT(manager->GetSkinIndex("MENULINE"), 0);
    Skinhost::TScene sc =
        Skinhost::MakeScene(*Skinhost::FindScene("menuline"), true, TRect(40, 40, 600, 360));
    Settle(400);
    HWND h = sc.Form->Handle();
    const unsigned band = GetActiveWindow() == h ? 0x6080A0 : 0x204060;
    HMENU bar = GetMenu(h);
    ASSERT_NE(bar, nullptr);
    const int n = GetMenuItemCount(bar);
    ASSERT_GT(n, 0);
    RECT first{}, last{};
    ASSERT_TRUE(GetMenuItemRect(h, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(h, bar, UINT(n - 1), &last));
    const Grab px(h);
    const int row = (last.top + last.bottom) / 2;
    // Behind and beside the items the form's background.
    EXPECT_EQ(px.At(first.left + 1, first.top + 1), band) << Hex(px.At(first.left + 1, first.top + 1));
    EXPECT_EQ(px.At(last.right + 20, row), band) << Hex(px.At(last.right + 20, row));
    // Each item's text in the skin's text colour on that background, and
    // nothing else but the two.
    EXPECT_GE(Sgraphutils::ColourContrast(TColor(Rgb(c.text)), TColor(Rgb(band))), 3.0);
    for (int i = 0; i < n; ++i) {
      RECT r{};
      ASSERT_TRUE(GetMenuItemRect(h, bar, UINT(i), &r));
      int ink = 0, other = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const unsigned v = px.At(x, y);
          if (v == c.text)
            ++ink;
          else if (v != band)
            ++other;
        }
      EXPECT_GT(ink, 0) << "item " << i;
      EXPECT_EQ(other, 0) << "item " << i;
    }
    // The frame at the right: as wide along the menu row as along the
    // client below it.
    RECT client{};
    GetClientRect(h, &client);
    POINT mid{client.right / 2, client.bottom / 2};
    ClientToScreen(h, &mid);
    const int alongClient = px.RightFrame(mid.y, px.At(mid.x, mid.y));
    EXPECT_GT(alongClient, 0);
    EXPECT_EQ(px.RightFrame(row, band), alongClient);
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace scene_look_menu_test
