// Layout decisions of the tab, page, panel and group-box wrappers, free of
// windows: where the tab strip, the page frame and each tab lie, which row
// a tab is in, which sections paint them, and where panel and group-box
// captions go. All rectangles are in the control's client coordinates.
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
// Where a tab's caption is centred: its face Face, except that a tab other
// than the selected one shows only down to its item's edge at the page
// side; what it has beyond lies under the page frame or the next row.
TRect CaptionRect(const TRect& Face, const TRect& Item, bool Active, Integer Style, Integer Position);
// 1-based row of a tab whose item rectangle is Item; Tabs is TabsRect.
Integer TabRow(const TRect& Item, const TRect& Tabs, Integer RowCount, Integer Position);

// The section the control's strip and frame paint with: "CHECKBOX" without
// tabs, a section of the caller's kept, else the frame of the position.
std::string FrameSection(const std::string& Section, bool HasTabs, Integer Position);
// The section of one tab by style and position.
const char* TabSection(Integer Style, Integer Position);

// Content of one tab in its rectangle R. Top and bottom tabs: the icon
// (IconW x IconH, 0 x 0 without) left of the caption, the pair centred
// with 8 pixels added; the caption box loses the icon's width at the left.
struct TacTabContent {
  TRect Box;    // the caption's box (side tabs: the clip rectangle)
  TPoint Text;  // side tabs: the turned text's origin
  TPoint Icon;
};
TacTabContent FlatTabContent(const TRect& R, Integer TextWidth, Integer IconW, Integer IconH);
// Side tabs: Length along the turned text, Thickness across it. Left
// captions run upward from the bottom with the icon below them, right ones
// downward from the top with the icon above and their origin on the right
// edge of the text; right tabs move by (-2, -1), the selected tab's content
// with an icon 2 to the right.
TacTabContent SideTabContent(const TRect& R, bool Left, Integer Length, Integer Thickness, Integer IconW,
                             Integer IconH, bool Active);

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
