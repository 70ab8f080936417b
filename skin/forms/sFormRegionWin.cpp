/*
 * Turns a region plan into a GDI region and either hands it to a window or compares it with the
 * region the window already has. Every handle made here is deleted again unless SetWindowRgn took
 * it over.
 */
#include "skin/forms/sFormRegionWin.h"

#include "skin/graphics/SbordersWin.h"

namespace Sformregion {

bool ClaimsRegion(HWND wnd) {
  return wnd && static_cast<WPARAM>(SendMessageA(wnd, RegionClaimMessage, RegionClaimAnswer, 0)) ==
                    RegionClaimAnswer;
}

namespace {

HRGN PlanRegion(const TacRgnPlan& plan, const TAOR& runs) {
  switch (plan.Action) {
    case TacRgnAction::Rect:
      return CreateRectRgn(plan.Rect.Left, plan.Rect.Top, plan.Rect.Right, plan.Rect.Bottom);
    case TacRgnAction::Runs:
      return Sgraphutils::RgnFromRuns(runs, plan.Width, plan.Height);
    default:
      return nullptr;
  }
}

}  // namespace

bool HasPlanRegion(HWND wnd, const TacRgnPlan& plan, const TAOR& runs) {
  HRGN rgn = PlanRegion(plan, runs);
  if (!rgn) return false;
  HRGN own = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into an existing region, so own has to be made first. It returns ERROR for
  // a window without a region, which therefore counts as different from any planned one.
  const bool same = own && GetWindowRgn(wnd, own) != ERROR && EqualRgn(own, rgn);
  if (own) DeleteObject(own);
  DeleteObject(rgn);
  return same;
}

bool ApplyPlan(HWND wnd, const TacRgnPlan& plan, const TAOR& runs, bool repaint) {
  if (plan.Action == TacRgnAction::Leave) return false;
  if (plan.Action == TacRgnAction::Remove) return SetWindowRgn(wnd, nullptr, FALSE) != 0;
  HRGN rgn = PlanRegion(plan, runs);
  if (!rgn) return false;
  // The window owns the region only when it took it.
  if (SetWindowRgn(wnd, rgn, repaint ? TRUE : FALSE) != 0) return true;
  DeleteObject(rgn);
  return false;
}

}  // namespace Sformregion
