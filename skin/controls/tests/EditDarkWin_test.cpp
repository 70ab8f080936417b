// The plain and the masked edit of the scene "controls" under the dark test
// skins (make_test_skins.py, dark_form_options), read back from the screen:
// focused or under the pointer, the frame's ring in the active state's colour
// and inside it the EDIT section's face all round (the skin gives EDIT no hot
// colour: white by default).
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>

#include "skin/controls/sEditWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsScene.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace edit_dark_test {

// As 0xRRGGBB: DARKFORMS's and DARKPLAIN's EDIT COLOR (DARK_EDIT);
// EDITBORDER.BMP's one-pixel ring of the normal and the active state.
constexpr unsigned kEditFace = 0x181C28;
constexpr unsigned kNormalRing = 0xC82828;
constexpr unsigned kActiveRing = 0x28C828;
constexpr const char* kSkins[] = {"variants/DARKFORMS", "variants/DARKPLAIN"};

using wintest::Hex;
using wintest::Settle;

// A window as the screen shows it, in its own coordinates.
using Grab = wintest::ScreenPixels;

// The first control of exactly that class with that text.
template <class T>
T* FindByText(TWinControl* parent, const char* text) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* t = dynamic_cast<T*>(c); t && typeid(*c) == typeid(T) && t->Text() == text) return t;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (T* f = FindByText<T>(w, text)) return f;
  }
  return nullptr;
}

struct Shown {
  explicit Shown(const char* skin) {
    Skinhost::RegisterControlsScene();
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene("controls"), true, TRect(0, 0, 700, 500));
    SetCursorPos(0, 0);
    Settle(500);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

// The outer ring (first pixel all round) and the ring inside it: how many
// pixels of each differ from the colour expected there, and how many of the
// inner ring are white or nearly.
struct Rings {
  int outerOff = 0, innerOff = 0, innerWhite = 0;
  std::string firstInner;
};

Rings ReadRings(const Grab& g, unsigned outer) {
  Rings r;
  const int w = g.dib->Width(), h = g.dib->Height();
  auto inner = [&](int x, int y) {
    const unsigned c = g.Local(x, y);
    r.innerWhite += (c & 0xF0F0F0) == 0xF0F0F0;
    if (c != kEditFace && !r.innerOff++)
      r.firstInner = std::to_string(x) + "," + std::to_string(y) + " " + Hex(c);
  };
  for (int x = 1; x < w - 1; ++x) {
    r.outerOff += g.Local(x, 0) != outer;
    r.outerOff += g.Local(x, h - 1) != outer;
    inner(x, 1);
    inner(x, h - 2);
  }
  for (int y = 1; y < h - 1; ++y) {
    r.outerOff += g.Local(0, y) != outer;
    r.outerOff += g.Local(w - 1, y) != outer;
    inner(1, y);
    inner(w - 2, y);
  }
  return r;
}

// Each edit focused, then at rest with the pointer over it: the active ring
// outside, the EDIT face inside it; at rest without the pointer the normal
// ring round the same face.
TEST(EditDark, ActiveEditRingedInTheEditFace) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.manager, nullptr);
    TWinControl* edits[] = {FindByText<TsEdit>(s.scene.Form, "Edit"),
                            FindByText<TsMaskEdit>(s.scene.Form, "Mask edit")};
    // Somewhere to put the focus away from both.
    auto* other = FindByText<TsEdit>(s.scene.Form, "");
    ASSERT_NE(other, nullptr);
    for (TWinControl* e : edits) {
      ASSERT_NE(e, nullptr);
      SCOPED_TRACE(e->ClassName());
      RECT wr{};
      GetWindowRect(e->Handle(), &wr);
      struct {
        const char* how;
        bool focus, hover;
        unsigned ring;
      } cases[] = {{"focused", true, false, kActiveRing},
                   {"under the pointer", false, true, kActiveRing},
                   {"at rest", false, false, kNormalRing}};
      for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SetCursorPos(0, 0);
        (c.focus ? e : other)->SetFocus();
        Settle(300);
        if (c.hover) {
          SetCursorPos((wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2);
          Settle(500);
        }
        ASSERT_EQ(e->Focused(), c.focus);
        // The ring fades between its states: on a busy machine it may not
        // be at its end yet.
        Rings r{};
        wintest::PumpUntil([&] {
          r = ReadRings(Grab(e->Handle()), c.ring);
          return r.outerOff == 0 && r.innerWhite == 0 && r.innerOff == 0;
        }, 3000);
        EXPECT_EQ(r.outerOff, 0) << "the frame's ring not " << Hex(c.ring);
        EXPECT_EQ(r.innerWhite, 0);
        EXPECT_EQ(r.innerOff, 0) << "inside the ring not the EDIT face; first at " << r.firstInner;
      }
    }
    SetCursorPos(0, 0);
  }
}

}  // namespace edit_dark_test
