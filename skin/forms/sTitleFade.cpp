// Title fades: the fade counter and the fade window's rectangles.
#include "skin/forms/sTitleFade.h"

#include <algorithm>

namespace Stitlefade {

namespace {

Integer Clamped(Integer Alpha) {
  return std::clamp<Integer>(Alpha, 0, 255);
}

}  // namespace

Integer TacFadeCounter::Step() const {
  if (StepTotal == 0) return 0;
  return std::max<Integer>(255 / StepTotal, 0);
}

void TacFadeCounter::StartAnimation(Integer State, bool FadeIn, TacFadeSink& Sink) {
  if (State == AnimState) return;
  AnimState = State;
  if (State != 0) {
    if (State == 2) Sink.Remake();
    StepIndex = 1;
    FadingIn = FadeIn;
    Sink.Show(std::min<Integer>(Step(), 255));
    ++StepIndex;
  } else {
    FadingIn = false;
    --StepIndex;
    Sink.Show(Kind == TacFadeKind::Item ? 255 : std::min<Integer>(Step(), 255));
  }
  // A single step (pressed) shows its image at once and needs no timer.
  if (Kind == TacFadeKind::Button)
    Enabled = StepTotal > 1;
  else if (StepTotal > 1)
    Enabled = true;
}

void TacFadeCounter::Redirect(Integer State, Integer Steps, bool FadeIn, TacFadeSink& Sink) {
  // A fade-out keeps showing the image of the state it leaves.
  if (FadeIn) AnimState = State;
  StepTotal = Steps;
  ChangeState(FadeIn);
  if (State == 2) {
    StepIndex = Steps;
    Sink.Remake();
  }
}

void TacFadeCounter::RedirectItem(Integer State, Integer Steps, bool FadeIn, TacFadeSink& Sink) {
  if ((State == 1 && AnimState == 2) || State == 2) Sink.KeepAsOld();
  // The window kept under a press would show through a fade-out.
  if (!FadeIn) Sink.DropOld();
  if (FadeIn) AnimState = State;
  StepTotal = Steps;
  ChangeState(FadeIn);
  StartAnimation(State, true, Sink);
  // A press is shown whole on the next tick.
  if (State == 2) StepIndex = Steps;
}

void TacFadeCounter::Tick(TacFadeSink& Sink) {
  if (!Enabled) return;
  if (FadingIn) {
    if (StepIndex >= StepTotal) {
      Sink.Poll();
      // The poll may have turned the fade round (the cursor left): the
      // fade-out then runs with its own steps.
      if (FadingIn && StepTotal != -1) {
        StepTotal = -1;
        Sink.Show(255);
      }
      Sink.DropOld();
      return;
    }
    Sink.Show(Clamped(Step() * StepIndex));
    ++StepIndex;
    return;
  }
  if (StepIndex < 1) {
    AnimState = -1;
    Enabled = false;
    Sink.Free();
    return;
  }
  Sink.Show(Clamped(Step() * StepIndex));
  --StepIndex;
}

bool Glows(bool AllowGlowing, Integer AnimState, Integer HitTestCode) {
  return AllowGlowing && AnimState == 1 && (HitTestCode == 8 || HitTestCode == 9 || HitTestCode == 20);
}

TRect FadeBounds(TPoint WindowOrigin, const TRect& ButtonRect, Integer Margin, bool HasGlowImage,
                 TSize GlowImage) {
  TRect r;
  r.Left = WindowOrigin.X + ButtonRect.Left;
  r.Top = WindowOrigin.Y + ButtonRect.Top;
  if (Margin != 0 && HasGlowImage) {
    r.Left -= Margin;
    r.Top -= Margin;
    r.Right = r.Left + GlowImage.cx;
    r.Bottom = r.Top + GlowImage.cy;
    return r;
  }
  r.Right = r.Left + std::max<Integer>(ButtonRect.Width(), 0);
  r.Bottom = r.Top + std::max<Integer>(ButtonRect.Height(), 0);
  return r;
}

TRect ShownBounds(const TRect& Bounds, TSize Image) {
  TRect r = Bounds;
  if (r.Width() != Image.cx) {
    r.Left -= (Image.cx - Bounds.Width()) / 2;
    r.Top -= (Image.cy - Bounds.Height()) / 2;
  }
  return {r.Left, r.Top, r.Left + Image.cx, r.Top + Image.cy};
}

TPoint GlyphOrigin(TSize Area, TSize Glyph, Integer ButtonState) {
  const Integer shift = ButtonState == 2 ? 1 : 0;
  return {(Area.cx - Glyph.cx) / 2 + shift, (Area.cy - Glyph.cy) / 2 + shift};
}

}  // namespace Stitlefade
