// The MDI area in an MDI main form's picture; expectations by hand.
#include "skin/forms/sMDIForm.h"

#include <gtest/gtest.h>

namespace smdiform_test {

using namespace Smdiform;

// A 600 x 400 picture, border 5 from the skin, title bottom at 30.
TEST(MDIArea, BelowTitleAndMenuInsideBorderAndAlignedControls) {
  TacMDIAreaInput in;
  in.Width = 600;
  in.Height = 400;
  in.Frame = Rect(0, 0, 600, 400);
  in.SkinBorder = 5;
  in.TitleBottom = 30;
  // Nothing else: right under the title, inside the border.
  EXPECT_EQ(MDIAreaRect(in), Rect(5, 30, 595, 395));
  // Two menu lines of 19: 38 lower and one more for the line's edge.
  in.MenuLines = 2;
  in.MenuHeight = 19;
  in.MenuPresent = true;
  EXPECT_EQ(MDIAreaRect(in), Rect(5, 69, 595, 395));
  // A menu height without a menu of the form's own: only the edge pixel.
  in.MenuPresent = false;
  EXPECT_EQ(MDIAreaRect(in), Rect(5, 31, 595, 395));
  // A tool bar on top (26), a panel on the left (40) and a status bar (20);
  // the form's BorderWidth 3 only moves the top.
  in.MenuPresent = true;
  in.AlignTop = 26;
  in.AlignLeft = 40;
  in.AlignBottom = 20;
  in.FormBorder = 3;
  EXPECT_EQ(MDIAreaRect(in), Rect(45, 98, 595, 375));
  // A shadow: the frame starts inside it, right and bottom stop before it.
  in.Width = 612;
  in.Height = 414;
  in.Frame = Rect(6, 5, 606, 405);
  in.Shadow = Rect(6, 5, 6, 9);
  EXPECT_EQ(MDIAreaRect(in), Rect(51, 98, 601, 380));
}

}  // namespace smdiform_test
