#include "skin/hooks/acSBUtilsWin.h"

#include <gtest/gtest.h>

TEST(WrapperUnit, LooksUpTheOptionalEntryPoints) {
  // Wine's user32 and comctl32 have all three.
  EXPECT_NE(Acsbutils::hUser32Lib, nullptr);
  EXPECT_NE(Acsbutils::Ac_GetScrollBarInfo, nullptr);
  EXPECT_NE(Acsbutils::Ac_InitializeFlatSB, nullptr);
  EXPECT_NE(Acsbutils::Ac_UninitializeFlatSB, nullptr);
}
