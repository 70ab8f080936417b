/*
 * Works out where the parts of a scroll bar lie, which part a point hits, how their looks change
 * and how a range message alters the kept range. The geometry reads Ctl, which must be filled
 * beforehand, and ScrollData with ShownPos, the position the thumb is drawn at. Press, Release and
 * Hover test points against the resulting rectangles and change looks through SetInteger, while
 * PressCode tells SetScrollInfo whether the drawn thumb must stay still.
 */
#include "skin/hooks/acSBWnd.h"

#include <algorithm>
#include <cmath>

namespace Acsbwnd {

namespace {

// The thumb is never shorter.
constexpr Integer MinSlider = 14;

// Widened before the subtraction, so page 0 gives 0 like page 1 instead of wrapping round.
Int64 PageLess1(Cardinal Page) {
  return std::max<Int64>(Int64{Page} - 1, 0);
}

}  // namespace

Integer RoundEven(double V) {
  const double r = std::nearbyint(V);  // the default mode rounds halves to even
  // Negated so that a NaN, which fails the comparison, also ends here and does not reach the cast.
  if (!(r > -2147483648.0)) return INT32_MIN;
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<Integer>(r);
}

Integer TacSBModel::WorkSize() const {
  return Length() - 2 * Ctl.M;
}

Integer TacSBModel::FirstPoint() const {
  return Ctl.M;
}

Integer TacSBModel::SliderSize() const {
  const Int64 range = Int64{ScrollData.nMax} - ScrollData.nMin + 1;
  if (ScrollData.nPage == 0 || range <= 0) return MinSlider;
  // Length 200, M 17, range 0 to 99 and page 10 give 166 / 100 * 10 = 16.6, so 17. A negative
  // WorkSize on a very short bar ends at the minimum too.
  return std::max(RoundEven(double(WorkSize()) / double(range) * double(ScrollData.nPage)), MinSlider);
}

Integer TacSBModel::PositionToCoord() const {
  const Int64 span = Int64{ScrollData.nMax} - ScrollData.nMin - PageLess1(ScrollData.nPage);
  if (span == 0) return Length() / 2;
  const Integer s = SliderSize();
  const double free = double(Length() - 2 * FirstPoint() - s);
  // The thumb's centre, not its edge. With length 200, M 17, s 17, range 0 to 99 and page 10, 149
  // pixels are free for 90 steps, so position 90 gives 17 + 8 + 149 = 174.
  return FirstPoint() + s / 2 + RoundEven(free / double(span) * double(Int64{ShownPos} - ScrollData.nMin));
}

// The result counts from nMin without adding it. Press and Hover work with the difference of two
// results, where the missing offset cancels out.
Int64 TacSBModel::CoordToPosition(const TPoint& P) const {
  if (!Ctl.Enabled) return 0;
  const Integer s = SliderSize();
  const Integer t = Length() - 2 * Ctl.M - s;
  if (t == 0) return 0;
  const Integer q = Ctl.Vertical ? P.Y : P.X;
  const Int64 span = Int64{ScrollData.nMax} - ScrollData.nMin - PageLess1(ScrollData.nPage);
  // Halves to even, as RoundEven, without its 32-bit limits.
  return Int64(std::nearbyint((double(q) - Ctl.M - s / 2.0) * double(span) / double(t)));
}

TRect TacSBModel::Btn1Rect() {
  const Integer half = Length() / 2;
  TRect r = Ctl.Vertical ? Rect(0, 0, Ctl.Width, Ctl.M) : Rect(0, 0, Ctl.M, Ctl.Height);
  // On a bar too short for both arrows each takes half: length 30 with M 17 gives 0 to 15 and 15
  // to 30.
  if (half < Ctl.M) (Ctl.Vertical ? r.Bottom : r.Right) = half;
  return RectBtn1 = r;
}

TRect TacSBModel::Btn2Rect() {
  const Integer half = Length() / 2;
  TRect r = Ctl.Vertical ? Rect(0, Ctl.Height - Ctl.M, Ctl.Width, Ctl.Height)
                         : Rect(Ctl.Width - Ctl.M, 0, Ctl.Width, Ctl.Height);
  if (half < Ctl.M) (Ctl.Vertical ? r.Top : r.Left) = half;
  return RectBtn2 = r;
}

TRect TacSBModel::Btn1DRect() {
  TRect r = Btn1Rect();
  // Only the returned copy is widened; RectBtn1 keeps the plain arrow, on which the glyph is
  // centred.
  if (Ctl.Btn1Image >= 0) (Ctl.Vertical ? r.Bottom : r.Right) = Ctl.Btn1Image + Ctl.M - 17;
  return r;
}

TRect TacSBModel::Btn2DRect() {
  TRect r = Btn2Rect();
  if (Ctl.Btn2Image >= 0) {
    if (Ctl.Vertical)
      r.Top = Ctl.Height - Ctl.Btn2Image - Ctl.M + 17;
    else
      r.Left = Ctl.Width - Ctl.Btn2Image - Ctl.M + 17;
  }
  return r;
}

TRect TacSBModel::Bar1Rect() {
  // The halves meet at the thumb's centre and run on under the thumb and the arrows, so a hit test
  // must try those first.
  const Integer c = PositionToCoord();
  return RectBar1 = Ctl.Vertical ? Rect(0, 0, Ctl.Width, c) : Rect(0, 0, c, Ctl.Height);
}

TRect TacSBModel::Bar2Rect() {
  const Integer c = PositionToCoord();
  return RectBar2 = Ctl.Vertical ? Rect(0, c, Ctl.Width, Ctl.Height) : Rect(c, 0, Ctl.Width, Ctl.Height);
}

TRect TacSBModel::SliderRect() {
  const Integer s = SliderSize();
  Integer start;
  if (Ctl.Max == Ctl.Min)
    start = Ctl.Vertical ? Btn1Rect().Bottom : Btn1Rect().Right;
  else if (Ctl.Vertical && Ctl.Max - Ctl.PageSize == Ctl.Position)
    start = Btn2Rect().Top - s;  // resting on the second button
  else
    start = RoundEven(PositionToCoord() - s / 2.0);
  return RectSlider =
             Ctl.Vertical ? Rect(0, start, Ctl.Width, start + s) : Rect(start, 0, start + s, Ctl.Height);
}

Integer& TacSBModel::State(Integer What) {
  switch (What) {
    case elBtn1:
      return StateBtn1;
    case elBtn2:
      return StateBtn2;
    case elBar1:
      return StateBar1;
    case elBar2:
      return StateBar2;
    default:
      return StateSlider;
  }
}

void TacSBModel::SetInteger(Integer What, Integer Value) {
  // The range test comes first because State answers an unknown number with the thumb's field.
  if (What < elBtn1 || What > elSlider || State(What) == Value) return;
  State(What) = Value;
  if (Value != esHot && Value != esPressed) return;
  // A lit element puts out the others; the track stays lit around it.
  for (Integer e = elBtn1; e <= elSlider; ++e) {
    if (e == What) continue;
    const bool track = e == elBar1 || e == elBar2;
    State(e) = track ? esHot : esNormal;
  }
}

void TacSBModel::MouseEnter() {
  SetInteger(elBar1, esHot);
  SetInteger(elBar2, esHot);
}

void TacSBModel::MouseLeave() {
  SetInteger(elBtn1, esNormal);
  SetInteger(elBtn2, esNormal);
  if (StateSlider == esPressed) return;  // a held thumb keeps its look
  SetInteger(elSlider, esNormal);
  SetInteger(elBar1, esNormal);
  SetInteger(elBar2, esNormal);
}

void TacSBModel::Press(const TPoint& P, bool BarIsHot) {
  if (!Ctl.Enabled) return;
  GrabOffset = 0;
  if (Btn1Rect().Contains(P)) {
    if (StateBtn1 != esPressed) {
      PressCode = Acsbutils::spFirstArrow;
      SetInteger(elBtn1, esPressed);
    }
  } else if (Btn2Rect().Contains(P)) {
    if (StateBtn2 != esPressed) {
      SetInteger(elBtn2, esPressed);
      PressCode = Acsbutils::spSecondArrow;
    }
  } else if (SliderRect().Contains(P)) {
    PressCode = Acsbutils::spThumb;
    if (StateSlider != esPressed) {
      // Keeps the thumb from jumping on the first move: a point mapping to 43 at position 40
      // stores 3, and moving on to 53 yields 50.
      GrabOffset = CoordToPosition(P) - Ctl.Position;
      SetInteger(elSlider, esPressed);
    }
  } else if (Bar1Rect().Contains(P)) {
    PressCode = Acsbutils::spTrackBefore;
    if (StateBar1 != esPressed) {
      SetInteger(elBar1, esPressed);
      // SetInteger has just made this half hot, so asking for hot again returns early. As a real
      // change it would turn the pressed half back to hot.
      SetInteger(elBar2, BarIsHot ? esHot : esNormal);
    }
  } else {
    PressCode = Acsbutils::spTrackAfter;
    if (StateBar2 != esPressed) {
      SetInteger(elBar1, BarIsHot ? esHot : esNormal);
      SetInteger(elBar2, esPressed);
    }
  }
}

void TacSBModel::Release(const TPoint& P, bool BarIsHot) {
  if (!Ctl.Enabled) return;
  const Integer hot = BarIsHot ? esHot : esNormal;
  const bool onSlider = SliderRect().Contains(P);
  if (onSlider || StateSlider == esPressed) {
    PressCode = Acsbutils::sbThumbPosition;
    SetInteger(elBar1, hot);
    SetInteger(elBar2, StateBar1);
    if (StateSlider == esPressed) SetInteger(elSlider, onSlider ? esHot : esNormal);
  } else if (Btn1Rect().Contains(P) && StateBtn1 == esPressed) {
    SetInteger(elBtn1, esHot);
  } else if (Btn2Rect().Contains(P) && StateBtn2 == esPressed) {
    SetInteger(elBtn2, esHot);
  } else if (StateBar1 == esPressed) {
    SetInteger(elBar1, hot);
  } else if (StateBar2 == esPressed) {
    SetInteger(elBar2, hot);
  }
}

std::optional<Integer> TacSBModel::Hover(const TPoint& P) {
  if (SliderRect().Contains(P) || StateSlider == esPressed) {
    if (StateSlider != esPressed) {
      SetInteger(elSlider, esHot);
      return std::nullopt;
    }
    // std::clamp needs ordered bounds, so Min above Max is put in order. Clamping in 64 bits
    // before the cast keeps the result within Integer.
    const Int64 lo = std::min(Ctl.Min, Ctl.Max), hi = std::max(Ctl.Min, Ctl.Max);
    const Integer pos = Integer(std::clamp(CoordToPosition(P) - GrabOffset, lo, hi));
    if (pos != Ctl.Position) return pos;
    return std::nullopt;
  }
  if (Btn1Rect().Contains(P)) {
    if (StateBtn1 != esPressed) SetInteger(elBtn1, esHot);
  } else if (Btn2Rect().Contains(P)) {
    if (StateBtn2 != esPressed) SetInteger(elBtn2, esHot);
  } else {
    SetInteger(elSlider, esNormal);
    SetInteger(elBtn1, esNormal);
    SetInteger(elBtn2, esNormal);
  }
  return std::nullopt;
}

Integer TacSBModel::TrackState(Integer Own, bool BarIsHot) const {
  if (!Ctl.Enabled) return esNormal;
  if (Own != esNormal) return Own;
  return BarIsHot ? esHot : esNormal;
}

TacSBFollow TacSBModel::SetScrollInfo(Cardinal Mask, const Acsbutils::TacScrollData& In) {
  constexpr Cardinal kRange = 1, kPage = 2, kPos = 4;
  Acsbutils::TacScrollData& d = ScrollData;
  TacSBFollow follow;
  // Page and position are taken raw and clamped at the end, once the range is final.
  if ((Mask & kPage) && In.nPage != d.nPage) d.nPage = In.nPage;
  if ((Mask & kPos) && In.nPos != d.nPos) d.nPos = In.nPos;
  if ((Mask & kRange) && (In.nMin != d.nMin || In.nMax != d.nMax)) {
    if (Int64{In.nMax} - In.nMin < 0) {
      d.nMin = d.nMax = 0;
    } else {
      d.nMin = In.nMin;
      d.nMax = In.nMax;
    }
    if (Mask & kPos) {
      if (d.nMin != Ctl.Min) follow.Min = d.nMin;
      Integer page = Ctl.PageSize;
      // The new page is taken only if it is below the control's old Max, then cut to the new one:
      // Max 100 and page 1, given range 0 to 5 with page 10, end at page 5.
      if (Cardinal(page) != d.nPage && Cardinal(Ctl.Max) > d.nPage) page = Integer(d.nPage);
      if (page > d.nMax) page = d.nMax;
      if (page != Ctl.PageSize) follow.PageSize = page;
      if (d.nMax != Ctl.Max) follow.Max = d.nMax;
    }
  }
  // A page with the top bit set counts as 0; otherwise it is cut to the number of positions, 100
  // for 0 to 99. The position's upper limit below therefore cannot drop under nMin.
  if (static_cast<Integer>(d.nPage) < 0)
    d.nPage = 0;
  else
    d.nPage = Cardinal(std::min<Int64>(d.nPage, Int64{d.nMax} - d.nMin + 1));
  if (d.nPos < d.nMin)
    d.nPos = d.nMin;
  else
    d.nPos = Integer(std::min<Int64>(d.nPos, Int64{d.nMax} - PageLess1(d.nPage)));
  // While the thumb is held, new positions reach the copy but not the drawn thumb; LMouseUp
  // catches up.
  if (PressCode != Acsbutils::spThumb) ShownPos = d.nPos;
  return follow;
}

void TacSBModel::InitScrollData() {
  // Copied without clamping, so Ctl must already hold the control's current values.
  ScrollData.nMax = Ctl.Max;
  ScrollData.nMin = Ctl.Min;
  ScrollData.nPos = ScrollData.nTrackPos = Ctl.Position;
  ScrollData.nPage = Cardinal(Ctl.PageSize);
  ShownPos = Ctl.Position;
}

}  // namespace Acsbwnd
