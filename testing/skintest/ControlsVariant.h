// The skinned controls' window tests on the test skin variants/CONTROLS
// (testing/skins/make_test_skins.py): its BUTTON colours, a manager on it
// with a form, and a parent whose answer to the background request the
// test chooses. Header only.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"

namespace skintest {

// BUTTON: the section's normal and hot colours, its border image's colour
// per state (normal, hot, pressed, default).
constexpr unsigned kButtonColor = Px(200, 200, 200), kButtonHot = Px(230, 190, 150);
constexpr unsigned kButtonBorder[4] = {Px(180, 30, 30), Px(30, 180, 30), Px(30, 30, 180), Px(180, 180, 30)};

// A manager on variants/CONTROLS (or the skin Load is given) and a 300 x 200
// form, not shown; both freed after the test, the buttons' global press
// flag put back.
class ControlsFormTest : public ::testing::Test {
 protected:
  void SetUp() override { Load("variants/CONTROLS"); }
  void TearDown() override {
    System::Free(form);
    form = nullptr;
    System::Free(manager);
    manager = nullptr;
    Sconst::fGlobalFlag = false;
    Pump();
  }
  // A skin below the test skins; call TearDown first to change skins.
  void Load(const std::string& skin) {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(SkinsDir());
    manager->SetSkinName(skin);
    ASSERT_TRUE(manager->Active());
    ASSERT_EQ(Sskinmanager::DefaultManager, manager);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

// A panel answering a child's background request with what the test set.
class TBackgroundParent : public TPanel {
  MX_CLASS(TBackgroundParent, TPanel)
 public:
  using TPanel::TPanel;
  void WndProc(TMessage& m) override {
    if (m.Msg == Smessages::SM_ALPHACMD && Smessages::AlphaCode(m.WParam) == Smessages::accQueryBGInfo &&
        m.LParam) {
      auto* info = reinterpret_cast<TacBGInfo*>(m.LParam);
      info->Kind = Kind;
      info->BackColor = Fill;
      info->Bitmap = Cache;
      info->Origin = Origin;
      m.Result = 1;
      return;
    }
    TPanel::WndProc(m);
  }
  TacBGType Kind = btFill;
  TColor Fill = 0;
  TBitmap* Cache = nullptr;
  TPoint Origin;
};

// A push button's four looks (normal, hot, pressed, default) read back on
// row y: the border image's state at the left edge, the section's normal or
// hot colour at x = 45 (no caption).
template <class TButtonClass>
void ExpectButtonStatePixels(TButtonClass* b, int y) {
  struct Case {
    const char* what;
    void (*set)(TButtonClass*);
    unsigned border, centre;
  };
  const Case cases[] = {
      {"normal", [](TButtonClass*) {}, kButtonBorder[0], kButtonColor},
      {"hot", [](TButtonClass* x) { x->Perform(CM_MOUSEENTER, 0, 0); }, kButtonBorder[1], kButtonHot},
      {"pressed", [](TButtonClass* x) { x->SetDown(true); }, kButtonBorder[2], kButtonHot},
      {"default", [](TButtonClass* x) { x->SetDefault(true); }, kButtonBorder[3], kButtonHot},
  };
  for (const Case& c : cases) {
    b->Perform(CM_MOUSELEAVE, 0, 0);
    b->SetDown(false);
    b->SetDefault(false);
    c.set(b);
    b->SkinData()->BackgroundStale = true;
    auto dib = Printed(b);
    EXPECT_EQ(dib->At(1, y), c.border) << c.what;
    EXPECT_EQ(dib->At(45, y), c.centre) << c.what;
  }
}

// A button on BUTTON_HUGE, painted once: its key-coloured corners leave the
// window region, the inside points stay; the skin's removal takes the
// region away.
inline void ExpectHugeButtonCornersCut(TWinControl* b, TsSkinManager* manager,
                                       std::initializer_list<TPoint> inside) {
  Printed(b);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(b->Handle(), rgn), ERROR);
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  EXPECT_FALSE(PtInRegion(rgn, b->Width() - 1, b->Height() - 1));
  for (const TPoint& p : inside) EXPECT_TRUE(PtInRegion(rgn, p.X, p.Y)) << p.X << "," << p.Y;
  SendMessageA(b->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
               reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(GetWindowRgn(b->Handle(), rgn), ERROR);
  DeleteObject(rgn);
}

}  // namespace skintest
