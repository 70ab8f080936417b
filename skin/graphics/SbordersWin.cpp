/*
 * Turns the run lists into GDI regions by starting from the full rectangle and subtracting each
 * run, and lets the border painter work on a TBitmap.
 */
#include "skin/graphics/SbordersWin.h"

#include "skin/graphics/acRasterWin.h"

namespace Sgraphutils {

// The caller owns the returned handle; x and y move both the rectangle and the runs.
HRGN RgnFromRuns(const TAOR& runs, int32_t x, int32_t y, int32_t width, int32_t height) {
  HRGN rgn = CreateRectRgn(x, y, x + width, y + height);
  if (!rgn) return nullptr;
  for (const TRect& run : runs) {
    HRGN r = CreateRectRgn(run.Left + x, run.Top + y, run.Right + x, run.Bottom + y);
    if (!r) continue;
    CombineRgn(rgn, rgn, r, RGN_DIFF);
    // CombineRgn has stored the result in rgn, so the run's own handle must go or one would leak
    // per run.
    DeleteObject(r);
  }
  return rgn;
}

HRGN RgnFromRuns(const TAOR& runs, int32_t width, int32_t height) {
  return RgnFromRuns(runs, 0, 0, width, height);
}

void GetRgnFromBmp(HRGN& rgn, TBitmap* bmp, TColor key) {
  TAOR runs;
  TacRaster r = Acraster::RasterOf(bmp);
  // Other pixel formats add no runs, which leaves the full rectangle.
  if (!r.Empty() && r.PixelFormat() == Acraster::pf32bit) AddRgnBmp(runs, r, TsColor::FromC(uint32_t(key)));
  rgn = RgnFromRuns(runs, bmp ? bmp->Width() : 0, bmp ? bmp->Height() : 0);
}

HRGN GetRgnForMask(const TacSkinImage& image, int32_t width, int32_t height) {
  const TAOR runs = RgnRunsForMask(image, width, height);
  // Null means nothing is cut out, not an empty region.
  return runs.empty() ? nullptr : RgnFromRuns(runs, width, height);
}

}  // namespace Sgraphutils

namespace Sborders {

void PaintRgnBorder(TBitmap* bmp, HRGN rgn, bool filling, const TacSkinImage& image, int32_t state) {
  if (!bmp) return;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TacRaster r = Acraster::RasterOf(bmp);
  TAOR runs;
  // Without a region no runs are collected, yet key pixels in the corners are still left
  // unpainted.
  PaintRgnBorder(r, rgn ? &runs : nullptr, filling, image, state);
  for (const TRect& run : runs) {
    HRGN part = CreateRectRgn(run.Left, run.Top, run.Right, run.Bottom);
    CombineRgn(rgn, rgn, part, RGN_DIFF);
    DeleteObject(part);
  }
}

}  // namespace Sborders
