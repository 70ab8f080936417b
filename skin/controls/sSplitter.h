// The skinned splitter's decisions, free of windows: where its grip lies,
// the dots of the grip drawn without a grip image, where a glyph or grip
// image is centred, and its visual state.
#pragma once

#include <vector>

#include "classlib/rtl/System.h"

namespace Ssplitter {

// The dotted grip's rectangle: 21 x 4 across a horizontal splitter, 4 x 21
// along a vertical one (aligned left or right).
TRect GripRect(bool vertical, Integer width, Integer height);

// One pixel of the dotted pattern.
struct TacDot {
  Integer X, Y;
  bool White;
  friend bool operator==(const TacDot&, const TacDot&) = default;
};
// Every second pixel of every second row of r is white, the pixel below
// and right of it black (it may lie outside r).
std::vector<TacDot> DotPattern(const TRect& r);

// The left or top of a picture of the given size centred on the splitter
// (negative for one larger than it).
Integer Centred(Integer splitterSize, Integer pictureSize);

// 0 normal, 1 hot (mouse above or focused), 2 pressed (dragged with the
// contents following).
Integer SplitterState(bool active, bool sizing, bool resizeUpdates);

}  // namespace Ssplitter
