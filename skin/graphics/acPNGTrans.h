// Key-colour treatment of PNG skin images of older skins.
#pragma once

#include "skin/graphics/acRaster.h"

namespace Acpng {
// Every pixel 0x00FFFFFF (white, alpha 0) becomes 0; other formats than
// 32-bit are left alone.
void UpdateTransPixels(TacRaster& bmp);
}  // namespace Acpng
