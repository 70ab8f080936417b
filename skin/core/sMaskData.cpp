/*
 * Works out the geometry of an image record: the size of one state, the view the painters get and
 * the corner key. States lie side by side and mask layers below the picture, so one cell is the
 * rectangle divided both ways.
 */
#include "skin/core/sMaskData.h"

#include <algorithm>

namespace Smaskdata {

Integer WidthOfImage(const TsMaskData& md) {
  Integer w = md.SourceRect.Right - md.SourceRect.Left;
  if (md.StateCount == 0) return 0;
  if (md.StateCount == 1) return w;
  return w / md.StateCount;
}

// A rectangle 40 high with MaskKind 1 gives 20. Kind -1 is caught first because the default branch
// would divide by zero.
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
  // A record without an Owner is not usable even when it has pixels. Source is borrowed: the
  // raster must outlive the view.
  i.Usable = md.Owner != nullptr && i.Source != nullptr;
  return i;
}

int16_t CornerKeyOf(const TsMaskData& m, const TacRaster& bmp) {
  if (m.SectionName == "BUTTON_HUGE" && m.ImageName == "BORDERSMASK") return 2;
  const TRect& R = m.SourceRect;
  if (R.Height() <= 0 || m.StateCount <= 0 || m.MaskKind < 0) return 0;
  // For 90 by 40 pixels, 3 states and MaskKind 1 a cell is 30 by 20; a right border of 5 then
  // starts at Left + 25.
  Integer w = R.Width() / m.StateCount, h = R.Height() / (m.MaskKind + 1);
  Integer bw = bmp.Width(), bh = bmp.Height();
  auto area = [&](Integer x0, Integer y0, Integer cw, Integer ch) {
    Integer xe = std::min(x0 + cw, bw - 1), ye = std::min(y0 + ch, bh - 1);
    for (Integer y = std::max(y0, 0); y < ye; ++y)
      for (Integer x = std::max(x0, 0); x < xe; ++x)
        if (bmp.Row32(y)[x].C() == 0x00FF00FF) return true;
    return false;
  };
  Integer xr = R.Left + w - m.BorderRight, yb = R.Top + h - m.BorderBottom;
  if (area(R.Left, R.Top, m.BorderLeft, m.BorderTop) || area(xr, R.Top, m.BorderRight, m.BorderTop) ||
      area(R.Left, yb, m.BorderLeft, m.BorderBottom) || area(xr, yb, m.BorderRight, m.BorderBottom))
    return 1;
  return 0;
}

}  // namespace Smaskdata
