// Layout decisions of the track bar wrapper, free of windows: which sides
// carry ticks, the channel as the control reports it and as the skin's
// channel image narrows it, where the ticks go, and whether the thumb image
// is drawn straight or through a working bitmap.
#pragma once

#include <vector>

#include "classlib/rtl/System.h"
#include "skin/graphics/acRaster.h"

namespace Actrackwnd {

// Track bar styles the wrapper reads.
constexpr uint32_t TBS_AUTOTICKS_ = 0x1, TBS_VERT_ = 0x2, TBS_TOP_ = 0x4, TBS_BOTH_ = 0x8,
                   TBS_NOTICKS_ = 0x10;

using TAPoint = std::vector<TPoint>;

bool IsVerticalStyle(uint32_t Style);
// 2 both sides, 1 above (or left), 0 below (or right).
Integer TickMarksOf(uint32_t Style);
// 0 without ticks, else 1.
Integer TickStyleOf(uint32_t Style);
// A vertical control may report its channel lying down (left and top, right
// and bottom exchanged); its shape tells.
TRect ChannelOf(const TRect& Reported, bool Vertical);
// The channel narrowed across the bar to Thickness pixels, centred in its
// old extent.
TRect NarrowChannel(const TRect& Channel, Integer Thickness, bool Vertical);

// Evenly spaced ticks: Count ticks from the channel start plus half the
// thumb to its end less half the thumb; the coordinate along the bar is
// rounded half to even, the other one is 0. Step gets the spacing. A
// single tick sits at the start (step 0); none gives none.
TAPoint TicksArray(Integer Count, const TRect& Channel, const TRect& Thumb, bool Vertical, double& Step);
// Ticks placed one by one (no TBS_AUTOTICKS): the first and last at the
// thumb's centre at either end, the inner ones where the control puts them
// (Inner: its TBM_GETTICPOS answers, along the bar).
TAPoint PlacedTicks(const TRect& Channel, const TRect& Thumb, bool Vertical,
                    const std::vector<Integer>& Inner);

// The top-left of every tick painted for the positions: above (left) and
// below (right) as TickMarks says, Gap pixels off the channel.
struct TacTickSpots {
  TAPoint Before, After;
};
TacTickSpots TickSpots(const TAPoint& Ticks, const TRect& Channel, const TRect& Thumb, bool Vertical,
                       Integer TickMarks, Integer TickLength);
// A tick without an image: a 2-pixel dash TickLength long.
TRect PlainTick(const TPoint& At, bool Horizontal, Integer TickLength);

// The thumb: the control's rectangle and one image state of w x h.
struct TacThumbPlan {
  bool Direct = false;  // drawn straight into the cache in the thumb rectangle
  bool Mirror = false;  // the working bitmap is mirrored (ticks above or left)
};
TacThumbPlan ThumbPlan(const TRect& Thumb, Integer W, Integer H, bool Vertical, Integer TickMarks);
// The top-left of a w x h image centred in R.
TPoint CentredIn(const TRect& R, Integer W, Integer H);
// Mirrors a raster top to bottom (Rows) or left to right in place.
void Mirror(TacRaster& Bmp, bool Rows);

}  // namespace Actrackwnd
