// Decisions of the state fades that need no window: which animation events a
// control fades on, the frame counter of a fade (its start, restart, the
// alpha of each frame and its end) and of the speed button's animation. The
// fade timers and the buttons' short waits go through the animation clock,
// so that tests run fades on virtual time.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"
#include "skin/core/acAnimClock.h"
#include "skin/core/sConst.h"

namespace Sfade {

// True when Event is in Events; else, when Events holds aeGlobalDef, when the
// manager's button events hold the matching button event.
bool EventEnabledBy(TacAnimatEvent Event, TacAnimatEvents Events, TacBtnEvents ManagerEvents);

// Frames of a fade when the skin section gives no count.
constexpr Integer DefaultIterations = 5;
// Tick of the fade timers.
constexpr Cardinal FadeIntervalMs = 10;

// Alpha of frame Level of Iterations: 255 shows the old picture, 0 the new.
uint8_t FrameAlpha(Integer Level, Integer Iterations);

// What a fade timer does on one tick.
enum class TacFadeStep : uint8_t {
  Idle,   // nothing (no direction, or no frames)
  End,    // the level has left its range: the control hears sub-command 16
  Frame,  // a frame with FrameAlpha(Level, Iterations); then Advance
};

// The frame counter of one fade timer.
struct TacFadeState {
  TFadeDirection Direction = fdNone;
  Integer Iterations = 0;
  Integer Level = 1;

  // A fade (re)starts: Running says a timer exists already (its level jumps
  // to the section's count first); the iterations follow the current
  // direction as the owner data is set; a click halves them; a level out of
  // range starts again at the first frame.
  void Start(bool Running, Integer SectionIterations, bool Clicked);
  // The iterations as the owner data sets them for the current direction.
  void TakeIterations(Integer SectionIterations);
  // Stores the direction; a negative level becomes 1.
  void SetDirection(TFadeDirection Value);
  bool Enabled() const { return Direction != fdNone; }
  bool PastEnd() const { return Level > Iterations || Level < 0; }
  TacFadeStep Step() const;
  void Advance() { ++Level; }
};

// The speed button's animation counter: each tick either ends it or asks
// for a frame; the level grows on every tick that reaches a frame, also
// when the frame is skipped.
struct TacAnimState {
  Integer Iterations = 0;
  Integer Level = 0;
  bool Busy = false;

  bool PastEnd() const { return Level < 0 || Level > Iterations; }
  // True when a frame is to be drawn now (with FrameAlpha(Level, Iterations)).
  bool FrameDue() const { return !Busy && Iterations != 0 && Level >= 0; }
};

// The fades run on the animation clock (tests call it by these names).
using TacFadeTicker = Acanimclock::TacAnimTicker;
using TacFadeClock = Acanimclock::TacAnimClock;
using Acanimclock::Clock;
using Acanimclock::SetClock;

}  // namespace Sfade
