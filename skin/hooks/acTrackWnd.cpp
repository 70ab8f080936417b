/*
 * Turns a track bar's style bits and rectangles into positions for its channel, ticks and thumb.
 * TicksArray or PlacedTicks gives positions along the bar with the other coordinate 0, and
 * TickSpots turns these into the top-left points to paint at. Apart from Mirror, which changes a
 * raster in place, the functions only compute results.
 */
#include "skin/hooks/acTrackWnd.h"

#include <algorithm>
#include <cmath>

namespace Actrackwnd {

bool IsVerticalStyle(uint32_t Style) {
  return (Style & TBS_VERT_) != 0;
}

Integer TickMarksOf(uint32_t Style) {
  // Tested first, so both sides win when the top bit is set as well.
  if (Style & TBS_BOTH_) return 2;
  return (Style & TBS_TOP_) ? 1 : 0;
}

Integer TickStyleOf(uint32_t Style) {
  return (Style & TBS_NOTICKS_) ? 0 : 1;
}

TRect ChannelOf(const TRect& R, bool Vertical) {
  // A vertical channel reported as (10, 5, 100, 9) is wider than high and becomes (5, 10, 9, 100).
  return Vertical && R.Width() > R.Height() ? TRect(R.Top, R.Left, R.Bottom, R.Right) : R;
}

TRect NarrowChannel(const TRect& Channel, Integer Thickness, bool Vertical) {
  TRect r = Channel;
  if (Vertical) {
    r.Left = Channel.Left + (Channel.Width() - Thickness) / 2;
    r.Right = r.Left + Thickness;
  } else {
    r.Top = Channel.Top + (Channel.Height() - Thickness) / 2;
    r.Bottom = r.Top + Thickness;
  }
  return r;
}

namespace {

TPoint Along(Integer v, bool Vertical) {
  return Vertical ? TPoint(0, v) : TPoint(v, 0);
}

}  // namespace

TAPoint TicksArray(Integer Count, const TRect& Channel, const TRect& Thumb, bool Vertical, double& Step) {
  TAPoint out;
  Step = 0;
  if (Count <= 0) return out;
  const Integer start = Vertical ? Channel.Top : Channel.Left;
  const Integer half = (Vertical ? Thumb.Height() : Thumb.Width()) / 2;
  // Handled apart because the spacing below divides by Count - 1.
  if (Count == 1) {
    out.push_back(Along(start + half, Vertical));
    return out;
  }
  const Integer span = (Vertical ? Channel.Height() - Thumb.Height() : Channel.Width() - Thumb.Width());
  // With a channel from 0 to 100, a 10-pixel thumb and 10 ticks, the span is 90 and the step 10,
  // so ticks fall at 5, 15 and so on up to 95.
  Step = double(span) / double(Count - 1);
  out.reserve(size_t(Count));
  // rint rounds half to even in the default rounding mode.
  for (Integer i = 0; i < Count; ++i)
    out.push_back(Along(Integer(std::rint(i * Step + start + half)), Vertical));
  return out;
}

TAPoint PlacedTicks(const TRect& Channel, const TRect& Thumb, bool Vertical,
                    const std::vector<Integer>& Inner) {
  const Integer half = (Vertical ? Thumb.Height() : Thumb.Width()) / 2;
  TAPoint out;
  // Both end ticks are added even when Inner is empty, so the result has at least two.
  out.push_back(Along((Vertical ? Channel.Top : Channel.Left) + half, Vertical));
  for (Integer v : Inner) out.push_back(Along(v, Vertical));
  out.push_back(Along((Vertical ? Channel.Bottom : Channel.Right) - half, Vertical));
  return out;
}

TacTickSpots TickSpots(const TAPoint& Ticks, const TRect& Channel, const TRect& Thumb, bool Vertical,
                       Integer TickMarks, Integer TickLength) {
  TacTickSpots s;
  const bool before = TickMarks == 1 || TickMarks == 2, after = TickMarks == 0 || TickMarks == 2;
  if (Vertical) {
    // Clears the thumb's overhang by 2 pixels: a thumb 20 wide on a channel 4 wide gives 10. Spots
    // are top-left points, so those before the channel step back by TickLength too.
    const Integer gap = (Thumb.Width() - Channel.Width()) / 2 + 2;
    for (const TPoint& t : Ticks) {
      if (before) s.Before.push_back(TPoint(Channel.Left - gap - TickLength, t.Y));
      if (after) s.After.push_back(TPoint(Channel.Right + gap, t.Y));
    }
  } else {
    const Integer gap = (Thumb.Height() - Channel.Height()) / 2 + 2;
    for (const TPoint& t : Ticks) {
      if (before) s.Before.push_back(TPoint(t.X, Channel.Top - gap - TickLength));
      if (after) s.After.push_back(TPoint(t.X, Channel.Bottom + gap));
    }
  }
  return s;
}

TRect PlainTick(const TPoint& At, bool Horizontal, Integer TickLength) {
  return Horizontal ? TRect(At.X, At.Y, At.X + 2, At.Y + TickLength)
                    : TRect(At.X, At.Y, At.X + TickLength, At.Y + 2);
}

TacThumbPlan ThumbPlan(const TRect& Thumb, Integer W, Integer H, bool Vertical, Integer TickMarks) {
  const Integer across = Vertical ? Thumb.Width() : Thumb.Height();
  // A thumb 23 pixels across counts as fitting whatever the image's size. A resize without
  // TickMarks 1 leaves both flags false: a working bitmap, not mirrored.
  const bool resize = across != 23 && !(Thumb.Width() == W && Thumb.Height() == H);
  TacThumbPlan p;
  p.Direct = !resize && TickMarks != 1;
  p.Mirror = !p.Direct && TickMarks == 1;
  return p;
}

TPoint CentredIn(const TRect& R, Integer W, Integer H) {
  return TPoint((R.Width() - W) / 2 + R.Left, (R.Height() - H) / 2 + R.Top);
}

void Mirror(TacRaster& Bmp, bool Rows) {
  if (Bmp.BitsPerPixel() != 32) return;
  const int32_t w = Bmp.Width(), h = Bmp.Height();
  if (Rows) {
    // Stops at half the height, as going on would swap the rows back; an odd middle row stays.
    for (int32_t y = 0; y < h / 2; ++y)
      std::swap_ranges(Bmp.Row32(y), Bmp.Row32(y) + w, Bmp.Row32(h - 1 - y));
  } else {
    for (int32_t y = 0; y < h; ++y) std::reverse(Bmp.Row32(y), Bmp.Row32(y) + w);
  }
}

}  // namespace Actrackwnd
