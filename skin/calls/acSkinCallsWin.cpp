/*
 * Holds the one global table of function pointers through which lower skin units call higher ones,
 * and reports how far it is filled. Units write their functions into Calls at start-up, and
 * callers read the pointers straight from it. Entries turns the same table into rows of name, unit
 * and a set flag, so a check can list what is still null without knowing the pointer types.
 */
#include "skin/calls/acSkinCallsWin.h"

namespace Acskincalls {

// The members' defaults are all null constants, so the table is ready before any run-time
// initializer of another source file; a pointer stored that early is not reset afterwards.
TacSkinCalls Calls;

// The rows are written by hand: a pointer added to TacSkinCalls shows up here only once it gets
// its own row, at the same position as in the struct.
std::vector<TacCallEntry> Entries() {
  const TacSkinCalls& c = Calls;
  // Each flag is worked out now, so the result is a snapshot: a row taken before a unit starts
  // stays false after that unit has set its entry. Name and Unit point at literals and need no
  // freeing.
  return {
      {"DefaultManager", "sSkinManager", c.DefaultManager != nullptr},
      {"SectionTextColors", "sSkinManager", c.SectionTextColors != nullptr},
      {"GlowImage", "sSkinManager", c.GlowImage != nullptr},
      {"ManagerDestroying", "sSkinManager", c.ManagerDestroying != nullptr},
      {"SkinChangeOf", "sSkinManager", c.SkinChangeOf != nullptr},
      {"MouseOverControl", "sCommonData", c.MouseOverControl != nullptr},
      {"ProviderLock", "sSkinProvider", c.ProviderLock != nullptr},
      {"TakeFormImage", "sSkinProvider", c.TakeFormImage != nullptr},
      {"CoverExBorders", "sSkinProvider", c.CoverExBorders != nullptr},
      {"RefreshExBorders", "sSkinProvider", c.RefreshExBorders != nullptr},
      {"ShowAfterChange", "sSkinProvider", c.ShowAfterChange != nullptr},
      {"BeginChangeFades", "sSkinProvider", c.BeginChangeFades != nullptr},
      {"PlayChangeFades", "sSkinProvider", c.PlayChangeFades != nullptr},
      {"AnimateMinimize", "sSkinProvider", c.AnimateMinimize != nullptr},
      {"AnimateRestore", "sSkinProvider", c.AnimateRestore != nullptr},
      {"AnimateHideMainForm", "sSkinProvider", c.AnimateHideMainForm != nullptr},
      {"ThumbnailMessage", "sSkinProvider", c.ThumbnailMessage != nullptr},
      {"DwmSetWindowAttribute", "sSkinProvider", c.DwmSetWindowAttribute != nullptr},
      {"DwmInvalidateIconicBitmaps", "sSkinProvider", c.DwmInvalidateIconicBitmaps != nullptr},
      {"AeroIsEnabled", "sSkinProvider", c.AeroIsEnabled != nullptr},
      {"CreateSkinnableMenus", "sSkinMenus", c.CreateSkinnableMenus != nullptr},
      {"ResetMenuBorderCache", "sSkinMenus", c.ResetMenuBorderCache != nullptr},
      {"UpdateMenus", "sSkinMenus", c.UpdateMenus != nullptr},
      {"HookPopupMenu", "sSkinMenus", c.HookPopupMenu != nullptr},
      {"DrawMenuBorder", "sSkinMenus", c.DrawMenuBorder != nullptr},
      {"SkinHookCBT", "acDials", c.SkinHookCBT != nullptr},
      {"CreateSupportedList", "acDials", c.CreateSupportedList != nullptr},
      {"FreeSupportedList", "acDials", c.FreeSupportedList != nullptr},
      {"ClearMnuArray", "acDials", c.ClearMnuArray != nullptr},
      {"SupportedWindows", "acDials", c.SupportedWindows != nullptr},
      {"AddSupportedForm", "acDials", c.AddSupportedForm != nullptr},
      {"CreateFormScrollWrapper", "acScroll", c.CreateFormScrollWrapper != nullptr},
      {"FreeScrollWrapper", "acScroll", c.FreeScrollWrapper != nullptr},
      {"ScrollWrapperDetached", "acScroll", c.ScrollWrapperDetached != nullptr},
      {"RefreshScrolls", "acScroll", c.RefreshScrolls != nullptr},
      {"UpdateScrolls", "acScroll", c.UpdateScrolls != nullptr},
      {"Ac_NCDraw", "acScroll", c.Ac_NCDraw != nullptr},
      {"InitializeFlatSB", "acSBUtils", c.InitializeFlatSB != nullptr},
      {"UninitializeFlatSB", "acSBUtils", c.UninitializeFlatSB != nullptr},
      {"RefreshEditScrolls", "acEditWnd", c.RefreshEditScrolls != nullptr},
      {"CreateEditLabel", "sLabel", c.CreateEditLabel != nullptr},
      {"InitDevEx", "sThirdParty", c.InitDevEx != nullptr},
      {"RefreshDevEx", "sThirdParty", c.RefreshDevEx != nullptr},
      {"CheckDevEx", "sThirdParty", c.CheckDevEx != nullptr},
  };
}

}  // namespace Acskincalls
