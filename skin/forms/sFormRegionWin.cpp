#include "skin/forms/sFormRegionWin.h"

namespace Sformregion {

bool ClaimsRegion(HWND wnd) {
  return wnd && static_cast<WPARAM>(SendMessageA(wnd, RegionClaimMessage, RegionClaimAnswer, 0)) ==
                    RegionClaimAnswer;
}

HRGN RgnFromRuns(const TAOR& runs, int32_t x, int32_t y, int32_t width, int32_t height) {
  HRGN rgn = CreateRectRgn(x, y, x + width, y + height);
  if (!rgn) return nullptr;
  for (const TRect& run : runs) {
    HRGN r = CreateRectRgn(run.Left + x, run.Top + y, run.Right + x, run.Bottom + y);
    if (!r) continue;
    CombineRgn(rgn, rgn, r, RGN_DIFF);
    DeleteObject(r);
  }
  return rgn;
}

bool ApplyPlan(HWND wnd, const TacRgnPlan& plan, const TAOR& runs, bool repaint) {
  HRGN rgn = nullptr;
  switch (plan.Action) {
    case TacRgnAction::Leave:
      return false;
    case TacRgnAction::Remove:
      return SetWindowRgn(wnd, nullptr, FALSE) != 0;
    case TacRgnAction::Rect:
      rgn = CreateRectRgn(plan.Rect.Left, plan.Rect.Top, plan.Rect.Right, plan.Rect.Bottom);
      break;
    case TacRgnAction::Runs:
      rgn = RgnFromRuns(runs, 0, 0, plan.Width, plan.Height);
      break;
  }
  if (!rgn) return false;
  // The window owns the region only when it took it.
  if (SetWindowRgn(wnd, rgn, repaint ? TRUE : FALSE) != 0) return true;
  DeleteObject(rgn);
  return false;
}

}  // namespace Sformregion
