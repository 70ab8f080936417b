// The skinned splitter on real windows: its section's normal, hot and
// pressed looks read back from its parent, the dotted grip without a grip
// image (skinned and not), the application's hints off from a press to the
// release and given back only when a press stored them, and no leaks.
#include "skin/controls/sSplitterWin.h"

#include <gtest/gtest.h>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"

namespace ssplitterwin_test {

namespace splittertest {

using skintest::Px;

class TTestSplitter : public TsSplitter {
  MX_CLASS(TTestSplitter, TsSplitter)
 public:
  using TsSplitter::MouseDown;
  using TsSplitter::MouseUp;
  using TsSplitter::TsSplitter;
};

// On the CONTROLS variant: BUTTON is COLOR (200, 200, 200), HOTCOLOR
// (230, 190, 150) for states 1 and up, and a 3-pixel border image whose
// states are (180, 30, 30), (30, 180, 30), (30, 30, 180).
class SplitterTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override {
    Load(Skin());
    parent = new skintest::TBackgroundParent(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 290, 190);
    parent->SetCaption("");
    parent->Fill = TColor(0x00102030);
    form->Show();
    skintest::Pump();
  }
  void TearDown() override {
    Sconst::ShowHintStored = false;
    Forms::Application->SetShowHint(true);
    ControlsFormTest::TearDown();
  }
  virtual std::string Skin() const { return "variants/CONTROLS"; }
  TTestSplitter* Make(TAlign align, const std::string& section = "BUTTON") {
    auto* s = System::Create<TTestSplitter>(form);
    if (!section.empty()) s->SkinData()->SetSkinSection(section);
    s->SetParent(parent);
    s->SetAlign(align);
    return s;
  }
  // A pixel of the splitter as its parent shows it.
  unsigned At(TControl* s, int x, int y) {
    RedrawWindow(parent->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
    return skintest::ClientPixel(s->Parent()->Handle(), s->Left() + x, s->Top() + y) & 0xFFFFFF;
  }
  skintest::TBackgroundParent* parent = nullptr;
};

// On the CONTROLS_MORE variant: SPLITTER is COLOR (70, 130, 190), HOTCOLOR
// (190, 130, 70) for states 1 and 2, a 2-pixel border image per state; the
// grip images GRIPVERT (4 x 20) and GRIPHORZ (20 x 4) one solid colour per
// state.
class SplitterSectionTest : public SplitterTest {
 protected:
  std::string Skin() const override { return "variants/CONTROLS_MORE"; }
};

constexpr unsigned kSplitter[2] = {Px(70, 130, 190), Px(190, 130, 70)};
constexpr unsigned kSplitterBorder[3] = {Px(250, 60, 120), Px(60, 250, 120), Px(120, 60, 250)};
constexpr unsigned kGripVert[3] = {Px(255, 200, 0), Px(0, 200, 255), Px(200, 0, 255)};
constexpr unsigned kGripHorz[3] = {Px(255, 100, 0), Px(0, 100, 255), Px(100, 0, 255)};

}  // namespace splittertest

using splittertest::SplitterSectionTest;
using splittertest::SplitterTest;
// The tests below are outside the namespace: they name these too.
using namespace Smessages;
using skintest::Px;

TEST_F(SplitterTest, NormalHotAndPressedLooks) {
  auto* s = Make(alLeft);
  s->SetWidth(20);
  s->SetResizeStyle(rsUpdate);
  ASSERT_TRUE(s->SkinData()->Skinned());
  struct Case {
    const char* what;
    bool over, sizing;
    unsigned border, centre;
  };
  const Case cases[] = {
      {"normal", false, false, Px(180, 30, 30), Px(200, 200, 200)},
      {"hot", true, false, Px(30, 180, 30), Px(230, 190, 150)},
      {"pressed", true, true, Px(30, 30, 180), Px(230, 190, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s->SkinData()->MouseOver = c.over;
    if (c.sizing) s->MouseDown(mbLeft, TShiftState{ssLeft}, 3, 30);
    EXPECT_EQ(At(s, 0, 30), c.border);
    EXPECT_EQ(At(s, 10, 30), c.centre);
    if (c.sizing) s->MouseUp(mbLeft, TShiftState(), 3, 30);
  }
}

TEST_F(SplitterTest, DottedGripWithoutAGripImage) {
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned);
    if (!skinned) {
      manager->SetActive(false);
      skintest::Pump();
    }
    // On a holder 100 high: aligned left, the splitter is 6 x 100.
    auto* holder = new skintest::TBackgroundParent(form);
    holder->SetParent(parent);
    holder->SetBevelOuter(bvNone);
    holder->SetCaption("");
    holder->SetBounds(20, 20, 120, 100);
    auto* s = Make(alLeft);
    s->SetParent(holder);
    ASSERT_EQ(s->Height(), 100);
    ASSERT_EQ(s->Width(), 6);
    s->SetShowGrip(true);
    // Vertical 6 x 100: dots in (1, 39)-(5, 60).
    EXPECT_EQ(At(s, 1, 39), Px(255, 255, 255));
    EXPECT_EQ(At(s, 2, 40), Px(0, 0, 0));
    EXPECT_EQ(At(s, 3, 59), Px(255, 255, 255));
    EXPECT_NE(At(s, 1, 37), Px(255, 255, 255));
    EXPECT_NE(At(s, 2, 39), Px(255, 255, 255));
    System::Free(holder);
  }
}

// Its own section by state, the grip image of its direction in the middle.
TEST_F(SplitterSectionTest, SectionAndGripImageByState) {
  using namespace splittertest;
  for (TAlign align : {alLeft, alTop}) {
    auto* s = Make(align, "");
    s->SetResizeStyle(rsUpdate);
    s->SetShowGrip(true);
    if (align == alLeft)
      s->SetWidth(20);
    else
      s->SetHeight(20);
    ASSERT_TRUE(s->SkinData()->Skinned());
    const bool vertical = align == alLeft;
    for (int state : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << (vertical ? "vertical" : "horizontal") << " state " << state);
      s->SkinData()->MouseOver = state > 0;
      if (state == 2) s->MouseDown(mbLeft, TShiftState{ssLeft}, 3, 3);
      EXPECT_EQ(vertical ? At(s, 0, 30) : At(s, 30, 0), kSplitterBorder[state]);
      EXPECT_EQ(At(s, 10, 10), kSplitter[state ? 1 : 0]);
      EXPECT_EQ(At(s, s->Width() / 2, s->Height() / 2), (vertical ? kGripVert : kGripHorz)[state]);
      if (state == 2) s->MouseUp(mbLeft, TShiftState(), 3, 3);
    }
    System::Free(s);
  }
}

TEST_F(SplitterTest, HintsOffFromAPressToTheReleaseRestoredOnlyWhenStored) {
  auto* a = Make(alLeft);
  auto* b = Make(alRight);
  Forms::Application->SetShowHint(true);
  // A release without a press leaves the hints alone.
  Forms::Application->SetShowHint(false);
  a->MouseUp(mbLeft, TShiftState(), 1, 1);
  EXPECT_FALSE(Forms::Application->ShowHint());
  Forms::Application->SetShowHint(true);
  a->MouseUp(mbLeft, TShiftState(), 1, 1);
  EXPECT_TRUE(Forms::Application->ShowHint());
  // Two presses: the value from before the first comes back at the release.
  a->MouseDown(mbLeft, TShiftState{ssLeft}, 1, 1);
  EXPECT_FALSE(Forms::Application->ShowHint());
  b->MouseDown(mbLeft, TShiftState{ssLeft}, 1, 1);
  EXPECT_FALSE(Forms::Application->ShowHint());
  b->MouseUp(mbLeft, TShiftState(), 1, 1);
  EXPECT_TRUE(Forms::Application->ShowHint());
  a->MouseUp(mbLeft, TShiftState(), 1, 1);
  EXPECT_TRUE(Forms::Application->ShowHint());
}

TEST_F(SplitterTest, PlaysTheSplitterRole) {
  auto* s = Make(alLeft);
  EXPECT_TRUE(HasRole<IacSplitter>(static_cast<TControl*>(s)));
  EXPECT_EQ(s->Width(), 6);
  EXPECT_EQ(s->SkinData()->KindCode, 75);
}

TEST_F(SplitterTest, NoLeaksOverCycles) {
  wintest::ExpectStableOverCycles([&] {
    auto* s = Make(alLeft);
    s->SetShowGrip(true);
    At(s, 1, 1);
    System::Free(s);
  });
}

namespace splittertest {

using namespace skintest::ctlseq;

// The splitter (no window: everything comes by Perform and its repaint is
// its parent's): another manager's announcements reach the ancestor; the
// own manager's removal and refresh, the end of an update it waited for,
// and skinned hover repaint it. Unskinned the own manager's removal and
// refresh still repaint; hover is the ancestor's alone.
std::vector<skintest::CtlExpected> SeqSkinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kP)}},
      {"application (60)", {CtlCmd(accQueryApplication, kP)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kP), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kP), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kP), ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP | kD), AncAny(WM_PAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kP), ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP | kD), AncAny(WM_PAINT)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kP), ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP | kD), AncAny(WM_PAINT)}},
      {"repaint", {ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP), AncAny(WM_PAINT)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP), ParAny(WM_PAINT, kS),
        CtlAny(WM_PAINT, kP | kD), AncAny(WM_PAINT)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP), ParAny(WM_PAINT, kS),
        CtlAny(WM_PAINT, kP | kD), AncAny(WM_PAINT)}},
  };
}
std::vector<skintest::CtlExpected> SeqUnskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kP)}},
      {"application (60)", {CtlCmd(accQueryApplication, kP)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kP), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kP), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kP), ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP | kD), AncAny(WM_PAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kP), ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP | kD), AncAny(WM_PAINT)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kP), AncCmd(accParentUpdated)}},
      {"repaint", {ParAny(WM_PAINT, kS), CtlAny(WM_PAINT, kP), AncAny(WM_PAINT)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
  };
}

// The control with its ancestor's share recorded, under a window class
// name of its own (the window class takes the first registration's styles).
class TSeqSplitter : public TsSplitter {
  MX_CLASS(TSeqSplitter, TsSplitter)
 public:
  // ACTEST has no SPLITTER: PANEL stands in.
  explicit TSeqSplitter(TComponent* AOwner) : TsSplitter(AOwner) { SkinData()->SetSkinSection("PANEL"); }

 protected:
  void CtlAncestor(TMessage& m) override {
    skintest::NoteInSeq("ancestor", m);
    TsSplitter::CtlAncestor(m);
  }
};

class SplitterSeqTest : public skintest::CtlSeqTest {};

}  // namespace splittertest

using splittertest::SplitterSeqTest;

TEST_F(SplitterSeqTest, Protocol) {
  Both(skintest::MakeSeq<splittertest::TSeqSplitter>, false, splittertest::SeqSkinned(),
       splittertest::SeqUnskinned());
}

}  // namespace ssplitterwin_test
