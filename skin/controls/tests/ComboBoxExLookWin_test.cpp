// The extended and the colour combo box of the scene "controls" read back
// from the screen: under the dark test skins (make_test_skins.py,
// dark_form_options) the extended box's edit field in the EDIT face, and both
// drop buttons (the skin's COMBOBTN gives no colour: white by default) in the
// box's face with an arrow that reads on it; under the scene's own skin and
// the dark one, no ink of the item's text beside the box's edit window (its
// first letter's edge showed there as an arc).
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>

#include "skin/controls/sComboBoxesWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skinhost/ControlsScene.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace combo_box_ex_look_test {

// As 0xRRGGBB: DARKFORMS's EDIT COLOR (DARK_EDIT), FORMS's EDIT COLOR.
constexpr unsigned kDarkEdit = 0x181C28;
constexpr unsigned kFormsEdit = 0xFFFFFF;
constexpr const char* kDarkSkins[] = {"variants/DARKFORMS", "variants/DARKPLAIN"};

using wintest::Hex;

TColor AsTColor(unsigned rgb) {
  return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

using wintest::Settle;

// A window as the screen shows it, in its own coordinates.
using Grab = wintest::ScreenPixels;

template <class T>
T* FindExact(TWinControl* parent) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (T* f = FindExact<T>(w)) return f;
  }
  return nullptr;
}

struct Shown {
  explicit Shown(const char* skin) {
    Skinhost::RegisterControlsScene();
    manager = skin ? Skinhost::MakeManager(skin) : Skinhost::MakeManager();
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

TEST(ComboBoxExLook, DarkSkinFieldAndDropButtonsInTheBoxFace) {
  for (const char* skin : kDarkSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.manager, nullptr);
    auto* ex = FindExact<TsComboBoxEx>(s.scene.Form);
    auto* colors = FindExact<TsColorBox>(s.scene.Form);
    ASSERT_NE(ex, nullptr);
    ASSERT_NE(colors, nullptr);

    // The edit field: the EDIT face, no white.
    const HWND edit = ex->EditHandle();
    ASSERT_TRUE(edit && IsWindowVisible(edit));
    const Grab field(edit);
    const int fw = field.dib->Width(), fh = field.dib->Height();
    int white = 0, face = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        white += field.Local(x, y) == 0xFFFFFF;
        face += field.Local(x, y) == kDarkEdit;
      }
    EXPECT_EQ(white, 0);
    EXPECT_GT(face, fw * fh / 2) << "the field is not in the EDIT face";

    // Both drop buttons: no white inside their frame (the frame's ring is
    // the COMBOBTN image's), the box's face there, an arrow at 3:1 on it.
    for (TsCustomComboBoxEx* box :
         {static_cast<TsCustomComboBoxEx*>(ex), static_cast<TsCustomComboBoxEx*>(colors)}) {
      SCOPED_TRACE(box->ClassName());
      const Grab g(box->Handle());
      const TRect b = box->ButtonRect();
      ASSERT_FALSE(b.IsEmpty());
      int inWhite = 0, inFace = 0;
      double best = 1;
      for (int y = b.Top + 1; y < b.Bottom - 1; ++y)
        for (int x = b.Left + 1; x < b.Right - 1; ++x) {
          const unsigned c = g.Local(x, y);
          inWhite += c == 0xFFFFFF;
          inFace += c == kDarkEdit;
          best = std::max(best, Sgraphutils::ColourContrast(AsTColor(c), AsTColor(kDarkEdit)));
        }
      EXPECT_EQ(inWhite, 0);
      EXPECT_GT(inFace, 0);
      EXPECT_GE(best, 3.0) << "no readable arrow";
    }
  }
}

// Between the edit part's left edge (inside the 3-pixel frame) and the box's
// edit window: the face alone, no ink of the item's text.
TEST(ComboBoxExLook, NoTextBesideTheEditWindow) {
  struct {
    const char* skin;  // null: the scene's own
    unsigned face;
  } cases[] = {{nullptr, kFormsEdit}, {"variants/DARKFORMS", kDarkEdit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin ? c.skin : "scene's skin");
    Shown s(c.skin);
    ASSERT_NE(s.manager, nullptr);
    auto* ex = FindExact<TsComboBoxEx>(s.scene.Form);
    ASSERT_NE(ex, nullptr);
    const HWND edit = ex->EditHandle();
    ASSERT_TRUE(edit && IsWindowVisible(edit));
    const Grab g(ex->Handle());
    RECT er{};
    GetWindowRect(edit, &er);
    const int left = er.left - g.at.left, top = er.top - g.at.top, bottom = er.bottom - g.at.top;
    ASSERT_GT(left, 3) << "no room beside the edit window";
    int ink = 0;
    std::string first;
    for (int y = top; y < bottom; ++y)
      for (int x = 3; x < left; ++x)
        if (g.Local(x, y) != c.face) {
          if (!ink++) first = std::to_string(x) + "," + std::to_string(y) + " " + Hex(g.Local(x, y));
        }
    EXPECT_EQ(ink, 0) << "first at " << first;
  }
}

}  // namespace combo_box_ex_look_test
