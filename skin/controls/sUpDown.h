// The skinned up-down's decisions, free of windows: where its two buttons
// lie, which limit each one has, the state each is drawn in, how hovering,
// pressing and releasing move the drawing state, where the arrow goes and
// which part of a button bitmap a disabled look covers.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"

namespace Supdown {

// "Prev" is the first button (top, or left), "Next" the second; "Up" is
// hot, "Down" pressed.
enum TsDrawingState : uint8_t { dsDefault, dsPrevUp, dsNextUp, dsPrevDown, dsNextDown };
enum TsBtnKind : uint8_t { sbkTop, sbkLeft, sbkBottom, sbkRight };

struct TacUpDownFacts {
  Integer Width = 0, Height = 0;
  bool Vertical = true;
  Integer Min = 0, Max = 100, Position = 0;
  bool ShowInaccessibility = true;
};

// The first button's rectangle.
TRect BtnRect(Integer width, Integer height, bool vertical);
// The button bitmap of each kind: the first takes half (rounded down), the
// second the rest, at its offset.
TRect ButtonBounds(const TacUpDownFacts& f, TsBtnKind kind);
bool IsFirst(TsBtnKind kind);
// The kinds of a control's first and second button.
TsBtnKind FirstKind(bool vertical);
TsBtnKind SecondKind(bool vertical);
// Top and right stop at Max, left and bottom at Min.
Integer LimitOf(TsBtnKind kind, const TacUpDownFacts& f);
bool AtLimit(TsBtnKind kind, const TacUpDownFacts& f);
// 0 normal, 1 hot, 2 pressed.
Integer StateOf(TsBtnKind kind, TsDrawingState s);
// Drawn with the disabled look: the control is disabled, or the button is
// at its limit and inaccessibility is shown.
bool LooksDisabled(TsBtnKind kind, const TacUpDownFacts& f, bool enabled);

// The drawing state after a hit test over the first or second button.
TsDrawingState AfterHitTest(TsDrawingState s, bool first, bool pressed, const TacUpDownFacts& f);
// ... after a press of the left button.
TsDrawingState AfterButtonDown(TsDrawingState s, const TacUpDownFacts& f);
// ... after its release while pressed.
TsDrawingState AfterButtonUp(TsDrawingState s, const TacUpDownFacts& f);

// The size of one arrow image: masks in the master bitmap by their state
// count and mask kind, an arrow with its own bitmap a third of its width and
// half its height (usable only while that half is lower than the button).
struct TacArrowFacts {
  bool OwnBitmap = false;
  Integer Width = 0, Height = 0;  // of the mask's source, or of its own bitmap
  Integer ImageCount = 1;
  Integer MaskKind = 0;
};
// False when the arrow has no place in a button of w x h.
bool ArrowPos(const TacArrowFacts& a, Integer w, Integer h, TPoint& pos);

// The part of a w x h button bitmap the fade of a disabled look covers.
TRect FadeRect(Integer w, Integer h);

}  // namespace Supdown
