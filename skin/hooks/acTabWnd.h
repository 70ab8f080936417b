// Layout decisions of the tab, page, up-down, panel and group-box wrappers,
// free of windows: where the tab strip, the page frame and each tab lie,
// which row a tab is in, which sections paint them, the two halves of an
// up-down control and their states, and where panel and group-box captions
// go. All rectangles are in the control's client coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/rtl/System.h"

namespace Actabwnd {

// Tab position from the tab control's style: 0 top, 1 bottom, 2 left,
// 3 right.
Integer TabPosition(uint32_t Style);
// 0 tabs, 1 buttons, 2 flat buttons.
Integer TabStyle(uint32_t Style);

// Display is the control's display area (its rectangle adjusted by the
// control); W x H the control. Without tabs both are the whole control.
TRect TabsRect(Integer W, Integer H, const TRect& Display, Integer Position, bool HasTabs);
TRect PageRect(Integer W, Integer H, const TRect& Display, Integer Position, bool HasTabs);
// The skinned rectangle of a tab from its item rectangle: tabs grow away
// from the page (the selected one more); buttons keep the item rectangle.
TRect SkinTabRect(const TRect& Item, bool Active, Integer Style, Integer Position);
// 1-based row of a tab whose item rectangle is Item; Tabs is TabsRect.
Integer TabRow(const TRect& Item, const TRect& Tabs, Integer RowCount, Integer Position);

// The section the control's strip and frame paint with: "CHECKBOX" without
// tabs, a section of the caller's kept, else the frame of the position.
std::string FrameSection(const std::string& Section, bool HasTabs, Integer Position);
// The section of one tab by style and position.
const char* TabSection(Integer Style, Integer Position);

// Up-down arrows. The first button is up (vertical) or left.
struct TacSpinRects {
  TRect First, Second;
};
// LeftInset columns of a vertical control are left to the window.
TacSpinRects SpinRects(Integer W, Integer H, bool Vertical, Integer LeftInset);
// The first button's half of the window rectangle (screen coordinates).
TRect SpinFirstHalf(const TRect& Window, bool Vertical);
struct TacSpinStates {
  Integer First = 0, Second = 0;  // 0 normal, 1 hot, 2 pressed
};
TacSpinStates SpinStates(const TRect& Window, bool Vertical, const TPoint& Cursor, bool Pressed);
// The top-left of an arrow of Width x Height centred in R.
TPoint CentredArrow(const TRect& R, Integer Width, Integer Height);

// Group box: the caption box begins 6 pixels in (ends 6 in from the right
// with right-to-left reading) and is 8 wider than the text.
TRect GroupCaptionRect(Integer Width, Integer TextWidth, Integer TextHeight, bool RtlReading);

// Panel section from its bevels (0 none, 1 lowered, 2 raised, 3 space) and
// border style (true: single).
const char* PanelSection(Integer BevelOuter, Integer BevelInner, bool Bordered);
// The caption box of a panel: the client shrunk by the border and the
// bevels, then one line high, centred down.
TRect PanelCaptionRect(const TRect& Client, Integer BorderWidth, Integer BevelWidth, Integer BevelCount,
                       Integer LineHeight);

}  // namespace Actabwnd
