/*
 * Splits an up-down control into two halves and picks the state of each from the cursor, using
 * arithmetic alone.
 */
#include "skin/hooks/acSpinWnd.h"

namespace Acspinwnd {

TacSpinRects SpinRects(Integer W, Integer H, bool Vertical, Integer LeftInset) {
  // With H = 21 the first button takes rows 0 to 10 and the second 10 to 20: they share the middle
  // row, so no gap shows.
  if (Vertical) return {Rect(LeftInset, 0, W, H / 2 + H % 2), Rect(LeftInset, H / 2, W, H)};
  return {Rect(0, 0, W / 2 + W % 2, H), Rect(W / 2, 0, W, H)};
}

// Rounds the odd pixel up as SpinRects does.
TRect SpinFirstHalf(const TRect& W, bool Vertical) {
  TRect r = W;
  if (Vertical)
    r.Bottom = W.Bottom - W.Height() / 2;
  else
    r.Right = W.Right - W.Width() / 2;
  return r;
}

namespace {
bool Inside(const TRect& r, const TPoint& p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
}  // namespace

TacSpinStates SpinStates(const TRect& Window, bool Vertical, const TPoint& Cursor, bool Pressed) {
  TacSpinStates s;
  if (!Inside(Window, Cursor)) return s;
  if (Inside(SpinFirstHalf(Window, Vertical), Cursor))
    s.First = 1 + (Pressed ? 1 : 0);
  else
    s.Second = 1 + (Pressed ? 1 : 0);
  return s;
}

TPoint CentredArrow(const TRect& R, Integer Width, Integer Height) {
  return TPoint{(R.Width() - Width) / 2 + R.Left, (R.Height() - Height) / 2 + R.Top};
}

}  // namespace Acspinwnd
