// The MDI client wrapper's decisions; expectations worked out by hand.
#include "skin/hooks/acMDIWnd.h"

#include <gtest/gtest.h>

namespace acmdiwnd_test {

using namespace Acmdiwnd;

// A client at (108, 150)-(508, 450) on screen in a form whose window starts
// at (100, 100): 8 in, 50 down. A border window moves the picture by its
// shadow and by what the skin's frame differs from the system's.
TEST(MDIClientPlace, ClientInTheFormPicture) {
  TacClientPlace p;
  p.ClientWindow = Rect(108, 150, 508, 450);
  p.FormOrigin = Point(100, 100);
  p.Shadow = Rect(6, 5, 7, 9);
  p.DiffBorder = 2;
  p.DiffTitle = -4;
  EXPECT_EQ(ClientInImage(p), Rect(8, 50, 408, 350));
  p.BorderWindow = true;
  EXPECT_EQ(ClientInImage(p), Rect(16, 51, 416, 351));
}

TEST(MDIClientPlace, BorderOffsetAndWallFill) {
  EXPECT_EQ(BorderOffset(false, 0x200), 2);
  EXPECT_EQ(BorderOffset(false, 0x200 | 0x100), 2);
  EXPECT_EQ(BorderOffset(false, 0x100), 0);
  EXPECT_EQ(BorderOffset(true, 0x200), 0);  // a print has no client edge to skip
  EXPECT_EQ(WallFill(false, false), TacWallFill::FormColor);
  EXPECT_EQ(WallFill(true, false), TacWallFill::Picture);
  EXPECT_EQ(WallFill(false, true), TacWallFill::Picture);
}

// One row per situation: what WM_ERASEBKGND, WM_NCPAINT, WM_PRINT and
// WM_PAINT do with it.
TEST(MDIClientPaint, MessagesBySituation) {
  using P = TacClientPaint;
  struct Case {
    const char* what;
    TacClientFacts f;
    P erase, ncpaint, print, paint;
  };
  TacClientFacts on;
  on.ClientSkinData = on.Skinned = on.HasDC = true;
  auto with = [&](auto change) {
    TacClientFacts f = on;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"skinned", on, P::Wall, P::Wall, P::Wall, P::PassOn},
      {"maximized child", with([](auto& f) { f.MaximizedChild = true; }), P::Splitters, P::Swallow,
       P::ResultOnly, P::PassOn},
      {"animation", with([](auto& f) { f.Animating = true; }), P::Swallow, P::Swallow, P::Wall, P::Swallow},
      {"border window", with([](auto& f) { f.BorderWindow = true; }), P::Wall, P::Wall, P::ResultOnly,
       P::PassOn},
      {"no DC", with([](auto& f) { f.HasDC = false; }), P::PassOn, P::Wall, P::PassOn, P::PassOn},
      {"wall switch off", with([](auto& f) { f.DrawWall = false; }), P::PassOn, P::PassOn, P::PassOn,
       P::PassOn},
      {"scrolls switch off", with([](auto& f) { f.DrawScrolls = false; }), P::PassOn, P::PassOn, P::PassOn,
       P::PassOn},
      {"not skinned", with([](auto& f) { f.Skinned = false; }), P::PassOn, P::PassOn, P::PassOn, P::PassOn},
      {"no client skin data, animating", with([](auto& f) {
         f.ClientSkinData = false;
         f.Animating = true;
       }),
       P::PassOn, P::PassOn, P::PassOn, P::PassOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EraseAction(c.f), c.erase);
    EXPECT_EQ(NCPaintAction(c.f), c.ncpaint);
    EXPECT_EQ(PrintAction(c.f), c.print);
    EXPECT_EQ(PaintAction(c.f), c.paint);
  }
}

TEST(MDIClientScroll, ThumbReleaseScrollsEightPixelsAStep) {
  EXPECT_EQ(ThumbScroll(5, 0, 5), 8);    // one step past the last reported position
  EXPECT_EQ(ThumbScroll(10, 2, 3), 48);  // (10 - 2 - 3 + 1) steps
  EXPECT_EQ(ThumbScroll(0, 0, 4), -24);  // back towards the top
  EXPECT_EQ(TiledChildStyle(0x16CF0000u), 0x16C70000u);
  EXPECT_EQ(TiledChildStyle(0x10000000u), 0x10000000u);
}

}  // namespace acmdiwnd_test
