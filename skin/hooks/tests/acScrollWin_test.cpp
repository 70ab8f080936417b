// Emulated scroll bars on real windows under Wine: the system's MulDiv, the
// message sequences of presses and drags made with real input, and the
// painted bars read back against colours worked out from the test skin.
#include "skin/hooks/acScrollWin.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ScrollWinMulDiv, EqualsTheSystemsOverAGrid) {
  const Integer values[] = {INT_MIN, -INT_MAX, -65536, -1000, -7, -3, -2, -1, 0, 1, 2, 3, 5, 7, 99,
                            166, 184, 1000, 65535, 1 << 30, INT_MAX};
  for (Integer a : values)
    for (Integer b : values)
      for (Integer c : values)
        ASSERT_EQ(Acsbutils::WinMulDiv(a, b, c), MulDiv(a, b, c)) << a << " x " << b << " / " << c;
}

}  // namespace
