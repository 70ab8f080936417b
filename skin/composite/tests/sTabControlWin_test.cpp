// The skinned tab control under Wine on the test skin variants/TABS
// (make_test_skins.py): the selected tab drawn over its neighbours at every
// position, the page frame from the position's section, the hot tab
// following the mouse but never onto the selected tab, a TCN_SELCHANGING
// veto keeping the selection, skin commands with addresses from another
// thread refused, and controls made and freed leaving nothing behind.
#include "skin/composite/sTabControlWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/skintest/UpperSceneCheck.h"
#include "testing/skintest/VariantFormTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace tabcontroltest_test {

using namespace wintest;

// variants/TABS, (r, g, b) as 0xRRGGBB. Per position: the tab section's
// colour for normal tabs and for the selected one (state 2 paints with the
// hot colour), its border image's colour in states 0 and 2, and the page
// frame's section colour.
struct Look {
  TTabPosition pos;
  unsigned normal, selected, border0, border2, page;
};
constexpr Look kLooks[] = {
    {tpTop, 0xDCB428, 0x28B4DC, 0x965A14, 0xC81EA0, 0x3C648C},
    {tpBottom, 0xDCB428, 0x28B4DC, 0x965A14, 0xC81EA0, 0x6E1E46},
    {tpLeft, 0xC8643C, 0x3C64C8, 0x782828, 0xE67800, 0x50501E},
    {tpRight, 0x64C83C, 0xC83C64, 0x287828, 0x0078E6, 0x1E5050},
};

class TabControlTest : public skintest::VariantFormTest {
 protected:
  TabControlTest() : VariantFormTest("variants/TABS", 20, 20, 400, 300) {}
  TsTabControl* MakeTabs(TTabPosition pos) {
    auto* t = System::Create<TsTabControl>(form);
    t->SkinData()->SetSkinManager(manager);
    t->SkinData()->SetSkinSection("PAGECONTROL");
    t->SetParent(form);
    t->SetBounds(10, 10, 300, 220);
    t->SetTabPosition(pos);
    for (const char* s : {"One", "Two", "Three"}) t->Tabs()->Add(s);
    t->SetTabIndex(1);
    skintest::Pump();
    return t;
  }
};

// The selected tab grows over its neighbours (by 2 at the sides it shares
// with them) and its border covers theirs; the others keep the normal look.
TEST_F(TabControlTest, SelectedTabLiesOverItsNeighbours) {
  for (const Look& l : kLooks) {
    SCOPED_TRACE(int(l.pos));
    TsTabControl* t = MakeTabs(l.pos);
    DibPixels dib(t->Width(), t->Height());
    skintest::PrintInto(t->Handle(), dib);
    const TRect sel = t->SkinTabRect(1, true), other = t->SkinTabRect(0, false);
    const bool side = l.pos == tpLeft || l.pos == tpRight;
    // Inside the border, away from the caption.
    EXPECT_EQ(dib.At(sel.Left + 4, sel.Top + 4), l.selected);
    EXPECT_EQ(dib.At(other.Left + 4, other.Top + 4), l.normal);
    if (side) {
      // Tab 0 lies above: the selected tab's top border is drawn over it.
      EXPECT_LT(sel.Top, other.Bottom);
      EXPECT_EQ(dib.At(sel.Left + 5, sel.Top + 1), l.border2);
      EXPECT_EQ(dib.At(other.Left + 5, other.Top + 1), l.border0);
    } else {
      // Tab 0 lies left: the selected tab's left border is drawn over it.
      EXPECT_LT(sel.Left, other.Right);
      EXPECT_EQ(dib.At(sel.Left + 1, sel.Top + 8), l.border2);
      EXPECT_EQ(dib.At(other.Left + 1, other.Top + 8), l.border0);
    }
    // The page frame's section follows the position.
    const TRect page = t->PageRect();
    EXPECT_EQ(dib.At((page.Left + page.Right) / 2, (page.Top + page.Bottom) / 2), l.page);
    System::Free(t);
  }
}

// With no tabs both bands are the whole control.
TEST_F(TabControlTest, NoTabsMeansTheWholeControl) {
  auto* t = System::Create<TsTabControl>(form);
  t->SetParent(form);
  t->SetBounds(10, 10, 200, 100);
  skintest::Pump();
  EXPECT_EQ(t->TabsRect(), Rect(0, 0, 200, 100));
  EXPECT_EQ(t->PageRect(), Rect(0, 0, 200, 100));
}

TEST_F(TabControlTest, HotTabFollowsTheMouseButNotOntoTheSelected) {
  TsTabControl* t = MakeTabs(tpTop);
  t->SetHotTrack(true);
  auto move = [&](Integer index) {
    const TRect r = t->SkinTabRect(index, false);
    SendMessageA(t->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((r.Left + r.Right) / 2, r.Top + 3));
  };
  move(2);
  EXPECT_EQ(t->HotTab(), 2);
  move(0);
  EXPECT_EQ(t->HotTab(), 0);
  move(1);  // the selected tab
  EXPECT_EQ(t->HotTab(), -1);
  move(2);
  SendMessageA(t->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(150, 150));  // over the page
  EXPECT_EQ(t->HotTab(), -1);
  // Without HotTrack and with tabs nothing is tracked.
  t->SetHotTrack(false);
  move(2);
  EXPECT_EQ(t->HotTab(), -1);
}

// A click on another tab asks first (TCN_SELCHANGING); a veto keeps the
// selection and no change follows.
TEST_F(TabControlTest, SelChangingVetoKeepsTheSelection) {
  struct Veto {
    bool allow = false;
    void Changing(TObject*, bool& AllowChange) { AllowChange = allow; }
  } veto;
  TsTabControl* t = MakeTabs(tpTop);
  t->OnChanging = System::MethodOf<&Veto::Changing>(&veto);
  const TRect r = t->SkinTabRect(2, false);
  const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, r.Top + 5);
  MsgSeq seq;
  seq.OnlyMessages({CN_NOTIFY});
  seq.WatchControl(t, "tabs");
  auto click = [&] {
    SendMessageA(t->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(t->Handle(), WM_LBUTTONUP, 0, at);
    skintest::Pump();
  };
  click();
  static const MsgEntry vetoed[] = {{CN_NOTIFY, perform | id, 0, 0, "tabs", UINT(TCN_SELCHANGING)},
                                    {CN_NOTIFY, perform | id | optional, 0, 0, "tabs", UINT(NM_CLICK)},
                                    {0, 0}};
  EXPECT_TRUE(seq.Matches(vetoed, "vetoed"));
  EXPECT_EQ(t->TabIndex(), 1);
  veto.allow = true;
  click();
  static const MsgEntry allowed[] = {{CN_NOTIFY, perform | id, 0, 0, "tabs", UINT(TCN_SELCHANGING)},
                                     {CN_NOTIFY, perform | id, 0, 0, "tabs", UINT(TCN_SELCHANGE)},
                                     {CN_NOTIFY, perform | id | optional, 0, 0, "tabs", UINT(NM_CLICK)},
                                     {0, 0}};
  EXPECT_TRUE(seq.Matches(allowed, "allowed"));
  EXPECT_EQ(t->TabIndex(), 2);
}

TEST_F(TabControlTest, AHundredControlsMadeAndFreedLeaveNothing) {
  ExpectStableOverCycles(
      [&] {
        TsTabControl* t = MakeTabs(tpTop);
        UpdateWindow(t->Handle());
        System::Free(t);
      },
      100);
}

// Sends one skin command from a thread of its own and waits for it,
// pumping this thread's messages meanwhile; the answer.
struct TabForeignSend {
  HWND Wnd;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = -1;
  static DWORD WINAPI Run(LPVOID p) {
    auto* j = static_cast<TabForeignSend*>(p);
    j->Result = SendMessageA(j->Wnd, Smessages::SM_ALPHACMD, j->WParam, j->LParam);
    return 0;
  }
  LRESULT Go() {
    HANDLE h = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
    EXPECT_NE(h, nullptr);
    EXPECT_TRUE(skintest::PumpUntil([&] { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }));
    CloseHandle(h);
    skintest::Pump();
    return Result;
  }
};

// Another thread's background query writes nothing, and its new skin,
// removed skin and refresh leave the control skinned and reach no child;
// from the window's own thread the same are served and passed on.
TEST_F(TabControlTest, AddressCommandsFromAnotherThreadAreRefused) {
  TsTabControl* t = MakeTabs(tpTop);
  auto* panel = new skintest::TTestPanel(form);
  panel->SetBounds(20, 40, 60, 40);
  panel->SetParent(t);
  skintest::Pump();
  ASSERT_TRUE(t->SkinData()->Skinned(true));
  MsgSeq seq;
  seq.WatchControl(panel, "panel");
  seq.OnlyMessages({Smessages::SM_ALPHACMD});
  const auto mgr = reinterpret_cast<LPARAM>(manager);
  auto code = [](uint16_t c) { return Smessages::MakeAlphaWParam(c); };

  unsigned char buffer[256];
  std::memset(buffer, 0xAB, sizeof buffer);
  EXPECT_EQ(
      (TabForeignSend{t->Handle(), code(Smessages::accQueryBGInfo), reinterpret_cast<LPARAM>(buffer)}.Go()),
      0);
  EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](unsigned char b) { return b == 0xAB; }));
  const Integer section = t->SkinData()->SectionIndex;
  const bool updating = t->SkinData()->UpdatingFlag;
  for (uint16_t c : {Smessages::accSkinLoaded, Smessages::accSkinUnloaded, Smessages::accSkinRefresh}) {
    EXPECT_EQ((TabForeignSend{t->Handle(), code(c), mgr}.Go()), 0) << c;
    EXPECT_TRUE(t->SkinData()->Skinned(true)) << c;
    EXPECT_EQ(t->SkinData()->SectionIndex, section) << c;
    EXPECT_EQ(t->SkinData()->UpdatingFlag, updating) << c;
  }
  static const MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(seq.Matches(none, "another thread"));

  TacBGInfo info;
  SendMessageA(t->Handle(), Smessages::SM_ALPHACMD, code(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  EXPECT_NE(info.Kind, btUnknown);
  SendMessageA(t->Handle(), Smessages::SM_ALPHACMD, code(Smessages::accSkinRefresh), mgr);
  const std::vector<skintest::Cmd> refresh{{Smessages::accSkinRefresh, mgr}};
  EXPECT_EQ(skintest::Announcements(seq, "panel"), refresh);
}

// The skinhost scene comes up skinned on the forms' test skin, and a
// hundred scenes made and freed leave nothing behind.
TEST(TabControlScene, ComesUpSkinnedAndLeavesNothing) {
  skintest::ExpectSceneSkinnedAndLeavingNothing("tabcontrol");
}

}  // namespace tabcontroltest_test
