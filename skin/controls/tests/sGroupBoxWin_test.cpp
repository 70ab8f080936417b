// The skinned group box and radio group on real windows: a box under a
// parent that is not ready waits and repaints at the parent's end of
// update, its caption band read back over a caption section and over the
// parent's colour, a child handed the box's own picture under a caption
// section, the radio group's buttons placed and checked, clicks and Space
// refused by OnChanging, and no leaks over cycles.
#include "skin/controls/sGroupBoxWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"

namespace sgroupboxwin_test {

namespace groupboxtest {

using namespace Smessages;
using skintest::Px;

// On the CONTROLS variant: BUTTON is COLOR (200, 200, 200) with a 3-pixel
// border image.
class GroupBoxTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override {
    Load(Skin());
    parent = new skintest::TBackgroundParent(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 290, 190);
    parent->SetCaption("");
    parent->Fill = TColor(0x00102030);
  }
  virtual std::string Skin() const { return "variants/CONTROLS"; }
  template <class T = TsGroupBox>
  T* Make(const TRect& r, const std::string& caption = "") {
    auto* g = System::Create<T>(form);
    g->SetParent(parent);
    g->SetCaption(caption);
    g->SetBoundsRect(r);
    g->HandleNeeded();
    return g;
  }
  void Show() {
    form->Show();
    skintest::Pump();
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
  }
  skintest::TBackgroundParent* parent = nullptr;
};

struct TChanging : TObject {
  bool Allow = true;
  std::vector<Integer> Asked;
  void Ask(TObject*, Integer NewIndex, bool& AllowChange) {
    Asked.push_back(NewIndex);
    AllowChange = Allow;
  }
};

// On the CONTROLS_MORE variant: GROUPBOX is COLOR (140, 110, 80) with a
// 2-pixel border image of (20, 160, 140).
class GroupBoxSectionTest : public GroupBoxTest {
 protected:
  std::string Skin() const override { return "variants/CONTROLS_MORE"; }
};

}  // namespace groupboxtest

using groupboxtest::GroupBoxSectionTest;
using groupboxtest::GroupBoxTest;
// The tests below are outside the namespace: they name these too.
using namespace Smessages;
using skintest::Px;

TEST_F(GroupBoxTest, UnderAParentNotReadyItWaitsThenRepaintsAtItsEndOfUpdate) {
  auto* g = Make(Rect(10, 10, 150, 90), "Group");
  Show();
  parent->Kind = btNotReady;
  g->SkinData()->BackgroundStale = true;
  EXPECT_FALSE(g->PrepareCache());
  EXPECT_TRUE(g->SkinData()->UpdatingFlag);
  parent->Kind = btFill;
  parent->Fill = TColor(0x00605040);
  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_PAINT});
  seq.WatchControl(g, "box");
  SendMessageA(g->Handle(), SM_ALPHACMD, MakeAlphaWParam(accParentUpdated), 0);
  skintest::Pump();
  EXPECT_FALSE(g->SkinData()->UpdatingFlag);
  EXPECT_GE(seq.Got().size(), size_t(1));
  // Repainted with the new background: the band's corner in the new fill.
  EXPECT_EQ(skintest::ClientPixel(g->Handle(), 1, 1) & 0xFFFFFF, Px(0x40, 0x50, 0x60));
}

TEST_F(GroupBoxTest, BandOverTheParentsColourWithoutAParentPicture) {
  auto* g = Make(Rect(10, 10, 150, 90), "i");
  Show();
  const TRect band = g->CaptionRect();
  ASSERT_GT(band.Width(), 8);
  // At the band's left edge and at the box's top right, above the frame.
  EXPECT_EQ(skintest::ClientPixel(g->Handle(), band.Left, band.Top + 1) & 0xFFFFFF, Px(0x30, 0x20, 0x10));
  EXPECT_EQ(skintest::ClientPixel(g->Handle(), g->Width() - 2, 1) & 0xFFFFFF, Px(0x30, 0x20, 0x10));
}

TEST_F(GroupBoxTest, BandInItsCaptionSectionAndChildrenGetTheBoxsPicture) {
  auto* g = Make(Rect(10, 10, 150, 90), "i");
  g->SetCaptionSkin("BUTTON");
  g->SetCaptionWidth(60);
  Show();
  const TRect band = g->CaptionRect();
  ASSERT_EQ(band.Width(), 60 + 2);
  // Right of the short caption, inside BUTTON's 3-pixel border: its COLOR.
  const int y = (band.Top + band.Bottom) / 2;
  EXPECT_EQ(skintest::ClientPixel(g->Handle(), band.Right - 6, y) & 0xFFFFFF, Px(200, 200, 200));
  // ... and its border image's normal state at the band's edge.
  EXPECT_EQ(skintest::ClientPixel(g->Handle(), band.Left, y) & 0xFFFFFF, Px(180, 30, 30));

  TacBGInfo info;
  info.Origin = TPoint{5, 5};
  SendMessageA(g->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQueryBGInfo), reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.Kind, btCache);
  EXPECT_EQ(info.Bitmap, g->SkinData()->CacheBitmap);
  EXPECT_EQ(info.Origin.X, 0);
  EXPECT_EQ(info.Origin.Y, 0);
}

// The band shows the parent's colour; below it the frame is GROUPBOX's.
TEST_F(GroupBoxSectionTest, BandOverTheFrameOfItsSection) {
  constexpr unsigned kGroup = Px(140, 110, 80), kGroupBorder = Px(20, 160, 140), kFill = Px(0x30, 0x20, 0x10);
  auto* g = Make(Rect(10, 10, 150, 90), "i");
  Show();
  const TRect band = g->CaptionRect();
  ASSERT_LT(band.Bottom, g->Height() / 2);
  const HWND h = g->Handle();
  EXPECT_EQ(skintest::ClientPixel(h, band.Left, band.Top + 1) & 0xFFFFFF, kFill);
  EXPECT_EQ(skintest::ClientPixel(h, g->Width() - 2, 1) & 0xFFFFFF, kFill);
  EXPECT_EQ(skintest::ClientPixel(h, 0, g->Height() / 2) & 0xFFFFFF, kGroupBorder);
  EXPECT_EQ(skintest::ClientPixel(h, g->Width() - 1, g->Height() - 1) & 0xFFFFFF, kGroupBorder);
  EXPECT_EQ(skintest::ClientPixel(h, g->Width() / 2, g->Height() / 2) & 0xFFFFFF, kGroup);
}

TEST_F(GroupBoxTest, CaptionYOffsetMovesTheClient) {
  auto* g = Make(Rect(10, 10, 150, 90), "Group");
  auto* child = System::Create<TsGroupBox>(form);
  child->SetParent(g);
  child->SetAlign(alClient);
  const Integer top = child->Top();
  g->SetCaptionYOffset(7);
  g->Realign();
  EXPECT_EQ(child->Top(), top + 7);
}

TEST_F(GroupBoxTest, RadioGroupPlacesOneButtonPerItemAndKeepsTheIndex) {
  auto* rg = Make<TsRadioGroup>(Rect(10, 10, 210, 130), "Radio");
  for (const char* s : {"a", "b", "c", "d", "e", "f", "g"}) rg->Items()->Add(s);
  rg->SetColumns(3);
  ASSERT_EQ(rg->ButtonCount(), 7);
  const Integer w = (200 - 10) / 3;
  EXPECT_EQ(rg->Buttons(0)->Width(), w);
  EXPECT_EQ(rg->Buttons(3)->Left(), 8 + w);
  EXPECT_EQ(rg->Buttons(6)->Left(), 8 + 2 * w);
  EXPECT_EQ(rg->Buttons(1)->Top() - rg->Buttons(0)->Top(), rg->Buttons(0)->Height());
  EXPECT_EQ(rg->Buttons(4)->Caption(), "e");
  rg->SetColumns(0);
  EXPECT_EQ(rg->Columns(), 1);
  rg->SetColumns(20);
  EXPECT_EQ(rg->Columns(), 16);

  rg->SetItemIndex(5);
  EXPECT_TRUE(rg->Buttons(5)->Checked());
  rg->SetItemIndex(2);
  EXPECT_FALSE(rg->Buttons(5)->Checked());
  EXPECT_TRUE(rg->Buttons(2)->Checked());
  rg->SetItemIndex(40);
  EXPECT_EQ(rg->ItemIndex(), 6);
  // Strings removed past the index: the last one is chosen.
  rg->Items()->Delete(6);
  rg->Items()->Delete(5);
  EXPECT_EQ(rg->ItemIndex(), 4);
  EXPECT_EQ(rg->ButtonCount(), 5);
}

TEST_F(GroupBoxTest, OnChangingRefusesClicksAndSpace) {
  auto* rg = Make<TsRadioGroup>(Rect(10, 10, 210, 130), "Radio");
  for (const char* s : {"a", "b", "c"}) rg->Items()->Add(s);
  groupboxtest::TChanging changing;
  rg->OnChanging = System::MethodOf<&groupboxtest::TChanging::Ask>(&changing);
  rg->SetItemIndex(0);
  Show();
  struct Step {
    const char* what;
    bool allow;
    std::function<void()> act;
    Integer want;
  };
  TsGroupButton* b1 = rg->Buttons(1);
  const std::vector<Step> steps = {
      {"click refused", false, [&] { wintest::ClickAt(b1, 4, b1->Height() / 2); }, 0},
      {"click allowed", true, [&] { wintest::ClickAt(b1, 4, b1->Height() / 2); }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    changing.Allow = s.allow;
    changing.Asked.clear();
    s.act();
    skintest::Pump();
    EXPECT_EQ(rg->ItemIndex(), s.want);
    EXPECT_TRUE(rg->Buttons(s.want)->Checked());
    EXPECT_FALSE(changing.Asked.empty());
  }
  // Space on the focused, unchecked button.
  rg->Buttons(0)->SetFocus();
  skintest::Pump();
  changing.Allow = false;
  wintest::PressKey(VK_SPACE);
  EXPECT_EQ(rg->ItemIndex(), 1);
  EXPECT_FALSE(rg->Buttons(0)->Checked());
  changing.Allow = true;
  wintest::PressKey(VK_SPACE);
  EXPECT_EQ(rg->ItemIndex(), 0);
}

TEST_F(GroupBoxTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* rg = Make<TsRadioGroup>(Rect(10, 10, 210, 130), "Radio");
    rg->Items()->Add("a");
    rg->Items()->Add("b");
    Show();
    System::Free(rg);
  });
}

namespace groupboxtest {

using namespace skintest::ctlseq;

// The group box: another manager's announcements are for its children
// only; the own manager's removal and refresh repaint it (after a removal
// the ancestor paints); the end of an update redraws a box that was waiting,
// frame included; erasing only answers; focus is the class library's.
// Unskinned, the ancestor gets everything but 7, 60 and 1-3.
std::vector<skintest::CtlExpected> SeqSkinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        ParCmd(accQueryTextured, kS)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), ParCmd(accQueryTextured, kS)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), ParCmd(accQueryTextured, kS)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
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

// The control with its ancestor's share recorded, under a window class
// name of its own (the window class takes the first registration's styles).
class TSeqGroupBox : public TsGroupBox {
  MX_CLASS(TSeqGroupBox, TsGroupBox)
 public:
  using TsGroupBox::TsGroupBox;

 protected:
  void CtlAncestor(TMessage& m) override {
    skintest::NoteInSeq("ancestor", m);
    TsGroupBox::CtlAncestor(m);
  }
};

class GroupBoxSeqTest : public skintest::CtlSeqTest {};

}  // namespace groupboxtest

using groupboxtest::GroupBoxSeqTest;

TEST_F(GroupBoxSeqTest, Protocol) {
  Both(skintest::MakeSeq<groupboxtest::TSeqGroupBox>, true, groupboxtest::SeqSkinned(),
       groupboxtest::SeqUnskinned());
}

}  // namespace sgroupboxwin_test
