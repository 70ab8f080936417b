/*
 * Works out a bitmap button's layout numbers and text flags from plain values. The functions keep
 * no state; the caller feeds one result into another, such as the glyph size into ImgRect and
 * CaptionWidth.
 */
#include "skin/controls/sBitBtn.h"

#include <algorithm>

namespace Sbitbtn {

namespace {

// DrawText flags, as the Windows headers define them.
constexpr uint32_t kWordBreak = 0x0010, kExpandTabs = 0x0040, kCalcRect = 0x0400, kEndEllipsis = 0x8000,
                   kRtlReading = 0x20000;

}  // namespace

// The facts come by value, so clearing DroppedDown does not touch the caller's copy.
Integer CurrentState(Sbutton::TacStateFacts f) {
  f.DroppedDown = false;
  return Sbutton::CurrentState(f);
}

bool ImagesHold(Integer imageCount, Integer index) {
  return imageCount > 0 && index >= 0 && index < imageCount;
}

TSize GlyphSize(const TacGlyphFacts& f) {
  // A count of 0 or less is taken as 1, which avoids dividing by zero. A 64 x 16 strip of 4 gives
  // 16 x 16.
  const Integer n = std::max<Integer>(1, f.NumGlyphs);
  if (f.ListHolds) return TSize{f.ListWidth / n, f.ListHeight};
  if (f.GlyphWidth <= 0 || f.GlyphHeight <= 0) return TSize{0, 0};
  return TSize{f.GlyphWidth / n, f.GlyphHeight};
}

// Position 10, 8 with a 16 x 16 glyph, pressed and reflected: 11, 9, 27, 25, then lifted by 2 to
// 11, 7, 27, 23.
TRect ImgRect(TPoint layoutPos, TSize glyph, Integer state, bool reflected) {
  TRect r = Rect(layoutPos.X, layoutPos.Y, layoutPos.X + glyph.cx, layoutPos.Y + glyph.cy);
  if (state == 2) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  if (reflected) {
    const Integer lift = glyph.cx / 6;
    r.Top -= lift;
    r.Bottom -= lift;
  }
  return r;
}

Integer GenMargin(Integer margin) {
  return margin < 0 ? 0 : margin + 3;
}

Integer CaptionWidth(bool showCaption, bool captionEmpty, Integer width, Integer margin, TacBtnLayout layout,
                     Integer glyphWidth, Integer spacing) {
  if (!showCaption || captionEmpty) return 0;
  // Width 100, margin 4, glyph 16 and spacing 4 give 92 - 20 = 72. A narrow button can give a
  // negative width.
  Integer w = width - 2 * margin;
  if ((layout == blGlyphLeft || layout == blGlyphRight) && glyphWidth > 0) w -= glyphWidth + spacing;
  return w;
}

uint32_t MeasureFlags(uint32_t stringFlags, bool wordWrap) {
  return stringFlags | kCalcRect | kExpandTabs | (wordWrap ? kWordBreak : 0u);
}

uint32_t CaptionFlags(uint32_t stringFlags, bool wordWrap, bool rtlReading) {
  return stringFlags | kExpandTabs | kEndEllipsis | (wordWrap ? kWordBreak : 0u) |
         (rtlReading ? kRtlReading : 0u);
}

Integer ClampBlend(Integer blend) {
  return std::clamp<Integer>(blend, 0, 100);
}

}  // namespace Sbitbtn
