// What a user sees of the scene "controls" under form skins without the
// sections of the spin edits' buttons, the combo boxes' drop glyph and the
// gauge: the system's or the parent's look with arrows and text that show,
// never a black or blank block.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "skin/controls/sComboBoxesWin.h"
#include "skin/controls/sGaugeWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/controls/sSpinEditWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsSceneUnder.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_controls_test {

using wintest::Hex;

unsigned Rgb(COLORREF c) {
  return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
}

int Luma(unsigned rgb) {
  return int(((rgb >> 16) & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + (rgb & 0xFF) * 114) / 1000;
}

using wintest::Settle;

// The screen's pixels of a rectangle (screen coordinates).
struct Grab : wintest::ScreenPixels {
  using ScreenPixels::ScreenPixels;
  int Area() const { return (at.right - at.left) * (at.bottom - at.top); }
  // Pixels of the middle half (both ways) that stand out from a colour: the
  // ink of an arrow or of a text drawn there.
  int InkAgainst(unsigned face) const {
    const int w = at.right - at.left, h = at.bottom - at.top;
    int n = 0;
    for (int y = at.top + h / 4; y < at.bottom - h / 4; ++y)
      for (int x = at.left + w / 4; x < at.right - w / 4; ++x)
        n += std::abs(Luma(At(x, y)) - Luma(face)) >= 96;
    return n;
  }
};

// A control's rectangle r (its own coordinates) on the screen.
RECT OnScreen(TControl* c, TRect r) {
  POINT p{r.Left, r.Top};
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    ClientToScreen(w->Handle(), &p);
  } else {
    p.x += c->Left();
    p.y += c->Top();
    ClientToScreen(c->Parent()->Handle(), &p);
  }
  return RECT{p.x, p.y, p.x + r.Width(), p.y + r.Height()};
}

using Skinhost::FindAll;
using SceneUnder = Skinhost::ControlsSceneUnder;

const char* const kSkinsWithoutTheirSections[] = {"variants/FORMS", "variants/DARKFORMS"};

// Each spin button without its section or a kin of it (no speed or push
// button section: BAREFORMS) is the system's push button, its face the
// system's and its arrow inked on it; none a black square. (A skin with a
// kin: SpinArrowsLookWin_test.cpp.)
TEST(SceneLookControls, SpinButtonsShowTheSystemButtonWithItsArrow) {
  const unsigned face = Rgb(GetSysColor(COLOR_BTNFACE));
  for (const char* skin : {"variants/BAREFORMS"}) {
    SCOPED_TRACE(skin);
    SceneUnder s(skin);
    ASSERT_NE(s.manager, nullptr);
    ASSERT_LT(s.manager->GetSkinIndex("SPEEDBUTTON_SMALL"), 0);
    ASSERT_LT(s.manager->GetSkinIndex("SPEEDBUTTON"), 0);
    ASSERT_LT(s.manager->GetSkinIndex("BUTTON"), 0);
    std::vector<TsBaseSpinEdit*> edits;
    FindAll(s.scene.Form, edits);
    ASSERT_GE(edits.size(), 3u);
    for (TsBaseSpinEdit* e : edits) {
      SCOPED_TRACE(e->Left());
      for (Sspinedit::TsTimerSpeedButton* b : {e->Button()->UpButton(), e->Button()->DownButton()}) {
        SCOPED_TRACE(b->Upper ? "up" : "down");
        const Grab px(OnScreen(b, Rect(0, 0, b->Width(), b->Height())));
        EXPECT_LT(px.Count(0), px.Area() / 2) << "black square";
        EXPECT_GE(px.Count(face), px.Area() / 4) << Hex(px.At(px.at.left + 3, px.at.top + 3));
        EXPECT_GE(px.InkAgainst(face), 3) << "no arrow";
      }
    }
  }
}

// The horizontal gauge without GAUGE and PROGRESSH: its progress part is the
// system's highlight, not black, and the number shows on it and beside it.
TEST(SceneLookControls, GaugeWithoutItsSectionsShowsItsProgressAndText) {
  const unsigned highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS", "variants/BAREFORMS"}) {
    SCOPED_TRACE(skin);
    SceneUnder s(skin);
    ASSERT_NE(s.manager, nullptr);
    ASSERT_LT(s.manager->GetSkinIndex("GAUGE"), 0);
    ASSERT_LT(s.manager->GetSkinIndex("PROGRESSH"), 0);
    std::vector<TsGauge*> gauges;
    std::vector<TWinControl*> parents{s.scene.Form};
    FindAll(s.scene.Form, parents);
    for (TWinControl* p : parents)
      for (Integer i = 0; i < p->ControlCount(); ++i)
        if (auto* g = dynamic_cast<TsGauge*>(p->Controls(i)))
          if (g->Kind() == gkHorizontalBar) gauges.push_back(g);
    ASSERT_EQ(gauges.size(), 1u);
    TsGauge* g = gauges[0];
    const Integer filled = g->Width() * g->GetPercentDone() / 100;
    ASSERT_GT(filled, 8);
    ASSERT_TRUE(g->ShowText());
    const Grab bar(OnScreen(g, Rect(0, 0, filled, g->Height())));
    EXPECT_LT(bar.Count(0), bar.Area() / 4) << "black progress";
    EXPECT_EQ(bar.At(bar.at.left + 2, bar.at.top + 2), highlight)
        << Hex(bar.At(bar.at.left + 2, bar.at.top + 2));
    // The number, centred, stands out from what is above it in its column,
    // on the bar and beside it alike.
    const Grab whole(OnScreen(g, Rect(0, 0, g->Width(), g->Height())));
    const int mid = (whole.at.top + whole.at.bottom) / 2, cx = (whole.at.left + whole.at.right) / 2;
    int ink = 0;
    for (int y = mid - 6; y <= mid + 6; ++y)
      for (int x = cx - 20; x < cx + 20; ++x)
        ink += std::abs(Luma(whole.At(x, y)) - Luma(whole.At(x, whole.at.top + 2))) >= 96;
    EXPECT_GE(ink, 10) << "text unreadable";
  }
}

// The drop buttons of the extended and colour combo boxes under skins
// without the combo's arrow image (COMBOBOX has no GLYPHMASK): the arrow
// is drawn in the text colour of the face it stands on. COMBOBTN gives no
// colour and its face is white (no COLOR): in FORMS's white box the button
// keeps it and its black text; in DARKFORMS's dark box the box's face shows
// in the button and the arrow takes EDIT's light text (230, 240, 250).
TEST(SceneLookControls, DropButtonsWithoutTheArrowImageShowTheArrow) {
  const unsigned arrows[] = {0x000000, 0xE6F0FA};
  for (size_t k = 0; k < std::size(kSkinsWithoutTheirSections); ++k) {
    const char* skin = kSkinsWithoutTheirSections[k];
    const unsigned arrow = arrows[k];
    SCOPED_TRACE(skin);
    SceneUnder s(skin);
    ASSERT_NE(s.manager, nullptr);
    ASSERT_GE(s.manager->GetSkinIndex("COMBOBTN"), 0);
    ASSERT_LT(s.manager->FixedIndexes.ComboGlyphImage, 0);
    std::vector<TsCustomComboBoxEx*> combos;
    FindAll(s.scene.Form, combos);
    ASSERT_EQ(combos.size(), 2u);
    for (TsCustomComboBoxEx* c : combos) {
      SCOPED_TRACE(c->ClassName().c_str());
      const Grab px(OnScreen(c, c->ButtonRect()));
      // A 7 x 4 triangle: 16 pixels.
      EXPECT_GE(px.Count(arrow), 14) << "no arrow";
      EXPECT_LE(px.Count(arrow), 20);
    }
  }
}

// Where a radio's glyph shows in the column left of its caption: the box
// round the pixels of the text colour there, and how many there are.
struct GlyphInk {
  RECT box{1 << 16, 1 << 16, -1, -1};
  int pixels = 0;
};

GlyphInk InkOf(const Grab& px, unsigned colour, int columns) {
  GlyphInk g;
  for (int y = px.at.top; y < px.at.bottom; ++y)
    for (int x = px.at.left; x < px.at.left + columns; ++x)
      if (px.At(x, y) == colour) {
        ++g.pixels;
        g.box = RECT{std::min<LONG>(g.box.left, x), std::min<LONG>(g.box.top, y),
                     std::max<LONG>(g.box.right, x + 1), std::max<LONG>(g.box.bottom, y + 1)};
      }
  return g;
}

// The radio buttons and the radio group's items under skins without the
// radio glyph images: each shows the system's ring in its section's text
// colour, and the checked one the dot in its middle, so the choice shows.
// CHECKBOX takes its text colour from PANEL: the system's window text under
// FORMS, the dark skin's light text (240, 240, 230) under DARKFORMS.
TEST(SceneLookControls, RadiosWithoutTheGlyphImagesShowTheRingAndTheChoice) {
  const struct {
    const char* Skin;
    unsigned Text;
  } cases[] = {{"variants/FORMS", Rgb(GetSysColor(COLOR_WINDOWTEXT))}, {"variants/DARKFORMS", 0xF0F0E6}};
  // No radio hot under the mouse.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Skin);
    SceneUnder s(c.Skin);
    ASSERT_NE(s.manager, nullptr);
    const Integer global = s.manager->Tables.FixedIndexes.GlobalSection;
    for (const char* mask : {"RADIOCHECKED", "RADIOUNCHECKED"})
      ASSERT_FALSE(s.manager->IsValidImgIndex(s.manager->GetMaskIndex(global, "GLOBALINFO", mask)));
    std::vector<TsRadioButton*> radios;
    FindAll(s.scene.Form, radios);
    ASSERT_GE(radios.size(), 5u);  // two of their own, three of the group
    int checked = 0;
    for (TsRadioButton* r : radios) {
      SCOPED_TRACE(r->Caption().c_str());
      ASSERT_FALSE(r->Focused());  // drawn in the normal state's colour
      // The glyph's column: 13 pixels after the margin, before the caption.
      const Grab px(OnScreen(r, Rect(0, 0, r->Width(), r->Height())));
      const GlyphInk ink = InkOf(px, c.Text, 16);
      // The ring: 13 x 13.
      EXPECT_EQ(ink.box.right - ink.box.left, 13) << ink.pixels << " pixels of " << Hex(c.Text);
      EXPECT_EQ(ink.box.bottom - ink.box.top, 13);
      const unsigned middle = px.At((ink.box.left + ink.box.right) / 2, (ink.box.top + ink.box.bottom) / 2);
      if (r->Checked()) {
        ++checked;
        EXPECT_EQ(middle, c.Text) << Hex(middle);
      } else {
        EXPECT_NE(middle, c.Text);
      }
    }
    EXPECT_EQ(checked, 1);  // the group's second item
  }
}

}  // namespace scene_look_controls_test
