// Emulated scroll bars: the scroll information model and all geometry of a
// bar (metrics, rectangles, thumb, portions, the non-client size). Portable:
// the Windows half (acScrollWin) reads the window's values and passes them
// in. One layout serves placing, painting, hit testing and dragging, so the
// three can never disagree about where the thumb is.
#pragma once

#include "classlib/rtl/System.h"

namespace Acsbutils {

// Portions of a bar. The numbers are the scroll codes a press on them sends.
enum : Integer {
  spNone = -1,
  spFirstArrow = 0,   // SB_LINEUP / SB_LINELEFT
  spSecondArrow = 1,  // SB_LINEDOWN / SB_LINERIGHT
  spTrackBefore = 2,  // SB_PAGEUP
  spTrackAfter = 3,   // SB_PAGEDOWN
  spThumb = 5,        // SB_THUMBTRACK
};

// Scroll codes besides the portions.
enum : Integer { sbThumbPosition = 4, sbThumbTrack = 5, sbEndScroll = 8 };

// Bar flags (TacScrollBar::Flags).
enum : Word {
  sbfFirstDisabled = 1,
  sbfSecondDisabled = 2,
  sbfKeepShown = 4,
  sbfStyleHasBar = 8,
};

// The part of SCROLLINFO a bar keeps.
struct TacScrollData {
  Integer nMin = 0;
  Integer nMax = 0;
  Cardinal nPage = 0;
  Integer nPos = 0;
  Integer nTrackPos = 0;
  friend bool operator==(const TacScrollData&, const TacScrollData&) = default;
};

// a x b / c rounded to the nearest integer, halves away from zero, with a
// 64-bit intermediate; -1 when c is 0 or the result leaves
// -2147483647 .. 2147483647. The system's MulDiv answers the same.
Integer WinMulDiv(Integer a, Integer b, Integer c);

// The same rounding on 64-bit operands whose product fits 63 bits; 0 when
// c is 0.
Int64 MulDiv64(Int64 a, Int64 b, Int64 c);

// Whether the information allows scrolling at all.
bool Ac_IsScrollInfoActive(const TacScrollData& si);

// Whether a bar takes the mouse, from what the system reports of it
// (StateQueried: its bar information could be read; State: the bar's own
// state bits) and the bar's flags.
bool Ac_IsBarActive(bool StateQueried, Cardinal State, Word Flags, const TacScrollData& si);

// Arrow length along a bar: Override when >= 0; else SkinExtent (the width
// or height of one image of the skin's button mask, -1 without one) moved
// by BtnLength - 17, or BtnLength, times -Override.
Integer ArrowMetric(Integer Override, Integer SkinExtent, Integer BtnLength);
// Bar thickness: Override when >= 0, else the system's thickness times
// -Override.
Integer ThicknessMetric(Integer Override, Integer SystemThickness);

// Where things lie along one bar, as offsets from its start. The thumb is
// computed also where it is not shown: the track halves meet at its centre.
struct TacBarLayout {
  Integer Length = 0;       // of the bar
  Integer FirstEnd = 0;     // first arrow: [0, FirstEnd)
  Integer SecondStart = 0;  // second arrow: [SecondStart, Length)
  Integer ThumbStart = 0;
  Integer ThumbSize = 0;
  bool HasThumb = false;  // the thumb is painted, hit and dragged
  bool Short = false;     // no room for both arrows: they share the bar
  Integer TrackLength() const { return SecondStart - FirstEnd; }
  Integer Split() const { return Short ? FirstEnd : ThumbStart + ThumbSize / 2; }
};

// Lengths above this are cut to it: no window is that long, and the 64-bit
// thumb arithmetic stays exact.
constexpr Integer MaxBarLength = 1 << 24;

// Lays out a bar Length pixels long with arrows Arrow long. Active: the bar
// takes the mouse (an inactive bar shows no thumb).
TacBarLayout LayoutBar(const TacScrollData& si, Integer Length, Integer Arrow, Integer MinThumb, bool Active);

// Portion at offset Along from the bar's start (spNone outside the bar).
Integer PortionAt(const TacBarLayout& L, Integer Along);

// A drag moves the thumb start to Proposed, kept inside the track.
Integer ClampThumbStart(const TacBarLayout& L, Integer Proposed);
// The scroll position of a thumb starting at ThumbStart (clamped first):
// nMin at the track's start, nMax - (nPage - 1) at its end.
Integer DragPosition(const TacScrollData& si, const TacBarLayout& L, Integer ThumbStart);

// Window border widths outside the client area and the bars.
struct TacEdges {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TacEdges&, const TacEdges&) = default;
};

// What WM_NCCALCSIZE decides.
struct TacNCCalc {
  TacEdges Edges;
  bool HorzStyle = false, HorzVisible = false;
  bool VertStyle = false, VertVisible = false;
  TRect Client;  // the client rectangle with the bars' room taken off
};

// Window: the window rectangle handed in; Bare: the client rectangle the
// window computed for itself without scroll styles. A bar shows when its
// style is set and the client area is at least as large as its thickness.
TacNCCalc NCCalcBars(const TRect& Window, const TRect& Bare, bool HorzStyle, bool VertStyle, Integer HorzThickness,
                     Integer VertThickness, bool BarsOnLeft);

// The bars' rectangles in the coordinates of Window (screen or window).
struct TacBarRects {
  TRect Horz, Vert;
  TRect SizeBox;  // empty unless both bars show
};
TacBarRects BarRects(const TRect& Window, const TacEdges& E, Integer HorzThickness, bool HorzVisible,
                     Integer VertThickness, bool VertVisible, bool BarsOnLeft);

// Whether the size box serves as the parent's grip: it touches the corner of
// the parent's client area (screen coordinates) and the parent is top-level.
// Without a parent it always does.
bool SizeBoxIsGrip(const TRect& SizeBox, const TacEdges& E, bool BarsOnLeft, bool HasParent, bool ParentTopLevel,
                   const TRect& ParentClient);

// Setting scroll information on an emulated bar: the values it ends with
// (mask bits as SIF_RANGE 1, SIF_PAGE 2, SIF_POS 4).
TacScrollData ApplyScrollInfo(const TacScrollData& Current, Cardinal Mask, const TacScrollData& In);
// Whether the bar should show after that (Mask bit 8 is SIF_DISABLENOSCROLL).
bool BarShouldShow(const TacScrollData& si, Cardinal Mask, Word Flags);

}  // namespace Acsbutils
