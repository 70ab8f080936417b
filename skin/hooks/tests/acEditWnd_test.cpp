// Decisions of the edit-like wrappers, expectations worked out by hand.
#include "skin/hooks/acEditWnd.h"

#include <gtest/gtest.h>

namespace aceditwnd_test {

using namespace Aceditwnd;

TEST(EditSection, EmptyMeansEditAndMultiLineIsNotSingle) {
  // An empty section name falls back to EDIT; a given name comes back unchanged.
  EXPECT_EQ(SectionOf(""), "EDIT");
  EXPECT_EQ(SectionOf("MEMO"), "MEMO");
  // The first argument must be true and style bit 0x4 must be clear. The last style has that bit
  // clear too, yet fails on the first argument alone.
  EXPECT_TRUE(IsSingleLine(true, 0x50010080));    // ES_AUTOHSCROLL only
  EXPECT_FALSE(IsSingleLine(true, 0x50010004));   // ES_MULTILINE
  EXPECT_FALSE(IsSingleLine(false, 0x50010000));  // a list box
}

// One row per way through a paint and an erase; the erase's order is
// updating, then disabled single-line, then a running animation.
TEST(EditPaint, PaintAndEraseByState) {
  // Paint asks in another order than erase: a disabled single-line control paints from Cache even
  // while updating, whereas its erase turns from Answer1 to Answer0.
  struct Case {
    const char* what;
    bool single, enabled, updating, animating, printing, toTarget;
    TacEditPaint paint;
    TacEditErase erase;
  };
  using P = TacEditPaint;
  using X = TacEditErase;
  // Printing lifts the animation's hold on painting, so Empty becomes Skinned whatever the target.
  // The erase is stricter: it passes on only when the print goes to the target.
  const Case cases[] = {
      {"plain", false, true, false, false, false, false, P::Skinned, X::PassOn},
      {"disabled single line", true, false, false, false, false, false, P::Cache, X::Answer1},
      {"disabled single line while updating", true, false, true, false, false, false, P::Cache, X::Answer0},
      {"disabled multi line", false, false, false, false, false, false, P::Skinned, X::PassOn},
      {"updating", false, true, true, false, false, false, P::Empty, X::Answer0},
      {"animating", false, true, false, true, false, false, P::Empty, X::Answer1},
      {"animating, printed to the target", false, true, false, true, true, true, P::Skinned, X::PassOn},
      {"animating, a target elsewhere", false, true, false, true, true, false, P::Skinned, X::Answer1},
  };
  for (const Case& c : cases) {
    TacEditPaintFacts f;
    f.SingleLine = c.single, f.Enabled = c.enabled, f.Updating = c.updating, f.Animating = c.animating;
    f.Printing = c.printing, f.ToPrintTarget = c.toTarget;
    EXPECT_EQ(PaintPlan(f), c.paint) << c.what;
    EXPECT_EQ(ErasePlan(f), c.erase) << c.what;
  }
}

TEST(EditAfter, WhatFollowsEachMessage) {
  // The last five flags are the complete answer, so each row also checks that nothing further is
  // asked for.
  struct Case {
    TacEditMsg kind;
    bool inScroll, thirdParty;
    bool frame, scrolls, rescan, hot, listTop;
  };
  using K = TacEditMsg;
  const Case cases[] = {
      {K::Size, false, false, true, false, false, false, false},
      {K::Input, false, false, false, true, false, false, false},
      // the wrapper's own scroll message reads the bars after it
      {K::Input, true, false, false, false, false, false, false},
      // scrolled or re-ranged without a scroll message: always read again
      {K::ContentChanged, true, false, false, true, false, false, false},
      {K::ListTopIndex, false, false, false, false, false, false, true},
      {K::MouseMove, false, false, false, false, false, true, false},
      {K::ChildCreated, false, false, false, false, false, false, false},
      {K::ChildCreated, false, true, false, false, true, false, false},
      {K::ControlListChange, false, false, false, false, true, false, false},
      {K::Other, false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const TacEditAfter a = AfterMessage(c.kind, c.inScroll, c.thirdParty);
    // The rows have no names, so the distance from the start of the array labels a failure.
    const int row = int(&c - cases);
    EXPECT_EQ(a.Frame, c.frame) << row;
    EXPECT_EQ(a.Scrolls, c.scrolls) << row;
    EXPECT_EQ(a.Rescan, c.rescan) << row;
    EXPECT_EQ(a.HotTrack, c.hot) << row;
    EXPECT_EQ(a.ListTop, c.listTop) << row;
  }
  // Index 0 turns into -1 only with the flag true and a last argument of 0; changing any one of
  // the three leaves the index as it is.
  EXPECT_EQ(ListTopIndex(0, true, 0), -1);
  EXPECT_EQ(ListTopIndex(0, true, 3), 0);
  EXPECT_EQ(ListTopIndex(0, false, 0), 0);
  EXPECT_EQ(ListTopIndex(2, true, 0), 2);
}

TEST(EditColours, OwnedControlsTakeTheStateBareWindowsTheSection) {
  TacEditColourFacts f;
  f.StateBack = 0x00AA00, f.SectionColor = 0x0000BB, f.FontColor = 0x111111, f.HotFontColor = 0x222222;
  f.FrameColor = 0x333333;
  // State 1 needs both a true first argument and at least two states; otherwise the answer falls
  // back to 0.
  EXPECT_EQ(ColourState(true, 2), 1);
  EXPECT_EQ(ColourState(true, 1), 0);  // no second state in the section
  EXPECT_EQ(ColourState(false, 3), 0);

  // With an owner, State picks the font: 1 gives HotFontColor, 0 gives FontColor. The edge is left
  // alone although FrameColor is set.
  f.HasOwner = true, f.State = 1;
  TacEditColours c = EditColours(f);
  EXPECT_TRUE(c.SetBack && c.SetFont && !c.SetEdge);
  EXPECT_EQ(c.Back, 0x00AA00);
  EXPECT_EQ(c.Font, 0x222222);
  // The two custom flags act separately: CustomColor stops only the background, and the font stays
  // set until CustomFont is on as well.
  f.State = 0, f.CustomColor = true;
  c = EditColours(f);
  EXPECT_FALSE(c.SetBack);
  EXPECT_EQ(c.Font, 0x111111);
  f.CustomFont = true;
  EXPECT_FALSE(EditColours(f).SetFont);

  // Starting from fresh facts drops the owner and both custom flags, which would otherwise
  // suppress the background checked here.
  f = TacEditColourFacts{};
  f.SectionColor = 0x0000BB, f.FrameColor = 0x333333;
  c = EditColours(f);
  EXPECT_TRUE(c.SetBack && !c.SetFont && c.SetEdge);
  EXPECT_EQ(c.Back, 0x0000BB);
  EXPECT_EQ(c.Edge, 0x333333);
  // Dialog mode replaces the section's colour with the window colour.
  f.DialogMode = true;
  EXPECT_EQ(EditColours(f).Back, clWindow);
  // A custom colour keeps the background, never the edge.
  f.CustomColor = true;
  c = EditColours(f);
  EXPECT_FALSE(c.SetBack);
  EXPECT_TRUE(c.SetEdge);
}

TEST(EditPrint, ClientClipLessEdgesAndShownBars) {
  // The clip is the window less the edge on all sides, then less the bars at the right and bottom:
  // 100 - 2 - 17 = 81 and 50 - 2 - 15 = 33.
  EXPECT_EQ(PrintClip(100, 50, 2, 0, 0), Rect(2, 2, 98, 48));
  EXPECT_EQ(PrintClip(100, 50, 2, 17, 0), Rect(2, 2, 81, 48));
  EXPECT_EQ(PrintClip(100, 50, 2, 17, 15), Rect(2, 2, 81, 33));
  EXPECT_FALSE(PrintsClient(true, 0));
  EXPECT_TRUE(PrintsClient(true, 1));
  EXPECT_TRUE(PrintsClient(false, 0));
}

}  // namespace aceditwnd_test
