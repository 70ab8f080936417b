// What a user sees of the check and radio glyphs and of the size grip in
// the scene "controls" under variants/BAREFORMS, a skin without control
// sections (make_test_skins.py): the glyphs whole on the face they stand
// on, the grip with the skin's grip image (GRIPIMAGE, GRIP_COLOUR).
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsSceneUnder.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_glyphs_test {

constexpr const char* kBare = "variants/BAREFORMS";

std::string Hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

int Luma(unsigned rgb) {
  return int(((rgb >> 16) & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + (rgb & 0xFF) * 114) / 1000;
}

void Settle(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Skinhost::Pump();
  }
}

// A window's client area on the screen, as the user sees it.
struct Grab {
  explicit Grab(HWND h) {
    GetClientRect(h, &at);
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&at), 2);
    dib = std::make_unique<wintest::DibPixels>(at.right - at.left, at.bottom - at.top);
    HDC dc = GetDC(nullptr);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, at.left, at.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  // In the window's own coordinates.
  unsigned At(int x, int y) const { return dib->At(x, y); }
  int Width() const { return dib->Width(); }
  int Height() const { return dib->Height(); }
  RECT at{};
  std::unique_ptr<wintest::DibPixels> dib;
};

using Skinhost::FindAll;
using SceneUnder = Skinhost::ControlsSceneUnder;

// The box of the pixels left of the caption that stand out from the face
// the control shows at its far right (past its caption).
RECT GlyphBox(const Grab& px, int columns) {
  const unsigned face = px.At(px.Width() - 2, px.Height() - 2);
  RECT box{px.Width(), px.Height(), -1, -1};
  for (int y = 0; y < px.Height(); ++y)
    for (int x = 0; x < std::min(columns, px.Width()); ++x)
      if (std::abs(Luma(px.At(x, y)) - Luma(face)) >= 8) {
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// The size of the system's glyph as it stands out from the button face.
SIZE SystemGlyph(bool radio) {
  wintest::DibPixels dib(16, 16);
  RECT all{0, 0, 16, 16}, r{0, 0, 13, 13};
  FillRect(dib.DC(), &all, GetSysColorBrush(COLOR_BTNFACE));
  DrawFrameControl(dib.DC(), &r, DFC_BUTTON, radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK);
  const unsigned face = dib.At(15, 15);
  RECT box{16, 16, -1, -1};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (std::abs(Luma(dib.At(x, y)) - Luma(face)) >= 8) {
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return SIZE{box.right - box.left, box.bottom - box.top};
}

// Every check box and radio button shows its whole glyph (the system's, as
// it stands out from the button face), each of its four sides standing out
// from the face round it, inside the control.
TEST(SceneLookGlyphs, CheckAndRadioGlyphsWholeUnderTheBareSkin) {
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  SceneUnder s(kBare);
  ASSERT_NE(s.manager, nullptr);
  ASSERT_LT(s.manager->GetSkinIndex("CHECKBOX"), 0);
  std::vector<TWinControl*> glyphed;
  std::vector<TsCheckBox*> checks;
  std::vector<TsRadioButton*> radios;
  FindAll(s.scene.Form, checks);
  FindAll(s.scene.Form, radios);
  glyphed.insert(glyphed.end(), checks.begin(), checks.end());
  glyphed.insert(glyphed.end(), radios.begin(), radios.end());
  ASSERT_GE(glyphed.size(), 6u);
  for (TWinControl* c : glyphed) {
    SCOPED_TRACE(c->Caption().empty() ? std::string("(no caption)") : std::string(c->Caption().c_str()));
    ASSERT_FALSE(c->Focused());
    const Grab px(c->Handle());
    const SIZE whole = SystemGlyph(dynamic_cast<TsRadioButton*>(c) != nullptr);
    ASSERT_GE(whole.cx, 12);
    const RECT box = GlyphBox(px, 16);
    EXPECT_EQ(box.right - box.left, whole.cx)
        << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    EXPECT_EQ(box.bottom - box.top, whole.cy);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.bottom, px.Height());
  }
}

// The size grip shows the skin's grip image (12 x 12 of GRIP_COLOUR) in its
// bottom right corner, under the bare skin and under the scene's own.
TEST(SceneLookGlyphs, GripShowsTheSkinsGripImage) {
  constexpr unsigned kGrip = 0xFAC800;  // GRIP_COLOUR (250, 200, 0)
  constexpr int kSide = 12;
  for (const char* skin : {kBare, "variants/FORMS"}) {
    SCOPED_TRACE(skin);
    SceneUnder s(skin);
    ASSERT_NE(s.manager, nullptr);
    ASSERT_TRUE(s.manager->IsValidImgIndex(s.manager->FixedIndexes.GripImage));
    std::vector<TsGrip*> grips;
    FindAll(s.scene.Form, grips);
    ASSERT_EQ(grips.size(), 1u);
    const Grab px(grips[0]->Handle());
    int inked = 0, elsewhere = 0;
    for (int y = 0; y < px.Height(); ++y)
      for (int x = 0; x < px.Width(); ++x) {
        const bool corner = x >= px.Width() - kSide && y >= px.Height() - kSide;
        (corner ? inked : elsewhere) += px.At(x, y) == kGrip;
      }
    EXPECT_EQ(inked, kSide * kSide) << "corner " << Hex(px.At(px.Width() - 1, px.Height() - 1));
    EXPECT_EQ(elsewhere, 0);
  }
}

}  // namespace scene_look_glyphs_test
