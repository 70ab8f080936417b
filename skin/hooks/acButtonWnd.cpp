/*
 * Decides, from plain numbers and flags, which state a push button shows and where captions,
 * glyphs and check images go. The functions keep no state and call no window, so a result depends
 * on its arguments alone. The width functions limit the room in which a caption is measured; the
 * measured size then goes into the rectangle functions. Rectangles are in the button's own pixels,
 * with right and bottom lying just outside.
 */
#include "skin/hooks/acButtonWnd.h"

#include <algorithm>

namespace Acbuttonwnd {

namespace {
constexpr uint32_t kLeftText = 0x20;
constexpr uint32_t kMultiLine = 0x2000;
constexpr uint32_t kDtRight = 0x2, kDtSingleLine = 0x20, kDtWordBreak = 0x10, kDtRtlReading = 0x20000;
}  // namespace

// The order of the tests decides: a pressed button gives 2 even when disabled, and a disabled one
// gives 0 even when focused or hot.
Integer ButtonState(const TacBtnFacts& F) {
  if (F.Down) return 2;
  if (!F.Enabled) return 0;
  if (F.Focused || F.Hot) return 1;
  // The default push button looks hot.
  if (F.HasOwner ? (F.Style & 0xF) == 1 : (F.Style & 1) != 0) return 1;
  return 0;
}

Integer MaxCaptionWidth(bool TextEmpty, Integer GlyphWidth, Integer Width) {
  if (TextEmpty) return 0;
  if (GlyphWidth > 0) return std::max<Integer>(0, Width - GlyphWidth);
  return Width + 1;
}

TRect CaptionRect(Integer Width, Integer Height, Integer TextWidth, Integer TextHeight, bool Down) {
  // With a width of 100 and text of 40, dx is 30 and the rectangle runs from 29 to 72, three
  // pixels wider than the text.
  const Integer dx = (Width - TextWidth) / 2, dy = (Height - TextHeight) / 2;
  TRect r = Rect(dx - 1, dy, Width - dx + 2, Height - dy);
  if (Down) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  return r;
}

TRect GlyphRect(const TacGlyphFacts& F) {
  // Spacing counts only when there are both a glyph and a caption to keep apart.
  const Integer s = F.GlyphWidth > 0 && !F.TextEmpty ? F.Spacing : 0;
  const Integer cx = (F.Width - F.GlyphWidth - F.TextWidth - s) / 2;
  const Integer cy = (F.Height - F.GlyphHeight - F.TextHeight - s) / 2;
  Integer x = 0, y = 0;
  switch (F.Layout) {
    case TacGlyphLayout::Left:
      x = cx;
      y = (F.Height - F.GlyphHeight) / 2;
      break;
    case TacGlyphLayout::Right:
      // Mirrors the Left case. For width 100, glyph 16, text 40 and spacing 4, Left puts the glyph
      // at 20 to 36 and Right at 64 to 80.
      x = (F.Width - F.GlyphWidth + s + F.TextWidth) / 2;
      y = (F.Height - F.GlyphHeight) / 2;
      break;
    case TacGlyphLayout::Top:
      x = (F.Width - F.GlyphWidth) / 2 + 1;
      y = cy;
      break;
    case TacGlyphLayout::Bottom:
      x = (F.Width - F.GlyphWidth) / 2 + 1;
      y = F.Height - cy - F.GlyphHeight;
      break;
  }
  if (F.Pressed) ++x, ++y;
  return Rect(x, y, x + F.GlyphWidth, y + F.GlyphHeight);
}

Integer OwnerMaxCaptionWidth(bool CaptionEmpty, Integer Width, Integer Margin, Integer Spacing, Integer GlyphWidth,
                             Integer GlyphHeight, bool GlyphBeside) {
  if (CaptionEmpty) return 0;
  Integer w = Width - 2 * Margin;
  if (GlyphBeside && GlyphHeight != 0) w -= GlyphWidth + Spacing;
  return w;
}

TRect BareGlyphRect(Integer CaptionLeft, Integer GlyphWidth, Integer GlyphHeight, Integer Height, bool Down) {
  if (GlyphWidth <= 0) return Rect(0, 0, 0, 0);
  // Only the top moves while down, because the caller's CaptionLeft has already been shifted with
  // the caption.
  const Integer right = CaptionLeft - 2, top = (Down ? 1 : 0) + (Height - GlyphHeight) / 2;
  return Rect(right - GlyphWidth, top, right, top + GlyphHeight);
}

bool IsBoxStyle(uint32_t S) {
  // Among the values of the low four bits, 4 and 9 (the two radio styles) and 0xC give false.
  return ((S & 4) == 0 && (S & 9) != 9) || (S & 3) == 3 || (S & 2) != 0 || (S & 5) == 5;
}

const char* CheckImageName(uint32_t Style, Integer CheckState) {
  if (CheckState == 2) return "BOXGRAYED";
  if (IsBoxStyle(Style)) return CheckState == 1 ? "BOXCHECKED" : "BOXUNCHECKED";
  return CheckState == 1 ? "RADIOCHECKED" : "RADIOUNCHECKED";
}

TRect CheckGlyphRect(Integer Width, Integer Height, Integer GlyphWidth, Integer GlyphHeight, bool LeftText) {
  if (GlyphWidth < 0) return Rect(0, 0, 0, 0);
  const Integer top = (Height - GlyphHeight) / 2;
  const Integer left = LeftText ? Width - GlyphWidth : 0;
  return Rect(left, top, left + GlyphWidth, top + GlyphHeight);
}

TacCheckText CheckTextRect(Integer Width, Integer Height, Integer CheckWidth, Integer TextWidth, Integer TextHeight,
                           uint32_t Style, bool RtlReading) {
  const bool multi = (Style & kMultiLine) != 0;
  const Integer room = Width - CheckWidth - 2;
  const Integer top = std::max<Integer>((Height - TextHeight) / 2, 0), bottom = Height - top;
  TacCheckText t;
  if (!(Style & kLeftText)) {
    // This comes to CheckWidth + 4: width 100 and check 16 give room 82 and left 20.
    const Integer left = Width - room + 2;
    t.Rect = multi ? Rect(left - 1, top - 1, left + TextWidth - 1, bottom - 1)
                   : Rect(left, top - 1, left + TextWidth, bottom - 1);
  } else if (RtlReading) {
    const Integer r = Width - CheckWidth - 6;
    t.Rect = Rect(r - TextWidth, top, r, bottom);
    t.Flags = kDtRtlReading | (multi ? 0 : kDtRight);
  } else {
    t.Rect = Rect(2, top, TextWidth + 2, bottom);
  }
  t.Flags |= multi ? kDtWordBreak : kDtSingleLine;
  return t;
}

}  // namespace Acbuttonwnd
