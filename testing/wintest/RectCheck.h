// Window rectangles checked side by side, each edge named in a failure.
#pragma once

#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

namespace wintest {

inline void ExpectRect(const RECT& got, const RECT& want, const char* what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

}  // namespace wintest
