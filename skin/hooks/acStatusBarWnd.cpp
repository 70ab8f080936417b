/*
 * Turns plain numbers into rectangles and choices for the status bar wrapper; a part shrinks to
 * its panel, and the panel to its text box.
 */
#include "skin/hooks/acStatusBarWnd.h"

#include <algorithm>

namespace Acstatusbarwnd {

TRect SimplePanelRect(Integer Width, Integer Height) {
  return TRect(0, 1, Width - 1, Height - 1);
}

TRect PanelRect(const TRect& Part) {
  return TRect(Part.Left + 1, Part.Top + 1, Part.Right - 1, Part.Bottom - 1);
}

// A part of (0, 0, 100, 22) gives the panel (1, 1, 99, 21) and the text box (4, 2, 94, 19).
TRect PanelTextRect(const TRect& Panel) {
  return TRect(Panel.Left + 1 + 2, Panel.Top + 1, Panel.Right - 1 - 4, Panel.Bottom - 1 - 1);
}

Integer DividerWidth(Integer LeftBorder, Integer RightBorder) {
  return std::max<Integer>(2, LeftBorder + RightBorder);
}

TRect DividerRect(const TRect& Panel, Integer Width, Integer BarHeight) {
  return TRect(Panel.Right - Width, 1, Panel.Right, 1 + BarHeight - 2);
}

bool DrawsDivider(bool HasPanelMask, bool Simple, Integer Index, Integer PartsCount) {
  return !HasPanelMask && !Simple && Index + 1 != PartsCount;
}

// Simple mode is tested before the control, so window text is chosen even when HasStatusBar is
// false.
TacPartText PartTextSource(Integer PartsCount, bool SimpleMode, bool HasStatusBar, Integer PanelCount) {
  if (PartsCount == 0) return TacPartText::None;
  if (SimpleMode) return TacPartText::WindowText;
  if (!HasStatusBar) return TacPartText::None;
  return PanelCount == 0 ? TacPartText::SimpleText : TacPartText::PanelText;
}

bool UsesPanelAlignment(bool BarSimplePanel, Integer Index, Integer PanelCount) {
  return !BarSimplePanel && Index >= 0 && Index < PanelCount;
}

}  // namespace Acstatusbarwnd
