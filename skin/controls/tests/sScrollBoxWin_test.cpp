// The skinned scroll box on real windows: the protocol's message sequences,
// its client in the section's colour with the border outside it, a child's
// background offset by the border, the wheel handed to the focused control
// first and otherwise scrolling by whole notches, a removed skin giving a
// new window, and no leaks over cycles.
#include "skin/controls/sScrollBoxWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sPanelWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"

namespace sscrollboxwin_test {

namespace scrollboxtest {

using namespace Smessages;
using namespace skintest::ctlseq;
using skintest::Px;

class ScrollBoxTest : public skintest::ActestFormTest {
 protected:
  TsScrollBox* Make(TWinControl* parent, const TRect& r, const std::string& section = "PANEL") {
    auto* b = System::Create<TsScrollBox>(form);
    b->SkinData()->SetSkinSection(section);
    b->SetParent(parent);
    b->SetBoundsRect(r);
    b->HandleNeeded();
    return b;
  }
  void Show() {
    form->Show();
    skintest::Pump();
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
  }
};

// A control that takes the wheel (answers 1) or leaves it (answers 0).
class TWheelTaker : public TWinControl {
  MX_CLASS(TWheelTaker, TWinControl)
 public:
  using TWinControl::TWinControl;
  bool Takes = true;
  int Got = 0;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_MOUSEWHEEL) {
      ++Got;
      m.Result = Takes ? 1 : 0;
      return;
    }
    TWinControl::WndProc(m);
  }
};

struct TCount : TObject {
  int N = 0;
  void Hit(TObject*) { ++N; }
};

}  // namespace scrollboxtest

using scrollboxtest::ScrollBoxTest;
// The tests below are outside the namespace: they name these too.
using namespace Smessages;
using skintest::Px;

TEST_F(ScrollBoxTest, ClientInTheSectionColourBorderOutsideIt) {
  auto* b = Make(form, Rect(10, 10, 130, 70));
  ASSERT_TRUE(b->SkinData()->Skinned(true));
  Show();
  // PANEL's COLOR 0x00406080; the client starts inside the 2-pixel edge.
  EXPECT_EQ(b->ClientWidth(), 120 - 4);
  EXPECT_EQ(skintest::ClientPixel(b->Handle(), 0, 0) & 0xFFFFFF, Px(0x80, 0x60, 0x40));
  EXPECT_EQ(skintest::ClientPixel(b->Handle(), 58, 28) & 0xFFFFFF, Px(0x80, 0x60, 0x40));
}

TEST_F(ScrollBoxTest, ChildsBackgroundIsOffsetByTheBorder) {
  struct Case {
    TBorderStyle style;
    Integer borderWidth, grow;
  };
  for (const Case& c : {Case{bsSingle, 0, 2}, Case{bsNone, 0, 0}, Case{bsSingle, 3, 5}}) {
    SCOPED_TRACE(c.grow);
    // A see-through section keeps the box cached: it hands its picture on.
    auto* b = Make(form, Rect(10, 10, 130, 90), "PANEL_LOW");
    b->SetBorderStyle(c.style);
    b->SetBorderWidth(c.borderWidth);
    b->HandleNeeded();
    Show();
    ASSERT_TRUE(Scommondata::IsCached(b->SkinData()));
    TacBGInfo info;
    info.Origin = TPoint{7, 9};
    info.Area = Rect(0, 0, 10, 10);
    // Through the window, where the emulated bars' wrapper sits first.
    ASSERT_NE(b->ScrollWnd(), nullptr);
    SendMessageA(b->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQueryBGInfo), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.Kind, btCache);
    // The box's picture starts at its window's corner: the client lies B in.
    EXPECT_EQ(info.Origin.X, c.grow);
    EXPECT_EQ(info.Origin.Y, c.grow);
    System::Free(b);
  }
}

TEST_F(ScrollBoxTest, WheelScrollsByWholeNotchesWithoutAFocusedTaker) {
  auto* b = Make(form, Rect(10, 10, 130, 90));
  b->SetAutoMouseWheel(true);
  b->VertScrollBar()->SetIncrement(8);
  b->VertScrollBar()->SetTracking(true);
  auto* inner = System::Create<TsPanel>(form);
  inner->SetParent(b);
  inner->SetBounds(0, 0, 60, 400);
  Show();
  ASSERT_TRUE(b->VertScrollBar()->IsScrollBarVisible());
  struct Case {
    Integer delta, want;
  };
  for (const Case& c : {Case{120, 32}, Case{-120, 48}, Case{60, 40}, Case{-60, 40}}) {
    SCOPED_TRACE(c.delta);
    b->VertScrollBar()->SetPosition(40);
    scrollboxtest::TCount before, after;
    b->OnBeforeScroll = System::MethodOf<&scrollboxtest::TCount::Hit>(&before);
    b->OnAfterScroll = System::MethodOf<&scrollboxtest::TCount::Hit>(&after);
    EXPECT_TRUE(b->DoMouseWheel(TShiftState(), c.delta, TPoint{20, 20}));
    EXPECT_EQ(b->VertScrollBar()->Position(), c.want);
    EXPECT_EQ(before.N, after.N);
    EXPECT_GE(before.N, 1);
    b->OnBeforeScroll = nullptr;
    b->OnAfterScroll = nullptr;
  }
}

TEST_F(ScrollBoxTest, FocusedControlTakesTheWheelFirst) {
  auto* b = Make(form, Rect(10, 10, 130, 90));
  b->SetAutoMouseWheel(true);
  b->VertScrollBar()->SetTracking(true);
  auto* inner = System::Create<TsPanel>(form);
  inner->SetParent(b);
  inner->SetBounds(0, 0, 60, 400);
  auto* taker = System::Create<scrollboxtest::TWheelTaker>(form);
  taker->SetParent(form);
  taker->SetBounds(200, 10, 40, 40);
  Show();
  form->SetActiveControl(taker);
  for (bool takes : {true, false}) {
    SCOPED_TRACE(takes);
    taker->Takes = takes;
    taker->Got = 0;
    b->VertScrollBar()->SetPosition(40);
    EXPECT_TRUE(b->DoMouseWheel(TShiftState(), 120, TPoint{20, 20}));
    EXPECT_EQ(taker->Got, 1);
    EXPECT_EQ(b->VertScrollBar()->Position(), takes ? 40 : 32);
  }
  // Without AutoMouseWheel the box is the class library's: the taker is
  // not asked.
  b->SetAutoMouseWheel(false);
  taker->Got = 0;
  b->DoMouseWheel(TShiftState(), 120, TPoint{20, 20});
  EXPECT_EQ(taker->Got, 0);
}

TEST_F(ScrollBoxTest, RemovedSkinRecreatesTheWindowUnskinned) {
  auto* b = Make(form, Rect(10, 10, 130, 90));
  Show();
  const HWND before = b->Handle();
  manager->SetActive(false);
  skintest::Pump();
  EXPECT_EQ(b->SkinData()->SectionIndex, -1);
  EXPECT_NE(b->Handle(), before);
  EXPECT_EQ(b->ScrollWnd(), nullptr);
  // Its edge is the system's client edge again.
  EXPECT_NE(GetWindowLongPtrA(b->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

TEST_F(ScrollBoxTest, AutoMouseWheelIsPublishedForTheProvider) {
  auto* b = Make(form, Rect(10, 10, 130, 90));
  EXPECT_TRUE(HasRole<IacScrollBox>(static_cast<TWinControl*>(b)));
  Typinfo::SetOrdProp(b, "AutoMouseWheel", 1);
  EXPECT_TRUE(static_cast<IacScrollBox*>(b)->AutoMouseWheel());
}

TEST_F(ScrollBoxTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* b = Make(form, Rect(10, 10, 130, 90));
    auto* child = System::Create<TsPanel>(form);
    child->SetParent(b);
    child->SetBounds(5, 5, 60, 300);
    Show();
    System::Free(b);
  });
}

namespace scrollboxtest {

// The scroll box: another manager's announcements are for its children
// only; the own manager's removal frees the emulated bars and recreates the
// window, which then paints unskinned (also when the removal comes while
// unskinned); a refresh redraws it at once; the end of an update repaints
// only a box that was waiting; erasing asks the parent whether it caches;
// entering and leaving focus run the ancestor inside an update of the skin
// data. Unskinned, the ancestor gets everything but the skin commands it
// has no part in (7, 60, 1-3, 6).
std::vector<skintest::CtlExpected> SeqSkinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_WINDOWPOSCHANGING, kS | kD),
        AncAny(WM_WINDOWPOSCHANGING), ParAny(WM_ERASEBKGND, kS), CtlAny(WM_WINDOWPOSCHANGED, kS | kD),
        AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_NCPAINT, kS | kD), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD),
        AncAny(WM_ERASEBKGND), CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED),
        ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), ParCmd(accSkinState, kS), ParCmd(accQueryTextured, kS)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS), CtlAny(WM_NCPAINT, kS | kD | kB),
        ParCmd(accQueryTextured, kS)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), ParCmd(accSkinState, kS),
        ParCmd(accQueryTextured, kS)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), ParCmd(accSkinState, kS)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), CtlCmd(accUpdateBegun, kP | kD),
        CtlCmd(accUpdateEnded, kP | kD)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0)}},
  };
}
std::vector<skintest::CtlExpected> SeqUnskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        ParAny(WM_ERASEBKGND, kS), CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING), CtlAny(WM_NCPAINT, kS | kD),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD), AncAny(WM_ERASEBKGND),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), ParAny(WM_PAINT, kS),
        CtlAny(WM_PAINT, kS), AncAny(WM_PAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_NCPAINT, kS | kD | kB), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0)}},
  };
}

// The control with its ancestor's share recorded, under a window class
// name of its own (the window class takes the first registration's styles).
class TSeqScrollBox : public TsScrollBox {
  MX_CLASS(TSeqScrollBox, TsScrollBox)
 public:
  using TsScrollBox::TsScrollBox;

 protected:
  void CtlAncestor(TMessage& m) override {
    skintest::NoteInSeq("ancestor", m);
    TsScrollBox::CtlAncestor(m);
  }
};

class ScrollBoxSeqTest : public skintest::CtlSeqTest {};

}  // namespace scrollboxtest

using scrollboxtest::ScrollBoxSeqTest;

TEST_F(ScrollBoxSeqTest, Protocol) {
  Both(skintest::MakeSeq<scrollboxtest::TSeqScrollBox>, true, scrollboxtest::SeqSkinned(),
       scrollboxtest::SeqUnskinned());
}

}  // namespace sscrollboxwin_test
