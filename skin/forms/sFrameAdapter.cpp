/*
 * Answers the background colour of a skinned frame from values already collected, mixing section
 * and parent colours for a partial transparency.
 */
#include "skin/forms/sFrameAdapter.h"

namespace Sframeadapter {

TColor MixTransparent(TColor Parent, TColor Section, Integer Transparency) {
  uint32_t p = uint32_t(Parent);
  const uint32_t s = uint32_t(Section);
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t pb = int32_t((p >> shift) & 0xFF), sb = int32_t((s >> shift) & 0xFF);
    // With Transparency 50, a parent channel of 200 and a section channel of 100, this is (5000 +
    // 25600) shr 8 = 119.
    const uint32_t mixed = uint32_t((Transparency * (pb - sb) + sb * 256) >> 8) & 0xFF;
    p = (p & ~(0xFFu << shift)) | (mixed << shift);
  }
  return TColor(p);
}

TColor BackgroundColor(const TacColorQuestion& Q) {
  if (Q.Cached) return kUseCache;
  if (Q.Transparency == 0) return Q.SectionColor;
  if (Q.Transparency == 100) {
    if (!Q.HasParent) return Q.OwnColor;
    return Q.ParentAnswer == kUseCache ? Q.ParentColor : Q.ParentAnswer;
  }
  return MixTransparent(Q.HasParent ? Q.ParentAnswer : Q.OwnColor, Q.SectionColor, Q.Transparency);
}

}  // namespace Sframeadapter
