// Layout and state decisions of the native tool bar wrapper, free of
// windows: a button's paint state and press offset, where a separator's
// divider, a button's icon, its drop-down arrow and its text go, and how a
// caption splits into two lines.
#pragma once

#include <string>

#include "classlib/rtl/System.h"

namespace Actoolbarwnd {

// TBBUTTON bits the painter reads.
constexpr uint8_t TBSTATE_PRESSED_ = 0x2, TBSTATE_ENABLED_ = 0x4;
constexpr uint8_t BTNS_SEP_ = 0x1, BTNS_WHOLEDROPDOWN_ = 0x80;

// State 0 disabled or idle, 1 hot (the cursor over it), 2 pressed; Press is
// the offset of icon and text of a pressed button.
struct TacToolBtnLook {
  Integer State = 0;
  Integer Press = 0;
};
TacToolBtnLook ButtonLook(uint8_t FsState, bool CursorInside);
inline bool IsSeparator(uint8_t FsStyle) {
  return FsStyle == BTNS_SEP_;
}
// The divider inside a separator's W x H bitmap.
TRect DividerRect(Integer W, Integer H);
// The icon's top-left in a W-wide button, ArrowWidth pixels at the right
// taken by a drop-down arrow (0 without).
TPoint IconPos(Integer W, Integer IconWidth, Integer Press, Integer ArrowWidth = 0);
// A drop-down arrow's top-left in a W x H button.
TPoint ArrowPos(Integer W, Integer H, Integer ArrowWidth, Integer ArrowHeight, Integer Press);
// The text's box in a W x H button under an icon IconHeight high (0: none).
TRect TextRect(Integer W, Integer H, Integer IconHeight, Integer Press);
// A caption as two lines, split at its first blank; false when either line
// would be empty (then it is drawn as one word-wrapped block).
bool SplitCaption(const std::string& Text, std::string& Line1, std::string& Line2);

}  // namespace Actoolbarwnd
