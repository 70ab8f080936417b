// Decisions of the MDI client wrapper, free of windows: where the client
// lies in its form's picture, what the wall and the frame are painted
// with, which messages it paints at all, and how far a thumb release
// scrolls the client.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"

namespace Acmdiwnd {

// The client's rectangle inside the provider's form picture: its window
// rectangle moved by minus the form's window origin; with an extended-border
// window further by the left (top) shadow plus the skin's border (title)
// difference.
struct TacClientPlace {
  TRect ClientWindow;  // the client's window rectangle, screen coordinates
  TPoint FormOrigin;   // the form's window origin, screen coordinates
  bool BorderWindow = false;
  TRect Shadow;  // the provider's shadow sizes (left, top, right, bottom)
  Integer DiffBorder = 0;
  Integer DiffTitle = 0;
};
TRect ClientInImage(const TacClientPlace& P);

// The pixels of the client's own border the picture skips: none when
// printing, 2 with a client edge (WS_EX_CLIENTEDGE).
Integer BorderOffset(bool Printing, uint32_t ExStyle);

// What the wall is painted with.
enum class TacWallFill {
  FormColor,  // the client's own rectangle in the form colour
  Picture,    // a copy of the client's part of the form picture
};
// The provider keeps no cache and the skin has no "MDIAREA": the form
// colour; otherwise the picture.
TacWallFill WallFill(bool ProviderCached, bool HasMDIArea);

// The facts a paint message of the client is decided on.
struct TacClientFacts {
  bool ClientSkinData = false;  // the provider's skin data is set
  bool Skinned = false;         // and skinned
  bool DrawWall = true;         // the global switches
  bool DrawScrolls = true;
  bool HasDC = false;           // wParam carries a DC
  bool Animating = false;       // a show or hide animation runs
  bool MaximizedChild = false;  // the active MDI child is maximized
  bool BorderWindow = false;    // the provider has an extended-border window
};

enum class TacClientPaint {
  PassOn,      // the wrapper's base handles it
  Swallow,     // consumed, nothing painted
  Splitters,   // only the splitters' background (a maximized child)
  Wall,        // the MDI area (and for WM_NCPAINT the frame and bars)
  ResultOnly,  // WM_PRINT answered 0 without painting
};
TacClientPaint EraseAction(const TacClientFacts& F);
TacClientPaint NCPaintAction(const TacClientFacts& F);
TacClientPaint PrintAction(const TacClientFacts& F);
// WM_PAINT is swallowed while an animation paints.
TacClientPaint PaintAction(const TacClientFacts& F);

// SB_THUMBPOSITION: pixels the client scrolls, 8 per step from the last
// position the emulated bar reported.
Integer ThumbScroll(Integer Pos, Integer Min, Integer LastPos);

// The style of the active child after a tile or cascade: no system menu
// (the main form's menu line shows its buttons).
uint32_t TiledChildStyle(uint32_t Style);

}  // namespace Acmdiwnd
