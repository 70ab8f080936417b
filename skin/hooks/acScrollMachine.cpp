/*
 * Turns presses, mouse moves, timer ticks and capture loss on a target's emulated bars into scroll
 * messages and repaint requests. Press records the target, bar and portion, and Move, Timer and
 * Release then work on that record until Reset clears it. A hover is kept in fields of its own,
 * started by HoverStart and polled by HoverTick. SendScroll can run window code that calls back in
 * here, so Release clears the record before it sends, and Press looks at the record again after it
 * has sent.
 */
#include "skin/hooks/acScrollMachine.h"

namespace Acsbutils {

Integer nLastSBPos = -1;

TacScrollMachine& ScrollMachine() {
  static thread_local TacScrollMachine machine;
  return machine;
}

void TacScrollMachine::Reset() {
  pressTarget_ = nullptr;
  pressBar_ = -1;
  pressPortion_ = spNone;
  pressShown_ = spNone;
  lastMovePortion_ = -2;
  repeating_ = false;
  dragging_ = false;
}

bool TacScrollMachine::Press(TacScrollTarget& T, Integer Bar, Integer Along) {
  if (pressTarget_) Release(*pressTarget_);
  if (Bar != 0 && Bar != 1) return false;
  track_ = &T;
  const TacBarLayout L = T.Layout(Bar);
  const Integer portion = PortionAt(L, Along);
  if (portion == spNone || !T.BarActive(Bar)) return false;
  const Word flags = T.BarFlags(Bar);
  if (portion == spFirstArrow && (flags & sbfFirstDisabled)) return false;
  if (portion == spSecondArrow && (flags & sbfSecondDisabled)) return false;

  pressTarget_ = &T;
  pressBar_ = Bar;
  pressPortion_ = portion;
  T.SetCapture();
  if (portion == spThumb) {
    dragging_ = true;
    // The layout is frozen here for the whole drag, and the grip point inside the thumb is kept.
    // With the thumb at 50, a press at 60 stores offset 10, so a move to 75 puts the thumb's start
    // at 65.
    dragLayout_ = L;
    dragOffset_ = Along - L.ThumbStart;
    nLastSBPos = T.Info(Bar).nPos;
    T.PaintDrag(Bar, L.ThumbStart, true);
    return true;
  }
  pressShown_ = portion;
  lastMovePortion_ = portion;
  T.PaintBars();
  T.SendScroll(Bar, portion, 0);
  if (pressTarget_ != &T) return true;  // the message ended the press
  repeating_ = true;
  T.SetTimer(DelayTimerId, DelayInterval);
  return true;
}

bool TacScrollMachine::Move(TacScrollTarget& T, bool OnBar, Integer Along) {
  if (pressTarget_ != &T) return false;
  const Integer bar = pressBar_;
  if (dragging_) {
    const Integer start = ClampThumbStart(dragLayout_, Along - dragOffset_);
    const Integer pos = DragPosition(T.Info(bar), dragLayout_, start);
    const bool changed = pos != nLastSBPos;
    T.PaintDrag(bar, start, !changed);
    if (changed) T.SendScroll(bar, sbThumbTrack, pos);
    nLastSBPos = pos;
    return true;
  }
  const Integer portion = OnBar ? PortionAt(T.Layout(bar), Along) : spNone;
  const bool changed = portion != lastMovePortion_;
  lastMovePortion_ = portion;
  pressShown_ = portion == pressPortion_ ? pressPortion_ : spNone;
  if (changed) T.PaintBars();
  return true;
}

bool TacScrollMachine::Release(TacScrollTarget& T) {
  if (pressTarget_ != &T || ending_) return false;
  // ReleaseCapture makes the system report a lost capture to the same window, and CaptureLost
  // would then end this press a second time; ending_ blocks that. The bar and the drag state are
  // copied out first because Reset wipes them before the final messages are sent.
  ending_ = true;
  const Integer bar = pressBar_;
  const bool dragged = dragging_;
  const bool repeating = repeating_;
  const Integer pos = nLastSBPos;
  Reset();
  if (repeating) {
    T.KillTimer(DelayTimerId);
    T.KillTimer(RepeatTimerId);
  }
  T.ReleaseCapture();
  ending_ = false;
  if (dragged) T.SendScroll(bar, sbThumbPosition, pos);
  T.SendScroll(bar, sbEndScroll, dragged ? pos : 0);
  if (track_ == &T) T.PaintBars();
  return true;
}

void TacScrollMachine::CaptureLost(TacScrollTarget& T) {
  if (pressTarget_ == &T && !ending_) Release(T);
}

bool TacScrollMachine::Timer(TacScrollTarget& T, Cardinal Id) {
  switch (Id) {
    case HoverTimerId:
      if (hoverTarget_ == &T)
        HoverTick(T);
      else
        T.KillTimer(HoverTimerId);  // left from a hover that ended elsewhere
      return true;
    case DelayTimerId:
      T.KillTimer(DelayTimerId);
      if (pressTarget_ == &T && repeating_) T.SetTimer(RepeatTimerId, RepeatInterval);
      return true;
    case RepeatTimerId: {
      if (pressTarget_ != &T || !repeating_) {
        T.KillTimer(RepeatTimerId);
        return true;
      }
      Integer along = 0;
      const bool on = T.CursorAlong(pressBar_, along);
      // Move also runs here because content scrolling under a still mouse can bring the thumb
      // beneath the cursor. pressShown_ then turns spNone, and the ticks send nothing until the
      // cursor is over the pressed portion again.
      Move(T, on, along);
      if (pressTarget_ == &T && pressShown_ != spNone) T.SendScroll(pressBar_, pressShown_, 0);
      return true;
    }
    default:
      return false;
  }
}

void TacScrollMachine::HoverStart(TacScrollTarget& T, Integer Bar) {
  if (Bar != 0 && Bar != 1) return;
  track_ = &T;
  if (hoverTarget_ == &T && hotBar_ == Bar) return;
  if (hoverTarget_ && hoverTarget_ != &T) hoverTarget_->KillTimer(HoverTimerId);
  hoverTarget_ = &T;
  hotBar_ = Bar;
  hotPortion_ = hotShown_ = spNone;
  T.SetTimer(HoverTimerId, HoverInterval);
  T.PaintBars();
}

void TacScrollMachine::EndHover(TacScrollTarget& T) {
  T.KillTimer(HoverTimerId);
  hoverTarget_ = nullptr;
  hotBar_ = -1;
  hotPortion_ = hotShown_ = spNone;
}

void TacScrollMachine::HoverTick(TacScrollTarget& T) {
  // Hover lighting rests during a thumb drag; the timer stays on, so it picks up again after the
  // release.
  if (dragging_) return;
  Integer along = 0;
  if (!T.CursorAlong(hotBar_, along)) {
    EndHover(T);
    T.PaintBars();
    return;
  }
  hotPortion_ = PortionAt(T.Layout(hotBar_), along);
  if (hotPortion_ != hotShown_) {
    hotShown_ = hotPortion_;
    T.PaintBars();
  }
}

void TacScrollMachine::Forget(TacScrollTarget& T) {
  if (pressTarget_ == &T) {
    const bool repeating = repeating_;
    Reset();
    if (repeating) {
      T.KillTimer(DelayTimerId);
      T.KillTimer(RepeatTimerId);
    }
    ending_ = true;
    T.ReleaseCapture();
    ending_ = false;
  }
  if (hoverTarget_ == &T) EndHover(T);
  if (track_ == &T) track_ = nullptr;
}

}  // namespace Acsbutils
