/*
 * Works out the status bar's rectangles and yes/no choices from plain numbers, so no window is
 * needed. A caller first narrows the bar with UsableWidth, then takes either SimpleRect or
 * PanelRects, depending on SimpleMode. PaintRect and TextRect shrink such a place further for the
 * frame and the caption. Nothing is kept between calls.
 */
#include "skin/composite/sStatusBar.h"

#include <algorithm>

namespace Sstatusbar {

Integer PanelOffset(const std::vector<Integer>& Widths, Integer Index) {
  Integer sum = 0;
  // An Index past the end gives the sum of all the widths, and a negative one gives 0.
  for (Integer i = 0; i < Index && i < Integer(Widths.size()); ++i) sum += Widths[size_t(i)];
  return sum;
}

Integer UsableWidth(Integer Width, bool SizeGrip) {
  return SizeGrip ? Width - kGripRoom : Width;
}

bool SimpleMode(bool SimplePanel, Integer PanelCount) {
  return SimplePanel || PanelCount == 0;
}

TRect SimpleRect(Integer UsableWidth, Integer Height) {
  return Rect(0, 1, UsableWidth - 1, Height - 1);
}

std::vector<TRect> PanelRects(const std::vector<Integer>& Widths, Integer UsableWidth, Integer Height) {
  std::vector<TRect> r;
  const Integer n = Integer(Widths.size());
  for (Integer i = 0; i < n; ++i) {
    const Integer left = PanelOffset(Widths, i);
    // The last panel's own width is ignored: widths 50 and 60 with a usable width of 200 give
    // 0..50 and 50..200.
    const Integer right = i + 1 == n ? UsableWidth : left + Widths[size_t(i)];
    r.push_back(Rect(left, 0, right, Height));
  }
  return r;
}

TRect PaintRect(const TRect& Place) {
  return Rect(Place.Left + 1, Place.Top + 1, Place.Right - 1, Place.Bottom - 1);
}

TRect TextRect(const TRect& R) {
  // Shrunk by one, then 1 off the bottom, 2 off the left and 4 off the right.
  return Rect(R.Left + 1 + 2, R.Top + 1, R.Right - 1 - 4, R.Bottom - 1 - 1);
}

bool DrawsSeparator(bool HasPanelFrame, bool Simple, bool LastPanel) {
  return !HasPanelFrame && !Simple && !LastPanel;
}

Integer SeparatorWidth(Integer LeftBorder, Integer RightBorder) {
  return std::max<Integer>(2, LeftBorder + RightBorder);
}

TRect SeparatorRect(const TRect& R, Integer Width, Integer BarHeight) {
  // With R.Right 100 and Width 2 the left edge is 98, so the separator fills 98..100 and ends at
  // the panel's right edge.
  return Bounds(R.Right - Width / 2 - 1, 1, Width, BarHeight - 2);
}

TPoint GripPoint(Integer W, Integer H, Integer IW, Integer IH, Integer BorderWidth) {
  return Point(W - IW - BorderWidth, H - IH - BorderWidth);
}

bool HalfVisible(const TRect& Bounds, const TRect& ParentClient) {
  return !(ParentClient.Contains(Bounds.TopLeft()) && ParentClient.Contains(Bounds.BottomRight()));
}

}  // namespace Sstatusbar
