// Gradients painted on class-library bitmaps: modes 0 and 1 run the portable
// painters on the bitmap's DIB section, the four-triangle mode goes through
// the system's gradient fill, looked up in msimg32 at start-up.
#pragma once

#include <string>

#include "classlib/win/Graphics.h"
#include "skin/graphics/sGradient.h"

namespace Sgradient {

using TGradientFill = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
// Null when msimg32 or its entry point is missing: mode 2 then paints nothing.
extern TGradientFill GradientFill;

void PaintGrad(TBitmap* bmp, const TRect& r, const std::string& text);
void PaintGrad(TBitmap* bmp, const TRect& r, const TsGradArray& pieces, int32_t offsetX, int32_t offsetY);
void PaintGradTxt(TBitmap* bmp, const TRect& r, const TsGradArray& pieces, TBitmap* texture,
                  const TRect& textureRect, uint8_t textureWeight, uint8_t alpha);

void Initialization();
void Finalization();

}  // namespace Sgradient
