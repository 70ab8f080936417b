// Emulated scroll bars: the mouse machine. A press on an arrow or on the
// track scrolls at once, again after 300 ms and then every 55 ms while the
// cursor stays on the pressed portion; a press on the thumb drags it; the
// release (or losing the capture) ends the action with SB_ENDSCROLL. A
// hover lights the portion under the cursor until it leaves the bar. One
// press and one hover at a time for the whole thread. Portable: the window,
// its timers, its capture, the clock and the painting come in through
// TacScrollTarget.
#pragma once

#include "classlib/rtl/System.h"
#include "skin/hooks/acScrollModel.h"

namespace Acsbutils {

// Timer ids reserved on every window with emulated bars.
enum : Cardinal { HoverTimerId = 0xFFF2, DelayTimerId = 0xFFFD, RepeatTimerId = 0xFFFE };
enum : Cardinal { HoverInterval = 20, DelayInterval = 300, RepeatInterval = 55 };

// The position last reported during a thumb drag, -1 before the first:
// the press sets it to the bar's position and every drag step to the
// position it reported, after its scroll message, so the window sees the
// previous one while it handles the new one (list views scroll by the
// difference).
extern Integer nLastSBPos;

// Bars: 0 horizontal, 1 vertical.
class TacScrollTarget {
 public:
  virtual ~TacScrollTarget() = default;
  // One scroll message to the window (Code is the scroll code, Pos the
  // position for the thumb codes).
  virtual void SendScroll(Integer Bar, Integer Code, Integer Pos) = 0;
  virtual void SetTimer(Cardinal Id, Cardinal Interval) = 0;
  virtual void KillTimer(Cardinal Id) = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  // The bar as it is now: a page press moves the thumb under the cursor.
  virtual TacBarLayout Layout(Integer Bar) = 0;
  virtual TacScrollData Info(Integer Bar) = 0;
  virtual bool BarActive(Integer Bar) = 0;
  virtual Word BarFlags(Integer Bar) = 0;
  // Where the cursor is now: its offset along the bar from the bar's start,
  // false when it is beside the bar.
  virtual bool CursorAlong(Integer Bar, Integer& Along) = 0;
  // Repaint the bars from the machine's state.
  virtual void PaintBars() = 0;
  // The dragged bar's thumb is at ThumbStart now; Paint false when a scroll
  // message follows, after which the window's bars are painted anyway.
  virtual void PaintDrag(Integer Bar, Integer ThumbStart, bool Paint) = 0;
};

class TacScrollMachine {
 public:
  // A press on Bar at offset Along. False when nothing starts (no portion,
  // a disabled arrow, an inactive bar); the caller then passes the message
  // on. A press still running anywhere ends first, as a release ends it.
  bool Press(TacScrollTarget& T, Integer Bar, Integer Along);
  // The mouse moved during a press: OnBar false when it is beside the bar.
  // False when no press runs.
  bool Move(TacScrollTarget& T, bool OnBar, Integer Along);
  // The button went up. False when no press runs (the caller passes it on).
  bool Release(TacScrollTarget& T);
  // The window lost the mouse capture: a running press ends as on release.
  void CaptureLost(TacScrollTarget& T);
  // One of the reserved timers fired on T; false for any other id.
  bool Timer(TacScrollTarget& T, Cardinal Id);
  // The mouse entered Bar's non-client area.
  void HoverStart(TacScrollTarget& T, Integer Bar);
  // T goes away (detached, skin removed, destroyed): its timers stop, its
  // capture goes, nothing more is sent to it and it is no longer tracked.
  void Forget(TacScrollTarget& T);

  // State for painting T's bars.
  Integer PressedShown(const TacScrollTarget* T, Integer Bar) const {
    return T == track_ && Bar == pressBar_ ? pressShown_ : spNone;
  }
  Integer HotPortion(const TacScrollTarget* T, Integer Bar) const {
    return T == track_ && Bar == hotBar_ ? hotPortion_ : spNone;
  }
  bool IsTracked(const TacScrollTarget* T) const { return T == track_; }
  bool HotBar(const TacScrollTarget* T, Integer Bar) const { return T == track_ && Bar == hotBar_; }
  bool Dragging() const { return dragging_; }
  bool Pressing() const { return pressPortion_ != spNone; }
  // A press (or a drag) runs on T; its bar.
  bool PressingOn(const TacScrollTarget* T) const { return T && T == pressTarget_; }
  bool DraggingOn(const TacScrollTarget* T) const { return dragging_ && PressingOn(T); }
  Integer PressBar() const { return pressBar_; }
  // The position last reported during a drag.
  Integer LastDragPos() const { return nLastSBPos; }

 private:
  void HoverTick(TacScrollTarget& T);
  void EndHover(TacScrollTarget& T);
  void Reset();

  TacScrollTarget* track_ = nullptr;  // window of the last press or hover start
  TacScrollTarget* pressTarget_ = nullptr;
  Integer pressBar_ = -1;
  Integer pressPortion_ = spNone;
  Integer pressShown_ = spNone;
  Integer lastMovePortion_ = -2;  // none yet
  bool repeating_ = false;         // a delay or repeat timer runs
  bool dragging_ = false;
  bool ending_ = false;            // inside Release: its ReleaseCapture is ours
  TacBarLayout dragLayout_;
  Integer dragOffset_ = 0;

  TacScrollTarget* hoverTarget_ = nullptr;
  Integer hotBar_ = -1;
  Integer hotPortion_ = spNone;
  Integer hotShown_ = spNone;
};

// The thread's machine (the GUI thread's).
TacScrollMachine& ScrollMachine();

}  // namespace Acsbutils
