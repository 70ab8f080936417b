// Window regions from the run lists of the portable border code, and the
// border painter of form images that builds a window's region.
#pragma once

#include "classlib/win/Graphics.h"
#include "skin/graphics/Sborders.h"

namespace Sgraphutils {

// The rectangle (0, 0, width, height) minus every run; the caller owns it.
HRGN RgnFromRuns(const TAOR& runs, int32_t width, int32_t height);
// (x, y, x + width, y + height) less every run moved by (x, y); the caller
// owns it. Null when the system refuses a region.
HRGN RgnFromRuns(const TAOR& runs, int32_t x, int32_t y, int32_t width, int32_t height);
// The whole bitmap minus its pixels equal to key (compared with the 32-bit
// pixels as given).
void GetRgnFromBmp(HRGN& rgn, TBitmap* bmp, TColor key);
// A width x height window with the image's transparent corner pixels cut
// out; 0 when no corner pixel is transparent.
HRGN GetRgnForMask(const TacSkinImage& image, int32_t width, int32_t height);

}  // namespace Sgraphutils

namespace Sborders {

// Paints the border image over the bitmap and removes the corners'
// transparent pixels from rgn (none: 0).
void PaintRgnBorder(TBitmap* bmp, HRGN rgn, bool filling, const TacSkinImage& image, int32_t state);

}  // namespace Sborders
