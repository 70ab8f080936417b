// The skinned up-down on real windows: its buttons read back against
// ACTEST's scroll-button colours, at its limits, disabled and without the
// inaccessible look; hover and press by real input; the page control's
// manager found through its role; and the protocol's message sequences.
#include "skin/controls/sUpDownWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"

// A namespace of its own: the test files are compiled in batches.
namespace updown_win_test {

using skintest::Px;
using namespace Smessages;
using namespace skintest::ctlseq;

// ACTEST (testing/skins/make_test_skins.py): SCROLLBTNTOP has no colour of
// its own (a section's default, white) and a texture that the up-down does
// not draw (it paints with texture indexes -1); SCROLLBTNBOTTOM (60, 150,
// 60), hot (100, 200, 100); SCROLLBTNLEFT (120, 40, 120); SCROLLBTNRIGHT
// (40, 160, 80). No arrow masks.
struct Rgb {
  unsigned r, g, b;
  unsigned px() const { return Px(r, g, b); }
};
constexpr Rgb kTop{255, 255, 255}, kBottom{60, 150, 60}, kBottomHot{100, 200, 100}, kLeft{120, 40, 120},
    kRight{40, 160, 80};

// The inaccessible look without a parent cache: faded by 60 towards the
// parent's colour: mask weight 60 * 255 div 100 = 153, each channel
// (c - p) * 153 + p * 256, shifted by 8.
unsigned Faded(Rgb c, Rgb p) {
  auto mix = [](unsigned a, unsigned b) { return unsigned((int(a) - int(b)) * 153 + int(b) * 256) >> 8; };
  return Px(mix(c.r, p.r), mix(c.g, p.g), mix(c.b, p.b));
}

constexpr Rgb kParent{0, 0, 128};

class UpDownTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override {
    Load("ACTEST");
    parent = new skintest::TBackgroundParent(form);
    parent->SetParent(form);
    parent->SetBounds(10, 10, 200, 120);
    parent->SetColor(TColor(kParent.b << 16 | kParent.g << 8 | kParent.r));
    parent->Fill = TColor(0x302010);
    form->Show();
    skintest::Pump();
  }
  TsUpDown* Make(bool vertical, Integer position, Integer w = 17, Integer h = 21) {
    auto* u = System::Create<TsUpDown>(form);
    u->SetParent(parent);
    if (!vertical) u->SetOrientation(udHorizontal);
    u->SetBounds(20, 20, w, h);
    u->SetMin(0);
    u->SetMax(10);
    u->SetPosition(position);
    u->HandleNeeded();
    skintest::Pump();
    return u;
  }
  skintest::TBackgroundParent* parent = nullptr;
};

TEST_F(UpDownTest, ButtonsAtTheirLimitsAndDisabled) {
  struct Case {
    const char* what;
    bool vertical;
    Integer position;
    bool enabled, inaccessibility;
    unsigned first, second;
  };
  const Case cases[] = {
      {"vertical between the limits", true, 5, true, true, kTop.px(), kBottom.px()},
      {"vertical at Max: the top one", true, 10, true, true, Faded(kTop, kParent), kBottom.px()},
      {"vertical at Min: the bottom one", true, 0, true, true, kTop.px(), Faded(kBottom, kParent)},
      {"at Max without the look", true, 10, true, false, kTop.px(), kBottom.px()},
      {"disabled", true, 5, false, true, Faded(kTop, kParent), Faded(kBottom, kParent)},
      {"horizontal at Min: the left one", false, 0, true, true, Faded(kLeft, kParent), kRight.px()},
      {"horizontal at Max: the right one", false, 10, true, true, kLeft.px(), Faded(kRight, kParent)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TsUpDown* u = c.vertical ? Make(true, c.position) : Make(false, c.position, 34, 17);
    u->SetShowInaccessibility(c.inaccessibility);
    u->SetEnabled(c.enabled);
    auto dib = skintest::Printed(u);
    if (c.vertical) {
      // Height 21: the top button 10 rows, the bottom one 11.
      EXPECT_EQ(dib->At(8, 0), c.first);
      EXPECT_EQ(dib->At(8, 9), c.first);
      EXPECT_EQ(dib->At(8, 10), c.second);
      EXPECT_EQ(dib->At(8, 20), c.second);
      // The fade covers the button to its last column and row.
      EXPECT_EQ(dib->At(16, 9), c.first);
      EXPECT_EQ(dib->At(16, 20), c.second);
    } else {
      EXPECT_EQ(dib->At(0, 8), c.first);
      EXPECT_EQ(dib->At(16, 16), c.first);
      EXPECT_EQ(dib->At(17, 8), c.second);
      EXPECT_EQ(dib->At(33, 16), c.second);
    }
    System::Free(u);
  }
}

TEST_F(UpDownTest, HoverAndPressKeepAButtonAtItsLimitCold) {
  TsUpDown* u = Make(true, 5);
  // The colour is read beside the arrow (9 wide, in the button's middle).
  const int face = (u->Width() - 9) / 4;
  // The bottom button hot under the mouse.
  ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(u, 8, 15)));
  ASSERT_TRUE(skintest::PumpUntil([&] { return u->DrawingState() == Supdown::dsNextUp; }));
  EXPECT_EQ(skintest::Printed(u)->At(face, 15), kBottomHot.px());
  // At Min it is inaccessible: hovering leaves it cold, pressing it too.
  u->SetPosition(0);
  ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(u, 8, 16)));
  ASSERT_TRUE(skintest::PumpUntil([&] { return u->DrawingState() == Supdown::dsDefault; }));
  ASSERT_TRUE(wintest::ClickAt(u, 8, 16));
  skintest::Pump();
  EXPECT_EQ(u->DrawingState(), Supdown::dsDefault);
  EXPECT_EQ(u->Position(), 0);
  EXPECT_EQ(skintest::Printed(u)->At(face, 16), Faded(kBottom, kParent));
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

// A page control's manager, through the role the core declares.
class TPageWithManager : public TPanel, public IacPageSkinManager {
  MX_CLASS(TPageWithManager, TPanel)
 public:
  using TPanel::TPanel;
  TsSkinManager* PageSkinManager() override { return manager; }
  TsSkinManager* manager = nullptr;
};

TEST_F(UpDownTest, OnAPageControlItPaintsWithItsManager) {
  auto* page = new TPageWithManager(form);
  page->SetParent(form);
  page->SetBounds(10, 140, 100, 40);
  auto* u = System::Create<TsUpDown>(form);
  u->SetParent(page);
  EXPECT_EQ(u->Manager(), nullptr);
  page->manager = manager;
  EXPECT_EQ(u->Manager(), manager);
  u->SetParent(parent);
  EXPECT_EQ(u->Manager(), Sskinmanager::DefaultManager);
}

// The protocol: 7 and 60 answered, another manager's 1-3 left to the
// system control, the own manager's removal and refresh only repaint it; while
// skinned it paints itself and never erases; unskinned the ancestor gets
// everything.
std::vector<skintest::CtlExpected> UpDownSkinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0)}},
  };
}
std::vector<skintest::CtlExpected> UpDownUnskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0)}},
  };
}

using UpDownSeqTest = skintest::CtlSeqTest;

TEST_F(UpDownSeqTest, UpDown) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsUpDown>>, true, UpDownSkinned(), UpDownUnskinned(), nullptr,
       Rect(20, 20, 37, 41));
}

}  // namespace updown_win_test
