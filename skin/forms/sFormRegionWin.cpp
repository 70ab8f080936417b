#include "skin/forms/sFormRegionWin.h"

#include "skin/graphics/SbordersWin.h"

namespace Sformregion {

bool ClaimsRegion(HWND wnd) {
  return wnd && static_cast<WPARAM>(SendMessageA(wnd, RegionClaimMessage, RegionClaimAnswer, 0)) ==
                    RegionClaimAnswer;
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
      rgn = Sgraphutils::RgnFromRuns(runs, plan.Width, plan.Height);
      break;
  }
  if (!rgn) return false;
  // The window owns the region only when it took it.
  if (SetWindowRgn(wnd, rgn, repaint ? TRUE : FALSE) != 0) return true;
  DeleteObject(rgn);
  return false;
}

}  // namespace Sformregion
