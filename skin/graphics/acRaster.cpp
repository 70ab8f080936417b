/*
 * Resolves system colours through a replaceable hook; without one, their low 24 bits pass as the
 * colour.
 */
#include "skin/graphics/acRaster.h"

#include <cstdint>

namespace Acraster {

TColor (*SysColorToRGB)(int index) = nullptr;

TColor ColorToRGB(TColor c) {
  if ((uint32_t(c) >> 24) == 0x80) return SysColorToRGB ? SysColorToRGB(c & 0xFF) : (c & 0xFFFFFF);
  return c & 0xFFFFFF;
}

}  // namespace Acraster
