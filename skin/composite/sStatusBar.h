// The skinned status bar's decisions, free of windows: where each panel
// lies (the last one stops short of the size grip), the one rectangle of
// simple mode, the text box inside a panel, where a separator goes when the
// skin has no panel frame, where the grip image goes, and when the bar is
// only partly inside its parent (its cache is then rebuilt on every paint).
#pragma once

#include <vector>

#include "classlib/rtl/System.h"

namespace Sstatusbar {

// The room the size grip keeps at the right.
constexpr Integer kGripRoom = 18;

// The sum of the widths of the panels before Index.
Integer PanelOffset(const std::vector<Integer>& Widths, Integer Index);
// The width the panels may use.
Integer UsableWidth(Integer Width, bool SizeGrip);
// One panel for the whole bar: asked for, or there are no panels.
bool SimpleMode(bool SimplePanel, Integer PanelCount);
// The rectangle of simple mode.
TRect SimpleRect(Integer UsableWidth, Integer Height);
// The rectangles the panels are drawn in, in order; the last one ends at
// the usable width.
std::vector<TRect> PanelRects(const std::vector<Integer>& Widths, Integer UsableWidth, Integer Height);
// The rectangle one panel is painted in: its place shrunk by one.
TRect PaintRect(const TRect& Place);
// The text's box in a painted panel rectangle.
TRect TextRect(const TRect& R);

// A separator follows a panel when the skin has no panel frame, outside
// simple mode, for every panel but the last.
bool DrawsSeparator(bool HasPanelFrame, bool Simple, bool LastPanel);
// Its width from the divider's border widths, and where it goes at the
// right edge of the panel rectangle R.
Integer SeparatorWidth(Integer LeftBorder, Integer RightBorder);
TRect SeparatorRect(const TRect& R, Integer Width, Integer BarHeight);

// The grip image's top-left for an image of IW x IH in a W x H bar.
TPoint GripPoint(Integer W, Integer H, Integer IW, Integer IH, Integer BorderWidth);

// Only partly inside the parent's client: the top-left and the
// bottom-right point (both taken as points of the parent) are not both
// inside it.
bool HalfVisible(const TRect& Bounds, const TRect& ParentClient);

}  // namespace Sstatusbar
