// User title buttons' glyphs, the title icon's glyph, the added title.
#include "skin/forms/sTitleExtras.h"

#include "skin/forms/sFrameGeometry.h"
#include "skin/graphics/sGraphUtils.h"

namespace Stitleextras {

bool MainCaptionShown(bool HasTitleBar, bool BarShowCaption, bool AddedShowMainCaption) {
  return HasTitleBar ? BarShowCaption : AddedShowMainCaption;
}

TacAddedTitlePlace AddedTitlePlace(bool MainCaptionShown, Integer L, Integer R, Integer Top, Integer Bottom,
                                   Integer Width) {
  TacAddedTitlePlace out;
  // Only the flag depends on this; Text is filled in even when nothing is to be drawn.
  out.Draw = Width > 4;
  // Without the caption the added title takes the caption's aligned band.
  if (!MainCaptionShown) {
    out.Text = Rect(L, Top, R, Bottom);
    return out;
  }
  // Leaves a gap of 4 after the caption and 4 spare pixels of width: L 100 and Width 50 give 104
  // to 158. R plays no part here.
  L += 4;
  out.Text = Rect(L, Top, L + Width + 4, Bottom);
  return out;
}

TColor AddedTitleColor(TColor FontColor, bool Active, TColor TitleHotFontColor, TColor TitleFontColor) {
  // These two values count as no colour chosen, so they are tested before the inactive mix.
  if (FontColor == clNone || FontColor == clWindowText) return Active ? TitleHotFontColor : TitleFontColor;
  if (!Active) return Sgraphutils::MixColors(TitleFontColor, FontColor, 0.5);
  return FontColor;
}

TPoint UserGlyphOrigin(const TRect& ButtonRect, Integer UserButtonWidth, Integer ButtonHeight, TSize Glyph) {
  // With a width of 20, a glyph 16 wide and Left 100, x is 102. A glyph larger than the button
  // starts outside it.
  return {(UserButtonWidth - Glyph.cx) / 2 + ButtonRect.Left, (ButtonHeight - Glyph.cy) / 2 + ButtonRect.Top};
}

TSize TitleGlyphSize(Integer IconWidth, Integer IconHeight, Integer HeaderHeight) {
  const Integer step = Sframegeometry::IconSizeStep(HeaderHeight - 2);
  // Each side falls back on its own, so a width of 24 with height 0 gives 24 by the step.
  return {IconWidth != 0 ? IconWidth : step, IconHeight != 0 ? IconHeight : step};
}

}  // namespace Stitleextras
