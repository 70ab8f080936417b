/*
 * Works out colours, flags and offsets for the tree wrappers from the arguments alone, so the
 * results depend on no window or stored state.
 */
#include "skin/hooks/acTreeViewWnd.h"

namespace Actreeviewwnd {

TacTreeColours TreeColours(const TacTreeColourFacts& F) {
  TacTreeColours c;
  // Tested before the skin data, so a dialog's tree gets the system's window colour even without
  // any.
  if (F.DialogMode) {
    c.Known = true;
    c.Back = F.WindowColor;
    c.Font = F.FontColor;
    return c;
  }
  if (!F.HasSkinData) return c;
  c.Known = true;
  // A section with a single state has no hot look, so being active changes nothing there.
  const bool hot = F.StateCount > 1 && F.Active;
  c.Back = hot ? F.HotColor : F.Color;
  c.Font = hot ? F.HotFontColor : F.FontColor;
  return c;
}

TacTreeApply TreeApply(bool HasOwner, bool CustomColor, bool CustomFont, TColor ControlColor, TColor Back) {
  TacTreeApply a;
  if (!HasOwner) {
    a.SetBack = true;
    return a;
  }
  a.SetFont = !CustomFont;
  a.SetBack = !CustomColor && Back != ControlColor;
  return a;
}

Integer HeaderItemState(bool Down, bool Hover) {
  return Down ? 2 : Hover ? 1 : 0;
}

const char* SortGlyphSection(Integer SortDirection) {
  return SortDirection == 0 ? "SCROLLBTNTOP" : "SCROLLBTNBOTTOM";
}

uint32_t DropMarkTextFlags(bool WrapCaption) {
  constexpr uint32_t kEndEllipsis = 0x8000, kVCenter = 0x4, kWordBreak = 0x10, kSingleLine = 0x20;
  return kEndEllipsis | kVCenter | (WrapCaption ? kWordBreak : kSingleLine);
}

TSize BorderDimensions(uint32_t Style, uint32_t ExStyle, TSize DlgFrame, TSize Edge) {
  constexpr uint32_t kBorder = 0x00800000, kThickFrame = 0x00040000, kClientEdge = 0x200;
  TSize s{0, 0};
  // The styles add up: a plain border with a client edge of 2 x 2 gives -3 x -3.
  if (Style & kBorder) s = {s.cx - 1, s.cy - 1};
  if (Style & kThickFrame) s = {s.cx - DlgFrame.cx, s.cy - DlgFrame.cy};
  if (ExStyle & kClientEdge) s = {s.cx - Edge.cx, s.cy - Edge.cy};
  return s;
}

TPoint PrintOrigin(Integer EdgeLeft, bool HeaderVisible, Integer HeaderHeight) {
  // The left edge also serves as the top one: 2 with a visible header of 20 gives (2, 22).
  return Point(EdgeLeft, EdgeLeft + (HeaderVisible ? HeaderHeight : 0));
}

}  // namespace Actreeviewwnd
