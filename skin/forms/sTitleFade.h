// Title fades: the counter that fades a title element's image in and out
// (a title button of a form or dialog, an item of a title bar), the
// rectangles its fade window takes. Its timer runs on the animation clock,
// so that tests run fades on virtual time. The window side (sTitleFadeWin)
// owns the fade window and acts on what the counter asks.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"
#include "skin/core/acAnimClock.h"

namespace Stitlefade {

// Tick of a fade.
constexpr Cardinal IntervalMs = 12;
// Steps of a fade towards hot, towards pressed and back to normal.
constexpr Integer HotSteps = 10;
constexpr Integer PressedSteps = 1;
constexpr Integer NormalSteps = 10;

// What a fade asks of its window side while it counts.
class TacFadeSink {
 public:
  virtual ~TacFadeSink() = default;
  // Show the image of the state with this constant alpha.
  virtual void Show(Integer Alpha) = 0;
  // A fade-in has ended: test whether the cursor left the element (the
  // owner may turn the fade round from here).
  virtual void Poll() = 0;
  // The fade-out has ended: the window and image go.
  virtual void Free() = 0;
  // Drop the image and window and make them anew (a change to pressed).
  virtual void Remake() = 0;
  // An item's fade: the shown window stays on screen as the old one while
  // the new state fades in over it, and goes when that fade-in completes.
  virtual void KeepAsOld() {}
  virtual void DropOld() {}
};

// A title button's fade or a title-bar item's hover fade: the item's
// fade-out starts at full opacity and a start never stops a running timer.
enum class TacFadeKind : uint8_t { Button, Item };

// The counter of one fade: 10 steps show alpha 25, 50, ..., 225 and hold
// 255; fading out runs down from the current step.
class TacFadeCounter {
 public:
  Integer StepIndex = 0;
  Integer AnimState = 0;  // 0 normal, 1 hot, 2 pressed; -1 after a fade-out
  bool FadingIn = false;
  Integer StepTotal = 0;  // -1: a fade-in has completed
  bool Enabled = false;   // the timer runs
  TacFadeKind Kind = TacFadeKind::Button;

  // Alpha added per step (0 once a fade-in completed).
  Integer Step() const;
  // First frame of a fade to State (a new fade).
  void StartAnimation(Integer State, bool FadeIn, TacFadeSink& Sink);
  // A fade that runs already is turned towards State.
  void Redirect(Integer State, Integer Steps, bool FadeIn, TacFadeSink& Sink);
  // An item's fade that runs already is turned towards State, the item's
  // state now (a press keeps the hot window under the pressed one).
  void RedirectItem(Integer State, Integer Steps, bool FadeIn, TacFadeSink& Sink);
  void ChangeState(bool FadeIn) {
    FadingIn = FadeIn;
    Enabled = true;
  }
  // One timer tick.
  void Tick(TacFadeSink& Sink);
};

// Glow of a title button: allowed by the effects, hot, and a minimize,
// maximize or close button (hit codes 8, 9, 20).
bool Glows(bool AllowGlowing, Integer AnimState, Integer HitTestCode);

// The fade window's screen rectangle: the button rectangle moved by the
// origin of the owner's window; with a glow margin and a glow image of that
// size, the glow image's rectangle reaching out by the margin.
TRect FadeBounds(TPoint WindowOrigin, const TRect& ButtonRect, Integer Margin, bool HasGlowImage,
                 TSize GlowImage);
// The rectangle the image is shown in: Bounds, widened or narrowed on each
// side to the image's size when their widths differ (centred on the button).
TRect ShownBounds(const TRect& Bounds, TSize Image);
// Where a user button's glyph is drawn in the fade image: centred in Area,
// one pixel right and down while pressed.
TPoint GlyphOrigin(TSize Area, TSize Glyph, Integer ButtonState);

// The fades run on the animation clock (tests call it by these names).
using TacFadeTicker = Acanimclock::TacAnimTicker;
using TacFadeClock = Acanimclock::TacAnimClock;
using Acanimclock::Clock;
using Acanimclock::SetClock;

}  // namespace Stitlefade
