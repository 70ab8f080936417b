/*
 * Pure integer arithmetic for the splitter: sizes and flags go in, rectangles, dots and a state
 * number come out, and nothing is kept between calls.
 */
#include "skin/controls/sSplitter.h"

namespace Ssplitter {

TRect GripRect(bool vertical, Integer width, Integer height) {
  if (vertical) {
    // A vertical bar 6 wide and 100 high gives x = 1 and y = 39, so the grip is (1, 39, 5, 60).
    const Integer x = (width - 4) / 2, y = (height - 21) / 2;
    return Rect(x, y, x + 4, y + 21);
  }
  const Integer x = (width - 21) / 2, y = (height - 4) / 2;
  return Rect(x, y, x + 21, y + 4);
}

std::vector<TacDot> DotPattern(const TRect& r) {
  std::vector<TacDot> dots;
  for (Integer y = r.Top; y < r.Bottom; y += 2)
    for (Integer x = r.Left; x < r.Right; x += 2) {
      dots.push_back({x, y, true});
      dots.push_back({x + 1, y + 1, false});
    }
  return dots;
}

Integer Centred(Integer splitterSize, Integer pictureSize) {
  return (splitterSize - pictureSize) / 2;
}

Integer SplitterState(bool active, bool sizing, bool resizeUpdates) {
  if (sizing && resizeUpdates) return 2;
  return active ? 1 : 0;
}

}  // namespace Ssplitter
