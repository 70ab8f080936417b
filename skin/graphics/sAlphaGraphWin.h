// Text drawn into 32-bit bitmaps with a correct alpha channel. Which manager
// is the default and which colours a section's state gives its text come
// from the skin manager's unit through the call table.
#pragma once

#include "classlib/win/Graphics.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sConstPaint.h"
#include "skin/graphics/sGraphUtilsWin.h"

class TsSkinManager;
class TControl;

namespace Salphagraph {

// Draws text (zero-terminated) into the 32-bit bitmap with alpha 255, in the
// section's font colour and, with contour set, its contour colours first;
// without a manager or section, once in the canvas font's colour.
void WriteText32(TBitmap* bmp, const char* text, bool contour, const TRect& r, Cardinal flags,
                 Integer section, bool hot, TsSkinManager* manager = nullptr, bool useSystemText = false);

using Sgraphutils::BGOf;

// The disabled look of a 32-bit bitmap lying at pos over the background
// (its colour 0xFF00FF: the parent control's colour).
void BmpDisabledKind(TBitmap* bmp, TsDisabledKind kind, TControl* parent, const TCacheInfo& ci,
                     const TPoint& pos);

// Runs a nine-part plan on a bitmap. A 32-bit section is painted on its
// bits by the portable executor (after GdiFlush), which costs less than the
// system calls of the pieces; other bitmaps go through RunPlanGdi.
void RunPlanDC(const TacNinePlan& plan, TBitmap* target, HDC sourceDC, const TacBGRaster& bg,
               const TacSkinImage& image);
// The plan by system calls: opaque pieces by BitBlt, stretched ones by
// StretchBlt (COLORONCOLOR) from sourceDC, which holds the image's raster;
// masked and alpha pieces go through the portable kernels.
void RunPlanGdi(const TacNinePlan& plan, TBitmap* target, HDC sourceDC, const TacBGRaster& bg,
                const TacSkinImage& image);

// The raster primitives as the painters call them, on 32-bit bitmaps (made
// 32-bit first).
void FillRect32(TBitmap* bmp, const TRect& r, TColor color, uint8_t alpha);
void FillDCBorder32(TBitmap* bmp, const TRect& r, Integer wl, Integer wt, Integer wr, Integer wb,
                    TColor color);
// Stretched masked copies between bitmaps; a mask offset of 0 is a plain
// nearest-pixel stretch (the COLORONCOLOR mode the painters set).
void StretchBltMask(Integer tx, Integer ty, Integer tw, Integer th, Integer sx, Integer sy, Integer sw,
                    Integer sh, TBitmap* target, TBitmap* source, Integer maskOffset, bool fill);
void StretchBltMask32(Integer tx, Integer ty, Integer tw, Integer th, Integer sx, Integer sy, Integer sw,
                      Integer sh, TBitmap* target, TBitmap* source, Integer maskOffset, bool fill);

void Initialization();
void Finalization();

}  // namespace Salphagraph
