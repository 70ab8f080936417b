// The skinned bitmap button on real windows: the state pictures read back
// against the CONTROLS test skin, the glyph lifted by a sixth of its width
// when reflected, a change of Spacing alone repainting the layout, hints
// left as they were by presses and releases, the huge button's region, the
// ancestor getting everything while unskinned, and leaks over many cycles.
#include "skin/controls/sBitBtnWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skintest/AncestorWatch.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the test files are compiled in batches.
namespace bitbtn_win_test {

using namespace Smessages;

using skintest::Px;

// An opaque glyph in a colour no skin has; copied through the alpha
// blend a channel may come out one lower.
constexpr unsigned kGlyph = Px(20, 220, 120);
bool IsGlyph(unsigned c) {
  for (int shift : {0, 8, 16}) {
    const int got = int((c >> shift) & 0xFF), want = int((kGlyph >> shift) & 0xFF);
    if (got < want - 1 || got > want) return false;
  }
  return true;
}

class BitBtnTest : public skintest::ControlsFormTest {
 protected:
  template <class T = TsBitBtn>
  T* Make(const AnsiString& caption = "") {
    auto* b = System::Create<T>(form);
    b->SetParent(form);
    b->SetBounds(20, 30, 90, 40);
    b->SetCaption(caption);
    b->HandleNeeded();
    return b;
  }
  // A 32 x 16 opaque glyph.
  void GiveGlyph(TsBitBtn* b) {
    std::unique_ptr<TBitmap> g(Acraster::NewBmp32(32, 16));
    TacRaster r = Acraster::RasterOf(g.get());
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) r.Row32(y)[x] = TsColor::FromC(0xFF000000u | kGlyph);
    b->SetGlyph(g.get());
  }
  std::unique_ptr<wintest::DibPixels> Print(TWinControl* b) { return skintest::Printed(b); }
  // The glyph's top row and left column, -1 without it.
  static TPoint GlyphAt(const wintest::DibPixels& d, int w, int h) {
    TPoint p{-1, -1};
    for (int y = 0; y < h && p.Y < 0; ++y)
      for (int x = 0; x < w; ++x)
        if (IsGlyph(d.At(x, y))) {
          p.Y = y;
          break;
        }
    for (int x = 0; x < w && p.X < 0; ++x)
      for (int y = 0; y < h; ++y)
        if (IsGlyph(d.At(x, y))) {
          p.X = x;
          break;
        }
    return p;
  }
};

TEST_F(BitBtnTest, StatePixels) {
  skintest::ExpectButtonStatePixels(Make(), 20);
}

// Reflected lifts the glyph by its width / 6 (32 -> 5), not by its height.
TEST_F(BitBtnTest, ReflectionLiftsTheGlyphByItsWidth) {
  auto* b = Make();
  GiveGlyph(b);
  b->SkinData()->BackgroundStale = true;
  const TPoint plain = GlyphAt(*Print(b), b->Width(), b->Height());
  ASSERT_GE(plain.Y, 0);
  EXPECT_EQ(plain.Y, (40 - 16 + 1) / 2);
  b->SetReflected(true);
  b->SkinData()->BackgroundStale = true;
  const TPoint lifted = GlyphAt(*Print(b), b->Width(), b->Height());
  EXPECT_EQ(lifted.Y, plain.Y - 5);
  EXPECT_EQ(lifted.X, plain.X);
  b->SetBlend(150);
  EXPECT_EQ(b->Blend(), 100);
}

// Changing Spacing alone moves glyph and caption at the next paint.
TEST_F(BitBtnTest, SpacingAloneRepaints) {
  auto* b = Make("Caption");
  GiveGlyph(b);
  b->SkinData()->BackgroundStale = true;
  const TPoint before = GlyphAt(*Print(b), b->Width(), b->Height());
  ASSERT_GE(before.X, 0);
  b->SkinData()->BackgroundStale = false;
  b->SetSpacing(b->Spacing() + 10);
  b->SkinData()->BackgroundStale = false;
  const TPoint after = GlyphAt(*Print(b), b->Width(), b->Height());
  // The block grew by 10 and stays centred.
  EXPECT_EQ(after.X, before.X - 5);
}

// Presses and releases leave the application's hints as they were: a
// release without a press restores nothing it did not store.
TEST_F(BitBtnTest, HintsStayAsTheyWere) {
  auto* b = Make("Go");
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  for (const bool hints : {true, false}) {
    Forms::Application->SetShowHint(hints);
    Sconst::ShowHintStored = false;
    Sconst::AppShowHint = !hints;  // what a stale store would give back
    SendMessageA(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(Forms::Application->ShowHint(), hints);
    EXPECT_FALSE(Sconst::ShowHintStored);
    ASSERT_TRUE(wintest::ClickAt(b, 45, 20));
    skintest::Pump();
    EXPECT_EQ(Forms::Application->ShowHint(), hints);
    EXPECT_FALSE(Sconst::ShowHintStored);
  }
  Forms::Application->SetShowHint(true);
}

TEST_F(BitBtnTest, HugeButtonCornersCut) {
  auto* b = Make();
  b->SkinData()->SetSkinSection("BUTTON_HUGE");
  form->Show();
  skintest::Pump();
  skintest::ExpectHugeButtonCornersCut(b, manager, {TPoint{45, 20}});
}

// Unskinned the ancestor gets every message but the answers (7, 60);
// skinned the skin commands stop at the button.
TEST_F(BitBtnTest, WhatReachesTheAncestor) {
  skintest::AncestorWatch watch;
  auto* b = Make<skintest::TAncestorWatched<TsBitBtn>>("Go");
  form->Show();
  skintest::Pump();
  struct Row {
    UINT msg;  // 0: the skin command
    uint16_t code;
    bool skinned, unskinned;
  };
  const Row rows[] = {
      {0, accQuerySkinned, false, false}, {0, accQueryApplication, false, false},
      {0, accQueryBGInfo, false, true},   {WM_ERASEBKGND, 0, false, true},
      {CM_TEXTCHANGED, 0, false, true},   {WM_UPDATEUISTATE, 0, false, true},
      {CM_MOUSEENTER, 0, true, true},     {CM_MOUSELEAVE, 0, true, true},
  };
  for (const bool skinned : {true, false}) {
    if (!skinned) {
      manager->SetActive(false);
      skintest::Pump();
    }
    for (const Row& r : rows) {
      LRESULT res = 0;
      const bool seen = watch.Reaches(b->Handle(), r.msg, r.code, 0, &res);
      EXPECT_EQ(seen, skinned ? r.skinned : r.unskinned) << r.msg << "/" << r.code << " skinned " << skinned;
      if (r.msg == 0 && r.code == accQuerySkinned) {
        EXPECT_EQ(res, 1);
      }
    }
  }
}

TEST_F(BitBtnTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* b = Make("Cycle");
    GiveGlyph(b);
    b->SkinData()->SetSkinSection("BUTTON_HUGE");
    Print(b);
    b->Perform(CM_MOUSEENTER, 0, 0);
    Print(b);
    System::Free(b);
  });
}

}  // namespace bitbtn_win_test
