/*
 * Works out a tool button's look and the places of its parts from plain numbers, in the button's
 * own coordinates and without stored state.
 */
#include "skin/hooks/acToolBarWnd.h"

namespace Actoolbarwnd {

TacToolBtnLook ButtonLook(uint8_t FsState, bool CursorInside) {
  // Tested first, so a disabled button keeps state 0 even while pressed or under the cursor.
  if (!(FsState & TBSTATE_ENABLED_)) return {0, 0};
  if (FsState & TBSTATE_PRESSED_) return {2, 1};
  return {CursorInside ? 1 : 0, 0};
}

TRect DividerRect(Integer W, Integer H) {
  return TRect(W / 2 - 1, 2, W / 2 + 3, H - 2);
}

TPoint IconPos(Integer W, Integer IconWidth, Integer Press, Integer ArrowWidth) {
  return TPoint((W - (IconWidth + ArrowWidth)) / 2 + Press, Press + 4);
}

TPoint ArrowPos(Integer W, Integer H, Integer ArrowWidth, Integer ArrowHeight, Integer Press) {
  return TPoint(W + Press - ArrowWidth - 2, (H - ArrowHeight) / 2 + Press);
}

TRect TextRect(Integer W, Integer H, Integer IconHeight, Integer Press) {
  return TRect(Press + 2, (IconHeight != 0 ? IconHeight + 2 : 0) + Press + 2, W + Press - 2, H + Press - 2);
}

bool SplitCaption(const std::string& Text, std::string& Line1, std::string& Line2) {
  // Only the first blank splits: "Save As New" gives "Save" and "As New"; a leading blank leaves
  // Line1 empty and fails.
  const size_t blank = Text.find(' ');
  if (blank == std::string::npos) return false;
  Line1 = Text.substr(0, blank);
  Line2 = Text.substr(blank + 1);
  return !Line1.empty() && !Line2.empty();
}

}  // namespace Actoolbarwnd
