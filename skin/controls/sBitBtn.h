// The skinned bitmap button's decisions, free of windows: the glyph's size
// from an image list or a glyph strip, where the glyph goes for the state
// and the reflection, the margin the layout gets, the width the caption may
// take, the caption's DrawText flags and the blend's range.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"
#include "skin/controls/sButton.h"

namespace Sbitbtn {

// The state shown: the push button's rule, without a split part.
Integer CurrentState(Sbutton::TacStateFacts f);

// The list holds the image: at least one image and Index inside it.
bool ImagesHold(Integer imageCount, Integer index);

struct TacGlyphFacts {
  bool ListHolds = false;  // Images holds ImageIndex
  Integer ListWidth = 0, ListHeight = 0;
  Integer GlyphWidth = 0, GlyphHeight = 0;  // the Glyph bitmap's, 0 when empty
  Integer NumGlyphs = 1;
};
// The size of one glyph: the list's (its width split by NumGlyphs) when it
// holds the image, else the glyph strip's; 0 x 0 without either.
TSize GlyphSize(const TacGlyphFacts& f);

// The glyph's place: the layout's position, one pixel right and down while
// pressed, lifted by a sixth of the glyph's width (remainder dropped) when
// reflected.
TRect ImgRect(TPoint layoutPos, TSize glyph, Integer state, bool reflected);

// The margin the layout gets: none for a negative Margin, else Margin + 3.
Integer GenMargin(Integer margin);

// Orders of the class library's TButtonLayout.
enum TacBtnLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// The width the caption may wrap in: none without a caption; a glyph beside
// the caption takes its width and the spacing.
Integer CaptionWidth(bool showCaption, bool captionEmpty, Integer width, Integer margin, TacBtnLayout layout,
                     Integer glyphWidth, Integer spacing);

// DrawText flags: measuring the caption, and drawing it (ellipsis at the
// end); stringFlags are the control's for TextAlignment.
uint32_t MeasureFlags(uint32_t stringFlags, bool wordWrap);
uint32_t CaptionFlags(uint32_t stringFlags, bool wordWrap, bool rtlReading);

// Blend is a percentage.
Integer ClampBlend(Integer blend);

}  // namespace Sbitbtn
