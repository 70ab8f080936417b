// Borders and window regions over rasters: run lists of key-coloured
// pixels (a region is its rectangle minus the runs), the border painter of
// form images with its masked copy, and the client rectangle of the fast
// border painter. The region handles themselves are the Windows part.
#pragma once

#include <vector>

#include "skin/graphics/acPaintTypes.h"

// Runs of transparent pixels, each one pixel high.
using TAOR = std::vector<TRect>;

namespace Sgraphutils {

// Runs of pixels equal to key (as 32-bit values), row by row from the top.
void AddRgnBmp(TAOR& runs, const TacRaster& bmp, TsColor key);
// Runs of the key pixels (0x00FF00FF) of the two top (bottom set: bottom)
// corners of the image's first state, placed for a window of that width.
void AddRgn(TAOR& runs, int32_t width, const TacSkinImage& image, int32_t verticalOffset, bool bottom);
// The runs cut out of a width x height window by the image's four corners;
// empty when there are none (no region).
TAOR RgnRunsForMask(const TacSkinImage& image, int32_t width, int32_t height);
// Inside the region (0, 0, width, height) minus the runs.
bool PtInRunRegion(const TAOR& runs, int32_t width, int32_t height, int32_t x, int32_t y);

}  // namespace Sgraphutils

namespace Sborders {

// One piece of the border painter; coordinates inclusive. Key pixels become
// runs (when runs is given and updateRegion set); rows and columns stay
// inside both rasters.
void CopyMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx1, int32_t sy1, int32_t sx2,
              int32_t sy2, TacRaster& bmp, TAOR* runs, const TacSkinImage& image, bool updateRegion);
// Paints the border image over the whole raster; the corners' key pixels
// are appended to runs.
void PaintRgnBorder(TacRaster& bmp, TAOR* runs, bool filling, const TacSkinImage& image, int32_t state);

// What the fast border painter fills and answers.
struct TacBorderLayout {
  TRect Client;  // the inner rectangle
  bool FillBand = false;
  int32_t Band[4] = {};  // frame widths (left, top, right, bottom) to fill
  TRect BandRect;        // the rectangle the frame lies inside
};
// R with its added size; border null when there is no border image.
TacBorderLayout BorderFastLayout(const TRect& r, int32_t added, const TacSkinImage* border);

}  // namespace Sborders
