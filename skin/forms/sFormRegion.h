// Window region of a skinned form without windows: the corner list (runs of
// key-coloured pixels of the border masks' corners) and the decision what
// region the form gets. The region handle is made at the window edge.
#pragma once

#include <cstdint>

#include "skin/forms/sFrameGeometry.h"
#include "skin/graphics/Sborders.h"

namespace Sformregion {

// The corner list: the top and bottom corners of the form's border mask,
// then the top corners of the title section's own border mask (either may
// be null or unusable). Right corners are placed by width, bottom ones by
// height.
TAOR FillArOR(const TacSkinImage* formBorder, const TacSkinImage* titleBorder, int32_t width, int32_t height);

// What UpdateRgn does with the window region.
enum class TacRgnAction : uint8_t {
  Leave,   // the region stays as it is
  Remove,  // no region (docked form)
  Rect,    // the rectangle Rect
  Runs,    // (0, 0, Width, Height) less the corner list
};
struct TacRgnPlan {
  TacRgnAction Action = TacRgnAction::Leave;
  TRect Rect;
  int32_t Width = 0;  // for Runs
  int32_t Height = 0;
};

// Provider state the decision reads besides the frame snapshot.
struct TacRgnState {
  bool DrawNonClientArea = true;
  bool HasHandle = true;
  bool MenuLoopActive = false;
  bool FirstPaintDone = true;
  bool ClaimedByWindow = false;  // the window answered 0xBC4D/0x41A2 with 0x41A2
  bool HasParent = false;
  bool DockDrag = false;          // DragKind dkDock
  bool HasMaxConstraint = false;  // Constraints.MaxWidth or MaxHeight set
};
TacRgnPlan PlanRegion(const Sframegeometry::TacFrameInput& f, const TacRgnState& s);

// Inside the planned region (for tests and hit checks).
bool PtInPlan(const TacRgnPlan& plan, const TAOR& runs, TPoint p);

}  // namespace Sformregion
