// What the application adds to a skinned title: the user title buttons'
// glyphs, a title icon of its own and the added title. Decisions only (where
// and in which colour); the provider paints them into its cache.
#pragma once

#include <cstdint>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Stitleextras {

// The caption of the form stands in the title: the title bar says so when
// there is one, else the added title.
bool MainCaptionShown(bool HasTitleBar, bool BarShowCaption, bool AddedShowMainCaption);

// The added title after the caption: L is where the caption's text ends
// (or, without the main caption, where the aligned band starts), Width its
// measured width. Not drawn when 4 pixels wide or less.
struct TacAddedTitlePlace {
  bool Draw = false;
  TRect Text;
  friend bool operator==(const TacAddedTitlePlace&, const TacAddedTitlePlace&) = default;
};
TacAddedTitlePlace AddedTitlePlace(bool MainCaptionShown, Integer L, Integer R, Integer Top, Integer Bottom,
                                   Integer Width);

// Colour of the added title's text: a font without colour of its own (none
// or window text) takes the title section's hot or normal font colour; an
// inactive form mixes the title's font colour half into the font's.
TColor AddedTitleColor(TColor FontColor, bool Active, TColor TitleHotFontColor, TColor TitleFontColor);

// Where a user title button's glyph goes: centred on the button.
TPoint UserGlyphOrigin(const TRect& ButtonRect, Integer UserButtonWidth, Integer ButtonHeight, TSize Glyph);

// The size a title icon's glyph without alpha is stretched to: the icon's
// own width and height, or the size step of the header height - 2.
TSize TitleGlyphSize(Integer IconWidth, Integer IconHeight, Integer HeaderHeight);

}  // namespace Stitleextras
