// The class-library tool bar wrapper's decisions; expectations by hand.
#include "skin/hooks/acToolBarVCLWnd.h"

#include <gtest/gtest.h>

namespace actoolbarvclwnd_test {

using namespace Actoolbarvclwnd;

TEST(ToolBarVCLButton, StateFromTheDrawStateAndTheButton) {
  struct Case {
    TacButtonFacts f;
    Integer state;
  };
  const Case cases[] = {
      {{true, false, false, false}, 0},   // no state (or only disabled)
      {{false, false, false, false}, 1},  // hot
      {{false, true, false, false}, 2},   // selected or checked
      {{true, false, true, false}, 2},    // marked wins over an empty state
      {{true, false, false, true}, 2},    // so does indeterminate
      {{false, false, true, false}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonState(c.f), c.state);
}

// A 60 x 36 button; text 30 wide, "A" 13 high; images 16 x 16.
TEST(ToolBarVCLButton, CaptionBoxByLayout) {
  TacCaptionInput in;
  in.ButtonWidth = 60;
  in.ButtonHeight = 36;
  in.TextWidth = 30;
  in.TextHeight = 13;
  in.ImagesWidth = in.ImagesHeight = 16;
  // Captions below images: y0 = (36 - 16 - 13 - 3) / 2 = 2, top 21.
  in.HasImages = in.HasImage = true;
  EXPECT_EQ(CaptionRect(in), Rect(14, 21, 47, 34));
  // No images: centred, y0 = top = (36 - 13) / 2 = 11.
  in.HasImages = in.HasImage = false;
  EXPECT_EQ(CaptionRect(in), Rect(14, 11, 47, 25));
  // Pressed: one down and right.
  in.State = 2;
  EXPECT_EQ(CaptionRect(in), Rect(15, 12, 48, 26));
  in.State = 0;
  // A drop-down button loses its arrow part (15): pw 45, x = 7.
  in.DropDown = true;
  in.ArrowSpace = 15;
  EXPECT_EQ(ButtonPartWidth(60, true, 15), 45);
  EXPECT_EQ(CaptionRect(in), Rect(6, 11, 40, 25));
  // List bars: beside the image, or from 1 without one.
  in.List = true;
  EXPECT_EQ(CaptionRect(in), Rect(1, 2, 43, 34));
  in.HasImage = in.HasImages = true;
  EXPECT_EQ(CaptionRect(in), Rect(22, 2, 43, 34));
}

TEST(ToolBarVCLButton, BackgroundOffsetAndArrow) {
  EXPECT_EQ(BackgroundOffset(true, true, 2, 0), Point(2, 2));
  EXPECT_EQ(BackgroundOffset(false, true, 2, 3), Point(6, 8));
  EXPECT_EQ(BackgroundOffset(true, false, 1, 1), Point(3, 2));
  EXPECT_EQ(ArrowState(true, true, false, false), 2);
  EXPECT_EQ(ArrowState(true, false, false, true), 1);  // open but without a menu: only hot
  EXPECT_EQ(ArrowState(false, false, true, false), 2);
  EXPECT_EQ(ArrowState(false, false, false, false), 0);
  // Arrow 7 x 4 in a 15-pixel part after 45 pixels of button, bar buttons 22 high.
  EXPECT_EQ(ArrowPoint(15, 7, 4, 45, 22), Point(49, 9));
}

TEST(ToolBarVCLFrame, StripsRoundTheClient) {
  // A 200 x 40 bar whose client is (2, 3)-(197, 37).
  const auto s = FrameStrips(Rect(2, 3, 197, 37), 200, 40);
  EXPECT_EQ(s[0], Rect(0, 0, 200, 3));
  EXPECT_EQ(s[1], Rect(0, 3, 2, 37));
  EXPECT_EQ(s[2], Rect(0, 37, 200, 40));
  EXPECT_EQ(s[3], Rect(197, 3, 200, 37));
  EXPECT_FALSE(NoFrame(Rect(2, 3, 197, 37), 200, 40));
  EXPECT_TRUE(NoFrame(Rect(0, 0, 200, 40), 200, 40));
  EXPECT_FALSE(NoFrame(Rect(0, 0, 200, 38), 200, 40));
}

TEST(ToolBarVCLHot, MouseMovesRepaintTheOldAndTheNewButton) {
  struct Case {
    const char* what;
    Integer hot, index;
    bool enabled, oldDown, newDown;
    Integer newHot;
    std::vector<Integer> repaint;
  };
  const Case cases[] = {
      {"from one button to another", 1, 3, true, false, false, 3, {1, 3}},
      {"onto the same button", 3, 3, true, false, false, 3, {}},
      {"onto a disabled button", 1, 2, false, false, false, 1, {}},
      {"onto a separator", 1, -1, true, false, false, -1, {1}},
      {"from nothing", -1, 0, true, false, false, 0, {0}},
      {"old one down", 1, 3, true, true, false, 3, {3}},
      {"new one down", 1, 3, true, false, true, 3, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TacHotMove m = HotMove(c.hot, c.index, c.enabled, c.oldDown, c.newDown);
    EXPECT_EQ(m.NewHot, c.newHot);
    EXPECT_EQ(m.Repaint, c.repaint);
  }
}

}  // namespace actoolbarvclwnd_test
