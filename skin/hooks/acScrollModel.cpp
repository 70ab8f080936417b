/*
 * Computes bar geometry and scroll values from plain numbers, with no system call. LayoutBar turns
 * range, page and position into pixel offsets; PortionAt reads a mouse offset against that layout,
 * and DragPosition goes back from a thumb offset to a scroll position. NCCalcBars takes the bars'
 * room off the client area, and BarRects later rebuilds the bar rectangles from the same edges.
 * The functions keep no state, so a caller has to pass the same layout or thicknesses to both
 * halves of such a pair for the results to match.
 */
#include "skin/hooks/acScrollModel.h"

#include <algorithm>
#include <climits>

namespace Acsbutils {

Int64 MulDiv64(Int64 a, Int64 b, Int64 c) {
  if (c == 0) return 0;
  Int64 p = a * b;
  if (c < 0) {
    p = -p;
    c = -c;
  }
  Int64 q = p / c;
  const Int64 r = p % c;
  const UInt64 ar = static_cast<UInt64>(r < 0 ? -r : r);
  // A remainder of at least half the divisor rounds outward; comparing ar with c - ar avoids
  // doubling it. 7 / 2 gives q 3 and r 1, and 1 >= 1 makes it 4; -7 / 2 ends at -4.
  if (ar >= static_cast<UInt64>(c) - ar) q += p < 0 ? -1 : 1;  // halves away from zero
  return q;
}

Integer WinMulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) return -1;
  const Int64 q = MulDiv64(a, b, c);
  if (q > INT_MAX || q < -INT_MAX) return -1;
  return static_cast<Integer>(q);
}

bool Ac_IsScrollInfoActive(const TacScrollData& si) {
  if (si.nPage > static_cast<Cardinal>(si.nMax)) return false;
  if (si.nMax <= si.nMin) return false;
  return si.nMax != 0;
}

bool Ac_IsBarActive(bool StateQueried, Cardinal State, Word Flags, const TacScrollData& si) {
  if (!StateQueried) return false;
  if ((Flags & (sbfFirstDisabled | sbfSecondDisabled)) == (sbfFirstDisabled | sbfSecondDisabled)) return false;
  if ((Flags & sbfKeepShown) && !Ac_IsScrollInfoActive(si)) return false;
  return (State & 1) == 0;  // STATE_SYSTEM_UNAVAILABLE
}

Integer ArrowMetric(Integer Override, Integer SkinExtent, Integer BtnLength) {
  if (Override >= 0) return Override;
  // With SkinExtent 20 and BtnLength 16 one arrow is 19 long, and an Override of -2 doubles that
  // to 38.
  const Integer one = SkinExtent >= 0 ? SkinExtent + BtnLength - 17 : BtnLength;
  return one * -Override;
}

Integer ThicknessMetric(Integer Override, Integer SystemThickness) {
  return Override >= 0 ? Override : SystemThickness * -Override;
}

TacBarLayout LayoutBar(const TacScrollData& si, Integer Length, Integer Arrow, Integer MinThumb, bool Active) {
  TacBarLayout L;
  L.Length = std::clamp(Length, 0, MaxBarLength);
  const Integer a = std::clamp(Arrow, 0, MaxBarLength);
  if (2 * a >= L.Length) {
    // Both arrows share the bar; no track, no thumb.
    L.Short = true;
    L.FirstEnd = L.SecondStart = L.Length / 2;
    L.ThumbStart = L.FirstEnd;
    return L;
  }
  L.FirstEnd = a;
  L.SecondStart = L.Length - a;
  const Int64 track = L.SecondStart - L.FirstEnd;
  const Int64 range = Int64{si.nMax} - si.nMin + 1;
  const Int64 page = si.nPage;

  // Example: range 0..99, page 10, position 45, Length 234, Arrow 17 and MinThumb 10 give a track
  // of 200, a thumb of 20 and 180 pixels free. The last reachable position is 90, so 45 lands at
  // 90 pixels and ThumbStart is 107. A page of 0 makes the thumb as long as an arrow.
  Int64 size = 0;
  if (range > 0) size = page == 0 ? a : std::max<Int64>(MulDiv64(page, track, range), MinThumb);
  Int64 pos = 0;
  const Int64 free = track - size;
  const Int64 divisor = range - std::max<Int64>(1, page);
  if (range > 0 && free > 0 && divisor > 0)
    pos = std::clamp<Int64>(MulDiv64(std::max<Int64>(Int64{si.nPos} - si.nMin, 0), free, divisor), 0, free);
  L.ThumbSize = static_cast<Integer>(std::min(size, track));
  L.ThumbStart = L.FirstEnd + static_cast<Integer>(pos);
  L.HasThumb = Active && range > 0 && size > 0 && size < track;
  return L;
}

Integer PortionAt(const TacBarLayout& L, Integer Along) {
  if (Along < 0 || Along >= L.Length) return spNone;
  if (Along < L.FirstEnd) return spFirstArrow;
  if (Along >= L.SecondStart) return spSecondArrow;
  if (!L.HasThumb) return spNone;  // nothing to page or drag
  if (Along < L.ThumbStart) return spTrackBefore;
  if (Along < L.ThumbStart + L.ThumbSize) return spThumb;
  return spTrackAfter;
}

Integer ClampThumbStart(const TacBarLayout& L, Integer Proposed) {
  // The end bound wins when the track is shorter than the thumb.
  return std::min(std::max(Proposed, L.FirstEnd), L.SecondStart - L.ThumbSize);
}

Integer DragPosition(const TacScrollData& si, const TacBarLayout& L, Integer ThumbStart) {
  const Int64 offset = ClampThumbStart(L, ThumbStart) - L.FirstEnd;
  const Int64 range = Int64{si.nMax} - si.nMin;
  const Int64 free = L.TrackLength() - L.ThumbSize;
  const Int64 page = si.nPage;
  Int64 pos = si.nMin;
  // Reverses LayoutBar: in its example a ThumbStart of 107 is offset 90, and 90 x 90 / 180 brings
  // back position 45. With page 0 the track's end would give 100 for a range of 0..99, which the
  // clamp below cuts to 99.
  if (range > 0 && free > 0) pos += MulDiv64(std::max<Int64>(offset, 0), range - page + 1, free);
  const Int64 last = std::max<Int64>(Int64{si.nMax} - std::max<Int64>(page - 1, 0), si.nMin);
  return static_cast<Integer>(std::clamp<Int64>(pos, si.nMin, last));
}

TacNCCalc NCCalcBars(const TRect& Window, const TRect& Bare, bool HorzStyle, bool VertStyle, Integer HorzThickness,
                     Integer VertThickness, bool BarsOnLeft) {
  TacNCCalc r;
  r.Edges = {Bare.Left - Window.Left, Bare.Top - Window.Top, Window.Right - Bare.Right, Window.Bottom - Bare.Bottom};
  r.Client = Bare;
  r.HorzStyle = HorzStyle;
  r.VertStyle = VertStyle;
  if (HorzStyle && HorzThickness <= Bare.Bottom - Bare.Top) {
    r.Client.Bottom -= HorzThickness;
    r.HorzVisible = true;
  }
  // The width decides the vertical bar; the horizontal one does not change it.
  if (VertStyle && VertThickness <= Bare.Right - Bare.Left) {
    if (BarsOnLeft)
      r.Client.Left += VertThickness;
    else
      r.Client.Right -= VertThickness;
    r.VertVisible = true;
  }
  return r;
}

TacBarRects BarRects(const TRect& Window, const TacEdges& E, Integer HorzThickness, bool HorzVisible,
                     Integer VertThickness, bool VertVisible, bool BarsOnLeft) {
  // A hidden bar counts as 0 thick, so the other one runs the full length. In a window 200 wide
  // with edges of 2 and a vertical bar of 17 on the right, Horz ends at 181 and Vert spans 181 to
  // 198.
  const Integer h = HorzVisible ? HorzThickness : 0;
  const Integer v = VertVisible ? VertThickness : 0;
  TacBarRects r;
  r.Horz = Window;
  if (BarsOnLeft) {
    r.Horz.Left += v + E.Left;
    r.Horz.Right -= E.Right;
  } else {
    r.Horz.Left += E.Left;
    r.Horz.Right -= v + E.Right;
  }
  r.Horz.Bottom -= E.Bottom;
  r.Horz.Top = r.Horz.Bottom - h;

  r.Vert = Window;
  r.Vert.Top += E.Top;
  r.Vert.Bottom -= h + E.Bottom;
  if (BarsOnLeft) {
    r.Vert.Left += E.Left;
    r.Vert.Right = r.Vert.Left + v;
  } else {
    r.Vert.Right -= E.Right;
    r.Vert.Left = r.Vert.Right - v;
  }

  if (HorzVisible && VertVisible) {
    r.SizeBox.Bottom = Window.Bottom - E.Bottom;
    r.SizeBox.Top = r.SizeBox.Bottom - HorzThickness;
    if (BarsOnLeft) {
      r.SizeBox.Left = Window.Left + E.Left;
      r.SizeBox.Right = r.SizeBox.Left + VertThickness;
    } else {
      r.SizeBox.Right = Window.Right - E.Right;
      r.SizeBox.Left = r.SizeBox.Right - VertThickness;
    }
  }
  return r;
}

bool SizeBoxIsGrip(const TRect& SizeBox, const TacEdges& E, bool BarsOnLeft, bool HasParent, bool ParentTopLevel,
                   const TRect& ParentClient) {
  if (!HasParent) return true;
  if (!ParentTopLevel) return false;
  // The box lies inside the window's own border, so the edge is added back before the corners are
  // compared.
  if (SizeBox.Bottom + E.Bottom != ParentClient.Bottom) return false;
  return BarsOnLeft ? SizeBox.Left - E.Left == ParentClient.Left : SizeBox.Right + E.Right == ParentClient.Right;
}

TacScrollData ApplyScrollInfo(const TacScrollData& Current, Cardinal Mask, const TacScrollData& In) {
  TacScrollData s = Current;
  // Range, page and position are applied in this order because the page is limited by the new
  // range and the position by both. With range 0..99 and page 10, a position of 95 is cut to 90; a
  // page that is negative as a signed number becomes 0.
  if (Mask & 1) {
    s.nMin = In.nMin;
    s.nMax = In.nMax;
  }
  if (Mask & 2) {
    const Int64 span = std::max<Int64>(Int64{s.nMax} - s.nMin + 1, 0);
    s.nPage = static_cast<Cardinal>(std::min<Int64>(std::max<Int64>(static_cast<Integer>(In.nPage), 0), span));
  }
  if (Mask & 4) {
    const Int64 last = Int64{s.nMax} - std::max<Int64>(Int64{s.nPage} - 1, 0);
    s.nPos = static_cast<Integer>(std::min<Int64>(std::max(In.nPos, s.nMin), std::max<Int64>(last, s.nMin)));
  }
  return s;
}

bool BarShouldShow(const TacScrollData& si, Cardinal Mask, Word Flags) {
  if ((Mask & 8) || (Flags & sbfKeepShown)) return true;
  if (si.nPage > static_cast<Cardinal>(si.nMax)) return false;
  if (si.nPage == 0 && si.nMax == 0) return false;
  return si.nMin < si.nMax;
}

}  // namespace Acsbutils
