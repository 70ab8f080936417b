// The window side of the frame geometry and region: the window's part of
// the frame snapshot, and the region handles made from a region plan.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "skin/forms/sFormRegion.h"
#include "skin/forms/sFrameGeometry.h"

class TsSkinProvider;

namespace Sframegeometry {

// The frame snapshot of a provider's form as it is now; buttons: with what
// the title buttons need besides (the system menu's answers, the icon, the
// skin's title-button masks).
TacFrameInput FrameInputOf(TsSkinProvider* p, bool buttons);
// The provider's seven button records and its user title buttons as the
// geometry sees them, and the records written back.
TacTitleButtons ButtonsOf(const TsSkinProvider* p);
void StoreButtons(TsSkinProvider* p, const TacTitleButtons& b);
std::vector<TacUserButton> UserButtonsOf(const TsSkinProvider* p);
// The hit-test code of the title element at pt (frame coordinates) by the
// shared slot code; -1 when no title element answers there.
Integer TitleCodeAt(TsSkinProvider* p, TPoint pt);

// Style, iconic and zoomed state, window and client rectangles of wnd.
void ReadWindow(TacFrameInput& f, HWND wnd);
// SM_CXFRAME, SM_CXDLGFRAME, SM_CYCAPTION and SM_CYSMCAPTION, kept for a
// second at most; ForgetSystemMetrics (on WM_SETTINGCHANGE) reads them anew.
void ReadSystemMetrics(TacFrameInput& f);
// SM_CYMENU, kept with the others.
int32_t SystemMenuHeight();
void ForgetSystemMetrics();

}  // namespace Sframegeometry

namespace Sformregion {

// The message a handler in front of the provider answers with
// RegionClaimAnswer to keep the window region to itself.
inline constexpr UINT RegionClaimMessage = 0xBC4D;
inline constexpr WPARAM RegionClaimAnswer = 0x41A2;
bool ClaimsRegion(HWND wnd);

// (x, y, x + width, y + height) less every run moved by (x, y); the caller
// owns it. Null when the system refuses a region.
HRGN RgnFromRuns(const TAOR& runs, int32_t x, int32_t y, int32_t width, int32_t height);
// Carries a plan out on wnd: Leave does nothing, Remove takes the region
// away (no redraw), Rect and Runs set a new one. A region the window did
// not take is deleted. True when the window's region was changed.
bool ApplyPlan(HWND wnd, const TacRgnPlan& plan, const TAOR& runs, bool repaint);

}  // namespace Sformregion
