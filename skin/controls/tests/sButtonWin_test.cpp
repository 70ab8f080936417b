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
#include "classlib/win/tests/CycleCheck.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

using Smessages::SM_ALPHACMD;
using namespace Smessages;

namespace {

// 0x00RRGGBB as DibPixels reads it.
constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// The CONTROLS variant's colours (testing/skins/make_test_skins.py).
constexpr unsigned kButtonColor = Px(200, 200, 200), kButtonHot = Px(230, 190, 150);
constexpr unsigned kBorder[4] = {Px(180, 30, 30), Px(30, 180, 30), Px(30, 30, 180), Px(180, 180, 30)};

WPARAM Cmd(uint16_t code) {
  return Smessages::MakeAlphaWParam(code);
}

// A parent whose answer to the background request the test chooses.
class TScriptedParent : public TPanel {
  MX_CLASS(TScriptedParent, TPanel)
 public:
  using TPanel::TPanel;
  void WndProc(TMessage& m) override {
    if (m.Msg == SM_ALPHACMD && AlphaCode(m.WParam) == accQueryBGInfo && m.LParam) {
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

struct TClickCounter : TObject {
  int* n = nullptr;
  void Clicked(TObject*) { ++*n; }
};

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { Load("variants/CONTROLS"); }
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    Sconst::fGlobalFlag = false;
    skintest::Pump();
  }
  void Load(const std::string& skin) {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(skintest::SkinsDir());
    manager->SetSkinName(skin);
    ASSERT_TRUE(manager->Active());
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
  }
  template <class T = TsButton>
  T* MakeButton(TWinControl* parent = nullptr, const AnsiString& caption = "") {
    auto* b = System::Create<T>(form);
    b->SetParent(parent ? parent : form);
    b->SetBounds(20, 30, 90, 30);
    b->SetCaption(caption);
    b->HandleNeeded();
    return b;
  }
  // The button printed into a DIB pre-filled with a colour that no skin has.
  std::unique_ptr<wintest::DibPixels> Print(TWinControl* b) {
    auto dib = std::make_unique<wintest::DibPixels>(b->Width(), b->Height());
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) SetPixel(dib->DC(), x, y, RGB(1, 2, 3));
    SendMessageA(b->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib->DC()), PRF_CLIENT);
    return dib;
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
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
  auto* parent = System::Create<TScriptedParent>(form);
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
  EXPECT_EQ(dib->At(45, 15), Px(1, 2, 3));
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
  auto* b = MakeButton();
  struct Case {
    const char* what;
    void (*set)(TsButton*);
    unsigned border, centre;
  };
  const Case cases[] = {
      {"normal", [](TsButton*) {}, kBorder[0], kButtonColor},
      {"hot", [](TsButton* x) { x->Perform(CM_MOUSEENTER, 0, 0); }, kBorder[1], kButtonHot},
      {"pressed", [](TsButton* x) { x->SetDown(true); }, kBorder[2], kButtonHot},
      {"default", [](TsButton* x) { x->SetDefault(true); }, kBorder[3], kButtonHot},
  };
  for (const Case& c : cases) {
    b->Perform(CM_MOUSELEAVE, 0, 0);
    b->SetDown(false);
    b->SetDefault(false);
    c.set(b);
    b->SkinData()->BackgroundStale = true;
    auto dib = Print(b);
    EXPECT_EQ(dib->At(1, 15), c.border) << c.what;
    EXPECT_EQ(dib->At(45, 15), c.centre) << c.what;
  }
}

// The default look with 3 states is the hot image; with 1 state everything
// is the normal one.
TEST_F(ButtonTest, DefaultLookPerSectionStates) {
  struct Case {
    const char* skin;
    unsigned normal, hot, deflt;
  };
  const Case cases[] = {{"variants/CONTROLS_STATES3", kBorder[0], kBorder[1], kBorder[1]},
                        {"variants/CONTROLS_STATES1", kBorder[0], kBorder[0], kBorder[0]}};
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
  Print(b);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(b->Handle(), rgn), ERROR);
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  EXPECT_FALSE(PtInRegion(rgn, 89, 29));
  EXPECT_TRUE(PtInRegion(rgn, 2, 2));
  EXPECT_TRUE(PtInRegion(rgn, 45, 15));
  SendMessageA(b->Handle(), SM_ALPHACMD, Cmd(accSkinUnloaded), reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(GetWindowRgn(b->Handle(), rgn), ERROR);
  DeleteObject(rgn);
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
