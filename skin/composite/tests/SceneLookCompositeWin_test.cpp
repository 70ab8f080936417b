// What a user sees of the skinhost scenes of the composite controls, read
// back from the screen against the test skins' values (make_test_skins.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "skin/composite/sPageControl.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_composite_test {

using wintest::Hex;
using wintest::Settle;

// The window's client as the screen shows it.
struct Screen {
  explicit Screen(HWND w) : wnd(w) {
    RECT r{};
    GetWindowRect(w, &r);
    dib = std::make_unique<wintest::DibPixels>(r.right - r.left, r.bottom - r.top);
    HDC dc = GetDC(nullptr);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, o.x, o.y, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  unsigned At(int x, int y) const { return dib->At(x, y); }
  HWND wnd;
  std::unique_ptr<wintest::DibPixels> dib;
};

struct Shown {
  explicit Shown(const char* skin, const char* name) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene(name), true, TRect(40, 40, 560, 400));
    Settle(400);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  template <class T>
  T* Find() const {
    for (Integer i = 0; i < scene.Form->ControlCount(); ++i)
      if (auto* c = dynamic_cast<T*>(scene.Form->Controls(i))) return c;
    return nullptr;
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

// The scene's fourth tab is a button tab: a skin without SPEEDBUTTON draws
// it as its buttons, caption included, not as a black block.
TEST(SceneLookComposite, ButtonTabWithoutItsSection) {
  {
    Shown s("variants/FORMS", "pagecontrol");
    ASSERT_NE(s.manager, nullptr);
    ASSERT_LT(s.manager->GetSkinIndex("SPEEDBUTTON"), 0);
    auto* pc = s.Find<TsPageControl>();
    ASSERT_NE(pc, nullptr);
    RECT tab{};
    SendMessageA(pc->Handle(), TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&tab));
    const Screen px(pc->Handle());
    std::set<unsigned> colours;
    int black = 0;
    for (int y = tab.top + 2; y < tab.bottom - 2; ++y)
      for (int x = tab.left + 4; x < tab.right - 4; ++x) {
        colours.insert(px.At(x, y));
        black += px.At(x, y) == 0;
      }
    EXPECT_GT(colours.size(), 2u) << "one colour: " << Hex(*colours.begin());
    EXPECT_LT(black, (tab.right - tab.left) * 2) << "a black block";
  }
}

}  // namespace scene_look_composite_test
