/*
 * Works out a check box's layout and state choices by plain arithmetic on the sizes and flags
 * passed in, touching no window. The frame functions give the glyph its size, and the glyph's
 * width in turn narrows or shifts the caption in TextRect. Nothing here writes shared state;
 * PaintState is only defined here, for painting code to read.
 */
#include "skin/controls/sCheckBox.h"

#include <algorithm>

namespace Scheckbox {

Integer PaintState = -1;

namespace {
constexpr uint32_t kRight = 0x2, kWordBreak = 0x10, kSingleLine = 0x20, kRtlReading = 0x20000;
}

// A 48 x 16 strip gives 3 frames, a 40 x 16 one gives 1. The height is tested first so the
// remainder never divides by zero, and the result is at least 1, so FrameSize can divide by it.
Integer FrameCount(Integer width, Integer height) {
  if (height <= 0 || width % height != 0) return 1;
  return std::max<Integer>(1, width / height);
}

TSize FrameSize(Integer width, Integer height) {
  return TSize{width / FrameCount(width, height), height};
}

TRect GlyphRect(Integer width, Integer height, TSize glyph, Integer margin, bool glyphLeft, TvaAlign align) {
  Integer top = 0;
  if (align == vaMiddle)
    top = (height - glyph.cy) / 2;
  else if (align == vaBottom)
    top = height - glyph.cy;
  const Integer left = glyphLeft ? margin : width - glyph.cx - margin;
  return Rect(left, top, left + glyph.cx, top + glyph.cy);
}

// Glyph 16 x 16, margin 2, indent 0, text 50 x 13: the width is 16 + 4 + 58 = 78, the height
// max(16, 17) + 2 = 19.
TSize SkinnedAutoSize(TSize glyph, Integer margin, Integer textIndent, TSize text, bool captionEmpty) {
  const Integer w = glyph.cx + 2 * margin + (captionEmpty ? 0 : text.cx + textIndent + 8);
  const Integer t = captionEmpty ? 0 : text.cy;
  return TSize{w, std::max(glyph.cy, t + 2 * margin) + 2};
}

TSize PlainAutoSize(TSize text) {
  return TSize{text.cx + 20, std::max<Integer>(text.cy + 4, 20)};
}

Integer TextRoom(const TacCheckTextFacts& f) {
  return f.Width - f.GlyphWidth - f.TextIndent - 2 * f.Margin - 2;
}

TacCheckText TextRect(const TacCheckTextFacts& f, TSize text) {
  TacCheckText t;
  const Integer top = std::max((f.Height - text.cy) / 2, f.Margin);
  const Integer bottom = top + text.cy;
  TRect r;
  if (!f.GlyphLeft) {
    r = Rect(f.Margin, top, f.Margin + TextRoom(f), bottom);
  } else if (f.RightToLeft) {
    r.Right = f.Width - f.Margin - f.GlyphWidth - f.TextIndent - 4;
    r.Left = r.Right - text.cx;
    r.Top = top, r.Bottom = bottom;
    if (!f.WordWrap) t.Flags |= kRight;
  } else {
    r.Left = f.GlyphWidth + f.TextIndent + f.Margin + 4;
    r.Right = r.Left + text.cx;
    r.Top = top, r.Bottom = bottom;
  }
  const Integer dx = f.WordWrap ? -1 : 0;
  t.Rect = Rect(r.Left + dx, r.Top - 1, r.Right + dx, r.Bottom - 1);
  t.Flags |= f.WordWrap ? kWordBreak : kSingleLine;
  if (f.RightToLeft) t.Flags |= kRtlReading;
  return t;
}

// A strip of one frame shows frame 0 in every state; one of two frames shows frame 1 both hot and
// pressed.
Integer FrameIndex(Integer frames, bool pressed, bool active, bool readOnly) {
  if (pressed) return std::min<Integer>(2, frames - 1);
  if (active && !readOnly) return std::min<Integer>(1, frames - 1);
  return 0;
}

Integer GlyphState(bool pressed, bool active, bool readOnly) {
  return pressed ? 2 : (active && !readOnly ? 1 : 0);
}

const char* BoxMaskName(TacCheckState state) {
  return state == 1 ? "BOXCHECKED" : state == 2 ? "BOXGRAYED" : "BOXUNCHECKED";
}

const char* RadioMaskName(bool checked) {
  return checked ? "RADIOCHECKED" : "RADIOUNCHECKED";
}

TacCheckState Toggled(TacCheckState state, bool allowGrayed) {
  if (state == 0) return allowGrayed ? 2 : 1;
  if (state == 1) return 0;
  return 1;
}

TacCheckState StateOfSetCheck(uintptr_t wParam) {
  return wParam == 0 ? 0 : wParam == 1 ? 1 : 2;
}

}  // namespace Scheckbox
