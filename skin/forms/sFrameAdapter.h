// Decisions of the frame adapter that need no window: the colour a skinned
// frame answers its children's background-colour question with, from its
// section's colour and transparency and its parent's answer.
#pragma once

#include <cstdint>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Sframeadapter {

// The answer that tells a child to copy the frame's cache instead.
constexpr TColor kUseCache = 0xFF00FF;

// P's three low bytes mixed with S's by T (0..100, taken as a fraction of
// 256): each channel (T x (p - s) + s x 256) shr 8; the fourth byte of P
// stays.
TColor MixTransparent(TColor Parent, TColor Section, Integer Transparency);

// The frame's answer. Cached: kUseCache. T 0: the section colour. T 100:
// the parent's answer, or the parent's own colour when that answer is
// kUseCache (OwnColor: the frame's colour when it has no parent). Colours
// come as RGB: a system colour such as clBtnFace is no colour to paint.
struct TacColorQuestion {
  bool Cached = false;
  Integer Transparency = 0;
  TColor SectionColor = 0;
  bool HasParent = false;
  TColor ParentAnswer = 0;  // the parent's answer to the same question
  TColor ParentColor = 0;   // the parent's Color as RGB
  TColor OwnColor = 0;      // the frame's Color as RGB
};
TColor BackgroundColor(const TacColorQuestion& Q);

}  // namespace Sframeadapter
