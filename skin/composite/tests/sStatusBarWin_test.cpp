// The skinned status bar under Wine on the test skin variants/BARS
// (make_test_skins.py): panel frames with the size grip's room kept,
// separators where the section has no panel frame, simple mode framing the
// whole bar, a panel text marking the cache stale, the skin's removal
// giving the bar a new native window, and bars made and freed leaving
// nothing behind.
#include "skin/composite/sStatusBarWin.h"

#include <gtest/gtest.h>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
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

namespace statusbartest_test {

using namespace wintest;

// variants/BARS, (r, g, b) as 0xRRGGBB: STATUSBAR's COLOR and its panel
// frame, STATUSPLAIN's COLOR (no frame) and the DIVIDER's image.
constexpr unsigned kStatus = 0x6E3C96, kPanel = 0xF0D21E, kPlain = 0x468246, kDivider = 0x14C878;

class StatusBarTest : public skintest::VariantFormTest {
 protected:
  StatusBarTest() : VariantFormTest("variants/BARS", 0, 0, 340, 200) {}
  TsStatusBar* MakeBar(const char* section, bool grip, int panels = 3) {
    auto* bar = System::Create<TsStatusBar>(form);
    bar->SkinData()->SetSkinManager(manager);
    bar->SkinData()->SetSkinSection(section);
    bar->SetParent(form);
    bar->SetSizeGrip(grip);
    for (int i = 0; i < panels; ++i) bar->Panels()->Add()->SetWidth(90);
    skintest::Pump();
    return bar;
  }
};

// Every panel framed where the portable layout puts it; the last one stops
// 18 short of the right edge, which keeps the section's colour.
TEST_F(StatusBarTest, PanelFramesLeaveTheGripsRoom) {
  TsStatusBar* bar = MakeBar("STATUSBAR", true);
  const int w = bar->Width(), h = bar->Height();
  wintest::DibPixels dib(w, h);
  skintest::PrintInto(bar->Handle(), dib);
  // Painted rectangles: each place shrunk by one; the last to W - 18.
  const TRect painted[] = {Rect(1, 1, 89, h - 1), Rect(91, 1, 179, h - 1), Rect(181, 1, w - 18 - 1, h - 1)};
  for (const TRect& p : painted) {
    SCOPED_TRACE(p.Left);
    EXPECT_EQ(dib.At(p.Left, h / 2), kPanel);
    EXPECT_EQ(dib.At(p.Right - 1, h / 2), kPanel);
    EXPECT_EQ(dib.At((p.Left + p.Right) / 2, p.Top), kPanel);
  }
  for (int x = w - 17; x < w - 12; ++x) EXPECT_EQ(dib.At(x, 1), kStatus) << x;
  for (unsigned px : dib.All()) ASSERT_NE(px, kDivider);
}

// No panel frame: a separator 4 wide (the divider image's borders) at the
// right of every panel but the last, rows 1 to H - 2.
TEST_F(StatusBarTest, SeparatorsWithoutAPanelFrame) {
  TsStatusBar* bar = MakeBar("STATUSPLAIN", false);
  const int w = bar->Width(), h = bar->Height();
  wintest::DibPixels dib(w, h);
  skintest::PrintInto(bar->Handle(), dib);
  EXPECT_EQ(dib.At(0, 0), kPlain);
  for (int right : {90, 180}) {
    SCOPED_TRACE(right);
    for (int x = right - 4; x < right; ++x) {
      EXPECT_EQ(dib.At(x, 1), kDivider) << x;
      EXPECT_EQ(dib.At(x, h - 2), kDivider) << x;
      EXPECT_EQ(dib.At(x, 0), kPlain) << x;
      EXPECT_EQ(dib.At(x, h - 1), kPlain) << x;
    }
    EXPECT_EQ(dib.At(right - 5, h / 2), kPlain);
    EXPECT_EQ(dib.At(right, h / 2), kPlain);
  }
  for (int x = 180; x < w; ++x) ASSERT_NE(dib.At(x, h / 2), kDivider) << x;
}

// Simple mode (asked for, or no panels) frames the whole bar, grip room
// included, and draws no separator.
TEST_F(StatusBarTest, SimpleModeFramesTheWholeBar) {
  for (int panels : {3, 0}) {
    SCOPED_TRACE(panels);
    TsStatusBar* bar = MakeBar("STATUSBAR", true, panels);
    if (panels) bar->SetSimplePanel(true);
    bar->SetSimpleText("simple");
    const int w = bar->Width(), h = bar->Height();
    wintest::DibPixels dib(w, h);
    skintest::PrintInto(bar->Handle(), dib);
    EXPECT_EQ(dib.At(0, 0), kPanel);
    EXPECT_EQ(dib.At(w - 1, h - 1), kPanel);
    EXPECT_EQ(dib.At(w - 1, 0), kPanel);
    EXPECT_EQ(dib.At(95, 0), kPanel);  // no panel's own frame breaks it
    EXPECT_NE(dib.At(90, h / 2), kPanel);
    System::Free(bar);
  }
}

// A panel text reaches the window as SB_SETTEXT, which marks the cache
// stale; the next paint rebuilds it and shows the text's colour change.
TEST_F(StatusBarTest, PanelTextMarksTheCacheStale) {
  TsStatusBar* bar = MakeBar("STATUSPLAIN", false);
  wintest::DibPixels dib(bar->Width(), bar->Height());
  skintest::PrintInto(bar->Handle(), dib);
  ASSERT_FALSE(bar->SkinData()->BackgroundStale);
  wintest::MsgSeq seq;
  seq.OnlyMessages({SB_SETTEXTA});
  seq.WatchControl(bar, "bar");
  bar->Panels()->Items(1)->SetText("WWWW");
  static const wintest::MsgEntry setText[] = {{SB_SETTEXTA, sent | wparam, 1, 0, "bar"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(setText, "panel text"));
  EXPECT_TRUE(bar->SkinData()->BackgroundStale);
}

// The skin's removal gives the bar a fresh native window (the class
// library's bar paints itself from then on); a new skin leaves the window.
TEST_F(StatusBarTest, SkinRemovedRecreatesTheWindow) {
  TsStatusBar* bar = MakeBar("STATUSBAR", true);
  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_DESTROY, WM_NCDESTROY, WM_NCCREATE, WM_CREATE});
  seq.WatchCreatedWindows(true);
  seq.WatchWindow(bar->Handle(), "bar");
  const HWND before = bar->Handle();
  bar->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
               reinterpret_cast<LPARAM>(manager));
  static const wintest::MsgEntry recreated[] = {{WM_DESTROY, sent, 0, 0, "bar"},
                                                {WM_NCDESTROY, sent, 0, 0, "bar"},
                                                {WM_NCCREATE, sent, 0, 0, nullptr},
                                                {WM_CREATE, sent, 0, 0, nullptr},
                                                {0, 0}};
  bar->HandleNeeded();
  EXPECT_TRUE(seq.Matches(recreated, "skin removed"));
  EXPECT_NE(bar->Handle(), before);
  const HWND after = bar->Handle();
  bar->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinLoaded),
               reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(bar->Handle(), after);
}

// A bar without a window hears a new skin and a refresh without making one.
TEST_F(StatusBarTest, SkinCommandsLeaveABarWithoutAWindowSo) {
  auto* bar = System::Create<TsStatusBar>(form);
  bar->SkinData()->SetSkinManager(manager);
  ASSERT_FALSE(bar->HandleAllocated());
  for (uint16_t code : {Smessages::accSkinLoaded, Smessages::accSkinRefresh}) {
    bar->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(code), reinterpret_cast<LPARAM>(manager));
    EXPECT_FALSE(bar->HandleAllocated()) << code;
  }
  System::Free(bar);
}

// The own manager's new, removed or refreshed skin sent from another
// thread is refused before the bar does anything: the bar keeps its window
// (no recreation) and its skin, and the edit it holds hears nothing. From
// the bar's own thread the removal recreates the window and reaches the
// edit, and the new skin reaches the edit again.
TEST_F(StatusBarTest, SkinCommandsFromAnotherThreadAreRefused) {
  using namespace Smessages;
  TsStatusBar* bar = MakeBar("STATUSBAR", true);
  auto* edit = System::Create<TsEdit>(form);
  edit->SkinData()->SetSkinManager(manager);
  edit->SetParent(bar);
  edit->HandleNeeded();
  skintest::Pump();
  struct Look {
    HWND Wnd;
    Integer BarSection;
    Integer EditSection;
    bool EditSkinned;
    bool operator==(const Look&) const = default;
  };
  auto look = [&] {
    return Look{bar->Handle(), bar->SkinData()->SectionIndex, edit->SkinData()->SectionIndex,
                edit->SkinData()->Skinned(true)};
  };
  const Look before = look();
  ASSERT_GE(before.BarSection, 0);
  ASSERT_TRUE(before.EditSkinned);
  struct Case {
    const char* what;
    uint16_t code;
  };
  const Case cases[] = {
      {"new skin", accSkinLoaded},
      {"skin removed", accSkinUnloaded},
      {"refresh", accSkinRefresh},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skintest::CommandFromAnotherThread(bar->Handle(), c.code, LPARAM(manager)), 0) << c.what;
    skintest::Pump();
    EXPECT_TRUE(look() == before) << c.what;
  }

  SendMessageA(before.Wnd, SM_ALPHACMD, MakeAlphaWParam(accSkinUnloaded), LPARAM(manager));
  EXPECT_EQ(edit->SkinData()->SectionIndex, -1);
  EXPECT_NE(bar->Handle(), before.Wnd);
  SendMessageA(bar->Handle(), SM_ALPHACMD, MakeAlphaWParam(accSkinLoaded), LPARAM(manager));
  EXPECT_EQ(edit->SkinData()->SectionIndex, before.EditSection);
  EXPECT_TRUE(edit->SkinData()->Skinned(true));
}

TEST_F(StatusBarTest, AHundredBarsMadeAndFreedLeaveNothing) {
  wintest::ExpectStableOverCycles(
      [&] {
        TsStatusBar* bar = MakeBar("STATUSPLAIN", true);
        bar->Panels()->Items(0)->SetText("text");
        UpdateWindow(bar->Handle());
        System::Free(bar);
      },
      100);
}

// The skinhost scene comes up skinned on the forms' test skin, and a
// hundred scenes made and freed leave nothing behind.
TEST(StatusBarScene, ComesUpSkinnedAndLeavesNothing) {
  skintest::ExpectSceneSkinnedAndLeavingNothing("statusbar");
}

}  // namespace statusbartest_test
