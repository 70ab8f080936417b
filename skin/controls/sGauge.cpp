/*
 * Does a gauge's arithmetic without touching a window: the percentage and bar length, the held
 * progress, the texts, the place of the moving light and the classic bar's rectangles. Only the
 * light has state between calls, in TacLightSchedule: on each tick Due comes first, as it may
 * start a new cycle, and Advance moves the light afterwards.
 */
#include "skin/controls/sGauge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sgauge {

Integer AnimLongDelay = 2222;

Integer GaugePercentDone(int64_t Value, int64_t Total) {
  if (Total == 0) return 0;
  return Integer(Value * 100 / Total);
}

Integer GaugePercentOf(Integer Percent, Integer Length) {
  return Integer(std::trunc(static_cast<long double>(Length) * (Percent * 0.01L)));
}

Integer BarLength(Integer Percent, Integer Length) {
  return std::min(GaugePercentOf(Percent, Length), Length);
}

Integer AddSaturated(Integer Progress, Integer Delta) {
  const int64_t sum = int64_t(Progress) + Delta;
  return Integer(
      std::clamp<int64_t>(sum, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

Integer HoldProgress(Integer Progress, Integer MinValue, Integer MaxValue) {
  // std::clamp is undefined for limits in the wrong order, so they are caught first.
  if (MaxValue < MinValue) return MinValue;
  return std::clamp(Progress, MinValue, MaxValue);
}

std::string GaugeText(Integer Value, const std::string& Suffix) {
  // The suffix is text, not a format: "%" stays a percent sign.
  return std::to_string(Value) + Suffix;
}

std::string RangeErrorText(int64_t Low, int64_t High) {
  return "Wert mu\xDF zwischen " + std::to_string(Low) + " und " + std::to_string(High) + " liegen";
}

Integer AnimStep(Integer Length) {
  const double step = std::nearbyint(double(Length) / (double(AnimLongDelay) / 44.0));
  return std::max<Integer>(15, Integer(step));
}

bool TacLightSchedule::Due(Integer BarLength) {
  // Elapsed also counts while the light rests. From 0 it passes 2222 after 102 ticks of 22 ms, and
  // the next tick starts the light again.
  if (Elapsed > AnimLongDelay) {
    Position = -AnimSize;
    Elapsed = 0;
  }
  Elapsed += AnimInterval;
  return Position < BarLength;
}

TacLightPart LightPart(Integer Position, Integer BarWidth, Integer BarHeight) {
  TacLightPart p;
  // At position -250 on a bar 56 wide, the covered part runs from 0 to 50 and begins at column 250
  // of the strip.
  const Integer l = std::max<Integer>(0, Position), r = std::min(BarWidth, Position + AnimSize);
  if (r > l && BarHeight > 0) p.Bar = Rect(l, 0, r, BarHeight);
  p.StripX = Position < 0 ? -Position : 0;
  return p;
}

Integer LightSourceTop(Integer PictureHeight, Integer Thickness, Integer GaugeHeight) {
  if (GaugeHeight >= PictureHeight) return 0;
  const Integer y = (PictureHeight - Thickness) / 2 + 1;
  // A bar thicker than the picture starts at its first row, not above it.
  return 2 * y > Thickness || y < 0 ? 0 : y;
}

void StretchLight(const TRaster& Picture, Integer Top, TRaster& Strip) {
  Top = std::max<Integer>(0, Top);
  const Integer rows = Picture.Height() - Top;
  if (rows <= 0 || Picture.Width() <= 0) return;
  const Integer w = Strip.Width(), h = Strip.Height();
  for (Integer y = 0; y < h; ++y) {
    const TRasterPixel* src = Picture.Row32(Top + Integer(int64_t(y) * rows / h));
    TRasterPixel* dst = Strip.Row32(y);
    for (Integer x = 0; x < w; ++x) dst[x] = src[int64_t(x) * Picture.Width() / w];
  }
}

TRect ClassicPaintRect(Integer Width, Integer Height, bool Border) {
  const Integer b = Border ? 1 : 0;
  return Rect(b, b, Width - b, Height - b);
}

TRect ClassicBarFill(const TRect& P, bool Vertical, Integer Percent) {
  const Integer w = P.Right - P.Left + 1, h = P.Bottom - P.Top + 1;
  if (!Vertical) {
    const Integer f = BarLength(Percent, w);
    return f >= 1 ? Rect(P.Left, P.Top, f, h) : TRect{};
  }
  Integer f = GaugePercentOf(Percent, h);
  // The cap keeps a full bar inside the border: with P from 1 to 29, h is 29 and f becomes 28, so
  // the top edge is 1.
  if (f >= h) f = h - 1;
  return f > 0 ? Rect(P.Left, h - f, w, h) : TRect{};
}

}  // namespace Sgauge
