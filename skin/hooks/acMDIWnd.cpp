// Decisions of the MDI client wrapper (see the header).
#include "skin/hooks/acMDIWnd.h"

namespace Acmdiwnd {

namespace {
constexpr uint32_t kClientEdge = 0x200;  // WS_EX_CLIENTEDGE
constexpr uint32_t kSysMenu = 0x80000;   // WS_SYSMENU

// Both switches must be on: turning off either the wall or the scroll bars hands erasing, frame
// and printing back to the base.
bool Painting(const TacClientFacts& F) {
  return F.ClientSkinData && F.Skinned && F.DrawWall && F.DrawScrolls;
}
}  // namespace

// Example: client at (110, 150), form at (100, 100) gives (10, 50). A border window with shadow 8
// and 8, DiffBorder 2 and DiffTitle 4 moves that to (20, 62).
TRect ClientInImage(const TacClientPlace& P) {
  TRect r = P.ClientWindow;
  Integer dx = -P.FormOrigin.X, dy = -P.FormOrigin.Y;
  if (P.BorderWindow) {
    dx += P.Shadow.Left + P.DiffBorder;
    dy += P.Shadow.Top + P.DiffTitle;
  }
  return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

Integer BorderOffset(bool Printing, uint32_t ExStyle) {
  if (Printing) return 0;
  return (ExStyle & kClientEdge) ? 2 : 0;
}

TacWallFill WallFill(bool ProviderCached, bool HasMDIArea) {
  return !ProviderCached && !HasMDIArea ? TacWallFill::FormColor : TacWallFill::Picture;
}

TacClientPaint EraseAction(const TacClientFacts& F) {
  if (!Painting(F) || !F.HasDC) return TacClientPaint::PassOn;
  // Tested before the maximized child, so during an animation not even the splitters are painted.
  if (F.Animating) return TacClientPaint::Swallow;
  return F.MaximizedChild ? TacClientPaint::Splitters : TacClientPaint::Wall;
}

TacClientPaint NCPaintAction(const TacClientFacts& F) {
  if (!Painting(F)) return TacClientPaint::PassOn;
  // HasDC plays no part: WM_NCPAINT carries a region, not a DC.
  return F.MaximizedChild || F.Animating ? TacClientPaint::Swallow : TacClientPaint::Wall;
}

TacClientPaint PrintAction(const TacClientFacts& F) {
  if (!Painting(F) || !F.HasDC) return TacClientPaint::PassOn;
  return F.BorderWindow || F.MaximizedChild ? TacClientPaint::ResultOnly : TacClientPaint::Wall;
}

TacClientPaint PaintAction(const TacClientFacts& F) {
  return F.ClientSkinData && F.Animating ? TacClientPaint::Swallow : TacClientPaint::PassOn;
}

Integer ThumbScroll(Integer Pos, Integer Min, Integer LastPos) {
  // Example: Pos 10, Min 0, LastPos 12 gives 8 * -1 = -8, which ScrollWindow takes as left or up.
  return 8 * (Pos - Min - LastPos + 1);
}

uint32_t TiledChildStyle(uint32_t Style) {
  return Style & ~kSysMenu;
}

}  // namespace Acmdiwnd
