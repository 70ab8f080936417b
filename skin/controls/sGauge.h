// The gauge's decisions, free of windows: percent done (in 64 bits, so the
// whole integer range may lie between the limits), the length of a bar for
// a percentage, the text, the range error, the light's step and its
// schedule along the bar, and the places of the classic (unskinned) bars.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Sgauge {

// One cycle of the light, in milliseconds.
extern Integer AnimLongDelay;
// The light strip's width and the timer's period.
constexpr Integer AnimSize = 300;
constexpr Integer AnimInterval = 22;

// value x 100 / total toward zero; 0 for total 0.
Integer GaugePercentDone(int64_t Value, int64_t Total);
// length x (percent x 0.01) toward zero.
Integer GaugePercentOf(Integer Percent, Integer Length);
// The filled length of a bar, never past its length.
Integer BarLength(Integer Percent, Integer Length);
// Progress held between the limits, a sum that passes the integer range
// held at its end.
Integer AddSaturated(Integer Progress, Integer Delta);
// Progress held between the limits; limits a form gave the wrong way round
// hold it at the minimum, so that holding a held value changes nothing.
Integer HoldProgress(Integer Progress, Integer MinValue, Integer MaxValue);

// The value written in decimal followed by the suffix as it stands.
std::string GaugeText(Integer Value, const std::string& Suffix);
// The range error's message, Windows-1252.
std::string RangeErrorText(int64_t Low, int64_t High);

// Pixels the light moves a tick along a bar of that length: at least 15.
Integer AnimStep(Integer Length);

// The light's place along the bar, tick by tick: a cycle starts at -300
// once more than AnimLongDelay ms have passed, the light moves a step each
// tick until it passes the bar's end, then rests.
struct TacLightSchedule {
  Integer Elapsed = 2223;
  Integer Position = 9999;
  // A tick's start: false when the light rests (past the bar's end).
  bool Due(Integer BarLength);
  void Advance(Integer Step) { Position += Step; }
};

// The light over a lying bar of the given size at position p: the part of
// the bar it covers and where in the strip that part begins.
struct TacLightPart {
  TRect Bar;
  Integer StripX = 0;
};
TacLightPart LightPart(Integer Position, Integer BarWidth, Integer BarHeight);
// The first row of the light picture stretched onto a strip of the bar's
// thickness, for a gauge of that height.
Integer LightSourceTop(Integer PictureHeight, Integer Thickness, Integer GaugeHeight);

// The light picture's rows from Top down stretched (nearest pixel, every
// byte copied) onto the whole strip.
void StretchLight(const TRaster& Picture, Integer Top, TRaster& Strip);

// The classic gauge's paint rectangle (inside the border) and the filled
// part of a bar in it; empty when nothing is filled.
TRect ClassicPaintRect(Integer Width, Integer Height, bool Border);
TRect ClassicBarFill(const TRect& P, bool Vertical, Integer Percent);

}  // namespace Sgauge
