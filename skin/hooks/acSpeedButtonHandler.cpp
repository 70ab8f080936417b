/*
 * Works out a skinned button's paint state, the skin section it uses, and the rectangles of its
 * glyph and caption, by plain arithmetic and lookup. Both rectangle functions take the same facts,
 * and the caption is placed from the glyph's rectangle when there is a glyph, so the two stay in
 * step. Nothing is kept between calls.
 */
#include "skin/hooks/acSpeedButtonHandler.h"

namespace Acspeedbuttonhandler {

Integer CurrentState(bool DownOrExclusive, bool Active) {
  if (DownOrExclusive) return 2;
  return Active ? 1 : 0;
}

// Only the names after Wanted in the list are tried: SPEEDBUTTON may give way to BUTTON but not to
// SPEEDBUTTON_SMALL. A name outside the list has no kin and comes back as it is.
std::string KinSection(const std::string& Wanted, const std::function<bool(const std::string&)>& Has) {
  static const char* const kKin[] = {"SPEEDBUTTON_SMALL", "SPEEDBUTTON", "BUTTON"};
  if (Has(Wanted)) return Wanted;
  bool after = false;
  for (const char* k : kKin) {
    if (after && Has(k)) return k;
    after = after || Wanted == k;
  }
  return Wanted;
}

TRect ImgRect(const TacBtnFacts& F) {
  const Integer gw = F.Glyph.cx, gh = F.Glyph.cy, tw = F.Text.cx, th = F.Text.cy;
  const Integer sx = gw > 0 && F.HasCaption ? F.Spacing : 0;
  const Integer sy = gh > 0 && F.HasCaption ? F.Spacing : 0;
  // Glyph, gap and text are centred as one block: width 100, glyph 16, spacing 4 and text 40 give
  // cx 20, so a left glyph spans 20 to 36 and its text 40 to 80.
  const Integer cx = (F.Width - gw - sx - tw) / 2, cy = (F.Height - gh - sy - th) / 2;
  const bool centred = F.Margin == -1;
  Integer x = 0, y = 0;
  switch (F.Layout) {
    case ablGlyphLeft:
      x = centred ? cx : F.Margin;
      y = (F.Height - gh) / 2;
      break;
    case ablGlyphRight:
      x = centred ? F.Width - cx - gw : F.Width - gw - F.Margin;
      y = (F.Height - gh) / 2;
      break;
    case ablGlyphTop:
      x = (F.Width - gw) / 2;
      y = centred ? cy : F.Margin;
      break;
    case ablGlyphBottom:
      x = (F.Width - gw) / 2;
      y = centred ? F.Height - cy - gh : F.Height - gh - F.Margin;
      break;
  }
  if (F.State == 2) {
    ++x;
    ++y;
  }
  return TRect(x, y, x + gw, y + gh);
}

TRect CaptionRect(const TacBtnFacts& F) {
  const Integer tw = F.Text.cx, th = F.Text.cy, p = F.State == 2 ? 1 : 0;
  const bool glyph = F.Glyph.cx > 0 && F.Glyph.cy > 0;
  const bool vertical = F.Layout == ablGlyphTop || F.Layout == ablGlyphBottom;
  // Across the layout's direction the text is centred.
  Integer left = vertical ? (F.Width - tw) / 2 + p : 0;
  Integer top = vertical ? 0 : (F.Height - th) / 2 + p;
  if (glyph) {
    // This rectangle already holds the pressed shift of one pixel; adding p along the layout's
    // direction would move the text twice.
    const TRect g = ImgRect(F);
    switch (F.Layout) {
      case ablGlyphLeft:
        left = g.Right + F.Spacing;
        break;
      case ablGlyphRight:
        left = g.Left - F.Spacing - tw;
        break;
      case ablGlyphTop:
        top = g.Bottom + F.Spacing;
        break;
      case ablGlyphBottom:
        top = g.Top - F.Spacing - th;
        break;
    }
  } else if (F.Margin == -1) {
    left = (F.Width - tw) / 2 + p;
    top = (F.Height - th) / 2 + p;
  } else {
    switch (F.Layout) {
      case ablGlyphLeft:
        left = F.Margin;
        break;
      case ablGlyphRight:
        left = F.Width - F.Margin - tw;
        break;
      case ablGlyphTop:
        top = F.Margin;
        break;
      case ablGlyphBottom:
        top = F.Height - F.Margin - th;
        break;
    }
  }
  return TRect(left, top, left + tw, top + th);
}

}  // namespace Acspeedbuttonhandler
