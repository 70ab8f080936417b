// Pixel primitives on the scan lines of 32-bit rasters: byte swaps,
// premultiplication, single pixels, fills with alpha, colour blends, key
// colour replacement and mask-to-alpha. Text drawing needs a canvas and
// lives in the Windows part; the disabled look is not built yet.
#pragma once

#include <cstdint>

#include "skin/graphics/acRaster.h"

namespace Acraster {
// ColorToRGB for the portable code: system colours (top byte 0x80) go
// through SysColorToRGB, which the Windows layer points at the system's
// colours; other values lose their top byte.
extern TColor (*SysColorToRGB)(int index);
TColor ColorToRGB(TColor c);
}  // namespace Acraster

namespace Salphagraph {

uint32_t SwapLong(uint32_t v);
uint32_t SwapRedBlue(uint32_t v);
uint32_t SwapColor(uint32_t v);
TsColor GetAPixel(TacRaster& bmp, int32_t x, int32_t y);
void SetAPixel(TacRaster& bmp, int32_t x, int32_t y, TsColor c);
void FillLongword(void* address, int32_t count, uint32_t value);
void UpdateAlpha(TacRaster& bmp);
void UpdateAlpha(TacRaster& bmp, const TRect& r);
void FillRect32(TacRaster& bmp, const TRect& r, TColor color, uint8_t alpha);
void BlendFillRect32(TacRaster& bmp, const TRect& r, TColor color, int32_t percent, uint8_t alpha);
void FillAlphaRect(TacRaster& bmp, const TRect& r, uint8_t alpha, TColor key = Acraster::clNone);
void FillDCBorder32(TacRaster& bmp, const TRect& r, int32_t wl, int32_t wt, int32_t wr, int32_t wb,
                    TColor color);
void BlendColorRect(TacRaster& bmp, const TRect& r, uint8_t percent, TColor color);
// Key-colour replacement without a skin image (image index -1).
void FillTransPixels32(TacRaster& target, const TacRaster& source, const TRect& targetRect,
                       const TPoint& offset);
void ConvertMaskToAlpha(TacRaster& target, const TacRaster& imageAndMask, const TRect& targetRect,
                        const TRect& sourceRect);

}  // namespace Salphagraph
