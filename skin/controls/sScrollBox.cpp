/*
 * Integer arithmetic on positions and rectangles, with no state kept between calls.
 */
#include "skin/controls/sScrollBox.h"

#include <algorithm>

namespace Sscrollbox {

Integer BorderSize(bool singleBorder, Integer borderWidth) {
  return (singleBorder ? 2 : 0) + borderWidth;
}

Integer WheelPosition(Integer position, Integer wheelDelta, Integer increment) {
  // The division truncates toward zero: from 50 with increment 8, a delta of 240 gives 34, -120
  // gives 58 and 100 stays at 50.
  return std::max<Integer>(0, position - (wheelDelta / 120) * increment);
}

TRect ScrolledStrip(bool horizontal, Integer delta, Integer width, Integer height) {
  if (horizontal) return delta < 0 ? Rect(width + delta, 0, width, height) : Rect(0, 0, delta, height);
  return delta < 0 ? Rect(0, height + delta, width, height) : Rect(0, 0, width, delta);
}

TPoint ChildCacheOffset(TPoint offset, Integer border) {
  return TPoint{offset.X + border, offset.Y + border};
}

}  // namespace Sscrollbox
