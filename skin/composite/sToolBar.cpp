/*
 * Pure integer geometry for the skinned tool bar: each result follows from the arguments alone.
 */
#include "skin/composite/sToolBar.h"

#include <algorithm>

namespace Stoolbar {

Integer ClientOffset(bool Edge, Integer BorderWidth, Integer Edges) {
  return ((Edge ? 1 : 0) + BorderWidth) * Edges;
}

TRect StripH(Integer CacheW, Integer W, Integer H, Integer RightBorder, bool WholeGradient) {
  if (CacheW == W || WholeGradient) return {};
  // Growing from 100 to 140 with a right border of 3 gives 97 to 140, so the old border is
  // repainted too.
  return Rect(std::min(CacheW, W) - RightBorder, 0, W, H);
}

TRect StripV(Integer CacheH, Integer W, Integer H, Integer BottomBorder, bool WholeGradient) {
  if (CacheH == H || WholeGradient) return {};
  return Rect(0, std::min(CacheH, H) - BottomBorder, W, H);
}

TRect DividerBar(Integer W, Integer H) {
  return Rect(W / 2 - 2, 2, W / 2 + 2, H - 2);
}

}  // namespace Stoolbar
