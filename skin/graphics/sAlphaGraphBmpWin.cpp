// sAlphaGraph's primitives on bitmaps: the forms the painters call, each
// handing the bitmaps' pixels to the raster function of the same name.
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"

namespace Salphagraph {

// The inner call resolves to the raster overload because t is a TacRaster, so nothing recurses. A
// bitmap that yields an empty raster is left undrawn.
void FillRect32(TBitmap* bmp, const TRect& r, TColor color, uint8_t alpha) {
  TacRaster t = Acraster::Bits32(bmp);
  if (!t.Empty()) FillRect32(t, r, color, alpha);
}

void FillDCBorder32(TBitmap* bmp, const TRect& r, Integer wl, Integer wt, Integer wr, Integer wb,
                    TColor color) {
  TacRaster t = Acraster::Bits32(bmp);
  if (!t.Empty()) FillDCBorder32(t, r, wl, wt, wr, wb, color);
}

// The mask lies maskOffset rows below the source piece in the same source bitmap, and an offset of
// 0 makes this a plain nearest stretch without a mask.
void StretchBltMask(Integer tx, Integer ty, Integer tw, Integer th, Integer sx, Integer sy, Integer sw,
                    Integer sh, TBitmap* target, TBitmap* source, Integer maskOffset, bool fill) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  if (t.Empty() || s.Empty()) return;
  StretchBltMask(tx, ty, tw, th, sx, sy, sw, sh, t, s, maskOffset, fill);
}

// Unlike StretchBltMask, the raster function behind it merges the mask into the target's alpha.
void StretchBltMask32(Integer tx, Integer ty, Integer tw, Integer th, Integer sx, Integer sy, Integer sw,
                      Integer sh, TBitmap* target, TBitmap* source, Integer maskOffset, bool fill) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  if (t.Empty() || s.Empty()) return;
  StretchBltMask32(tx, ty, tw, th, sx, sy, sw, sh, t, s, maskOffset, fill);
}

}  // namespace Salphagraph
