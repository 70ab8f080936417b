// Frame geometry of a skinned form without windows: every size and position
// the frame painter, the hit test, the region and the later border window
// take from the skin and the window. The window side fills one snapshot
// (TacFrameInput) from the form, the window, the system metrics and the
// skin, and calls these functions; nothing here asks the system.
//
// Coordinates are those of the form's cache bitmap: the whole window plus
// the shadow margins (0, 0 = the painted frame's top-left corner).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/forms/sFramePaint.h"

class TacSkinTables;
struct TsMaskData;

namespace Sframegeometry {

// The form's border style, in the order of the class library's
// TFormBorderStyle (the window side converts by ordinal).
enum class TacFormBorder : uint8_t { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };

// Window style bits the geometry reads.
namespace Ws {
inline constexpr uint32_t ThickFrame = 0x00040000u;
inline constexpr uint32_t DlgFrame = 0x00400000u;
inline constexpr uint32_t Border = 0x00800000u;
inline constexpr uint32_t Caption = 0x00C00000u;  // Border | DlgFrame
inline constexpr uint32_t Child = 0x40000000u;
}  // namespace Ws

// Hit-test codes of the title elements.
namespace Ht {
inline constexpr int32_t Nowhere = 0, Client = 1, Caption = 2, SysMenu = 3, Menu = 5;
inline constexpr int32_t MinButton = 8, MaxButton = 9;
inline constexpr int32_t Left = 10, Right = 11, Top = 12, TopLeft = 13, TopRight = 14;
inline constexpr int32_t Bottom = 15, BottomLeft = 16, BottomRight = 17;
inline constexpr int32_t Close = 20, Help = 21;
inline constexpr int32_t ChildClose = 101, ChildRestore = 102, ChildMin = 103;
inline constexpr int32_t UserButton = 1000, BarItem = 2000;
}  // namespace Ht

// Title-button masks of the skin's GLOBALINFO section that the layout may
// choose, and the grip.
enum class TacTitleMask : uint8_t {
  BiconClose,
  BicloseAlone,
  BiconMin,
  BiconMax,
  BiconNorm,
  BiconHelp,
  SiconClose,
  SiconMin,
  SiconMax,
  SiconNorm,
  SiconHelp,
  TitleButton,
  GripImage,
  Count
};
// The mask's name in GLOBALINFO ("BICONCLOSE", ...).
const char* TitleMaskName(TacTitleMask m);

// Size facts of one mask of the skin.
struct TacMaskSize {
  int32_t Index = -1;      // the manager's mask index; negative: the skin has none
  bool OwnBitmap = false;  // the mask has a bitmap of its own (else a part of the master)
  int32_t BitmapWidth = 0;
  int32_t BitmapHeight = 0;
  int32_t RectWidth = 0;  // the mask's rectangle
  int32_t RectHeight = 0;
  int32_t StateCount = 0;  // images side by side
  int32_t MaskKind = 0;    // states stacked vertically: MaskKind + 1 rows
  bool Valid() const { return Index >= 0; }
  // One state image (0 for a count of 0).
  int32_t ImageWidth() const;
  int32_t ImageHeight() const;
};

// The geometry part of one title-button record.
struct TacButtonRec {
  int32_t ImageIndex = -1;  // the manager's mask index; negative: not painted
  bool BigImage = false;
  TRect Rect;               // in the cache bitmap
  int32_t HitTestCode = 0;  // 8, 9, 20, 1000 + i; 0 for the others
};

// The seven records of a provider.
struct TacTitleButtons {
  TacButtonRec Min, Max, Close, Help;
  TacButtonRec ChildMin, ChildMax, ChildClose;
};

// A user title button as the layout and the hit test see it.
struct TacUserButton {
  bool Visible = true;
  bool Enabled = true;
  bool UseSkinData = true;
  int32_t GlyphWidth = 0;  // 0: no glyph
  TacButtonRec Rec;
};

// A title-bar item as the hit test sees it.
enum class TacBarItemStyle : uint8_t { Button, Menu, Tab, Spacing, Info };
struct TacBarItem {
  bool Visible = true;
  bool Enabled = true;
  bool Down = false;
  TacBarItemStyle Style = TacBarItemStyle::Button;
  TRect Rect;
};

// Everything the geometry reads, filled once by the window side.
struct TacFrameInput {
  // The form and its window.
  TacFormBorder BorderStyle = TacFormBorder::Sizeable;
  uint32_t Style = 0;                 // GWL_STYLE
  bool Iconic = false;                // IsIconic
  bool Maximized = false;             // IsZoomed
  bool WindowStateMinimized = false;  // the form's WindowState is wsMinimized
  bool MdiChild = false;              // fsMDIChild
  bool MdiForm = false;               // fsMDIForm
  bool MainForm = false;              // the application's main form
  TRect WindowRect;                   // GetWindowRect, screen
  int32_t ClientWidth = 0;            // GetClientRect
  int32_t ClientHeight = 0;
  int32_t FormWidth = 0;  // the form's Width and Height
  int32_t FormHeight = 0;
  int32_t FormBorderWidth = 0;    // the form's BorderWidth property
  TPoint ClientOrigin;            // screen position of the client origin
  int32_t VScrollWidth = 0;       // a visible emulated vertical bar's width, else 0
  int32_t HScrollHeight = 0;      // a visible emulated horizontal bar's height, else 0
  bool SkinDataSkinned = true;    // the form's skin data is skinned
  bool ManagerDesigning = false;  // the skin manager is in design mode

  // System metrics (SM_CXFRAME, SM_CXDLGFRAME, SM_CYCAPTION, SM_CYSMCAPTION).
  int32_t CxFrame = 4;
  int32_t CxDlgFrame = 3;
  int32_t CyCaption = 19;
  int32_t CySmCaption = 15;

  // Extended borders (the provider owns a border window).
  bool ExtBorders = false;
  bool HasManager = true;  // the skin data has a manager (else no BORDERWIDTH)
  TRect Shadow;            // the manager's shadow margins (used with ExtBorders only)
  bool MaxTitleTaller = false;

  // GLOBALINFO values.
  bool GlobalInfoValid = true;
  int32_t TitleHeight = 0;      // TITLEHEIGHT
  int32_t MaxHeight = 0;        // MAXHEIGHT (0: TITLEHEIGHT)
  int32_t SkinBorderWidth = 0;  // BORDERWIDTH
  int32_t CenterOffset = 0;     // CENTEROFFSET
  int32_t BiSpace = 0;
  int32_t BiVAlign = 0;
  int32_t BiRight = 0;
  int32_t BiLeft = 0;
  int32_t BiTop = 0;
  std::array<TacMaskSize, static_cast<size_t>(TacTitleMask::Count)> Masks{};

  // Menu line (MenuHeight 0 without one of its own).
  int32_t MenuHeight = 0;
  int32_t MenuLines = 0;

  // System menu object and border icons.
  bool HasSysMenuObject = true;
  bool BiSystemMenu = true;
  bool BiMinimize = true;
  bool BiMaximize = true;
  bool BiHelp = false;
  bool VisibleClose = true;
  bool VisibleMax = true;
  bool VisibleMin = true;
  bool EnabledMax = true;
  bool EnabledMin = true;
  bool EnabledRestore = true;

  // Title icon and grip.
  bool IconVisible = false;    // TitleIcon.Visible, single/sizeable, ShowAppIcon, a system menu
  int32_t TitleIconWidth = 0;  // TitleIcon.Width (0: from the caption height)
  int32_t TitleIconHeight = 0;
  bool GripRightBottom = false;  // GripMode = gmRightBottom

  const TacMaskSize& Mask(TacTitleMask m) const { return Masks[static_cast<size_t>(m)]; }
  TacMaskSize& Mask(TacTitleMask m) { return Masks[static_cast<size_t>(m)]; }
  // The named mask with that index, or null (every title-button image is one).
  const TacMaskSize* MaskByIndex(int32_t index) const;
};

// The skin's part of the snapshot from a loaded skin: GLOBALINFO's values,
// the shadow margins and (with titleMasks) the named masks.
void ReadSkinValues(TacFrameInput& f, const TacSkinTables& t, bool titleMasks = true);
TacMaskSize MaskSizeOf(const TsMaskData& m, int32_t index);

// --- Unit functions (UseSkin False: the real system frame) ----------------
int32_t SysBorderWidth(const TacFrameInput& f, bool useSkin);
int32_t SysBorderHeight(const TacFrameInput& f, bool useSkin);
int32_t SysCaptHeight(const TacFrameInput& f);
int32_t SkinTitleHeight(const TacFrameInput& f);  // 0 without extended borders
int32_t SkinBorderWidth(const TacFrameInput& f);  // 0 without extended borders or manager
int32_t DiffTitle(const TacFrameInput& f);
int32_t DiffBorder(const TacFrameInput& f);
TPoint SkinMenuOffset(const TacFrameInput& f);
bool HaveBorder(const TacFrameInput& f);
bool IsGripVisible(const TacFrameInput& f);

// --- Provider metrics -----------------------------------------------------
int32_t BorderWidth(const TacFrameInput& f, bool useSkin);
int32_t BorderHeight(const TacFrameInput& f, bool useSkin);
int32_t CaptionHeight(const TacFrameInput& f, bool useSkin);
int32_t ActualTitleHeight(const TacFrameInput& f);
int32_t ExtraTitleHeight(const TacFrameInput& f);
int32_t HeaderHeight(const TacFrameInput& f);
TRect ShadowSize(const TacFrameInput& f);
int32_t CaptionWidth(const TacFrameInput& f);  // the cache bitmap's width
int32_t OffsetX(const TacFrameInput& f);
int32_t OffsetY(const TacFrameInput& f);
TPoint FormLeftTop(const TacFrameInput& f);
bool HaveSysMenu(const TacFrameInput& f);
int32_t SysButtonsCount(const TacFrameInput& f);
int32_t ButtonHeight(const TacFrameInput& f, const TacButtonRec& close);
int32_t SysButtonWidth(const TacFrameInput& f, const TacButtonRec& button);
int32_t UserButtonWidth(const TacFrameInput& f, const TacUserButton& button);
int32_t TitleBtnsWidth(const TacFrameInput& f, const TacTitleButtons& b,
                       const std::vector<TacUserButton>& users);
// Width of the TITLEBAR strip behind the buttons (imageWidth: one state of it).
int32_t BarWidth(const TacFrameInput& f, int32_t imageWidth, const TacTitleButtons& b,
                 const std::vector<TacUserButton>& users);
int32_t SmallButtonWidth(const TacFrameInput& f, const TacButtonRec& childClose);
int32_t SmallButtonHeight(const TacFrameInput& f, const TacButtonRec& childClose);
int32_t GetTopCoord(const TacFrameInput& f);
// Icon size from a height: 1 up to 8, 8 up to 16, else 16.
int32_t IconSizeStep(int32_t h);

// The images of the seven records (run when the form is prepared and after a
// skin is loaded); sets HitTestCode of min, max and close.
void UpdateIconsIndexes(const TacFrameInput& f, TacTitleButtons& b);
// UserButtonImageIndex: the TITLEBUTTON mask's index.
int32_t UserButtonImageIndex(const TacFrameInput& f);

// --- Title layout ---------------------------------------------------------
struct TacTitleLayout {
  int32_t TitleMiddleY = 0;
  int32_t TitleBottom = 0;
  int32_t Top = 0;  // top of the title content
  TRect TitleIconRect;
  int32_t ButtonsRight = 0;  // where the buttons start, from the right
  int32_t ButtonsLeft = 0;   // the cursor after the last button
  bool HasTitleBar = false;
  TRect BarRect;  // room of the title bar (with one)
  int32_t BarMiddleY = 0;
};
// Places the title's middle line, icon, system and user buttons and the
// title bar's room. Records of buttons that are not shown get an empty
// rectangle; invisible user buttons keep theirs.
TacTitleLayout CalcItems(const TacFrameInput& f, TacTitleButtons& b, std::vector<TacUserButton>& users,
                         bool hasTitleBar);

// Height of the title band in the cache (the part above the menu line).
int32_t TitleBandHeight(const TacFrameInput& f);
// Where the TITLEBAR strip is drawn (imageWidth: one state of its mask).
TRect TitleStripRect(const TacFrameInput& f, int32_t imageWidth, int32_t cacheWidth, const TacTitleButtons& b,
                     const std::vector<TacUserButton>& users);
// Top-left corner of the grip image in a cache of that size.
TPoint RBGripPoint(const TacFrameInput& f, int32_t cacheWidth, int32_t cacheHeight, const TacMaskSize& grip);

// The caption text's rectangle in the title, from this geometry's numbers
// (the band itself is placed by Sframepaint::CaptionLayout). The measurer
// gives the extent of a text; it is asked only when the band is not empty.
using TacCaptionAlign = Sframepaint::TacAlign;
struct TacCaptionText {
  bool Shown = false;  // the band is not empty
  TRect Band;          // (L, Top, R, Bottom) the text is written into
  TSize Extent;        // the measured caption
};
using TacTextMeasurer = std::function<TSize(const std::string&)>;
TacCaptionText CaptionTextRect(const TacFrameInput& f, const TacTitleLayout& l, const TacTitleButtons& b,
                               const std::vector<TacUserButton>& users, int32_t cacheWidth,
                               bool captionSection, TacCaptionAlign align, bool rightToLeft,
                               const std::string& caption, const TacTextMeasurer& measure);

// --- Hit-test slots ---------------------------------------------------------
// The title elements are counted as slots: close, maximize, minimize and help
// as far as they are shown, then every user button, then every title-bar
// item. One implementation for the form's hit test, the border window's and
// the dialog frame's.
enum class TacSlotKind : uint8_t { None, Close, Max, Min, Help, User, Item };
struct TacSlot {
  TacSlotKind Kind = TacSlotKind::None;
  int32_t Index = -1;  // user button or item index
  int32_t Number = 0;  // position counted from 1; 0 = none
};

struct TacSlotInput {
  bool HasSysMenu = false;  // the close button counts
  bool ShowsMax = false;
  bool ShowsMin = false;
  bool ShowsHelp = false;
  TRect Close, Max, Min, Help;
  std::vector<TacUserButton> Users;
  std::vector<TacBarItem> Items;
};
// The slot of the title element at p (cache coordinates). Close is found
// first; a user button or item holding p wins over it. Spacing and info
// items are never hit.
TacSlot TitleSlotAt(const TacSlotInput& in, TPoint p);
// The same input from a provider's snapshot and records.
TacSlotInput SlotInputOf(const TacFrameInput& f, const TacTitleButtons& b,
                         const std::vector<TacUserButton>& users, const std::vector<TacBarItem>& items);

struct TacSlotState {
  int32_t CloseCode = Ht::Close;  // the answer over close (0: HTNOWHERE)
  bool EnabledMax = false;
  bool EnabledMin = false;
  bool EnabledRestore = false;
  bool Iconic = false;
};
// The hit-test code of a slot: -1 when the slot gives none (none, a disabled
// user button or item, a pressed tab).
int32_t SlotCode(const TacSlot& s, const TacSlotInput& in, const TacSlotState& st);

}  // namespace Sframegeometry
