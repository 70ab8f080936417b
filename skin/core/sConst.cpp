/*
 * Holds the skin engine's shared lookup tables, global switches and user-visible texts. The
 * switches have usable values from program start, but the texts stay empty, and the fuchsia colour
 * and the empty cache record stay unset, until Initialization runs. That call walks one table
 * which ties each text variable to a resource number and a built-in English wording. Finalization
 * walks the same table to empty the variables again.
 */
#include "skin/core/sConst.h"

#include "classlib/rtl/SysUtils.h"
#include "skin/core/sStrings.h"

using namespace Sysutils;

namespace Sconst {

// Position is the meaning here: index 0 gives itisaBorder and index 4 itisaPngGlyph, so reordering
// entries changes what a stored number selects.
const TacImgType acImgTypes[5] = {itisaBorder, itisaTexture, itisaGlyph, itisaGlow, itisaPngGlyph};
// Indexed by number like the table above. For example, 1 gives fmStretched and 10 gives
// fmDisTiled; a new mode belongs at the end, with the array size raised, and an index above 14
// reads past the table.
const TacFillMode acFillModes[15] = {fmTiled,         fmStretched,        fmTiledHorz,    fmTiledVert,
                                     fmStretchHorz,   fmStretchVert,      fmTileHorBtm,   fmTileVertRight,
                                     fmStretchHorBtm, fmStretchVertRight, fmDisTiled,     fmDiscHorTop,
                                     fmDiscVertLeft,  fmDiscHorBottom,    fmDiscVertRight};
const TsHintStyle aHintStyles[6] = {hsSimply, hsComics, hsEllipse, hsBalloon, hsStandard, hsNone};
// Five entries, indexed by TacAnimatEvent; the last has no button event of
// its own and maps to the first.
const TacBtnEvent acBtnEvents[5] = {beMouseEnter, beMouseLeave, beMouseDown, beMouseUp, beMouseUp};
const int aScrollCodes[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// A bool works directly as the index: false is 0 and gives "FALSE", true is 1 and gives "TRUE".
const char* const sBoolArray[2] = {"FALSE", "TRUE"};

bool ac_OptimizeMemory = true;
bool ac_UseSysCharSet = true;
bool ac_KeepOwnFont = false;
bool ac_ChangeThumbPreviews = false;
Integer ac_DialogsLevel = 2;
bool ac_NoExtBordersIfMax = false;
bool ac_CheckEmptyAlpha = false;
bool StdTransparency = false;
bool DrawSkinnedMDIWall = true;
bool DrawSkinnedMDIScrolls = true;
bool FadingForbidden = false;
bool MouseForbidden = false;
bool ShowHintStored = false;
bool AppShowHint = false;
unsigned HintSetsAtStore = 0;
// A plain pointer, like the other object pointers below: this unit neither creates nor frees what
// it points to.
TControl* TempControl = nullptr;
bool fGlobalFlag = false;
bool RestrictDrawing = false;
Integer acAnimCount = 0;
bool x64woAero = false;
bool acPreviewNeeded = false;
bool acSkinPreviewUpdating = false;
HWND acPreviewHandle = nullptr;
TObject* sPopupCalendar = nullptr;
// The 16 holds only until Initialization replaces it with the length its caller passes.
Integer acScrollBtnLength = 16;
TsColor sFuchsia;
// Code that runs before Initialization, such as a static constructor, sees the default-built
// record and not the marker values assigned there.
TCacheInfo EmptyCI;
TObject* acMagnForm = nullptr;

// Each variable is filled through its address in acTexts, so a new one needs a row there too, or
// it stays empty.
std::string acs_MsgDlgOK, acs_MsgDlgCancel, acs_MsgDlgHelp, acs_RestoreStr, acs_MoveStr, acs_SizeStr,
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

// Each row is target variable, string resource number, fallback text. The size must equal the
// number of rows: with 60 declared and 59 written, the last row would have a null target, which
// both loops below dereference. Rows may stand in any order, since nothing here looks them up by
// position. Fallbacks with %s are format strings, so a translated resource has to keep the
// placeholder.
const TacText acTexts[59] = {
    {&acs_MsgDlgOK, 58992, "OK"},
    {&acs_MsgDlgCancel, 58991, "Cancel"},
    {&acs_MsgDlgHelp, 58990, "&Help"},
    {&acs_RestoreStr, 58981, "Restore"},
    {&acs_MoveStr, 58980, "Move"},
    {&acs_SizeStr, 58979, "Size"},
    {&acs_MinimizeStr, 58978, "Minimize"},
    {&acs_MaximizeStr, 58977, "Maximize"},
    {&acs_CloseStr, 58976, "Close"},
    {&acs_Calculator, 58975, "Calculator"},
    {&acs_FileOpen, 58970, "File open"},
    {&acs_AvailSkins, 58964, "Available skins"},
    {&acs_InternalSkin, 58963, "(internal)"},
    {&acs_ErrorSettingCount, 58962, "Error setting %s.Count"},
    {&acs_ListBoxMustBeVirtual, 58961, "Listbox (%s) style must be virtual in order to set Count"},
    {&acs_ColorDlgAdd, 58960, "Add to custom colors set"},
    {&acs_ColorDlgDefine, 58959, "Define colors"},
    {&acs_ColorDlgMainPal, 58958, "Main palette :"},
    {&acs_ColorDlgAddPal, 58957, "Additional colors :"},
    {&acs_ColorDlgTitle, 58956, "Color"},
    {&acs_ColorDlgRed, 58955, "Red :"},
    {&acs_ColorDlgGreen, 58954, "Green :"},
    {&acs_ColorDlgBlue, 58953, "Blue :"},
    {&acs_ColorDlgDecimal, 58952, "Decimal - "},
    {&acs_ColorDlgHex, 58951, "Hex - "},
    {&acs_FrameAdapterError1, 58950, "TsFrameAdapter adapter must be placed on the handled frame"},
    {&acs_HintDsgnTitle, 58949, "Hint Designer Form"},
    {&acs_HintDsgnPreserved, 58948, "Preserved settings :"},
    {&acs_HintDsgnStyle, 58947, "Style :"},
    {&acs_HintDsgnBevelWidth, 58946, "Bevel width"},
    {&acs_Blur, 58945, "Blur"},
    {&acs_HintDsgnArrowLength, 58944, "Arrow length"},
    {&acs_HintDsgnHorizMargin, 58943, "Horiz. margin"},
    {&acs_HintDsgnVertMargin, 58942, "Vert. margin"},
    {&acs_HintDsgnRadius, 58941, "Corners radius"},
    {&acs_HintDsgnMaxWidth, 58940, "Max width"},
    {&acs_HintDsgnPauseHide, 58939, "Pause hide (ms)"},
    {&acs_Percent, 58938, "Percent"},
    {&acs_HintDsgnOffset, 58937, "Offset"},
    {&acs_HintDsgnTransparency, 58936, "Transparency"},
    {&acs_HintDsgnNoPicture, 58935, "No picture available"},
    {&acs_Font, 58934, "Font"},
    {&acs_Texture, 58933, "Texture"},
    {&acs_HintDsgnLoad, 58932, "Load from file"},
    {&acs_HintDsgnSave, 58931, "Save to file as..."},
    {&acs_HintDsgnColor, 58930, "Color"},
    {&acs_HintDsgnBorderTop, 58929, "Top border"},
    {&acs_HintDsgnBorderBottom, 58928, "Bottom border"},
    {&acs_Shadow, 58927, "Shadow"},
    {&acs_Background, 58926, "Background"},
    {&acs_Gradient, 58925, "Gradient"},
    {&acs_PreviewHint, 58924, "Preview of the future hint window"},
    {&acs_Root, int(Sstrings::_s_Root.Identifier), "Root :"},
    {&acs_SelectDir, 58911, "Select directory"},
    {&acs_Create, 58910, "Create"},
    {&acs_InvalidDate, 58923, "Invalid date"},
    {&acs_DirWithSkins, int(Sstrings::_s_DirWithSkins.Identifier), "Directory with skins :"},
    {&acs_SelectSkinTitle, int(Sstrings::_s_SelectSkinTitle.Identifier), "Select skin"},
    {&acs_SkinPreview, int(Sstrings::_s_SkinPreview.Identifier), "Skin preview"},
};

// Has to run before the texts are read. A second call is harmless to the texts: each is loaded
// anew and overwrites the old value.
void Initialization(Integer scrollBtnLength) {
  EmptyCI = TCacheInfo{nullptr, -99, -99, 0xFF00FF, false};
  sFuchsia = TsColor::FromC(0xFF00FF);
  acScrollBtnLength = scrollBtnLength;
  // An empty result counts as a missing resource, so a text cannot be blanked through the string
  // table: an empty entry 58976 still shows "Close".
  for (const TacText& t : acTexts) {
    *t.target = LoadStr(t.id);
    // A program built without the engine's string-table entries still shows
    // the texts.
    if (t.target->empty()) *t.target = t.text;
  }
}

// Only the texts are reset; the colour, the empty cache record and the scroll button length keep
// their values. Text read after this is empty until Initialization runs again.
void Finalization() {
  for (const TacText& t : acTexts) t.target->clear();
}

}  // namespace Sconst
