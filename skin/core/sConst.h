// Shared vocabulary of the skin engine: enumerations, the background records
// that parents hand to their children, code sets of control kinds, global
// switches with their start values and the texts the engine shows. What the
// painters take of it is in skin/graphics/sConstPaint.h.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/graphics/acRaster.h"
#include "skin/graphics/sConstPaint.h"
#include "skin/graphics/sGraphUtils.h"  // TsShadowingShape

class TBitmap;
class TControl;
// Device context handle; the same type the Win32 headers give HDC.
struct HDC__;
typedef HDC__* HDC;
struct HWND__;
typedef HWND__* HWND;

enum TacBGType : uint8_t { btUnknown, btFill, btCache, btNotReady };
enum TsWindowShowMode {
  soHide,
  soNormal,
  soShowMinimized,
  soMaximize,
  soShowNoActivate,
  soShow,
  soMinimize,
  soShowMinNoActive,
  soShowNA,
  soRestore,
  soDefault
};
using TPercent = Integer;  // 0..100
enum TFadeDirection { fdNone, fdUp, fdDown };
enum TacAnimType { atFading, atAero };
enum TacBtnEvent { beMouseEnter, beMouseLeave, beMouseDown, beMouseUp };
using TacBtnEvents = Set<TacBtnEvent>;
enum TacAnimatEvent { aeMouseEnter, aeMouseLeave, aeMouseDown, aeMouseUp, aeGlobalDef };
using TacAnimatEvents = Set<TacAnimatEvent>;
enum TacCtrlType { actGraphic };
enum TacImgType : uint8_t { itisaBorder, itisaTexture, itisaGlyph, itisaGlow, itisaPngGlyph };
enum TvaAlign { vaTop, vaMiddle, vaBottom };
enum TsHintStyle { hsSimply, hsComics, hsEllipse, hsBalloon, hsStandard, hsNone };
enum TsHintsPredefinitions {
  shSimply,
  shGradient,
  shTransparent,
  shEllipse,
  shBalloon,
  shComicsGradient,
  shComicsTransparent,
  shStandard,
  shNone,
  shCustom
};
enum TGradientTypes { gtTopBottom, gtLeftRight, gtAsBorder };
enum TsCaptionLayout {
  sclLeft,
  sclTopLeft,
  sclTopCenter,
  sclTopRight,
  sclLeftTop,
  sclBottomLeft,
  sclBottomCenter,
  sclBottomRight
};
enum TDateOrder { doMDY, doDMY, doYMD };
enum TPopupWindowAlign { pwaRight, pwaLeft };
// The month calendar's days (Monday 0 .. Sunday 6) and the locale's own
// first day.
enum TCalDayOfWeek {
  dowMonday,
  dowTuesday,
  dowWednesday,
  dowThursday,
  dowFriday,
  dowSaturday,
  dowSunday,
  dowLocaleDefault
};
using TDaysOfWeek = Set<TCalDayOfWeek>;
// A root folder or a path.
using TacRoot = std::string;
using TPoints = std::vector<TPoint>;
using PPoints = TPoints*;

// What a parent answers when a child asks for its background.
struct TacBGInfo {
  TBitmap* Bitmap = nullptr;
  TColor BackColor = 0;
  TPoint Origin;
  TRect Area;
  TacBGType Kind = btUnknown;
  bool PaintNow = false;
  HDC TargetDC = nullptr;
};
using PacBGInfo = TacBGInfo*;

// Control kind codes (0..255) as a constant set.
class TacCodeSet {
 public:
  struct Range {
    int from, to;
  };
  constexpr TacCodeSet(std::initializer_list<Range> ranges) {
    for (Range r : ranges)
      for (int c = r.from; c <= r.to; ++c)
        if (c >= 0 && c < 256) bits_[c / 64] |= uint64_t(1) << (c % 64);
  }
  constexpr bool Contains(int code) const {
    return code >= 0 && code < 256 && ((bits_[code / 64] >> (code % 64)) & 1) != 0;
  }

 private:
  uint64_t bits_[4] = {};
};

namespace Sconst {

// Identity maps from numbers read out of skins and messages.
extern const TacImgType acImgTypes[5];
extern const TacFillMode acFillModes[15];
extern const TsHintStyle aHintStyles[6];
extern const TacBtnEvent acBtnEvents[5];
extern const int aScrollCodes[9];
extern const char* const sBoolArray[2];

inline constexpr TacCodeSet sEditCtrls{{2, 18}, {41, 41}, {76, 84}, {96, 96}, {131, 140}, {231, 231}};
inline constexpr TacCodeSet sCanNotBeHot{{51, 52},   {54, 54},   {56, 60},   {68, 68},
                                         {73, 74},   {110, 110}, {141, 141}, {143, 143},
                                         {151, 151}, {161, 161}, {226, 226}};
inline constexpr TacCodeSet sForbidMouse{{19, 19}, {51, 74}, {110, 110}, {141, 161}};

extern bool ac_OptimizeMemory;
extern bool ac_UseSysCharSet;
extern bool ac_KeepOwnFont;
extern bool ac_ChangeThumbPreviews;
extern Integer ac_DialogsLevel;
extern bool ac_NoExtBordersIfMax;
extern bool ac_CheckEmptyAlpha;
extern bool StdTransparency;
extern bool DrawSkinnedMDIWall;
extern bool DrawSkinnedMDIScrolls;
extern bool FadingForbidden;
extern bool MouseForbidden;
extern bool ShowHintStored;
extern bool AppShowHint;
// The application's count of hint sets once the store switched them off: a
// set since is the program's, and its value stays.
extern unsigned HintSetsAtStore;
// The speed button whose drop-down menu is open; null otherwise.
extern TControl* TempControl;
extern bool fGlobalFlag;
// Set by the skin manager while a new skin is announced; painting code reads
// it. It belongs to the per-control data, which names it
// Scommondata::RestrictDrawing; it lives here, below the manager.
extern bool RestrictDrawing;
extern Integer acAnimCount;
extern bool x64woAero;
extern bool acPreviewNeeded;
extern bool acSkinPreviewUpdating;
// The window that announced itself to the skin editor (null: none).
extern HWND acPreviewHandle;
// The popup calendar form while one is shown, else null.
extern TObject* sPopupCalendar;
extern Integer acScrollBtnLength;
extern TsColor sFuchsia;
extern TCacheInfo EmptyCI;
// The magnifier form while one is shown; it hears the manager's skin
// refresh after the forms.
extern TObject* acMagnForm;

// The engine's texts, filled at start-up from the string table.
struct TacText {
  std::string* target;
  int id;  // string-table id (65520.. are the Sstrings entries)
  const char* text;
};
extern std::string acs_MsgDlgOK, acs_MsgDlgCancel, acs_MsgDlgHelp, acs_RestoreStr, acs_MoveStr, acs_SizeStr,
    acs_MinimizeStr, acs_MaximizeStr, acs_CloseStr, acs_Calculator, acs_FileOpen, acs_AvailSkins,
    acs_InternalSkin, acs_ErrorSettingCount, acs_ListBoxMustBeVirtual, acs_ColorDlgAdd, acs_ColorDlgDefine,
    acs_ColorDlgMainPal, acs_ColorDlgAddPal, acs_ColorDlgTitle, acs_ColorDlgRed, acs_ColorDlgGreen,
    acs_ColorDlgBlue, acs_ColorDlgDecimal, acs_ColorDlgHex, acs_FrameAdapterError1, acs_HintDsgnTitle,
    acs_HintDsgnPreserved, acs_HintDsgnStyle, acs_HintDsgnBevelWidth, acs_Blur, acs_HintDsgnArrowLength,
    acs_HintDsgnHorizMargin, acs_HintDsgnVertMargin, acs_HintDsgnRadius, acs_HintDsgnMaxWidth,
    acs_HintDsgnPauseHide, acs_Percent, acs_HintDsgnOffset, acs_HintDsgnTransparency, acs_HintDsgnNoPicture,
    acs_Font, acs_Texture, acs_HintDsgnLoad, acs_HintDsgnSave, acs_HintDsgnColor, acs_HintDsgnBorderTop,
    acs_HintDsgnBorderBottom, acs_Shadow, acs_Background, acs_Gradient, acs_PreviewHint, acs_Root,
    acs_SelectDir, acs_Create, acs_InvalidDate, acs_DirWithSkins, acs_SelectSkinTitle, acs_SkinPreview;

// The 59 texts in start-up order: string-table id (or the Sstrings id) and
// the text the program's string table holds for it.
extern const TacText acTexts[59];

// Start-up: EmptyCI, sFuchsia, the scroll-button length (given, the
// system's SM_CXHSCROLL on Windows) and the texts. Shut-down clears them.
void Initialization(Integer scrollBtnLength);
void Finalization();

}  // namespace Sconst
