/*
 * Decides which pieces a bar is painted from, without painting them. PlanBar and PlanDraggedBar
 * turn a layout into a list of pieces through Planner, which maps offsets along the bar to bitmap
 * rectangles for both directions. The list order matters: the track halves cover the bar from end
 * to end, and the arrows and the thumb are laid over them.
 */
#include "skin/hooks/acScrollPaint.h"

namespace Acsbutils {

namespace {

// Builds pieces along the bar (from, to) and maps them to the bitmap.
struct Planner {
  const TRect& R;
  bool Vertical;
  TacBarPlan Plan;

  Integer Across() const { return Vertical ? R.Width() : R.Height(); }
  // Plan has five slots, which is the most that one plan adds. For a vertical bar at window point
  // (183, 2), a piece from 17 to 100 gets a bitmap rectangle from 17 to 100 and Origin (183, 19).
  void Add(TacBarPiece piece, Integer from, Integer to, Integer state) {
    TacPiece& p = Plan.Pieces[static_cast<size_t>(Plan.Count++)];
    p.Piece = piece;
    p.R = Vertical ? Rect(0, from, Across(), to) : Rect(from, 0, to, Across());
    p.State = state;
    p.Origin = Vertical ? Point(R.Left, R.Top + from) : Point(R.Left + from, R.Top);
  }
};

}  // namespace

bool SkipBarPaint(const TacBarSkipFacts& F) {
  return F.ThumbDrag || !F.BarVisible || !F.HasSection || F.Length < 2 || F.Across <= 0 ||
         (F.Vertical && F.InScrollMessage);
}

TacBarPlan PlanBar(const TacBarLayout& L, const TacBarPaintState& S) {
  Planner p{S.R, S.Vertical, {}};
  // Press and hover of another window do not show here.
  const Integer pressed = S.TrackedWindow ? S.Pressed : spNone;
  const bool hotHere = S.TrackedWindow && S.HotBar && S.Active;
  auto arrowState = [&](Integer portion) { return pressed == portion ? 2 : hotHere && S.Hot == portion ? 1 : 0; };

  const Integer split = L.Split();
  p.Add(TacBarPiece::TrackBefore, 0, split, pressed == spTrackBefore ? 2 : 0);
  p.Add(TacBarPiece::TrackAfter, split, L.Length, pressed == spTrackAfter ? 2 : 0);
  p.Add(TacBarPiece::FirstArrow, 0, L.FirstEnd, arrowState(spFirstArrow));
  p.Add(TacBarPiece::SecondArrow, L.SecondStart, L.Length, arrowState(spSecondArrow));
  if (L.HasThumb && S.Active)
    p.Add(TacBarPiece::Thumb, L.ThumbStart, L.ThumbStart + L.ThumbSize,
          pressed == spThumb ? 2 : hotHere && S.Hot == spThumb ? 1 : 0);
  p.Plan.Fade = !S.Active;
  return p.Plan;
}

TacBarPlan PlanDraggedBar(const TacBarLayout& L, const TRect& R, bool Vertical, Integer ThumbStart) {
  Planner p{R, Vertical, {}};
  const Integer start = ClampThumbStart(L, ThumbStart);
  // The halves meet at the middle of the dragged thumb, not of L's own thumb, so the seam stays
  // hidden under it.
  const Integer split = start + L.ThumbSize / 2;
  p.Add(TacBarPiece::TrackBefore, 0, split, 0);
  p.Add(TacBarPiece::TrackAfter, split, L.Length, 0);
  p.Add(TacBarPiece::FirstArrow, 0, L.FirstEnd, 0);
  p.Add(TacBarPiece::SecondArrow, L.SecondStart, L.Length, 0);
  p.Add(TacBarPiece::Thumb, start, start + L.ThumbSize, 2);
  return p.Plan;
}

TRect GlyphStrip(const TacPiece& P, bool Vertical, Integer BtnLength) {
  TRect r = P.R;
  switch (P.Piece) {
    case TacBarPiece::FirstArrow:
      if (Vertical)
        r.Bottom = r.Top + BtnLength;
      else
        r.Right = r.Left + BtnLength;
      break;
    case TacBarPiece::SecondArrow:
      if (Vertical)
        r.Top = r.Bottom - BtnLength;
      else
        r.Left = r.Right - BtnLength;
      break;
    default:
      break;
  }
  return r;
}

TPoint CentredGlyph(const TRect& R, Integer GlyphW, Integer GlyphH) {
  // A glyph larger than R gets a negative offset and sticks out on both sides.
  return {R.Left + (R.Width() - GlyphW) / 2, R.Top + (R.Height() - GlyphH) / 2};
}

}  // namespace Acsbutils
