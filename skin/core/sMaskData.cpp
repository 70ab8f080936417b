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

TacSkinImage ImageOf(const TsMaskData& md, const TacRaster* master) {
  TacSkinImage i;
  i.OwnBitmap = md.Bitmap != nullptr;
  i.Source = md.Bitmap ? md.Bitmap.get() : master;
  i.SourceRect = md.SourceRect;
  i.StateCount = md.StateCount;
  i.MaskKind = md.MaskKind;
  i.PaintMode = md.PaintMode;
  i.BorderLeft = md.BorderLeft;
  i.BorderTop = md.BorderTop;
  i.BorderRight = md.BorderRight;
  i.BorderBottom = md.BorderBottom;
  i.CornerKey = md.CornerKey;
  i.Usable = md.Owner != nullptr && i.Source != nullptr;
  return i;
}

}  // namespace Smaskdata
