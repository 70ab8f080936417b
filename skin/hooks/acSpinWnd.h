// Layout and state decisions of the up-down wrapper, free of windows: the
// two buttons of an up-down control, which one the cursor makes hot or
// pressed, and where an arrow sits in its button.
#pragma once

#include "classlib/rtl/System.h"

namespace Acspinwnd {

// Up-down arrows. The first button is up (vertical) or left.
struct TacSpinRects {
  TRect First, Second;
};
// LeftInset columns of a vertical control are left to the window.
TacSpinRects SpinRects(Integer W, Integer H, bool Vertical, Integer LeftInset);
// The first button's half of the window rectangle (screen coordinates).
TRect SpinFirstHalf(const TRect& Window, bool Vertical);
struct TacSpinStates {
  Integer First = 0, Second = 0;  // 0 normal, 1 hot, 2 pressed
};
TacSpinStates SpinStates(const TRect& Window, bool Vertical, const TPoint& Cursor, bool Pressed);
// The top-left of an arrow of Width x Height centred in R.
TPoint CentredArrow(const TRect& R, Integer Width, Integer Height);

}  // namespace Acspinwnd
