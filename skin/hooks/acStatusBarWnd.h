// Layout decisions of the status bar wrapper, free of windows: the
// rectangles of a panel's frame, text and divider, and where a part's text
// comes from.
#pragma once

#include <string>

#include "classlib/rtl/System.h"

namespace Acstatusbarwnd {

// The one panel of a bar in simple mode.
TRect SimplePanelRect(Integer Width, Integer Height);
// The rectangle a part's panel is drawn in: the part shrunk by one.
TRect PanelRect(const TRect& Part);
// The text's box inside a panel rectangle.
TRect PanelTextRect(const TRect& Panel);
// The divider at a panel's right edge: at least 2 wide, the bar's height
// less 2, from row 1.
Integer DividerWidth(Integer LeftBorder, Integer RightBorder);
TRect DividerRect(const TRect& Panel, Integer Width, Integer BarHeight);
// A divider follows every panel but the last, when the skin has no panel
// frame.
bool DrawsDivider(bool HasPanelMask, bool Simple, Integer Index, Integer PartsCount);

// Where the text of part Index comes from.
enum class TacPartText { None, WindowText, SimpleText, PanelText };
TacPartText PartTextSource(Integer PartsCount, bool SimpleMode, bool HasStatusBar, Integer PanelCount);
// The panel's own alignment applies (else left-justified).
bool UsesPanelAlignment(bool BarSimplePanel, Integer Index, Integer PanelCount);

}  // namespace Acstatusbarwnd
