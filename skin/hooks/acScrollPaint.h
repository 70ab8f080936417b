// Emulated scroll bars: what one bar paints, where and in which state. The
// Windows half composes the pieces in this order into the bar's bitmap with
// the skin painters and fades a disabled bar afterwards. Portable.
#pragma once

#include <array>

#include "classlib/rtl/System.h"
#include "skin/hooks/acScrollModel.h"

namespace Acsbutils {

enum class TacBarPiece { TrackBefore, TrackAfter, FirstArrow, SecondArrow, Thumb };

struct TacPiece {
  TacBarPiece Piece = TacBarPiece::TrackBefore;
  TRect R;          // inside the bar's bitmap
  Integer State = 0;  // 0 normal, 1 hot, 2 pressed
  TPoint Origin;    // the piece's place in the window: the background offset
};

struct TacBarPlan {
  std::array<TacPiece, 5> Pieces{};
  Integer Count = 0;
  bool Fade = false;  // an inactive bar is faded toward its background
};

// What a paint of one bar depends on besides its layout.
struct TacBarPaintState {
  bool Vertical = false;
  TRect R;                    // the bar in window coordinates
  Integer Pressed = spNone;   // portion drawn pressed
  Integer Hot = spNone;       // portion under the mouse
  bool HotBar = false;        // this bar is the hovered one
  bool TrackedWindow = false; // the press or hover belongs to this window
  bool Active = true;         // the bar takes the mouse and its control is enabled
};

// What decides whether a bar's painter paints at all.
struct TacBarSkipFacts {
  bool ThumbDrag = false;        // the bar's own thumb is dragged
  bool BarVisible = true;
  bool HasSection = true;        // a manager with the bar's first section
  Integer Length = 0;            // along the bar
  Integer Across = 0;
  bool Vertical = false;
  bool InScrollMessage = false;  // the owner sends its own scroll message
};
// True when the painter does nothing: for the dragged bar (the drag paints
// it itself), for a hidden or too short bar, without the skin's
// section, and for the vertical bar while the owner's own scroll message
// runs (the horizontal bar has no such test).
bool SkipBarPaint(const TacBarSkipFacts& F);

// The pieces of a bar laid out by L (L's arrows are the painted ones).
TacBarPlan PlanBar(const TacBarLayout& L, const TacBarPaintState& S);

// A bar whose thumb is dragged: the thumb pressed at ThumbStart (offset
// from the bar's start), everything else normal, no fading.
TacBarPlan PlanDraggedBar(const TacBarLayout& L, const TRect& R, bool Vertical, Integer ThumbStart);

// The strip of an arrow where its glyph is centred: BtnLength pixels at the
// button's outer end. The thumb's glyph is centred in the whole thumb.
TRect GlyphStrip(const TacPiece& P, bool Vertical, Integer BtnLength);
// Top-left of a GlyphW x GlyphH glyph centred in R.
TPoint CentredGlyph(const TRect& R, Integer GlyphW, Integer GlyphH);

}  // namespace Acsbutils
