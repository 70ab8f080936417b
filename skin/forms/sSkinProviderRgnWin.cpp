// The window region of a skinned form: the corner list from the skin's
// border masks and the region the portable plan decides.
#include "skin/forms/sSkinProviderWin.h"

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sFormRegionWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/graphics/SbordersWin.h"

namespace {

// A usable image of the manager, or nothing.
bool ImageAt(TsSkinManager* m, Integer index, TacSkinImage& image) {
  if (!m || !m->IsValidImgIndex(index)) return false;
  image = Smaskdata::ImageOf(m->Images[index], m->Tables.MasterBitmap.get());
  return image.Usable;
}

}  // namespace

namespace Sskinprovider {

void FillArOR(TsSkinProvider* AProvider) {
  AProvider->RegionRects.clear();
  TsSkinManager* m = AProvider->Manager();
  TCustomForm* form = AProvider->Form();
  if (!m || !form) return;
  TacSkinImage formBorder, titleBorder;
  const bool hasForm = AProvider->SkinData && ImageAt(m, AProvider->SkinData->BorderMaskIndex, formBorder);
  bool hasTitle = false;
  const Integer title = AProvider->TitleSkinIndex();
  if (m->IsValidSkinIndex(title))
    hasTitle = ImageAt(m, m->Tables.GetMaskIndex(AProvider->TitleSkinSection(), "BORDERSMASK"), titleBorder);
  AProvider->RegionRects =
      Sformregion::FillArOR(hasForm ? &formBorder : nullptr, hasTitle ? &titleBorder : nullptr,
                            AProvider->CaptionWidth(), form->Height());
}

HRGN GetRgnFromArOR(TsSkinProvider* AProvider, Integer X, Integer Y) {
  const Integer h = AProvider->Form() ? AProvider->Form()->Height() : 0;
  return Sgraphutils::RgnFromRuns(AProvider->RegionRects, X, Y, AProvider->CaptionWidth(), h);
}

bool UpdateRgn(TsSkinProvider* AProvider, bool Repaint, bool KeepEqual) {
  TCustomForm* form = AProvider->Form();
  HWND wnd = AProvider->FormHandle();
  if (!form || !wnd) return false;
  const Sframegeometry::TacFrameInput f = Sframegeometry::FrameInputOf(AProvider, false);
  Sformregion::TacRgnState s;
  s.DrawNonClientArea = AProvider->DrawNonClientArea();
  s.HasHandle = true;
  s.MenuLoopActive = AProvider->MenuLoopActive;
  s.FirstPaintDone = AProvider->FirstPaintDone;
  // Only a handler in front of the provider can claim the region this way.
  s.ClaimedByWindow = !AProvider->FirstPaintDone && Sformregion::ClaimsRegion(wnd);
  s.HasParent = form->Parent() != nullptr;
  s.DockDrag = form->DragKind() == dkDock;
  s.HasMaxConstraint = form->Constraints()->MaxWidth() != 0 || form->Constraints()->MaxHeight() != 0;
  const Sformregion::TacRgnPlan plan = Sformregion::PlanRegion(f, s);
  if (plan.Action == Sformregion::TacRgnAction::Leave) return false;
  if (plan.Action == Sformregion::TacRgnAction::Remove) {
    Sformregion::ApplyPlan(wnd, plan, {}, false);
    return false;
  }
  AProvider->RegionBusy = true;
  // The bottom corners follow the height: a stale list is rebuilt first.
  if (plan.Action == Sformregion::TacRgnAction::Runs && AProvider->RegionDirty) FillArOR(AProvider);
  AProvider->RegionDirty = false;
  // Setting a region changes the frame and redraws the window even when the
  // region is the same: a rebuild of the frame at the same size keeps it.
  const bool kept = KeepEqual && Sformregion::HasPlanRegion(wnd, plan, AProvider->RegionRects);
  if (!kept) Sformregion::ApplyPlan(wnd, plan, AProvider->RegionRects, Repaint);
  AProvider->RegionBusy = false;
  return kept;
}

}  // namespace Sskinprovider
