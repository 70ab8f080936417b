// The extended-border window without windows: where the frame lies inside
// the larger border window (shadow margins all round), which zone the mouse
// is over, the window's region as rectangle lists and where the window goes
// when the owner moves. The window side (sBorderFormWin) fills the inputs
// from the owner and makes handles only at the end.
//
// Coordinates are the border window's: (0, 0) is its top-left corner, the
// owner's cache bitmap is painted at (0, 0), so the title-button rectangles
// of the owner's records are in the same coordinates.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/forms/sFrameGeometry.h"

namespace Sborderform {

using TRects = std::vector<TRect>;

// Owner state bits the border window reads (the provider's FormState; the
// dialog frame keeps the same bits).
namespace Bits {
inline constexpr unsigned LeadingResize = 0x1;
inline constexpr unsigned BlendMoving = 0x80;
inline constexpr unsigned Minimizing = 0x100;
inline constexpr unsigned Hiding = 0x200;
inline constexpr unsigned SkinChange = 0x1000;
inline constexpr unsigned NCActivating = 0x8000;
}  // namespace Bits

// Everything the zone decision reads, filled once per message.
struct TacBorderInput {
  TRect Shadow;             // S: the manager's shadow margins
  int32_t AlignOffset = 0;  // A: GLOBALINFO's ALIGNOFFSET
  int32_t Width = 0;        // W, H: the border window's size
  int32_t Height = 0;
  int32_t SysBorderWidth = 0;     // SBW: the real system border of the owner
  int32_t TitleBandBorder = 0;    // the owner's skinned system border height
  int32_t CaptionHeightSkin = 0;  // the owner's skinned caption height
  int32_t MenuHeight = 0;         // the owner's menu line (0 for a dialog)
  bool OwnerEnabled = true;
  bool Maximized = false;
  bool ThickFrame = false;  // WS_THICKFRAME
  TRect IconRect;           // the title icon (HTSYSMENU)
  // Title elements through the shared slot code; none without a system-menu
  // object.
  bool HasSlots = false;
  Sframegeometry::TacSlotInput Slots;
  Sframegeometry::TacSlotState SlotState;
  // The size grip (provider only), its top-left corner in these coordinates.
  bool GripShown = false;
  TPoint GripCorner;
};

// The visible frame within the border window, edges included, widened by A.
TRect FrameBounds(const TacBorderInput& in);
// True over the soft shadow (outside the frame widened by A); never for a
// maximised owner.
bool OverShadow(const TacBorderInput& in, TPoint p);
// The hit code at p: a system code, 1000 + i for user button i, 2000 + i
// for title-bar item i, or -1 (HTTRANSPARENT) where the border window has
// nothing to say.
int32_t HitTest(const TacBorderInput& in, TPoint p);

// The cursor a hit code shows over the frame.
enum class TacCursor : uint8_t { None, Arrow, SizeWE, SizeNS, SizeNWSE, SizeNESW };
TacCursor CursorFor(int32_t code);

// The point of a mouse message in the border window's coordinates: client
// mouse messages carry window coordinates (the window has no frame),
// non-client ones screen coordinates.
TPoint MessagePoint(uint32_t msg, TPoint raw, TPoint windowOrigin);

// Codes the border window keeps hot in the owner's title (the rest clear it).
bool IsHotCode(int32_t code);

// --- Offsets --------------------------------------------------------------
struct TacOffsetInput {
  TRect Shadow;
  int32_t SkinBorderWidth = 0;
  int32_t SysBorderWidth = 0;     // SBW
  int32_t SkinTitleHeight = 0;
  int32_t CaptionHeightSys = 0;   // CaptionHeight(False); 0 for a window without a title
  int32_t DiffTitle = 0;
  bool MaxTitleTaller = false;    // a maximised provider whose skin title is taller
};
// Where the owner window sits inside the border window.
int32_t OffsetX(const TacOffsetInput& in);
int32_t OffsetY(const TacOffsetInput& in);
// The border window's top-left corner for an owner at ownerTopLeft.
TPoint WindowPos(const TacOffsetInput& in, TPoint ownerTopLeft);

// --- Region ---------------------------------------------------------------
// The client hole's facts.
struct TacHoleInput {
  bool Dialog = false;
  int32_t Left = 0;  // the owner's client origin in the border window
  int32_t Top = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  int32_t VScrollWidth = 0;   // visible emulated bars of an MDI client
  int32_t HScrollHeight = 0;
  bool BeingShown = false;    // the form is in the middle of being shown: no leading resize then
  // A leading resize (state bit 0x1): the last client size before it, the
  // new window size asked for (0: not known), the form's minimum and its
  // current size.
  int32_t LastClientWidth = 0;
  int32_t LastClientHeight = 0;
  int32_t NewWidth = 0;
  int32_t NewHeight = 0;
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  int32_t FormWidth = 0;
  int32_t FormHeight = 0;
  // The menu line shows through the hole (provider).
  int32_t MenuLines = 0;
  int32_t MenuHeight = 0;
  // A dialog's hole ends above the bottom border (its cache bitmap's height).
  int32_t CacheHeight = 0;
  int32_t SkinBorderWidth = 0;
};

struct TacRgnInput {
  bool HasWindow = true;
  int32_t Width = 0;  // W, H
  int32_t Height = 0;
  TRect Shadow;
  int32_t SysBorderWidth = 0;
  int32_t DiffBorder = 0;
  bool Maximized = false;
  unsigned State = 0;
  TacHoleInput Hole;
};

// A window region: none (the whole window shows) or the union of disjoint
// rectangles (possibly empty: nothing shows).
struct TacBorderRgn {
  bool None = true;
  TRects Rects;
  bool Contains(TPoint p) const;
};

// The client hole in border-window coordinates.
TRect HoleRect(const TacRgnInput& in);
// The region the border window gets: the window (or, maximised, the frame
// inset by the system border) with the client area cut out; no region while
// blend on moving, an animation or a skin-change copy runs.
TacBorderRgn MakeRgn(const TacRgnInput& in);
// The region with a one-pixel hole at p, so that the next mouse message
// there reaches the window below.
TacBorderRgn CutHole(const TacBorderRgn& base, int32_t width, int32_t height, TPoint p);

// Disjoint rectangles covering the points inside an odd number of the given
// rectangles (the XOR of all of them), in bands from top to bottom.
TRects XorRects(const TRects& rects);

// --- Blur behind ----------------------------------------------------------
// The area blurred behind the border window: the visible frame one pixel
// wider all round, less the black pixels of the picture (black(x, y), window
// coordinates) in a square of side cornerSide at each of its corners, so
// that the frame's rounded corners are not blurred. Only the four squares
// are looked at.
TRects BlurRects(int32_t width, int32_t height, const TRect& shadow, int32_t cornerSide,
                 const std::function<bool(int32_t x, int32_t y)>& black);

// --- Placement ------------------------------------------------------------
// SetWindowPos flags of one placement.
namespace Swp {
inline constexpr uint32_t NoSize = 0x1, NoMove = 0x2, NoZOrder = 0x4, NoRedraw = 0x8, NoActivate = 0x10;
inline constexpr uint32_t ShowWindow = 0x40, NoOwnerZOrder = 0x200, NoSendChanging = 0x400;
}  // namespace Swp
struct TacPlaceInput {
  bool Repaint = false;
  TSize Current;  // the border window's size now
  TSize Wanted;   // the cache bitmap's size
  unsigned State = 0;
};
struct TacPlace {
  bool SizeChanged = false;  // the picture goes again (UpdateLayeredWindow)
  uint32_t Flags = 0;
};
TacPlace PlaceFlags(const TacPlaceInput& in);

// --- The shadow and extended-border frame step ------------------------------
// The owner's cache gets the shadow template laid round its frame as a nine-
// part picture (the centre left). With BORDERMODE 1 and an EXBORDER image
// the template carries the whole frame; otherwise the frame is the owner's
// section and only the shadow band comes from the template, plus the frame
// corners the border mask leaves transparent.
struct TacShadowMask {
  int32_t Index = -1;  // the manager's mask index; negative: none
  TRect Borders;       // left, top, right and bottom widths
  int32_t Mode = 0;    // the draw mode (0 tiled, 1 stretched)
  bool Valid() const { return Index >= 0; }
};

struct TacShadowInput {
  TSize Cache;                // W, H
  TRect Shadow;               // the shadow margins
  TRect Frame;                // F
  int32_t CaptionHeight = 0;  // CH
  int32_t BorderWidth = 0;    // the owner's skin border width
  TSize Image;                // the shadow template
  bool BorderMode1 = false;   // GLOBALINFO's BORDERMODE is 1
  TacShadowMask ExBorder;     // GLOBALINFO's EXBORDER
  TacShadowMask TitleMask;    // the title section's border mask
  TacShadowMask FormMask;     // the owner section's border mask
};

// One corner filled from the template where the mask is transparent.
struct TacShadowCorner {
  int32_t Code = 0;  // 13 top left, 14 top right, 16 bottom left, 17 bottom right
  TRect Target;      // in the cache
  TPoint Source;     // in the template
  int32_t MaskIndex = -1;
  friend bool operator==(const TacShadowCorner&, const TacShadowCorner&) = default;
};

struct TacShadowPlan {
  bool Mode1 = false;  // the template carries the frame; the title follows it
  TRect Margins;       // the template's margins
  TRect Limits;        // how deep each side goes into the cache
  TRect SideModes;     // per side 0 tiled, 1 stretched
  std::vector<TacShadowCorner> Corners;
};
TacShadowPlan PlanShadow(const TacShadowInput& in);

// Old skins were drawn for a system that blended their translucent shadow
// lighter: coloured translucent pixels are darkened a little and made more
// opaque. Only in BORDERMODE 1, on 64-bit Windows without composition and
// for skins older than 7.51.
bool NeedsOldSkinCorrection(bool mode1, bool x64woAero, double skinVersion);
// One pixel, 0xAARRGGBB.
uint32_t CorrectOldSkinPixel(uint32_t argb);

// --- From a provider's frame snapshot --------------------------------------
// The zone input of a provider's border window of the given size. Help
// counts as the title layout counts it (the form's help icon), so a slot
// always names the button painted there. The caller adds what the snapshot
// lacks: OwnerEnabled and IconRect.
TacBorderInput ProviderBorderInput(const Sframegeometry::TacFrameInput& f, const Sframegeometry::TacTitleButtons& b,
                                   const std::vector<Sframegeometry::TacUserButton>& users,
                                   const std::vector<Sframegeometry::TacBarItem>& items, int32_t alignOffset,
                                   TSize window);
TacOffsetInput ProviderOffsetInput(const Sframegeometry::TacFrameInput& f);
// The client hole's facts of a provider (the leading-resize ones stay 0).
TacHoleInput ProviderHoleInput(const Sframegeometry::TacFrameInput& f);

}  // namespace Sborderform
