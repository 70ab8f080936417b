/*
 * Works out by calculation alone which region a form's window should have. PlanRegion picks the
 * action from the frame snapshot and provider state, FillArOR collects the corner runs that a Runs
 * plan subtracts, and PtInPlan tests a point against both. Runs and plan must therefore come from
 * the same width and height.
 */
#include "skin/forms/sFormRegion.h"

namespace Sformregion {

using namespace Sframegeometry;

TAOR FillArOR(const TacSkinImage* formBorder, const TacSkinImage* titleBorder, int32_t width,
              int32_t height) {
  TAOR runs;
  if (formBorder && formBorder->Usable) {
    Sgraphutils::AddRgn(runs, width, *formBorder, 0, false);
    // Bottom corners start at the mask's lower border: height 200 and BorderBottom 30 place them
    // from y = 170.
    Sgraphutils::AddRgn(runs, width, *formBorder, height - formBorder->BorderBottom, true);
  }
  if (titleBorder && titleBorder->Usable) Sgraphutils::AddRgn(runs, width, *titleBorder, 0, false);
  return runs;
}

TacRgnPlan PlanRegion(const TacFrameInput& f, const TacRgnState& s) {
  TacRgnPlan plan;
  const bool thick = (f.Style & Ws::ThickFrame) != 0;
  if (!s.DrawNonClientArea || !s.HasHandle || s.MenuLoopActive) return plan;
  if (!HaveBorder(f) && !f.Iconic && !thick) return plan;
  if (!s.FirstPaintDone && s.ClaimedByWindow) return plan;
  if (s.HasParent && s.DockDrag) {
    plan.Action = TacRgnAction::Remove;
    return plan;
  }
  if (f.ExtBorders) {
    // The border window shows the frame: the form keeps only what lies
    // inside the system frame.
    const int32_t l = SysBorderWidth(f, false);
    // With borders of 8 and a caption of 23 the top is 8 + 23 = 31 for the taller title, otherwise
    // 8 + 23 + 8 = 39.
    const int32_t t =
        f.MaxTitleTaller ? l + SysCaptHeight(f) : SysBorderHeight(f, false) + SysCaptHeight(f) + l;
    plan.Action = TacRgnAction::Rect;
    plan.Rect = {l, t, f.FormWidth - l, f.FormHeight - l};
    return plan;
  }
  if (!f.Maximized || s.HasMaxConstraint || f.MdiChild) {
    plan.Action = TacRgnAction::Runs;
    plan.Width = CaptionWidth(f);
    plan.Height = f.FormHeight;
    plan.Rect = {0, 0, plan.Width, plan.Height};
    return plan;
  }
  // Maximized: the frame outside the screen is cut away.
  const int32_t bw = SysBorderWidth(f, false), bh = SysBorderHeight(f, false);
  plan.Action = TacRgnAction::Rect;
  // Borders of 8 on a 1936 x 1056 form leave (8, 8, 1928, 1048), which is 1920 x 1040.
  plan.Rect = {bw, bh, f.FormWidth - bw, f.FormHeight - bh};
  return plan;
}

bool PtInPlan(const TacRgnPlan& plan, const TAOR& runs, TPoint p) {
  switch (plan.Action) {
    case TacRgnAction::Leave:
    case TacRgnAction::Remove:
      // Neither action cuts anything off, so every point counts as inside.
      return true;
    case TacRgnAction::Rect:
      return plan.Rect.Contains(p);
    case TacRgnAction::Runs:
      return Sgraphutils::PtInRunRegion(runs, plan.Width, plan.Height, p.X, p.Y);
  }
  return true;
}

}  // namespace Sformregion
