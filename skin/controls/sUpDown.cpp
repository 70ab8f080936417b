/*
 * Works out an up-down's look from plain values passed in and keeps no state of its own. The facts
 * settle which kind and limit each button has; the transition functions take the current drawing
 * state and return the next, which the caller must store. StateOf and LooksDisabled then turn the
 * stored state into what is drawn.
 */
#include "skin/controls/sUpDown.h"

namespace Supdown {

TRect BtnRect(Integer width, Integer height, bool vertical) {
  return vertical ? Rect(0, 0, width, height / 2) : Rect(0, 0, width / 2, height);
}

TRect ButtonBounds(const TacUpDownFacts& f, TsBtnKind kind) {
  const TRect first = BtnRect(f.Width, f.Height, f.Vertical);
  switch (kind) {
    case sbkTop:
    case sbkLeft:
      return first;
    case sbkBottom:
      return Rect(0, first.Bottom, f.Width, f.Height);
    case sbkRight:
      return Rect(first.Right, 0, f.Width, f.Height);
  }
  return first;
}

bool IsFirst(TsBtnKind kind) {
  return kind == sbkTop || kind == sbkLeft;
}

TsBtnKind FirstKind(bool vertical) {
  return vertical ? sbkTop : sbkLeft;
}

TsBtnKind SecondKind(bool vertical) {
  return vertical ? sbkBottom : sbkRight;
}

Integer LimitOf(TsBtnKind kind, const TacUpDownFacts& f) {
  return (kind == sbkTop || kind == sbkRight) ? f.Max : f.Min;
}

// With Min equal to Max, a Position there puts both buttons at their limit.
bool AtLimit(TsBtnKind kind, const TacUpDownFacts& f) {
  return f.Position == LimitOf(kind, f);
}

Integer StateOf(TsBtnKind kind, TsDrawingState s) {
  if (IsFirst(kind)) return s == dsPrevUp ? 1 : s == dsPrevDown ? 2 : 0;
  return s == dsNextUp ? 1 : s == dsNextDown ? 2 : 0;
}

bool LooksDisabled(TsBtnKind kind, const TacUpDownFacts& f, bool enabled) {
  return !enabled || (f.ShowInaccessibility && AtLimit(kind, f));
}

TsDrawingState AfterHitTest(TsDrawingState s, bool first, bool pressed, const TacUpDownFacts& f) {
  const TsBtnKind kind = first ? FirstKind(f.Vertical) : SecondKind(f.Vertical);
  // A shown limit wins even during a press; otherwise a held button keeps its state while the
  // mouse moves.
  if (f.ShowInaccessibility && AtLimit(kind, f)) return dsDefault;
  const TsDrawingState hot = first ? dsPrevUp : dsNextUp;
  if (s != hot && !pressed) return hot;
  return s;
}

// Needs a hot state first: a press from dsDefault changes nothing. The limit blocks it even when
// inaccessibility is not shown.
TsDrawingState AfterButtonDown(TsDrawingState s, const TacUpDownFacts& f) {
  if (s == dsPrevUp && !AtLimit(FirstKind(f.Vertical), f)) return dsPrevDown;
  if (s == dsNextUp && !AtLimit(SecondKind(f.Vertical), f)) return dsNextDown;
  return s;
}

TsDrawingState AfterButtonUp(TsDrawingState s, const TacUpDownFacts& f) {
  if (s == dsPrevDown && !(f.ShowInaccessibility && AtLimit(FirstKind(f.Vertical), f))) return dsPrevUp;
  if (s == dsNextDown && !(f.ShowInaccessibility && AtLimit(SecondKind(f.Vertical), f))) return dsNextUp;
  return s;
}

// An own bitmap of 48 x 32 gives a 16 x 16 arrow, put at (2, 1) in a 20 x 18 button.
bool ArrowPos(const TacArrowFacts& a, Integer w, Integer h, TPoint& pos) {
  Integer iw, ih;
  if (a.OwnBitmap) {
    iw = a.Width / 3;
    ih = a.Height / 2;
    if (ih >= h) return false;
  } else {
    iw = a.ImageCount > 0 ? a.Width / a.ImageCount : a.Width;
    ih = a.Height / (a.MaskKind + 1);
  }
  pos = TPoint((w - iw) / 2, (h - ih) / 2);
  return pos.X >= 0 && pos.Y >= 0;
}

TRect FadeRect(Integer w, Integer h) {
  return Rect(0, 0, w, h);
}

}  // namespace Supdown
