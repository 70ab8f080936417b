// The skinned tool bar under Wine on the test skin variants/BARS
// (make_test_skins.py): flat bars paint their buttons from "TOOLBUTTON",
// others from "SPEEDBUTTON", pressed buttons in the hot colour; the hot
// button of a bar that is not flat follows the mouse but not onto a
// disabled button; a drop-down button's arrow shows its menu open until the
// menu closes; the custom-draw handlers come and go with the skin; bars
// made and freed leave nothing behind.
#include "skin/composite/sToolBarWin.h"

#include <gtest/gtest.h>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/controls/sEditWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/skintest/UpperSceneCheck.h"
#include "testing/skintest/VariantFormTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace toolbartest_test {

using namespace wintest;

// variants/BARS, (r, g, b) as 0xRRGGBB: TOOLBUTTON and SPEEDBUTTON, normal
// and hot (the pressed state paints with the hot colour), the drop-down
// arrow's three states (SCROLLBTNBOTTOM's glyph, 6 x 4).
constexpr unsigned kTool[] = {0x5A8CC8, 0xC88C5A};
constexpr unsigned kSpeed[] = {0xB4C8DC, 0xDCC8B4};
constexpr unsigned kArrow[] = {0xFF5000, 0x0050FF, 0x50FF00};

using Smessages::MakeAlphaWParam;
using Smessages::SM_ALPHACMD;

class ToolBarTest : public skintest::VariantFormTest {
 protected:
  ToolBarTest() : VariantFormTest("variants/BARS", 30, 30, 360, 160) {}
  // Three buttons (the second disabled), a separator and a drop-down button.
  TsToolBar* MakeBar(bool flat) {
    auto* bar = System::Create<TsToolBar>(form);
    bar->SkinData()->SetSkinManager(manager);
    bar->SetParent(form);
    bar->SetFlat(flat);
    bar->SetBounds(0, 0, 300, 30);
    const TToolButtonStyle styles[] = {tbsButton, tbsButton, tbsButton, tbsSeparator, tbsDropDown};
    for (int i = 0; i < 5; ++i) {
      auto* b = new TToolButton(bar);
      b->SetParent(bar);
      b->SetStyle(styles[i]);
      if (i == 1) b->SetEnabled(false);
    }
    bar->HandleNeeded();
    skintest::Pump();
    return bar;
  }
  unsigned PixelOfButton(TsToolBar* bar, int index) {
    const RECT r = skintest::ToolItemRect(bar->Handle(), index);
    return skintest::ClientPixel(bar->Handle(), r.left + 3, r.top + 3);
  }
};

TEST_F(ToolBarTest, FlatBarsPaintFromToolButtonOthersFromSpeedButton) {
  struct Case {
    bool flat;
    const unsigned* colours;
  };
  for (const Case& c : {Case{true, kTool}, Case{false, kSpeed}}) {
    SCOPED_TRACE(c.flat);
    TsToolBar* bar = MakeBar(c.flat);
    skintest::Redraw(bar->Handle());
    // At rest a flat bar's buttons show the bar, a raised bar's their face.
    if (c.flat) {
      EXPECT_NE(PixelOfButton(bar, 0), c.colours[0]);
      EXPECT_NE(PixelOfButton(bar, 2), c.colours[0]);
    } else {
      EXPECT_EQ(PixelOfButton(bar, 0), c.colours[0]);
      EXPECT_EQ(PixelOfButton(bar, 2), c.colours[0]);
    }
    // The disabled button is blended with what lies behind it.
    EXPECT_NE(PixelOfButton(bar, 1), c.colours[0]);
    // A pressed (down) button takes the hot colour.
    bar->Buttons(2)->SetStyle(tbsCheck);
    bar->Buttons(2)->SetDown(true);
    skintest::Redraw(bar->Handle());
    EXPECT_EQ(PixelOfButton(bar, 2), c.colours[1]);
    System::Free(bar);
  }
}

TEST_F(ToolBarTest, HotButtonOfABarThatIsNotFlatFollowsTheMouse) {
  TsToolBar* bar = MakeBar(false);
  skintest::Redraw(bar->Handle());
  skintest::HoverToolItem(bar->Handle(), 0);
  EXPECT_EQ(bar->HotButton(), 0);
  EXPECT_EQ(PixelOfButton(bar, 0), kSpeed[1]);
  skintest::HoverToolItem(bar->Handle(), 2);
  EXPECT_EQ(bar->HotButton(), 2);
  EXPECT_EQ(PixelOfButton(bar, 0), kSpeed[0]);
  EXPECT_EQ(PixelOfButton(bar, 2), kSpeed[1]);
  // A disabled button does not take the hot state.
  skintest::HoverToolItem(bar->Handle(), 1);
  EXPECT_EQ(bar->HotButton(), 2);
  bar->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar->HotButton(), -1);
  EXPECT_EQ(PixelOfButton(bar, 2), kSpeed[0]);
  // A flat bar leaves the hot state to the tool bar window.
  TsToolBar* flat = MakeBar(true);
  skintest::HoverToolItem(flat->Handle(), 0);
  EXPECT_EQ(flat->HotButton(), -1);
}

// The drop-down part shows the arrow's pressed state while its menu is open
// and the normal one once the menu has closed.
TEST_F(ToolBarTest, DropDownArrowFollowsItsMenu) {
  TsToolBar* bar = MakeBar(true);
  auto* menu = new TPopupMenu(form);
  TToolButton* drop = bar->Buttons(4);
  drop->SetDropdownMenu(menu);
  skintest::Redraw(bar->Handle());
  const RECT r = skintest::ToolItemRect(bar->Handle(), 4);
  const int aw = GetSystemMetrics(SM_CXVSCROLL) - 2, face = (r.right - r.left) - aw;
  // The arrow's centre: ((aw - 6 - 3) / 2 + face + 2, (ButtonHeight - 4) / 2) plus half its size.
  const int ax = r.left + (aw - 9) / 2 + face + 2 + 3, ay = r.top + (bar->ButtonHeight() - 4) / 2 + 2;
  EXPECT_EQ(skintest::ClientPixel(bar->Handle(), ax, ay), kArrow[0]);

  TBBUTTON tb{};
  SendMessageA(bar->Handle(), TB_GETBUTTON, 4, LPARAM(&tb));
  NMTOOLBARA nm{};
  nm.hdr.hwndFrom = bar->Handle();
  nm.hdr.code = UINT(TBN_DROPDOWN);
  nm.iItem = tb.idCommand;
  wintest::MsgSeq seq;
  seq.OnlyMessages({CN_NOTIFY, CN_DROPDOWNCLOSED});
  seq.WatchControl(bar, "bar");
  bar->Perform(CN_NOTIFY, 0, LPARAM(&nm));
  EXPECT_EQ(bar->DroppedButton(), drop);
  EXPECT_EQ(skintest::ClientPixel(bar->Handle(), ax, ay), kArrow[2]);
  // The menu has closed (it has no items): the bar has told itself so.
  MSG closed{};
  ASSERT_TRUE(PeekMessageA(&closed, bar->Handle(), CN_DROPDOWNCLOSED, CN_DROPDOWNCLOSED, PM_REMOVE));
  DispatchMessageA(&closed);
  static const wintest::MsgEntry dropped[] = {{CN_NOTIFY, perform | id, 0, 0, "bar", UINT(TBN_DROPDOWN)},
                                              {CN_DROPDOWNCLOSED, posted, 0, 0, "bar"},
                                              {0, 0}};
  EXPECT_TRUE(seq.Matches(dropped, "drop-down"));
  EXPECT_EQ(bar->DroppedButton(), nullptr);
  EXPECT_EQ(bar->HotButton(), -1);
  EXPECT_EQ(skintest::ClientPixel(bar->Handle(), ax, ay), kArrow[0]);
}

// The bar's custom-draw events are the skin's while it is on and empty
// once it is removed; a new skin sets them again.
TEST_F(ToolBarTest, CustomDrawHandlersComeAndGoWithTheSkin) {
  TsToolBar* bar = MakeBar(false);
  const TTBAdvancedCustomDrawEvent ours = System::MethodOf<&TsToolBar::OurAdvancedCustomDraw>(bar);
  const TTBAdvancedCustomDrawBtnEvent oursBtn =
      System::MethodOf<&TsToolBar::OurAdvancedCustomDrawButton>(bar);
  EXPECT_TRUE(bar->OnAdvancedCustomDraw == ours);
  EXPECT_TRUE(bar->OnAdvancedCustomDrawButton == oursBtn);
  wintest::MsgSeq seq;
  seq.OnlyMessages({SM_ALPHACMD, WM_NCPAINT});
  seq.WatchControl(bar, "bar");
  manager->SetActive(false);
  skintest::Pump();
  EXPECT_FALSE(bar->OnAdvancedCustomDraw.Assigned());
  EXPECT_FALSE(bar->OnAdvancedCustomDrawButton.Assigned());
  // The removal reaches the bar, which repaints its frame at once.
  const WPARAM query = MakeAlphaWParam(Smessages::accQuerySkinned),
               unloaded = MakeAlphaWParam(Smessages::accSkinUnloaded);
  const wintest::MsgEntry removed[] = {{SM_ALPHACMD, sent | wparam | optional, query, 0, "bar"},
                                       {SM_ALPHACMD, sent | wparam, unloaded, 0, "bar"},
                                       {WM_NCPAINT, sent | defwinproc, 0, 0, "bar"},
                                       // the form passes the command on to its children too
                                       {SM_ALPHACMD, sent | wparam | optional, query, 0, "bar"},
                                       {SM_ALPHACMD, sent | wparam | optional, unloaded, 0, "bar"},
                                       {WM_NCPAINT, sent | defwinproc | optional, 0, 0, "bar"},
                                       {0, 0}};
  EXPECT_TRUE(seq.Matches(removed, "skin removed", {"bar"}));
  skintest::Redraw(bar->Handle());
  EXPECT_NE(PixelOfButton(bar, 0), kSpeed[0]);
  manager->SetActive(true);
  skintest::Pump();
  EXPECT_TRUE(bar->OnAdvancedCustomDraw == ours);
  EXPECT_TRUE(bar->OnAdvancedCustomDrawButton == oursBtn);
  skintest::Redraw(bar->Handle());
  EXPECT_EQ(PixelOfButton(bar, 0), kSpeed[0]);
}

// Skin commands carrying an address are refused when another thread sends
// them, before the bar does anything: the background record is neither
// read nor written, and the own manager's new, removed or refreshed skin
// changes nothing on the bar and is not passed on to the edit it holds.
// From the bar's own thread the record is filled, a null one is left
// alone, and the removed skin reaches the edit.
TEST_F(ToolBarTest, AddressCommandsFromAnotherThreadAreRefused) {
  using namespace Smessages;
  TsToolBar* bar = MakeBar(true);
  auto* edit = System::Create<TsEdit>(form);
  edit->SkinData()->SetSkinManager(manager);
  edit->SetParent(bar);
  edit->HandleNeeded();
  skintest::Pump();
  const TTBAdvancedCustomDrawEvent ours = System::MethodOf<&TsToolBar::OurAdvancedCustomDraw>(bar);
  struct Look {
    HWND Wnd;
    Integer BarSection;
    bool Events;
    Integer EditSection;
    bool EditSkinned;
    bool operator==(const Look&) const = default;
  };
  auto look = [&] {
    return Look{bar->Handle(), bar->SkinData()->SectionIndex, bar->OnAdvancedCustomDraw == ours,
                edit->SkinData()->SectionIndex, edit->SkinData()->Skinned(true)};
  };
  const Look before = look();
  ASSERT_GE(before.BarSection, 0);
  ASSERT_TRUE(before.EditSkinned);
  skintest::Sentinel mem;
  struct Case {
    const char* what;
    uint16_t code;
    LPARAM lp;
  };
  const Case cases[] = {
      {"background record", accQueryBGInfo, mem.Address()},
      {"new skin, our manager", accSkinLoaded, LPARAM(manager)},
      {"skin removed, our manager", accSkinUnloaded, LPARAM(manager)},
      {"refresh, our manager", accSkinRefresh, LPARAM(manager)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skintest::CommandFromAnotherThread(bar->Handle(), c.code, c.lp), 0) << c.what;
    skintest::Pump();
    EXPECT_TRUE(mem.Untouched()) << c.what;
    EXPECT_TRUE(look() == before) << c.what;
  }

  const HWND h = bar->Handle();
  TacBGInfo info;
  SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(accQueryBGInfo), LPARAM(&info));
  EXPECT_NE(info.Kind, btUnknown);
  EXPECT_EQ(SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(accQueryBGInfo), 0), 0);
  EXPECT_TRUE(look() == before);
  SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(accSkinUnloaded), LPARAM(manager));
  EXPECT_EQ(edit->SkinData()->SectionIndex, -1);
  EXPECT_FALSE(bar->OnAdvancedCustomDraw.Assigned());
  SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(accSkinLoaded), LPARAM(manager));
  EXPECT_TRUE(look() == before);
}

TEST_F(ToolBarTest, AHundredBarsMadeAndFreedLeaveNothing) {
  wintest::ExpectStableOverCycles(
      [&] {
        TsToolBar* bar = MakeBar(false);
        UpdateWindow(bar->Handle());
        skintest::HoverToolItem(bar->Handle(), 0);
        System::Free(bar);
      },
      100);
}

// The skinhost scene comes up skinned on the forms' test skin, and a
// hundred scenes made and freed leave nothing behind.
TEST(ToolBarScene, ComesUpSkinnedAndLeavesNothing) {
  skintest::ExpectSceneSkinnedAndLeavingNothing("toolbar");
}

}  // namespace toolbartest_test
