// Decisions of the skinned labels that need no window: where a sticky label
// (or the control it sticks to) goes beside its partner, and which side is
// the partner's when the control is the one moved.
#pragma once

#include "classlib/rtl/System.h"

enum TAlignTo { altLeft, altTop, altBottom, altRight };

namespace Slabel {

// The side seen from the other partner: top and bottom swap, left and right.
TAlignTo OppositeSide(TAlignTo Side);
// The new top-left of the moved control (MovedW x MovedH) on Side of the
// anchor, Gap pixels apart; halves round toward zero.
TPoint StickyPosition(TAlignTo Side, const TRect& Anchor, Integer MovedW, Integer MovedH, Integer Gap);

}  // namespace Slabel
