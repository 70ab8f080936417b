// Gradients of skin sections: parsing the gradient text and painting it,
// alone or mixed with a texture, into 32-bit rasters. The four-triangle mode
// needs the system's gradient fill and is painted by the Windows part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skin/graphics/acRaster.h"

// One piece of a gradient (the shared skin record layout).
struct TsGradPie {
  TColor Color1 = 0;
  TColor Color2 = 0;
  uint8_t Percent = 0;
  int32_t Mode = 0;
  int32_t Reserved = 0;  // fifth field, neither written nor read
};
using TsGradArray = std::vector<TsGradPie>;

namespace Sgradient {

// Raises EConvertError for a word that is not an integer.
void PrepareGradArray(const std::string& text, TsGradArray& pieces);
void PaintGrad(TacRaster& bmp, const TRect& r, const std::string& text);
void PaintGrad(TacRaster& bmp, const TRect& r, const TsGradArray& pieces, int32_t offsetX, int32_t offsetY);
void PaintGradTxt(TacRaster& bmp, const TRect& r, const TsGradArray& pieces, const TacRaster& texture,
                  TRect textureRect, uint8_t textureWeight, uint8_t alpha);

}  // namespace Sgradient
