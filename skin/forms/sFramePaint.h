// Layout decisions of a skinned form's frame and title painting: which
// rectangle of the cache bitmap goes where on the window, which piece of the
// skin fills which rectangle, the caption section around the text, the
// state and look of a title button, the menu line's merge of an MDI child's
// items. Plain numbers in, rectangles and choices out; the Windows part only
// carries them out with GDI.
#pragma once

#include <vector>

#include "classlib/rtl/System.h"

namespace Sframepaint {

// One copy from the cache bitmap: Dst (x, y, w, h as a rectangle) from the
// cache point Src.
struct TacBlit {
  TRect Dst;
  TPoint Src;
  friend bool operator==(const TacBlit&, const TacBlit&) = default;
};
using TacBlits = std::vector<TacBlit>;

// --------------------------------------------------------------- cache size
// What the cache of a form measures and where its frame lies.
struct TacCacheInput {
  Integer FormWidth = 0, FormHeight = 0;
  Integer CaptionWidth = 0;        // cache width
  Integer CaptionHeight = 0;       // painted title height (CH)
  Integer SysBorderHeightSys = 0;  // SysBorderHeight(False)
  TRect Shadow;                    // margins (all 0 without extended borders)
  bool IconicChild = false;        // iconic and not the main form
  bool ExBorders = false;
  Integer DiffBorder = 0, DiffTitle = 0;
  Integer MenuHeight = 0;
};
struct TacCacheLayout {
  Integer Width = 0, Height = 0;
  Integer TitleBottomY = 0;
  TRect Frame;  // F
  friend bool operator==(const TacCacheLayout&, const TacCacheLayout&) = default;
};
TacCacheLayout CacheLayout(const TacCacheInput& in);

// The state an item of a section with `states` states is painted in.
Integer ItemState(bool formActive, Integer states);

// How frame and client background are painted.
enum class TacFrameFill {
  SimpleExBorders,  // fill F with the form colour, then the border mask
  SimpleBand,       // fill the top band with the form colour, then the border mask
  FullItem,         // the whole section item (background and border mask)
  BackgroundOnly    // only the section's background
};
TacFrameFill FrameFillKind(bool simplePainting, bool exBorders, bool haveBorder, bool hasParent,
                           bool exBorderMode1);
// The top band filled with the form colour in the simple-painting state
// without extended borders.
TRect SimpleBandRect(Integer cacheWidth, Integer captionHeight, Integer borderWidthSkin, Integer lines,
                     Integer menuHeight);

// --------------------------------------------------------- window copies
// The copies of the non-client parts from the cache to the window DC.
struct TacNcCopyInput {
  Integer FormWidth = 0, FormHeight = 0;
  Integer CaptionWidth = 0;
  Integer CacheWidth = 0, CacheHeight = 0;
  Integer CaptionHeight = 0;     // CH
  Integer SysBorderWidth = 0;    // SysBorderWidth(True)
  Integer SysBorderHeight = 0;   // SysBorderHeight(True)
  Integer BorderWidthSkin = 0;   // BorderWidth(True) (system + form BorderWidth)
  Integer BorderHeightSkin = 0;  // BorderHeight(True)
  Integer HeaderHeight = 0;
  bool CaptionStyle = false;  // both bits of WS_CAPTION
  bool Iconic = false;
  bool MenuPresent = false;
  Integer Lines = 0, MenuHeight = 0;
  Integer FormBorderWidth = 0;  // the form's BorderWidth property
};
// The top band and the three border strips (the caption paint).
TacBlits CaptionCopies(const TacNcCopyInput& in);
// A borderless window that keeps its sizing frame: four strips of t pixels.
TacBlits ThickFrameCopies(Integer formWidth, Integer formHeight, Integer cacheWidth, Integer cacheHeight,
                          Integer t);

// With extended borders the border window paints the frame: only the menu
// band and the form's BorderWidth frame reach the window.
struct TacExNcCopyInput {
  Integer FormWidth = 0, FormHeight = 0;
  Integer CacheWidth = 0, CacheHeight = 0;
  TRect Shadow;
  Integer SysBorderWidthSys = 0;  // SysBorderWidth(False)
  Integer SysBorderWidthSkin = 0;
  Integer CaptionHeightSys = 0;  // CaptionHeight(False)
  Integer BorderWidthSkin = 0;
  bool MaxTitleTaller = false;
  bool OwnMenu = false;
  Integer Lines = 0, MenuHeight = 0;
  Integer FormBorderWidth = 0;
  Integer OffsetX = 0, OffsetY = 0;
};
TacBlits ExBorderCopies(const TacExNcCopyInput& in);

// ---------------------------------------------------------------- title
// The rectangle the title section is painted into.
TRect TitleSectionRect(const TRect& frame, Integer titleBottomY, bool iconicChild);

// The area behind the title buttons kept for repainting single buttons.
struct TacButtonsBG {
  TPoint Origin;  // in the cache
  Integer Width = 0;
  Integer BitmapHeight = 0;  // the kept bitmap
  Integer CopyHeight = 0;    // what is copied into it
  friend bool operator==(const TacButtonsBG&, const TacButtonsBG&) = default;
};
TacButtonsBG ButtonsBackground(Integer captionWidth, Integer sysBorderWidthSkin, Integer titleBtnsWidth,
                               const TRect& shadow, Integer sysBorderHeightSkin, Integer captionHeight,
                               Integer sysBorderWidthSys, Integer menuHeight, bool all);

// How one title button is drawn: not at all, or an image state in the
// normal (1) or faded (2) look.
struct TacButtonLook {
  bool Draw = false;
  Integer State = 0;
  Integer Mode = 1;
  friend bool operator==(const TacButtonLook&, const TacButtonLook&) = default;
};
TacButtonLook ButtonLook(Integer imageIndex, Integer buttonState, bool fadeRunning, bool formActive,
                         bool enabled);

// Which system buttons a form shows, in painting order (close, maximize,
// minimize, help), with whether each is enabled.
enum class TacSysButton { Close, Max, Min, Help };
struct TacSysButtonUse {
  TacSysButton Button;
  bool Enabled;
  friend bool operator==(const TacSysButtonUse&, const TacSysButtonUse&) = default;
};
struct TacSysMenuFlags {
  bool HasSysMenuObject = false, BiSystemMenu = false, BiHelp = false;
  bool VisibleClose = false, VisibleMax = false, VisibleMin = false;
  bool EnabledMax = false, EnabledMin = false;
};
std::vector<TacSysButtonUse> SystemButtons(const TacSysMenuFlags& f);

// ------------------------------------------------------------ caption text
// The caption's band between icon and buttons, the text's extent placed in
// it by alignment (numbers the provider's metrics give).
enum class TacAlign { Left, Right, Center };
struct TacCaptionInput {
  Integer SysBorderWidthSkin = 0;
  bool IconVisible = false;
  Integer IconWidth = 0;
  Integer BiLeft = 0;
  TRect Shadow;
  bool CaptionSection = false;
  Integer CacheWidth = 0;
  Integer TitleBtnsWidth = 0;
  bool Maximized = false, ExBorders = false;
  Integer TitleBottomY = 0, TitleMiddleY = 0;
  Integer TextWidth = 0, TextHeight = 0;
  Integer AddedWidth = 0;  // the added title after the caption, aligned with it
  TacAlign Alignment = TacAlign::Left;
  bool RightToLeft = false;  // mirrors left and right alignment
  // With a title bar the band lies between its left and right items.
  bool BesideTitleBar = false;
  Integer BarBandLeft = 0, BarBandRight = 0;
};
struct TacCaptionLayout {
  bool Draw = false;  // the band is not empty
  TRect Text;         // (L, Top, R, Bottom) after alignment
  friend bool operator==(const TacCaptionLayout&, const TacCaptionLayout&) = default;
};
TacCaptionLayout CaptionLayout(const TacCaptionInput& in);
// DrawText flags of the caption: single line, vertically centred, no
// prefix, end ellipsis; right-to-left reading for such forms.
inline constexpr Cardinal kCaptionFlags = 0x8824;
inline constexpr Cardinal kRtlReading = 0x20000;
// The caption section's rectangle around the measured text.
TRect CaptionSectionRect(const TRect& measured);
// The glow size key of the text section for the activity state, or none
// (empty) on old skins of 64-bit systems without composition.
const char* GlowSizeKey(bool formActive, bool x64WithoutAero, double skinVersion);

// ------------------------------------------------------------- client area
// Parts of a skin border that reach into the client area of a bsSingle
// form in the simple-painting state (d = SM_CXDLGFRAME - mask left width).
struct TacMaskWidths {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TacBlits SimpleClientBorderCopies(const TRect& client, const TacMaskWidths& mask, Integer d, Integer offsetX,
                                  Integer offsetY);

// The border parts under the grip copied from the cache when the background
// behind it is a colour: right and bottom strips.
struct TacGripInput {
  Integer ImageWidth = 0, ImageHeight = 0;
  Integer CacheWidth = 0, CacheHeight = 0;
  Integer MaskRight = 0, MaskBottom = 0;  // the form's border mask widths
  Integer SysBorderWidthSkin = 0;
  TRect Shadow;
};
TacBlits GripBorderCopies(const TacGripInput& in);

// ---------------------------------------------------------------- covers
// The sizing or moving frame of the border resize mode: a closed polyline.
struct TacMdiShift {
  bool Child = false;
  Integer MainSysBorderWidth = 0, MainLeft = 0, MainBorderWidth = 0;
  Integer MainSysBorderHeight = 0, MainTop = 0, MainCaptionHeight = 0;
  Integer MainLines = 0, MainMenuHeight = 0;
  bool MainMenuPresent = false;
};
std::vector<TPoint> FormBorderPolyline(Integer x, Integer y, bool moving, Integer formWidth,
                                       Integer formHeight, const TRect& sizing, const TacMdiShift& mdi);

// The title cover's bounds (screen or parent coordinates of the form).
struct TacCoverInput {
  Integer FormLeft = 0, FormTop = 0, FormWidth = 0, FormHeight = 0;
  bool ExBorders = false;
  bool FullHeight = false;
  Integer HeaderHeight = 0;
  Integer Lines = 0, MenuHeight = 0;
  Integer OffsetY = 0;
  TRect Shadow;
  Integer DiffTitle = 0;
  Integer SysBorderWidthSys = 0;
};
TRect TitleCoverBounds(const TacCoverInput& in);

// ------------------------------------------------------------- menu line
// The top-level items of a form's menu and of its active MDI child's menu,
// walked once while the menu line is painted: child items are merged in by
// group index.
struct TacMenuItem {
  Integer GroupIndex = 0;
  bool Visible = true;
  bool DrawEvents = true;  // both draw and measure events (child items)
  Integer Width = 0;
};
struct TacMenuStep {
  bool Child = false;
  Integer Index = 0;     // item index in its menu
  Integer Position = 0;  // main items: position for the item rectangle look-up
  TRect Rect;            // child items: where it is drawn
  friend bool operator==(const TacMenuStep&, const TacMenuStep&) = default;
};
struct TacMenuLineInput {
  std::vector<TacMenuItem> Main;
  std::vector<TacMenuItem> ChildItems;  // empty when the child has no menu
  bool ChildMenu = false;
  Integer StartX = 0, StartY = 0;
  Integer BreakWidth = 0;  // a child item whose right end passes it wraps
  Integer MenuHeight = 0;
  bool ChildIconFirst = false;  // position 0 is the child's system menu
  Integer ChildIconWidth = 0;
};
// The items drawn, in order. A main item's x advance is its Width.
std::vector<TacMenuStep> MenuLineSteps(const TacMenuLineInput& in);

// ------------------------------------------------------------------ pixels
// Old skins on 64-bit systems without composition: the correction of a
// translucent, coloured pixel (bytes B, G, R, A).
void OldSkinPixelFix(Byte& b, Byte& g, Byte& r, Byte& a);

}  // namespace Sframepaint
