// The menu line of the skinhost scene "menuline" under skins without a
// MENULINE section, read back from the screen against the test skins'
// values (make_test_skins.py): the row behind the items is one band in the
// items' own normal look, and the frame is as wide along it as along the
// client.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_menu_test {

std::string Hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

unsigned Rgb(COLORREF c) {
  return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
}

void Settle(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Skinhost::Pump();
  }
}

// The whole window as the screen shows it, in screen coordinates.
struct Grab {
  explicit Grab(HWND w) {
    GetWindowRect(w, &at);
    dib = std::make_unique<wintest::DibPixels>(at.right - at.left, at.bottom - at.top);
    HDC dc = GetDC(nullptr);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, at.left, at.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  unsigned At(int x, int y) const { return dib->At(x - at.left, y - at.top); }
  // Columns from the window's right edge, on row y, before `inside` shows.
  int RightFrame(int y, unsigned inside) const {
    int n = 0;
    for (int x = at.right - 1; x > at.left && At(x, y) != inside; --x) ++n;
    return n;
  }
  RECT at{};
  std::unique_ptr<wintest::DibPixels> dib;
};

TEST(SceneLookMenu, LineWithoutItsSectionIsOneBandInTheItemsLook) {
  struct {
    const char* skin;
    unsigned band;  // the items' normal look
  } cases[] = {
      // FORMS' MENUITEM sets only its hot colours: its normal COLOR is the
      // loader's default, white.
      {"variants/FORMS", 0xFFFFFF},
      // No MENUITEM either: the items take the system's menu colour.
      {"variants/BAREFORMS", Rgb(GetSysColor(COLOR_MENU))},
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
    HMENU bar = GetMenu(h);
    ASSERT_NE(bar, nullptr);
    const int n = GetMenuItemCount(bar);
    ASSERT_GT(n, 0);
    RECT first{}, last{};
    ASSERT_TRUE(GetMenuItemRect(h, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(h, bar, UINT(n - 1), &last));
    const Grab px(h);
    const int row = (last.top + last.bottom) / 2;
    // Behind and beside the items the same band.
    EXPECT_EQ(px.At(first.left + 1, first.top + 1), c.band) << Hex(px.At(first.left + 1, first.top + 1));
    EXPECT_EQ(px.At(last.right + 20, row), c.band) << Hex(px.At(last.right + 20, row));
    // The frame at the right: as wide along the menu row as along the
    // client below it.
    RECT client{};
    GetClientRect(h, &client);
    POINT mid{client.right / 2, client.bottom / 2};
    ClientToScreen(h, &mid);
    const int alongClient = px.RightFrame(mid.y, px.At(mid.x, mid.y));
    EXPECT_GT(alongClient, 0);
    EXPECT_EQ(px.RightFrame(row, c.band), alongClient);
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace scene_look_menu_test
