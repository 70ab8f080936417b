// Glow windows: where a glow lies and how large it is, worked out apart
// from the layered window that shows it.
#pragma once

#include "skin/graphics/acRaster.h"

namespace Acglow {

struct TacGlowGeometry {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Left = 0;  // screen position of the glow window
  int32_t Top = 0;
  int32_t CutLeft = 0;  // part of the painted glow left out
  int32_t CutTop = 0;
  bool Show = false;  // false: the size came out empty, no window
};

// r: the control in screen coordinates; visible: the part of it that glows,
// in r's coordinates; the glow image's border widths and the margin.
TacGlowGeometry GlowGeometry(const TRect& r, const TRect& visible, int32_t borderLeft, int32_t borderTop,
                             int32_t borderRight, int32_t borderBottom, int32_t margin);

}  // namespace Acglow
