// The edits with a button of the scene "comboedit" under the dark test skins
// (make_test_skins.py, dark_form_options), read back from the screen: the
// focused edit's frame and button band in the EDIT section's dark face (the
// skin gives that section no hot colour: white by default), and the "..."
// of the plain and the read-only edit readable on its band.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "skin/composite/sComboEditWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace combo_edit_dark_test {

// DARKFORMS and DARKPLAIN as 0xRRGGBB: EDIT COLOR DARK_EDIT; EDITBORDER.BMP's
// ring of the active state.
constexpr unsigned kEditFace = 0x181C28;
constexpr unsigned kActiveRing = 0x28C828;
constexpr const char* kSkins[] = {"variants/DARKFORMS", "variants/DARKPLAIN"};

using wintest::Hex;

// 0xRRGGBB as the skin's TColor ($00BBGGRR).
TColor AsTColor(unsigned rgb) {
  return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

using wintest::Settle;

// A control's window as the screen shows it.
using Grab = wintest::ScreenPixels;

struct Shown {
  explicit Shown(const char* skin) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene("comboedit"), true, TRect(40, 40, 640, 440));
    Settle(400);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsComboEdit* Edit(const char* name) const {
    return dynamic_cast<TsComboEdit*>(scene.Form->FindComponent(name));
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

// The button's rectangle in the edit's window.
TRect ButtonInWindow(TsComboEdit* e) {
  const Integer i = e->ClientInset();
  TsEditButton* b = e->Button();
  return Rect(b->Left() + i, b->Top() + i, b->Left() + i + b->Width(), b->Top() + i + b->Height());
}

// The focused edit: its frame's outer ring in the active state's colour, and
// inside it (the ring's inner neighbour, all round) and the button's band
// beside the glyph the EDIT face, as the system paints the client there.
TEST(ComboEditDark, FocusedEditFramedAndBandedInTheEditFace) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.manager, nullptr);
    TsComboEdit* e = s.Edit("ComboEdit1");
    ASSERT_NE(e, nullptr);
    SetCursorPos(0, 0);
    e->SetFocus();
    Settle(300);
    ASSERT_TRUE(e->Focused());
    const Grab g(e->Handle());
    const int w = e->Width(), h = e->Height();
    EXPECT_EQ(Hex(g.Local(0, h / 2)), Hex(kActiveRing));
    int white = 0, off = 0;
    for (int x = 1; x < w - 1; ++x)
      for (int y : {1, h - 2}) {
        white += g.Local(x, y) == 0xFFFFFF;
        off += g.Local(x, y) != kEditFace;
      }
    for (int y = 1; y < h - 1; ++y)
      for (int x : {1, w - 2}) {
        white += g.Local(x, y) == 0xFFFFFF;
        off += g.Local(x, y) != kEditFace;
      }
    EXPECT_EQ(white, 0);
    EXPECT_EQ(off, 0) << "the frame's inner edge not the EDIT face";
    // The band: the button's columns and rows outside the glyph's cell.
    const TRect b = ButtonInWindow(e);
    int band = 0, bandWhite = 0;
    for (int x = b.Left; x < b.Right; ++x)
      for (int y = b.Top; y < b.Top + 2; ++y) {
        ++band;
        bandWhite += g.Local(x, y) == 0xFFFFFF;
        EXPECT_EQ(Hex(g.Local(x, y)), Hex(kEditFace)) << x << "," << y;
      }
    EXPECT_GT(band, 0);
    EXPECT_EQ(bandWhite, 0);
  }
}

// The "..." of the plain (focused and not) and the read-only edit: its
// strongest ink reads at 3:1 or more on the EDIT face of its band.
TEST(ComboEditDark, EllipsisReadableOnItsBand) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.manager, nullptr);
    struct {
      const char* name;
      bool focused;
    } cases[] = {{"ComboEdit1", false}, {"ComboEdit1", true}, {"ComboEdit2", false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (c.focused ? " focused" : ""));
      TsComboEdit* e = s.Edit(c.name);
      ASSERT_NE(e, nullptr);
      SetCursorPos(0, 0);
      if (c.focused)
        e->SetFocus();
      else
        s.Edit("ComboEdit3")->SetFocus();
      Settle(300);
      const Grab g(e->Handle());
      const TRect b = ButtonInWindow(e);
      double best = 1;
      for (int y = b.Top; y < b.Bottom; ++y)
        for (int x = b.Left; x < b.Right; ++x)
          best = std::max(best, Sgraphutils::ColourContrast(AsTColor(g.Local(x, y)), AsTColor(kEditFace)));
      EXPECT_GE(best, 3.0);
    }
  }
}

}  // namespace combo_edit_dark_test
