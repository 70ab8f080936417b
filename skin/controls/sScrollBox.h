// The skinned scroll box's decisions, free of windows: the border it keeps
// round its client, where a wheel turn takes the vertical bar, and which
// strip of the box shows new contents after a tracked scroll step.
#pragma once

#include "classlib/rtl/System.h"

namespace Sscrollbox {

// B: 2 for a single border, plus the control's BorderWidth.
Integer BorderSize(bool singleBorder, Integer borderWidth);

// The vertical position a wheel turn of WheelDelta asks for: one Increment
// per whole notch (120), against the turn; a part of a notch moves nothing.
// Never below 0: the scroll message carries the position as an unsigned
// 16-bit word.
Integer WheelPosition(Integer position, Integer wheelDelta, Integer increment);

// The strip of a Width x Height box that scrolled in after a step of Delta
// (start position - new position) along the horizontal or vertical bar.
TRect ScrolledStrip(bool horizontal, Integer delta, Integer width, Integer height);

// A child's offset in the box's cache: the client lies B inside it.
TPoint ChildCacheOffset(TPoint offset, Integer border);

}  // namespace Sscrollbox
