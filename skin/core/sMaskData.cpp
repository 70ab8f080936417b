#include "skin/core/sMaskData.h"

namespace Smaskdata {

Integer WidthOfImage(const TsMaskData& md) {
  Integer w = md.SourceRect.Right - md.SourceRect.Left;
  if (md.StateCount == 0) return 0;
  if (md.StateCount == 1) return w;
  return w / md.StateCount;
}

Integer HeightOfImage(const TsMaskData& md) {
  Integer h = md.SourceRect.Bottom - md.SourceRect.Top;
  switch (md.MaskKind) {
    case 0:
      return h;
    case 1:
      return h / 2;
    case -1:
      return 0;
    default:
      return h / (md.MaskKind + 1);
  }
}

}  // namespace Smaskdata
