// The window side of the form region: the region handles made from a region
// plan, and the claim of a handler in front of the provider.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/forms/sFormRegion.h"

namespace Sformregion {

// The message a handler in front of the provider answers with
// RegionClaimAnswer to keep the window region to itself.
inline constexpr UINT RegionClaimMessage = 0xBC4D;
inline constexpr WPARAM RegionClaimAnswer = 0x41A2;
bool ClaimsRegion(HWND wnd);

// Carries a plan out on wnd: Leave does nothing, Remove takes the region
// away (no redraw), Rect and Runs set a new one. A region the window did
// not take is deleted. True when the window's region was changed.
bool ApplyPlan(HWND wnd, const TacRgnPlan& plan, const TAOR& runs, bool repaint);

// Whether wnd already has the region that the plan's Rect or Runs would set.
bool HasPlanRegion(HWND wnd, const TacRgnPlan& plan, const TAOR& runs);

}  // namespace Sformregion
