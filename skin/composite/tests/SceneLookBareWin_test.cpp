// What a user sees of the skinhost scenes under variants/BAREFORMS, a skin
// with the form frame and no control sections: where a control has no
// section it shows the system's face, never an empty (black) picture.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <memory>
#include <string>

#include "skin/composite/sPageControlWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_bare_test {

using wintest::Hex;

unsigned Rgb(COLORREF c) {
  return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
}

using wintest::Settle;

// The screen's pixels of a rectangle (screen coordinates).
using Grab = wintest::ScreenPixels;

template <class T>
T* FindIn(TWinControl* parent) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    if (auto* c = dynamic_cast<T*>(parent->Controls(i))) return c;
    if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)))
      if (T* c = FindIn<T>(w)) return c;
  }
  return nullptr;
}

RECT OnScreen(HWND w, RECT r) {
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Where the scene shows a control without its section: its screen
// rectangle, and whether a caption is drawn there.
struct Place {
  RECT Where{};
  bool Caption = false;
};

Place ActivePage(const Skinhost::TScene& sc) {
  auto* pc = FindIn<TsPageControl>(sc.Form);
  if (!pc || !pc->TPageControl::ActivePage()) return {};
  HWND page = pc->TPageControl::ActivePage()->Handle();
  RECT r{};
  GetClientRect(page, &r);
  return {OnScreen(page, r)};
}

Place Grip(const Skinhost::TScene& sc) {
  auto* grip = FindIn<TsGrip>(sc.Form);
  if (!grip) return {};
  RECT r{};
  GetClientRect(grip->Handle(), &r);
  return {OnScreen(grip->Handle(), r)};
}

// The first button of the bars dialog's tool bar, the dialog shown on top
// (not active) and clear of the form.
Place ToolButton(const Skinhost::TScene& sc) {
  if (!sc.Dialog) return {};
  SetWindowPos(sc.Dialog, HWND_TOP, 860, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  Settle(300);
  HWND bar = GetDlgItem(sc.Dialog, 1);
  RECT r{};
  if (!bar || !SendMessageA(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r))) return {};
  return {OnScreen(bar, r), true};
}

// Each shows the system's face or the skin's own colour for what has no
// section (the page its colour, the grip its unskinned panel's, the tool
// button the system's bar), a caption in the system's button text where
// there is one; none an empty, black picture.
TEST(SceneLookBare, ControlsWithoutTheirSectionsShowTheSystemFace) {
  struct {
    const char* scene;
    Place (*find)(const Skinhost::TScene&);
  } cases[] = {
      {"pagecontrol", ActivePage},
      {"controls", Grip},
      {"bars", ToolButton},
  };
  const unsigned face = Rgb(GetSysColor(COLOR_BTNFACE)), text = Rgb(GetSysColor(COLOR_BTNTEXT));
  constexpr unsigned kGlobal = 0xE0E0E0;  // GLOBALINFO COLOR $00E0E0E0
  ASSERT_NE(face, 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    TsSkinManager* manager = Skinhost::MakeManager("variants/BAREFORMS");
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene sc = Skinhost::MakeScene(*Skinhost::FindScene(c.scene));
    Settle(400);
    const Place p = c.find(sc);
    ASSERT_LT(p.Where.left, p.Where.right);
    const Grab px(p.Where);
    const unsigned corner = px.At(p.Where.left + 2, p.Where.top + 2);
    EXPECT_TRUE(corner == face || corner == kGlobal) << Hex(corner);
    if (p.Caption)
      EXPECT_GT(px.Count(text), 5);
    else
      EXPECT_EQ(px.Count(0), 0) << "black pixels";
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace scene_look_bare_test
