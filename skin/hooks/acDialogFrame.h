// The skinned frame of a system dialog without windows: its border style,
// the title buttons it shows and enables, its sizes, where its buttons,
// icon and caption go, the hit test of its title, what a button release
// does, the pieces of the cache copied to the screen and its window
// region. The window side (TacDialogWnd) fills one snapshot from the dialog,
// the system metrics and the skin, and acts on the answers.
//
// Coordinates are those of the dialog's cache bitmap: the whole window plus
// the shadow margins of a border window (none while there is none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/forms/sBorderForm.h"
#include "skin/forms/sFormRegion.h"
#include "skin/forms/sFrameGeometry.h"

namespace Acdlgframe {

using Sframegeometry::TacButtonRec;
using Sframegeometry::TacFormBorder;
using Sframegeometry::TacFrameInput;
using Sframegeometry::TacTitleMask;
namespace Ht = Sframegeometry::Ht;

// Style bits the dialog frame reads.
namespace DlgWs {
inline constexpr uint32_t Popup = 0x80000000u;
inline constexpr uint32_t Caption = 0x00C00000u;
inline constexpr uint32_t SysMenu = 0x00080000u;
inline constexpr uint32_t ThickFrame = 0x00040000u;
inline constexpr uint32_t MinimizeBox = 0x00020000u;
inline constexpr uint32_t MaximizeBox = 0x00010000u;
inline constexpr uint32_t ModalFrame = 0x00000080u;  // DS_MODALFRAME
inline constexpr uint32_t ExContextHelp = 0x00000400u;
inline constexpr uint32_t ExRtlReading = 0x00002000u;
inline constexpr uint32_t ExLayoutRtl = 0x00400000u;
inline constexpr uint32_t ClassNoClose = 0x00000200u;  // CS_NOCLOSE
}  // namespace DlgWs

// System commands the frame sends.
namespace Sc {
inline constexpr uint32_t Size = 0xF000, Move = 0xF010, Minimize = 0xF020, Maximize = 0xF030;
inline constexpr uint32_t Close = 0xF060, Restore = 0xF120, ContextHelp = 0xF180;
inline constexpr uint32_t DragMove = 0xF012;  // move by the caption
}  // namespace Sc

// The border style a dialog's window style gives.
TacFormBorder DialogBorderStyle(uint32_t style);

// Everything the frame's decisions read, filled once by the window side.
// Frame carries the current window style, iconic and maximized, the system
// metrics, the border window's part and the GLOBALINFO values and masks;
// its BorderStyle is the dialog's.
struct TacDlgFacts {
  TacFrameInput Frame;
  uint32_t SavedStyle = 0;  // before WS_SYSMENU was taken off
  uint32_t SavedExStyle = 0;
  bool ClassNoClose = false;  // the window class has CS_NOCLOSE
  TSize Size;                 // the window's width and height
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  int32_t CxSmIcon = 16;
  int32_t CySmIcon = 16;
  bool HasIcon = false;
  int32_t BorderMode = 0;  // GLOBALINFO's BORDERMODE (1: the title follows the border window)

  TacFormBorder Border() const { return Frame.BorderStyle; }
  bool Iconic() const { return Frame.Iconic; }
  bool Zoomed() const { return Frame.Maximized; }
  bool ExtBorders() const { return Frame.ExtBorders; }
};

// --- Title buttons shown and enabled ---------------------------------------
bool VisibleClose(const TacDlgFacts& f);
bool VisibleMax(const TacDlgFacts& f);
bool VisibleMin(const TacDlgFacts& f);
bool VisibleHelp(const TacDlgFacts& f);
bool VisibleRestore(const TacDlgFacts& f);
bool EnabledClose(const TacDlgFacts& f);
bool EnabledMax(const TacDlgFacts& f);
bool EnabledMin(const TacDlgFacts& f);
bool EnabledRestore(const TacDlgFacts& f);

// --- Sizes ---------------------------------------------------------------------
int32_t SysBorderWidth(const TacDlgFacts& f, bool useSkin);
int32_t SysBorderHeight(const TacDlgFacts& f, bool useSkin);
int32_t CaptionHeight(const TacDlgFacts& f, bool useSkin);
int32_t HeaderHeight(const TacDlgFacts& f);
int32_t BorderHeight(const TacDlgFacts& f);
TRect ShadowSize(const TacDlgFacts& f);
// The skin's border and title beyond the system's (0 without a border window).
int32_t DiffBorder(const TacDlgFacts& f);
int32_t DiffTitle(const TacDlgFacts& f);
int32_t OffsetX(const TacDlgFacts& f);
int32_t OffsetY(const TacDlgFacts& f);
// The title band's bottom in the cache.
int32_t TitleBottomY(const TacDlgFacts& f);
// The cache bitmap's size.
TSize CacheSize(const TacDlgFacts& f);

// The four records of the dialog's title buttons.
struct TacDlgButtons {
  TacButtonRec Min, Max, Close, Help;
  const TacButtonRec* ByCode(int32_t code) const;
  TacButtonRec* ByCode(int32_t code) {
    return const_cast<TacButtonRec*>(static_cast<const TacDlgButtons*>(this)->ByCode(code));
  }
};

int32_t SysButtonWidth(const TacDlgFacts& f, const TacButtonRec& button);
int32_t ButtonHeight(const TacDlgFacts& f, int32_t imageIndex);
int32_t TitleBtnsWidth(const TacDlgFacts& f, const TacDlgButtons& b);
// Two images of the mask (a ninth of its own bitmap's width) and the title
// buttons.
int32_t BarWidth(const TacDlgFacts& f, const TacDlgButtons& b, const Sframegeometry::TacMaskSize& mask);
TRect IconRect(const TacDlgFacts& f);

// The button images of the dialog's border style (after a skin is loaded
// and when the styles were read) and which title section it paints: the
// small-button dialogs take DIALOGTITLE when the skin has it.
struct TacDlgImages {
  bool Changed = false;  // false: the skin has no GLOBALINFO, nothing set
  std::string TitleSection;
};
TacDlgImages UpdateIconsIndexes(const TacDlgFacts& f, TacDlgButtons& b, bool skinHasDialogTitle);

// --- Button layout -------------------------------------------------------------
// One button as it is drawn: its record (rectangle set), the image drawn
// (the restore image on a maximized or iconic dialog) and whether it looks
// enabled.
struct TacDlgButtonDraw {
  int32_t Code = 0;  // 20, 9, 8, 21
  int32_t Image = -1;
  bool Enabled = false;
};
// Places the shown buttons right to left (their rectangles in b) and lists
// them in drawing order. Records of buttons not drawn get an empty
// rectangle, so that they are never hit.
std::vector<TacDlgButtonDraw> LayoutButtons(const TacDlgFacts& f, TacDlgButtons& b);
// The image a single button is redrawn with (RepaintButton): the restore
// image over a maximized dialog's maximize button and over an iconic one's
// minimize button, the maximize image over an iconic one's maximize button.
int32_t RepaintImage(const TacDlgFacts& f, const TacDlgButtons& b, int32_t code);

// --- Caption text ----------------------------------------------------------------
struct TacDlgCaption {
  bool Shown = false;  // a title and a band that is not empty
  TRect Band;
  uint32_t Flags = 0;  // DrawText flags
};
TacDlgCaption CaptionBand(const TacDlgFacts& f, const TacDlgButtons& b);

// --- Hit test --------------------------------------------------------------------
// The title's answer at p (relative to the window's top-left corner):
// 3 over the icon, a button's code, 2 on the caption between them, 0 where
// the frame leaves the answer to the system (outside the button band), -1
// on a maximized dialog's outer edge. A button that is shown but cannot act
// answers 2 (close: 0).
int32_t HTProcess(const TacDlgFacts& f, const TacDlgButtons& b, TPoint p);
// The element that goes hot for a hit code (0: none).
int32_t HotCodeOf(int32_t hit);
// p lies in the outer two pixels of the window.
bool AboveBorder(const TacDlgFacts& f, TPoint p);

// --- Mouse -------------------------------------------------------------------------
// What a left button down on the frame does.
enum class TacDlgDown : uint8_t {
  DropSysMenu,  // on the icon
  PressButton,  // a title button
  DragIconic,   // the iconic dialog moves by its caption
  PassOn,       // the dialog's own handling
};
TacDlgDown DecideButtonDown(const TacDlgFacts& f, int32_t hit);
// The system command a left button release over hit runs (0: none). acts:
// the button pressed is the one released over.
uint32_t ReleaseCommand(const TacDlgFacts& f, int32_t hit, bool acts);
// The system command of a double click on the title (0: none).
uint32_t DoubleClickCommand(const TacDlgFacts& f, int32_t hit);

// --- Screen copies -------------------------------------------------------------------
// One copy from the cache to the window: Dest in window coordinates (or
// client coordinates for the client part), Src the cache point of its
// top-left corner.
struct TacDlgCopy {
  TRect Dest;
  TPoint Src;
};
// The frame: header, left, bottom and right border (nothing with a border
// window, which shows the frame itself).
std::vector<TacDlgCopy> FrameCopies(const TacDlgFacts& f);
// The client background.
TacDlgCopy ClientCopy(const TacDlgFacts& f);

// --- Region ----------------------------------------------------------------------------
// The frame has a border to cut (the region is rebuilt only then).
bool HasRegionBorder(const TacDlgFacts& f);
// What the window region becomes. claimed: the dialog answered 0xBC4D with
// 0x41A2 and keeps its own.
Sformregion::TacRgnPlan PlanDialogRegion(const TacDlgFacts& f, bool claimed);

// --- Border window -------------------------------------------------------------------
// With a border window (ExtBorders) the cache is the border window's picture:
// the dialog's frame sits inside it by the shadow margins, the frame grown
// to the skin's border and title. BORDERMODE 1: the border window's template
// carries the frame and the title is painted over it.
bool BorderMode1(const TacDlgFacts& f);
// F: the frame within the cache (an iconic dialog's ends below its title).
TRect FrameRect(const TacDlgFacts& f);
// Where the title section is painted.
TRect TitleRect(const TacDlgFacts& f);
// The border window's zone input for a window of that size: the title
// buttons are counted through the shared slot code (close, maximize,
// minimize, help as far as shown), so a slot always names the button
// painted there.
Sborderform::TacBorderInput BorderZoneInput(const TacDlgFacts& f, const TacDlgButtons& b, int32_t alignOffset,
                                            TSize window, bool enabled);
// Where the dialog sits inside its border window.
Sborderform::TacOffsetInput BorderOffsetInput(const TacDlgFacts& f);
// The client hole; lastClient: the client size of the last WM_SIZE; newSize:
// the window size a leading resize asks for (0: none).
Sborderform::TacHoleInput BorderHoleInput(const TacDlgFacts& f, int32_t cacheHeight, TSize lastClient,
                                          TSize newSize);
// WM_SIZE with a border window rebuilds the picture unless the cache already
// has the size the dialog needs now (an iconic dialog under composition
// keeps its width's picture).
bool SizeNeedsRebuild(const TacDlgFacts& f, bool hasCache, TSize cache, bool composition);

}  // namespace Acdlgframe

// A dialog's border style, read from its window style.
using TacBorderStyle = Sframegeometry::TacFormBorder;
