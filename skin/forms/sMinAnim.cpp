/*
 * Calculates the flying picture of a minimize or restore, and beside it reads taskbar button
 * records and sizes thumbnails. A run begins with Prepare; if NeedsRects agrees, SetStart must
 * come before SetDestination, whose steps use the start centre and the step count. Tick then moves
 * the edges and alpha, and Frame turns them into whole pixels. The edges stay doubles between
 * ticks so that fractions of a pixel are not lost.
 */
#include "skin/forms/sMinAnim.h"

#include <algorithm>
#include <cmath>

namespace Sminanim {

Integer RoundEven(double V) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return Integer(std::nearbyint(V));
}

TacTaskbarPos TaskbarPos(const TRect& Tray) {
  if (Tray.Top != 0) return Tray.Left >= -4 && Tray.Left <= 0 ? tpBottom : tpRight;
  if (Tray.Left != 0) return tpRight;
  return Tray.Width() > Tray.Height() ? tpTop : tpLeft;
}

TRect EdgeTarget(const TRect& Tray, Integer StartCX, Integer StartCY) {
  TPoint p;
  switch (TaskbarPos(Tray)) {
    case tpLeft:
      p = Point(Tray.Right, StartCY);
      break;
    case tpRight:
      p = Point(Tray.Left, StartCY);
      break;
    case tpTop:
      p = Point(StartCX, Tray.Bottom);
      break;
    case tpBottom:
      p = Point(StartCX, Tray.Top);
      break;
  }
  return Rect(p.X, p.Y, p.X, p.Y);
}

Integer StepCount(Integer TimeMs) {
  return std::max<Integer>(TimeMs / Integer(TickMs), 1);
}

void TacMinSchedule::Prepare(Integer TimeMs) {
  StartAlpha = 255;
  Steps = StepCount(TimeMs);
  InitialAlpha = StartAlpha;
  // The first run starts opaque; later ones keep a half-done alpha so that
  // a turn continues where the picture is.
  if (!started_) {
    started_ = true;
    Alpha = StartAlpha;
  }
  EndAlpha = 0;
  // A run of 150 ms has 10 steps, so alpha falls by 255 / 9 = 28.33 a tick. With rounding it
  // stands at 3 after nine ticks and reaches 0 on the tenth.
  AlphaStep = double(StartAlpha - EndAlpha) / std::max<Integer>(1, Steps - 1);
}

bool TacMinSchedule::NeedsRects() const {
  // A finished minimize keeps its rectangles for the restore, and so does a half-faded run; only a
  // fully opaque picture asks for new ones.
  if (Alpha == 0 && Minimized) return false;
  return Alpha >= StartAlpha;
}

void TacMinSchedule::SetStart(const TRect& Start) {
  StartRect = Start;
  StartCX = Start.Left + Start.Width() / 2;
  StartCY = Start.Top + Start.Height() / 2;
  Left = Start.Left;
  Top = Start.Top;
  Right = Start.Right;
  Bottom = Start.Bottom;
}

void TacMinSchedule::SetDestination(const TRect& Dst) {
  DstRect = Dst;
  DstCX = Dst.Left + Dst.Width() / 2;
  DstCY = Dst.Top + Dst.Height() / 2;
  XStep = double(DstCX - StartCX) / Steps;
  YStep = double(DstCY - StartCY) / Steps;
  // Half the size difference goes to each side: shrinking from 800 pixels to 0 in 10 steps moves
  // both edges inward by 40 a tick.
  WStep = double(StartRect.Width() - Dst.Width()) / (2.0 * Steps);
  HStep = double(StartRect.Height() - Dst.Height()) / (2.0 * Steps);
  EndAlpha = 0;
}

void TacMinSchedule::StartAtDestination() {
  if (!(Alpha == 0 && Minimized)) return;
  Left = DstRect.Left;
  Top = DstRect.Top;
  Right = DstRect.Right;
  Bottom = DstRect.Bottom;
}

void TacMinSchedule::Turn(bool MinimizeRequested, bool RestoreRequested) {
  // Minimized false means that ticks head for the destination, so a minimize request clears the
  // flag.
  if (Minimized && MinimizeRequested)
    Minimized = false;
  else if (!Minimized && RestoreRequested)
    Minimized = true;
}

bool TacMinSchedule::Tick() {
  if (!Minimized) {
    Left += XStep + WStep;
    Right += XStep - WStep;
    Top += YStep + HStep;
    Bottom += YStep - HStep;
    // Clamped before the cast, because a negative value would wrap to a high alpha.
    Alpha = Byte(std::max(RoundEven(Alpha - AlphaStep), 0));
    if (Alpha != 0) return false;
    Minimized = true;
    return true;
  }
  // Subtracts what the other direction adds, so a turned run retraces its path.
  Left -= XStep + WStep;
  Right -= XStep - WStep;
  Top -= YStep + HStep;
  Bottom -= YStep - HStep;
  Alpha = Byte(std::min(RoundEven(Alpha + AlphaStep), 255));
  if (Alpha < StartAlpha) return false;
  Minimized = false;
  return true;
}

TacMinFrame TacMinSchedule::Frame(Integer W, Integer H) const {
  const double w = std::max(Right - Left, 0.0);
  const double h = std::max(Bottom - Top, 0.0);
  const Integer cx = RoundEven(Left + w / 2);
  const Integer cy = RoundEven(Top + h / 2);
  TacMinFrame f;
  f.Picture = Bounds(std::max(RoundEven(W - w), 0) / 2, std::max(RoundEven(H - h), 0) / 2, RoundEven(w),
                     RoundEven(h));
  // Puts the bitmap's centre on the picture's centre, so the window can keep its size while the
  // picture shrinks inside it.
  f.WindowPos = Point(cx - W / 2, cy - H / 2);
  return f;
}

TacTbLayout TbLayout(bool Shell64) {
  // iBitmap, idCommand, state, style, then padding to the pointer size,
  // the data pointer and the string pointer (or index).
  if (Shell64) return {32, 8, 9, 16, 8};
  return {20, 8, 9, 12, 4};
}

bool ReadTbButton(const Byte* Bytes, size_t Count, bool Shell64, TacTbButton& Out) {
  const TacTbLayout l = TbLayout(Shell64);
  // Only the bytes up to the end of the data pointer are required: 24 in the 64-bit layout, 16 in
  // the other.
  if (!Bytes || Count < l.DataOffset + l.DataSize) return false;
  Out.State = Bytes[l.StateOffset];
  Out.Style = Bytes[l.StyleOffset];
  Out.Data = 0;
  // Little-endian in both layouts.
  for (size_t i = 0; i < l.DataSize; ++i) Out.Data |= uint64_t(Bytes[l.DataOffset + i]) << (8 * i);
  return true;
}

bool SkipTbButton(const TacTbButton& B) {
  constexpr Byte kSepCheckGroup = 0x01 | 0x04 | 0x08;
  constexpr Byte kHidden = 0x08;
  return (B.Style & kSepCheckGroup) != 0 || (B.State & kHidden) != 0;
}

TacSize FitThumb(Integer Width, Integer Height, Integer SourceW, Integer SourceH) {
  if (Width <= 0 || Height <= 0 || SourceW <= 0 || SourceH <= 0) return {};
  TacSize s;
  // The tighter side decides: a 400 x 400 source in a 200 x 100 box is limited by height and
  // becomes 100 x 100.
  if (double(Width) / Height > double(SourceW) / SourceH) {
    s.cy = Height;
    s.cx = RoundEven(double(SourceW) * Height / SourceH);
  } else {
    s.cx = Width;
    s.cy = RoundEven(double(SourceH) * Width / SourceW);
  }
  // A very thin source can round to a zero side, which counts as no fit.
  if (s.cx == 0 || s.cy == 0) return {};
  return s;
}

}  // namespace Sminanim
