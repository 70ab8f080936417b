// The skinned tab control's decisions, free of windows: the section its
// frame paints with, the display area, and how the hot tab follows the
// mouse. Tab rectangles, rows and the bands of tabs and page are the tab
// wrapper's (Actabwnd), whose geometry the control shares.
#pragma once

#include <functional>
#include <string>

#include "classlib/rtl/System.h"

namespace Stabcontrol {

// The frame's section: the control's own, except "PAGECONTROL", which
// follows the tab position (0 top .. 3 right); a position's section the
// skin lacks (Has) falls back to "PAGECONTROL".
std::string FrameSection(const std::string& Section, Integer Position,
                         const std::function<bool(const std::string&)>& Has);

// The display area: the control's rectangle adjusted to its display
// (TCM_ADJUSTRECT), its top two rows lower.
TRect ClRect(const TRect& Adjusted);

// The hot tab is tracked with HotTrack or with button styles.
bool Tracking(bool HotTrack, bool TabsStyle);

// One step of the hot tab: the new hot index and the tabs to repaint in the
// normal (state 0) and the hot (state 1) look, -1 for none.
struct TacHotStep {
  Integer Hot = -1;
  Integer Normal = -1;
  Integer HotTab = -1;
  bool operator==(const TacHotStep&) const = default;
};
// The mouse moved inside the tabs' band onto tab Under (-1: none).
TacHotStep MoveInside(Integer Hot, Integer Under, Integer Selected, bool HotTrack);
// The mouse moved outside the band.
TacHotStep MoveOutside(Integer Hot);
// The mouse left the control (only with HotTrack): the selected tab keeps
// its look.
TacHotStep Leave(Integer Hot, Integer Selected);

}  // namespace Stabcontrol
