// The skinned push button on real windows: the background hand-over from
// a scripted parent, pixels of every
// state read back against the colours of the CONTROLS test skin, the huge
// button's cut corners, real clicks and leaks over many cycles.
#include "skin/controls/sButtonWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace sbuttonwin_test {

using Smessages::SM_ALPHACMD;
using namespace Smessages;

namespace {

using skintest::kButtonBorder;
using skintest::kButtonColor;
using skintest::kButtonHot;
using skintest::Px;
using skintest::TBackgroundParent;

WPARAM Cmd(uint16_t code) {
  return Smessages::MakeAlphaWParam(code);
}

struct TClickCounter : TObject {
  int* n = nullptr;
  void Clicked(TObject*) { ++*n; }
};

class ButtonTest : public skintest::ControlsFormTest {
 protected:
  template <class T = TsButton>
  T* MakeButton(TWinControl* parent = nullptr, const AnsiString& caption = "") {
    auto* b = System::Create<T>(form);
    b->SetParent(parent ? parent : form);
    b->SetBounds(20, 30, 90, 30);
    b->SetCaption(caption);
    b->HandleNeeded();
    return b;
  }
  // The button's client printed over a colour no skin has.
  std::unique_ptr<wintest::DibPixels> Print(TWinControl* b) { return skintest::Printed(b); }
};

}  // namespace

TEST_F(ButtonTest, ForeignManagersSkinRemovalIsIgnored) {
  auto* b = MakeButton();
  const Integer section = b->SkinData()->SectionIndex;
  ASSERT_GE(section, 0);
  int foreign = 0;
  SendMessageA(b->Handle(), SM_ALPHACMD, Cmd(accSkinUnloaded), reinterpret_cast<LPARAM>(&foreign));
  EXPECT_EQ(b->SkinData()->SectionIndex, section);
  SendMessageA(b->Handle(), SM_ALPHACMD, Cmd(accSkinUnloaded), reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(b->SkinData()->SectionIndex, -1);
}

// The background a parent hands over: a fill, its cache at an offset, or not
// ready (nothing painted, updating until sub-command 6).
TEST_F(ButtonTest, BackgroundFromTheParent) {
  auto* parent = System::Create<TBackgroundParent>(form);
  parent->SetParent(form);
  parent->SetBounds(0, 0, 200, 120);
  auto* b = MakeButton(parent);
  b->SkinData()->SetSkinSection("CTLCLEAR");
  ASSERT_GE(b->SkinData()->SectionIndex, 0);

  parent->Kind = btFill;
  parent->Fill = TColor(0x00336699);  // $00BBGGRR
  auto dib = Print(b);
  EXPECT_EQ(dib->At(0, 0), Px(0x99, 0x66, 0x33));
  EXPECT_EQ(dib->At(45, 15), Px(0x99, 0x66, 0x33));

  std::unique_ptr<TBitmap> cache(Acraster::NewBmp32(300, 200));
  TacRaster r = Acraster::RasterOf(cache.get());
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      r.Row32(y)[x] = TsColor::FromC(uint32_t(0xFF000000u | (x << 16) | (y << 8) | 7));
  parent->Kind = btCache;
  parent->Cache = cache.get();
  parent->Origin = TPoint{5, 3};
  b->SkinData()->BackgroundStale = true;
  dib = Print(b);
  for (const TPoint p : {TPoint{0, 0}, TPoint{89, 29}, TPoint{40, 12}})
    EXPECT_EQ(dib->At(p.X, p.Y), Px(unsigned(20 + 5 + p.X), unsigned(30 + 3 + p.Y), 7)) << p.X << "," << p.Y;

  parent->Kind = btNotReady;
  b->SkinData()->BackgroundStale = true;
  dib = Print(b);
  EXPECT_EQ(dib->At(45, 15), skintest::kPrefill);
  EXPECT_TRUE(b->SkinData()->UpdatingFlag);
  parent->Kind = btFill;
  SendMessageA(b->Handle(), SM_ALPHACMD, Cmd(accParentUpdated), 0);
  EXPECT_FALSE(b->SkinData()->UpdatingFlag);
  b->SkinData()->BackgroundStale = true;
  dib = Print(b);
  EXPECT_EQ(dib->At(45, 15), Px(0x99, 0x66, 0x33));
}

// States 0-3 from the border image's state (left edge) and the section's
// normal or hot colour (the centre; no caption).
TEST_F(ButtonTest, StatePixels) {
  skintest::ExpectButtonStatePixels(MakeButton(), 15);
}

// The default look with 3 states is the hot image; with 1 state everything
// is the normal one.
TEST_F(ButtonTest, DefaultLookPerSectionStates) {
  struct Case {
    const char* skin;
    unsigned normal, hot, deflt;
  };
  const Case cases[] = {{"variants/CONTROLS_STATES3", kButtonBorder[0], kButtonBorder[1], kButtonBorder[1]},
                        {"variants/CONTROLS_STATES1", kButtonBorder[0], kButtonBorder[0], kButtonBorder[0]}};
  for (const Case& c : cases) {
    TearDown();
    Load(c.skin);
    auto* b = MakeButton();
    EXPECT_EQ(Print(b)->At(1, 15), c.normal) << c.skin;
    b->Perform(CM_MOUSEENTER, 0, 0);
    b->SkinData()->BackgroundStale = true;
    EXPECT_EQ(Print(b)->At(1, 15), c.hot) << c.skin;
    b->Perform(CM_MOUSELEAVE, 0, 0);
    b->SetDefault(true);
    b->SkinData()->BackgroundStale = true;
    EXPECT_EQ(Print(b)->At(1, 15), c.deflt) << c.skin;
  }
}

// The huge button's key-coloured corners leave its window region; a removed
// skin takes the region away.
TEST_F(ButtonTest, HugeButtonCornersCut) {
  auto* b = MakeButton();
  b->SkinData()->SetSkinSection("BUTTON_HUGE");
  form->Show();
  skintest::Pump();
  skintest::ExpectHugeButtonCornersCut(b, manager, {TPoint{2, 2}, TPoint{45, 15}});
}

TEST_F(ButtonTest, ClickAndSpaceClickOnce) {
  auto* b = MakeButton(nullptr, "Go");
  int clicks = 0;
  TClickCounter counter;
  counter.n = &clicks;
  b->OnClick = System::MethodOf<&TClickCounter::Clicked>(&counter);
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  ASSERT_TRUE(wintest::ClickAt(b, 45, 15));
  EXPECT_TRUE(wintest::PumpUntil([&] { return clicks == 1; }));
  // Space as the focused button's key messages: through the input queue
  // the keys were at times never delivered in full-suite runs.
  b->SetFocus();
  PostMessageA(b->Handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
  PostMessageA(b->Handle(), WM_KEYUP, VK_SPACE, LPARAM(0xC0390001));
  EXPECT_TRUE(wintest::PumpUntil([&] { return clicks == 2; }));
  EXPECT_EQ(Forms::Application->ShowHint(), true);
  EXPECT_FALSE(Sconst::ShowHintStored);
  b->OnClick = nullptr;
}

TEST_F(ButtonTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* b = MakeButton(nullptr, "Cycle");
    b->SkinData()->SetSkinSection("BUTTON_HUGE");
    Print(b);
    b->Perform(CM_MOUSEENTER, 0, 0);
    Print(b);
    System::Free(b);
  });
}

}  // namespace sbuttonwin_test
