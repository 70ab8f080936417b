/*
 * Turns an animation time into 12 ms ticks and works out an opacity for each and, for atAero, a
 * rectangle. The show schedule keeps no running state, so Frame can be asked for in any order, and
 * Play draws and sleeps through them all. The hide schedule does step its own state: Init first,
 * then on each tick DoNext to get the frame and GoToNext to shrink the rectangle.
 */
#include "skin/forms/sAnimations.h"

#include <algorithm>

#include "skin/core/acAnimClock.h"
#include "skin/forms/sMinAnim.h"

namespace Sanimations {

using Sminanim::RoundEven;

Integer StepCount(Integer TimeMs) {
  return TimeMs > 0 ? TimeMs / Integer(TickMs) : 0;
}

TacShowSchedule::TacShowSchedule(Integer TimeMs, Integer MaxAlpha, TacAnimType Mode, Integer W, Integer H,
                                 bool Dialog)
    : n_(StepCount(TimeMs)), maxAlpha_(MaxAlpha), mode_(Mode), w_(W), h_(H) {
  // For 120 ms and 255, n_ is 10 and the step 25.5, so frame 9 is already full; a dialog divides
  // by 11 and is full at frame 10.
  alphaStep_ = n_ > 0 ? double(MaxAlpha) / double(Dialog ? n_ + 1 : n_) : double(MaxAlpha);
}

TacFrame TacShowSchedule::Frame(Integer i) const {
  TacFrame f;
  // Without the cap the last frame's 11 * 25.5 would wrap in the Byte.
  f.Alpha = Byte(std::min<Integer>(maxAlpha_, RoundEven((i + 1) * alphaStep_)));
  if (mode_ != atAero || n_ <= 0) {
    f.Rect = TRect{0, 0, w_, h_};
    return f;
  }
  // From three quarters of the size, centred, to the full size in frame n.
  const double left = w_ / 8.0 - i * (w_ / (8.0 * n_));
  const double top = h_ / 8.0 - i * (h_ / (8.0 * n_));
  // In frame n both are 0 but for rounding error; a tiny negative value ends here, with the same
  // full-size picture.
  if (left < 0 || top < 0) {
    f.CopyWhole = true;
    f.Rect = TRect{0, 0, w_, h_};
    return f;
  }
  f.Scaled = true;
  f.Rect = TRect{RoundEven(left), RoundEven(top), RoundEven(w_ - left), RoundEven(h_ - top)};
  return f;
}

void TacShowSchedule::Play(const std::function<void(const TacFrame&)>& Draw) const {
  for (Integer i = 0; i < Frames(); ++i) {
    Draw(Frame(i));
    Acanimclock::Clock().Sleep(TickMs);
  }
}

void TacHideSchedule::Init(Integer Steps, Integer Start, TacAnimType AMode, Integer W, Integer H) {
  StepCount = std::max<Integer>(Steps, 1);
  StartAlpha = Start;
  Mode = AMode;
  Alpha = Start;
  AlphaStep = double(Start) / StepCount;
  Copied = false;
  if (Mode == atAero) {
    Dx = -W / (8.0 * StepCount);
    Dy = -H / (8.0 * StepCount);
    Left = 0, Top = 0, Right = W, Bottom = H;
  } else {
    Dx = Dy = Left = Top = Right = Bottom = 0;
  }
}

TacFrame TacHideSchedule::DoNext() {
  TacFrame f;
  Alpha = std::max(0.0, Alpha - AlphaStep);
  f.Alpha = Byte(RoundEven(Alpha));
  if (Mode == atFading) {
    f.CopyWhole = !Copied;
    Copied = true;
    return f;
  }
  f.Rect = TRect{RoundEven(Left), RoundEven(Top), RoundEven(Right), RoundEven(Bottom)};
  if (Left >= 0 && Top >= 0)
    f.Scaled = true;
  else
    f.CopyWhole = true;
  return f;
}

void TacHideSchedule::GoToNext() {
  if (Mode != atAero) return;
  // Dx and Dy are negative, so every side moves inwards: 800 wide in 10 steps loses 10 a side each
  // tick, ending at 100 to 700.
  Left -= Dx;
  Top -= Dy;
  Right += Dx;
  Bottom += Dy;
}

Integer CrossFadeWeight(Integer i, Integer n) {
  if (n <= 0) return 0;
  return std::max<Integer>(0, 255 - i * (255 / n));
}

Byte CrossFadeChannel(Byte Old, Byte New, Integer Weight) {
  return Byte(New + (Integer(Old) - Integer(New)) * Weight / 256);
}

Byte OldPictureAlpha(Integer MaxAlpha, Integer Current) {
  // With MaxAlpha 255 the old picture stays opaque until Current passes 170, then drops to 165 at
  // 200 and 0 at 255.
  return Byte(std::clamp<Integer>(3 * (MaxAlpha - Current), 0, 255));
}

Integer CrossFadeOffsetY(const TacCrossFadeInput& In) {
  if (In.MaxTitleTaller) return In.ShadowTop;
  const Integer y = In.ShadowTop + In.SkinTitleHeight - In.SysCaptHeight - In.SysBorderWidth;
  // A maximized form's title is painted MAXHEIGHT high.
  if (In.Zoomed && In.MaxHeight != In.TitleHeight) return y + In.TitleHeight - In.MaxHeight;
  return y;
}

TacMoveSchedule::TacMoveSchedule(Integer TimeMs, Byte BlendValue, bool Allowed) {
  Target = Allowed ? BlendValue : 255;
  Current = 255;
  const Integer span = 255 - Target;
  // A time of one tick or less takes the whole span at once; 120 ms down to 155 gives 100 / 10 =
  // 10 a tick.
  Step = Byte(TimeMs <= Integer(TickMs) ? span : RoundEven(span / (TimeMs / double(TickMs))));
}

Byte TacMoveSchedule::Tick() {
  const Byte shown = Current;
  if (Current > Target) Current = Byte(std::max<Integer>(0, Integer(Current) - Step));
  return shown;
}

}  // namespace Sanimations
