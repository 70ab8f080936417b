/*
 * Works out plain geometry for the group box and radio group from the numbers passed in, so it
 * needs no window and keeps no state. The caption band, the frame's top and each button's cell
 * come from separate functions that the controls call while painting or arranging.
 */
#include "skin/controls/sGroupBox.h"

#include <algorithm>

namespace Sgroupbox {

Integer TextHeight(Integer heightOfW) {
  return std::max<Integer>(4, heightOfW) + 2;
}

TRect CaptionRect(const TacBandFacts& f) {
  TRect r;
  if (f.Skinned) {
    r.Bottom = f.TextHeight + f.CaptionYOffset + f.MarginTop + f.MarginBottom;
    r.Top = f.CaptionYOffset < 0 ? f.CaptionYOffset : 0;
  } else {
    r.Top = 0;
    r.Bottom = f.TextHeight + f.MarginTop + f.MarginBottom;
  }
  // The caption's near edge: the left one left to right, the right one
  // right to left.
  const bool nearEdge =
      (f.Layout == clTopLeft && !f.RightToLeft) || (f.Layout == clTopRight && f.RightToLeft);
  if (f.CaptionWidth != 0) {
    const Integer w = f.CaptionWidth;
    if (f.Layout == clTopCenter)
      r.Left = (f.Width - w - 6) / 2;
    else if (nearEdge)
      r.Left = f.MarginLeft + 6;
    else
      r.Left = f.Width - w - 6 - f.MarginRight;
    r.Left = std::max<Integer>(0, r.Left);
    r.Right = std::min(r.Left + w + f.MarginLeft, f.Width);
  } else {
    const Integer t = f.TextWidth, m = f.MarginLeft + f.MarginRight;
    if (f.Layout == clTopCenter)
      r.Left = (f.Width - t - m - 6) / 2;
    else if (nearEdge)
      r.Left = 6;
    else
      r.Left = f.Width - t - 2 * m - 6;
    r.Left = std::max<Integer>(0, r.Left);
    // With layout clTopLeft read left to right, width 200, text 50 and margins 2 and 2, m is 4, so
    // the band runs from 6 to 6 + 50 + 8 = 64.
    r.Right = std::min(r.Left + t + 2 * m, f.Width);
  }
  if (r.Right - r.Left < 2 * f.BevelWidth) {
    r.Left -= f.BevelWidth;
    r.Right += f.BevelWidth;
  }
  return r;
}

Integer FrameTop(Integer captionYOffset, Integer bandHeight) {
  return captionYOffset < 0 ? 0 : bandHeight / 2;
}

Integer ClampColumns(Integer value) {
  return std::clamp<Integer>(value, 1, 16);
}

// With no buttons both bounds are -1, so the result is -1.
Integer ClampItemIndex(Integer value, Integer buttonCount) {
  return std::clamp<Integer>(value, -1, buttonCount - 1);
}

TRect GroupButtonRect(const TacGroupLayout& g, Integer i, bool rightToLeft, Integer buttonWidth) {
  const Integer cols = ClampColumns(g.Columns);
  // Rounds up, so the last column may be short: 5 buttons in 2 columns give 3 rows. In a 210 x 100
  // group with font height 13, w is 100, b is 82 / 3 = 27 and top is 14, which puts button 4 at
  // (108, 41).
  const Integer perColumn = std::max<Integer>(1, (g.Count + cols - 1) / cols);
  const Integer w = (g.Width - 10) / cols;
  const Integer inner = g.Height - g.FontHeight - 5;
  const Integer b = inner / perColumn;
  const Integer top = (inner % perColumn) / 2 + g.FontHeight + 1;
  Integer left = (i / perColumn) * w + 8;
  if (rightToLeft) left += w - buttonWidth;
  const Integer y = (i % perColumn) * b + top;
  return Rect(left, y, left + w, y + b);
}

}  // namespace Sgroupbox
