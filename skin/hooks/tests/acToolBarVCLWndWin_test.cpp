// The class-library tool bar's wrapper under Wine on the test skin
// variants/TOOLBTN (TOOLBUTTON: one colour per state, as the generator
// documents): buttons painted in the skin's colours, the hot button of a
// bar that is not flat following the mouse, the application's own
// custom-draw handlers kept and given back, and bars made and freed
// without leaving anything behind.
#include "skin/hooks/acToolBarVCLWndWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/tests/CycleCheck.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinPixels.h"

namespace toolbartest {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}
// variants/TOOLBTN: TOOLBUTTON COLOR 0x00204080, HOTCOLOR 0x0060A0E0.
constexpr unsigned kNormal = Rgb(0x80, 0x40, 0x20);
constexpr unsigned kHot = Rgb(0xE0, 0xA0, 0x60);

// The application's handlers: they count their calls.
class TAppHandlers : public TObject {
  MX_CLASS(TAppHandlers, TObject)
 public:
  void Bar(TToolBar*, const TRect&, TCustomDrawStage, bool& DefaultDraw) {
    ++bar;
    DefaultDraw = true;
  }
  void Button(TToolBar*, TToolButton*, TCustomDrawState, TCustomDrawStage, TTBCustomDrawFlags&,
              bool& DefaultDraw) {
    ++button;
    DefaultDraw = true;
  }
  int bar = 0, button = 0;
};

class ToolBarVCLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/TOOLBTN");
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(30, 30, 360, 160);
    form->Show();
  }
  void TearDown() override {
    System::Free(wrapper);
    System::Free(form);
    System::Free(data);
    System::Free(manager);
    skintest::Pump();
  }
  // A bar of three plain buttons (the second disabled) at the form's top.
  TToolBar* MakeBar(bool flat) {
    auto* bar = new TToolBar(form);
    bar->SetParent(form);
    bar->SetFlat(flat);
    bar->SetBounds(0, 0, 300, 30);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TToolButton(bar);
      b->SetParent(bar);
      if (i == 1) b->SetEnabled(false);
    }
    bar->HandleNeeded();
    return bar;
  }
  void Wrap(TToolBar* bar) {
    data = new TsCommonData(bar, true);
    data->SetSkinManager(manager);
    wrapper = System::Create<TacToolBarVCLWnd>(bar->Handle(), data, manager, "", true);
  }
  // The bar's client as it shows.
  unsigned PixelOfButton(TToolBar* bar, int index) {
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    skintest::Pump();
    RECT r{};
    SendMessageA(bar->Handle(), TB_GETITEMRECT, WPARAM(index), LPARAM(&r));
    return ClientPixel(bar, (r.left + r.right) / 2, r.top + 3);
  }
  unsigned ClientPixel(TToolBar* bar, int x, int y) {
    wintest::DibPixels px(1, 1);
    HDC dc = GetDC(bar->Handle());
    BitBlt(px.DC(), 0, 0, 1, 1, dc, x, y, SRCCOPY);
    ReleaseDC(bar->Handle(), dc);
    return px.At(0, 0);
  }
  LPARAM At(TToolBar* bar, int index) {
    RECT r{};
    SendMessageA(bar->Handle(), TB_GETITEMRECT, WPARAM(index), LPARAM(&r));
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The mouse over a button: the cursor goes there too, or the library
  // sees it leave at once.
  void Hover(TToolBar* bar, int index) {
    const LPARAM at = At(bar, index);
    POINT p{short(LOWORD(at)), short(HIWORD(at))};
    ClientToScreen(bar->Handle(), &p);
    SetCursorPos(p.x, p.y);
    SendMessageA(bar->Handle(), WM_MOUSEMOVE, 0, at);
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TsCommonData* data = nullptr;
  TacToolBarVCLWnd* wrapper = nullptr;
};

TEST_F(ToolBarVCLTest, ButtonsPaintInTheSkinsColours) {
  TToolBar* bar = MakeBar(true);
  Wrap(bar);
  ASSERT_EQ(wrapper->ToolBar, bar);
  EXPECT_EQ(data->SkinSection(), "TOOLBAR");
  EXPECT_EQ(PixelOfButton(bar, 0), kNormal);
  EXPECT_EQ(PixelOfButton(bar, 2), kNormal);
  // The disabled button is dimmed against what lies behind it.
  EXPECT_NE(PixelOfButton(bar, 1), kNormal);
  // A pressed (down) button takes the second colour.
  bar->Buttons(2)->SetStyle(tbsCheck);
  bar->Buttons(2)->SetDown(true);
  EXPECT_EQ(PixelOfButton(bar, 2), kHot);
}

TEST_F(ToolBarVCLTest, TheHotButtonOfABarThatIsNotFlatFollowsTheMouse) {
  TToolBar* bar = MakeBar(false);
  Wrap(bar);
  EXPECT_EQ(PixelOfButton(bar, 0), kNormal);
  Hover(bar, 0);
  EXPECT_EQ(wrapper->HotIndex, 0);
  RECT r0{}, r2{};
  SendMessageA(bar->Handle(), TB_GETITEMRECT, 0, LPARAM(&r0));
  SendMessageA(bar->Handle(), TB_GETITEMRECT, 2, LPARAM(&r2));
  EXPECT_EQ(ClientPixel(bar, (r0.left + r0.right) / 2, r0.top + 3), kHot);
  // Onto the disabled button: nothing changes.
  Hover(bar, 1);
  EXPECT_EQ(wrapper->HotIndex, 0);
  // On to the third: the first is normal again, the third hot.
  Hover(bar, 2);
  EXPECT_EQ(wrapper->HotIndex, 2);
  EXPECT_EQ(ClientPixel(bar, (r0.left + r0.right) / 2, r0.top + 3), kNormal);
  EXPECT_EQ(ClientPixel(bar, (r2.left + r2.right) / 2, r2.top + 3), kHot);
  // Away from the bar.
  SendMessageA(bar->Handle(), CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(wrapper->HotIndex, -1);
  EXPECT_EQ(ClientPixel(bar, (r2.left + r2.right) / 2, r2.top + 3), kNormal);
}

TEST_F(ToolBarVCLTest, TheApplicationsHandlersAreKeptAndGivenBack) {
  TToolBar* bar = MakeBar(true);
  auto* app = new TAppHandlers();
  const TTBAdvancedCustomDrawEvent appBar = System::MethodOf<&TAppHandlers::Bar>(app);
  const TTBAdvancedCustomDrawBtnEvent appButton = System::MethodOf<&TAppHandlers::Button>(app);
  bar->OnAdvancedCustomDraw = appBar;
  bar->OnAdvancedCustomDrawButton = appButton;
  Wrap(bar);
  EXPECT_FALSE(bar->OnAdvancedCustomDraw == appBar);
  EXPECT_TRUE(wrapper->AppCustomDraw == appBar);
  // Skinned: the wrapper paints, the application's handlers are not asked.
  PixelOfButton(bar, 0);
  EXPECT_EQ(app->button, 0);
  // The skin gone: the application's handlers are the bar's again.
  SendMessageA(bar->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
               LPARAM(manager));
  EXPECT_TRUE(bar->OnAdvancedCustomDraw == appBar);
  EXPECT_TRUE(bar->OnAdvancedCustomDrawButton == appButton);
  // A new skin takes them over again; freeing the wrapper gives them back.
  SendMessageA(bar->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinLoaded),
               LPARAM(manager));
  EXPECT_FALSE(bar->OnAdvancedCustomDrawButton == appButton);
  System::Free(wrapper);
  wrapper = nullptr;
  EXPECT_TRUE(bar->OnAdvancedCustomDraw == appBar);
  EXPECT_TRUE(bar->OnAdvancedCustomDrawButton == appButton);
  RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_GT(app->button, 0);
  System::Free(bar);
  delete app;
}

TEST_F(ToolBarVCLTest, AHundredBarsMadeAndFreedLeaveNothing) {
  wintest::ExpectStableOverCycles(
      [&] {
        TToolBar* bar = MakeBar(false);
        auto* d = new TsCommonData(bar, true);
        d->SetSkinManager(manager);
        auto* w = System::Create<TacToolBarVCLWnd>(bar->Handle(), d, manager, "", true);
        UpdateWindow(bar->Handle());
        Hover(bar, 0);
        System::Free(w);
        System::Free(bar);
        System::Free(d);
      },
      100);
}

}  // namespace toolbartest
