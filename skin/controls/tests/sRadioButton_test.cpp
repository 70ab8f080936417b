// The radio button's decisions: BM_SETCHECK never unchecks by a value other
// than 0, a release checks only a pressed, modifiable, writable button, and
// the refresh leaves the class style without its redraw bits.
#include "skin/controls/sRadioButton.h"

#include <gtest/gtest.h>

namespace sradiobutton_test {

using namespace Sradiobutton;

TEST(RadioButton, SetCheckAndRelease) {
  struct SetCheck {
    uintptr_t wParam;
    bool was, want;
  };
  const SetCheck sets[] = {{0, true, false},  {0, false, false}, {1, false, true}, {1, true, true},
                           {2, false, false}, {2, true, true},   {7, true, true}};
  for (const SetCheck& c : sets) EXPECT_EQ(CheckedOfSetCheck(c.wParam, c.was), c.want) << c.wParam << c.was;
  struct Release {
    bool pressed, readOnly, canModify, checks;
  };
  const Release releases[] = {{true, false, true, true},
                              {false, false, true, false},
                              {true, true, true, false},
                              {true, false, false, false}};
  for (const Release& r : releases)
    EXPECT_EQ(ReleaseChecks(r.pressed, r.readOnly, r.canModify), r.checks)
        << r.pressed << r.readOnly << r.canModify;
}

TEST(RadioButton, RefreshDropsOnlyTheRedrawBits) {
  // CS_VREDRAW 0x1, CS_HREDRAW 0x2, CS_DBLCLKS 0x8, CS_PARENTDC 0x80.
  EXPECT_EQ(StyleWithoutRedraw(0x8B), 0x88u);
  EXPECT_EQ(StyleWithoutRedraw(0x88), 0x88u);
  EXPECT_EQ(StyleWithoutRedraw(0x3), 0u);
}

}  // namespace sradiobutton_test
