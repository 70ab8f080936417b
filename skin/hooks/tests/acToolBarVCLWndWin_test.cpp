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
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/skintest/VariantFormTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/FreedReads.h"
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

class ToolBarVCLTest : public skintest::VariantFormTest {
 protected:
  ToolBarVCLTest() : VariantFormTest("variants/TOOLBTN", 30, 30, 360, 160) {}
  void TearDown() override {
    System::Free(wrapper);
    System::Free(form);
    form = nullptr;
    System::Free(data);
    VariantFormTest::TearDown();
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
  // A button's face as the screen shows it, and the same after a repaint.
  unsigned ButtonPixel(TToolBar* bar, int index) {
    const RECT r = skintest::ToolItemRect(bar->Handle(), index);
    return skintest::ClientPixel(bar->Handle(), (r.left + r.right) / 2, r.top + 3);
  }
  unsigned PixelOfButton(TToolBar* bar, int index) {
    skintest::Redraw(bar->Handle());
    return ButtonPixel(bar, index);
  }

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
  skintest::HoverToolItem(bar->Handle(), 0);
  EXPECT_EQ(wrapper->HotIndex, 0);
  EXPECT_EQ(ButtonPixel(bar, 0), kHot);
  // Onto the disabled button: nothing changes.
  skintest::HoverToolItem(bar->Handle(), 1);
  EXPECT_EQ(wrapper->HotIndex, 0);
  // On to the third: the first is normal again, the third hot.
  skintest::HoverToolItem(bar->Handle(), 2);
  EXPECT_EQ(wrapper->HotIndex, 2);
  EXPECT_EQ(ButtonPixel(bar, 0), kNormal);
  EXPECT_EQ(ButtonPixel(bar, 2), kHot);
  // Away from the bar.
  SendMessageA(bar->Handle(), CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(wrapper->HotIndex, -1);
  EXPECT_EQ(ButtonPixel(bar, 2), kNormal);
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

// What frees the wrapper as a component of the form (as a provider's
// adapter does): the form frees it after its controls, the bar among them.
class TWrapperHolder : public TComponent {
  MX_CLASS(TWrapperHolder, TComponent)
 public:
  TWrapperHolder(TComponent* owner, TacToolBarVCLWnd* w, TsCommonData* d) : TComponent(owner), w_(w), d_(d) {}
  ~TWrapperHolder() override {
    System::Free(w_);
    System::Free(d_);
  }

 private:
  TacToolBarVCLWnd* w_;
  TsCommonData* d_;
};

// The form freed whole, in its own order: the bar is gone when the wrapper
// goes, and the wrapper does not look at it.
TEST_F(ToolBarVCLTest, FreedWithItsFormAfterTheBar) {
  wintest::FreedReadWatch watch;
  TToolBar* bar = MakeBar(true);
  Wrap(bar);
  UpdateWindow(bar->Handle());
  new TWrapperHolder(form, wrapper, data);
  wrapper = nullptr;
  data = nullptr;
  System::Free(form);
  form = nullptr;
  EXPECT_EQ(watch.Reads(), 0);
}

TEST_F(ToolBarVCLTest, AHundredBarsMadeAndFreedLeaveNothing) {
  wintest::ExpectStableOverCycles(
      [&] {
        TToolBar* bar = MakeBar(false);
        auto* d = new TsCommonData(bar, true);
        d->SetSkinManager(manager);
        auto* w = System::Create<TacToolBarVCLWnd>(bar->Handle(), d, manager, "", true);
        UpdateWindow(bar->Handle());
        skintest::HoverToolItem(bar->Handle(), 0);
        System::Free(w);
        System::Free(bar);
        System::Free(d);
      },
      100);
}

}  // namespace toolbartest
