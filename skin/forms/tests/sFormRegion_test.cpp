// Window region of a skinned form: the corner list from the border masks
// and the region each kind of form gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "skin/forms/sFormRegion.h"
#include "testing/skintest/RasterFill.h"

namespace sformregion_test {

using namespace Sformregion;
using namespace Sframegeometry;

namespace {

using skintest::Filled;
using skintest::KeyPx;

// A border mask of two states side by side (12 x 10 each) over its mask
// half (kind 1), corners 3 wide and 3 high. State 0 has key pixels:
//   top-left: row 0 columns 0-1, row 1 column 0;
//   top-right: row 0 columns 9 and 11 (one opaque pixel between);
//   bottom-right: row 9 columns 10-11.
// State 1 and the mask half are full of key pixels, which must be ignored.
TacSkinImage BorderMask(TacRaster& r) {
  r = Filled(24, 20, 0xFF808080);
  auto key = [&](int x, int y) { r.Row32(y)[x] = TsColor::FromC(KeyPx); };
  key(0, 0), key(1, 0), key(0, 1);
  key(9, 0), key(11, 0);
  key(10, 9), key(11, 9);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x)
      if (x >= 12 || y >= 10) key(x, y);
  TacSkinImage i;
  i.Source = &r;
  i.SourceRect = Rect(0, 0, 24, 20);
  i.StateCount = 2;
  i.MaskKind = 1;
  i.BorderLeft = i.BorderTop = i.BorderRight = i.BorderBottom = 3;
  i.Usable = true;
  return i;
}

// The runs as a set: their order does not change the region.
TAOR Sorted(TAOR runs) {
  std::sort(runs.begin(), runs.end(), [](const TRect& a, const TRect& b) {
    return std::tie(a.Top, a.Left, a.Right, a.Bottom) < std::tie(b.Top, b.Left, b.Right, b.Bottom);
  });
  return runs;
}

TEST(FormRegion, CornerListFromTheBorderMasks) {
  TacRaster r;
  const TacSkinImage form = BorderMask(r);
  // Width 200, height 100: right corners end at x 200, the bottom rows are
  // the last three of the window.
  const TAOR want{Rect(0, 0, 2, 1), Rect(0, 1, 1, 2), Rect(197, 0, 198, 1), Rect(199, 0, 200, 1),
                  Rect(198, 99, 200, 100)};
  EXPECT_EQ(Sorted(FillArOR(&form, nullptr, 200, 100)), Sorted(want));
  // The title section's own mask adds its top corners after the form's.
  TAOR withTitle = want;
  withTitle.insert(withTitle.end(),
                   {Rect(0, 0, 2, 1), Rect(0, 1, 1, 2), Rect(197, 0, 198, 1), Rect(199, 0, 200, 1)});
  EXPECT_EQ(Sorted(FillArOR(&form, &form, 200, 100)), Sorted(withTitle));
  // After a resize the bottom corners follow the height.
  EXPECT_EQ(FillArOR(&form, nullptr, 200, 60).back(), Rect(198, 59, 200, 60));
  // No usable mask: no corners.
  TacSkinImage unusable = form;
  unusable.Usable = false;
  EXPECT_TRUE(FillArOR(&unusable, nullptr, 200, 100).empty());
  EXPECT_TRUE(FillArOR(nullptr, nullptr, 200, 100).empty());
  // Corners without key pixels: an empty list.
  TacRaster plain = Filled(24, 20, 0xFF808080);
  TacSkinImage opaque = form;
  opaque.Source = &plain;
  EXPECT_TRUE(FillArOR(&opaque, nullptr, 200, 100).empty());
}

TacFrameInput SizeableForm() {
  TacFrameInput f;
  f.BorderStyle = TacFormBorder::Sizeable;
  f.Style = Ws::Caption | Ws::ThickFrame;
  f.WindowRect = Rect(0, 0, 200, 100);
  f.FormWidth = 200;
  f.FormHeight = 100;
  f.CxFrame = 4;
  f.CyCaption = 19;
  return f;
}

TEST(FormRegion, RegionOfEachKindOfForm) {
  struct Row {
    const char* name;
    TacFrameInput f;
    TacRgnState s;
    TacRgnAction action;
    TRect rect;
  };
  TacFrameInput maximized = SizeableForm();
  maximized.Maximized = true;
  TacFrameInput mdiChild = maximized;
  mdiChild.MdiChild = true;
  TacFrameInput ext = SizeableForm();
  ext.ExtBorders = true;
  ext.SkinBorderWidth = 6;
  ext.Shadow = Rect(5, 3, 7, 9);
  TacFrameInput borderless = SizeableForm();
  borderless.BorderStyle = TacFormBorder::None;
  borderless.Style = 0;
  TacFrameInput borderlessIconic = borderless;
  borderlessIconic.Iconic = true;
  TacRgnState normal, noNc, menuLoop, claimed, claimedAfterPaint, docked, constrained;
  noNc.DrawNonClientArea = false;
  menuLoop.MenuLoopActive = true;
  claimed.FirstPaintDone = false;
  claimed.ClaimedByWindow = true;
  claimedAfterPaint.ClaimedByWindow = true;
  docked.HasParent = true;
  docked.DockDrag = true;
  constrained.HasMaxConstraint = true;
  const Row rows[] = {
      {"normal", SizeableForm(), normal, TacRgnAction::Runs, Rect(0, 0, 200, 100)},
      {"no non-client drawing", SizeableForm(), noNc, TacRgnAction::Leave, {}},
      {"menu loop", SizeableForm(), menuLoop, TacRgnAction::Leave, {}},
      {"claimed before the first paint", SizeableForm(), claimed, TacRgnAction::Leave, {}},
      {"claimed after the first paint", SizeableForm(), claimedAfterPaint, TacRgnAction::Runs,
       Rect(0, 0, 200, 100)},
      {"docked", SizeableForm(), docked, TacRgnAction::Remove, {}},
      {"maximized", maximized, normal, TacRgnAction::Rect, Rect(4, 4, 196, 96)},
      {"maximized with a size limit", maximized, constrained, TacRgnAction::Runs, Rect(0, 0, 200, 100)},
      {"maximized MDI child", mdiChild, normal, TacRgnAction::Runs, Rect(0, 0, 200, 100)},
      // Inside the system frame: 4 at the sides and bottom, 4 + 19 at the top.
      {"extended borders", ext, normal, TacRgnAction::Rect, Rect(4, 23, 196, 96)},
      {"no border", borderless, normal, TacRgnAction::Leave, {}},
      {"no border, iconic", borderlessIconic, normal, TacRgnAction::Runs, Rect(0, 0, 200, 100)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const TacRgnPlan plan = PlanRegion(r.f, r.s);
    EXPECT_EQ(plan.Action, r.action);
    if (r.action == TacRgnAction::Rect || r.action == TacRgnAction::Runs) {
      EXPECT_EQ(plan.Rect, r.rect);
    }
  }
}

TEST(FormRegion, CutCornersAreOutsideTheRegion) {
  TacRaster r;
  const TacSkinImage form = BorderMask(r);
  const TacFrameInput f = SizeableForm();
  const TAOR runs = FillArOR(&form, nullptr, 200, 100);
  const TacRgnPlan plan = PlanRegion(f, {});
  EXPECT_FALSE(PtInPlan(plan, runs, Point(0, 0)));
  EXPECT_FALSE(PtInPlan(plan, runs, Point(1, 0)));
  EXPECT_TRUE(PtInPlan(plan, runs, Point(2, 0)));
  EXPECT_TRUE(PtInPlan(plan, runs, Point(198, 0)));  // the opaque pixel between two runs
  EXPECT_FALSE(PtInPlan(plan, runs, Point(199, 99)));
  EXPECT_TRUE(PtInPlan(plan, runs, Point(100, 50)));
}

}  // namespace

}  // namespace sformregion_test
