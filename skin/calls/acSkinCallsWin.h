// The call table: the one way a lower skin unit reaches a higher one (the
// painting the skin manager, the core the form skinning, window and dialog
// hooks, foreign and skinned controls). Every entry starts null: the caller
// then does what it would do with that unit absent. The unit named beside an
// entry sets it in its start-up step; tests set their own.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

#include "classlib/rtl/Raster.h"

class TObject;
class TComponent;
class TControl;
class TWinControl;
class TCustomForm;
class TsSkinManager;
class TsBoundLabel;
class TsCommonData;
class TacScrollWnd;
class TCustomLabel;
struct TMessage;
struct TacSkinImage;

// Colours of a section's text in one state; -1 means "no contour there".
struct TacTextColors {
  TColor FontColor = 0;
  TColor Contour[4] = {-1, -1, -1, -1};  // left, top, right, bottom
  TColor SectionColor = 0xFFFFFF;        // the section's COLOR (disabled text mixes with it)
};

// What the form locking needs of a manager whose skin changes.
struct TacSkinChange {
  bool IsDefault = false;  // the default manager
  bool Animated = false;   // its skin-change animation is on
  bool Streaming = false;  // designing, loading or reading
};

// What the form locking needs of a form's skin provider.
struct TacProviderLock {
  TsSkinManager* Manager = nullptr;  // the provider's skin manager
  unsigned* FormState = nullptr;     // bits 0x1000 (image taken), 0x10000 (locked)
  bool* InAnimation = nullptr;       // the provider's in-animation flag
  bool DrawNonClientArea = false;
  HWND ExBorderWindow = nullptr;  // extended-border window, or null
  Integer TitleHeight = 0;        // the title's height as painted (maximised forms)
};

struct TacSkinCalls {
  // sSkinManager. The default manager, or null.
  TsSkinManager* (*DefaultManager)() = nullptr;
  // A section's text colours in one state (the hot one when hot is set and
  // the section has states); false for an invalid section.
  bool (*SectionTextColors)(TsSkinManager* manager, Integer section, bool hot,
                            TacTextColors& colors) = nullptr;
  // The image of that name in the section; false when there is none.
  bool (*GlowImage)(TsSkinManager* manager, const std::string& section, const std::string& name,
                    TacSkinImage& image) = nullptr;
  bool (*ManagerDestroying)(TsSkinManager* manager) = nullptr;
  // The form locking around a skin change (sStyleSimply) asks it.
  TacSkinChange (*SkinChangeOf)(TsSkinManager* manager) = nullptr;

  // sCommonData. A graphic control's skin data says the mouse is over it.
  bool (*MouseOverControl)(TControl* control) = nullptr;

  // sSkinProvider (form skinning): the lock data of a provider that
  // answered sub-command 4; false when it cannot be had.
  bool (*ProviderLock)(TObject* provider, TacProviderLock& lock) = nullptr;
  // Snapshot of a form for the change animation (cover bitmap).
  void (*TakeFormImage)(TObject* provider) = nullptr;
  // Extended borders through a skin change: the snapshot shown on the
  // border window while the form is locked, and the window brought back to
  // the form's new look (region and placement) after it.
  void (*CoverExBorders)(TObject* provider) = nullptr;
  void (*RefreshExBorders)(TObject* provider) = nullptr;
  // Shows a form again after a skin change, animated or not.
  void (*ShowAfterChange)(TObject* provider, bool animate) = nullptr;
  // Around the forms shown again after one skin change: their fades are
  // kept, then played together.
  void (*BeginChangeFades)() = nullptr;
  void (*PlayChangeFades)() = nullptr;
  // Main-window hook: the minimize and restore animations; true when the
  // message is handled and the main window's own handling is skipped.
  bool (*AnimateMinimize)(TsSkinManager* manager) = nullptr;
  bool (*AnimateRestore)(TsSkinManager* manager) = nullptr;
  // Plays the hide animation of the main form on termination; the hook waits
  // (bounded) until Svclutils::InAnimationProcess is false.
  void (*AnimateHideMainForm)(TsSkinManager* manager) = nullptr;
  // Taskbar thumbnails and live previews of the main form (0x323, 0x326).
  bool (*ThumbnailMessage)(TsSkinManager* manager, TMessage& message) = nullptr;
  // Desktop window manager attribute (DwmSetWindowAttribute's result) and
  // its iconic-bitmap invalidation.
  HRESULT (*DwmSetWindowAttribute)(HWND wnd, DWORD attribute, const void* value, DWORD size) = nullptr;
  void (*DwmInvalidateIconicBitmaps)(HWND wnd) = nullptr;
  // Desktop composition is on; null: taken as on. The core's start-up asks
  // it, so its unit sets it when it registers, before the units start.
  bool (*AeroIsEnabled)() = nullptr;
  // sSkinMenus (popup menus): the manager's menu painter, made with the
  // manager (which frees it); the painter's border width cache and menu
  // updates.
  TObject* (*CreateSkinnableMenus)(TsSkinManager* manager) = nullptr;
  void (*ResetMenuBorderCache)(TsSkinManager* manager) = nullptr;
  void (*UpdateMenus)(TsSkinManager* manager) = nullptr;
  void (*HookPopupMenu)(TComponent* menu, bool active) = nullptr;
  // Draws the border of a skinned popup menu window (0xBCB3/0xBCB4);
  // item is a menu item or null.
  void (*DrawMenuBorder)(TsSkinManager* manager, HWND menuWnd, TObject* item) = nullptr;

  // acDials (window and dialog hooks): the per-thread creation hook and the
  // list of skinned dialogs and windows.
  HOOKPROC SkinHookCBT = nullptr;
  void (*CreateSupportedList)() = nullptr;
  void (*FreeSupportedList)() = nullptr;  // frees every entry and the list
  void (*ClearMnuArray)() = nullptr;
  void (*SupportedWindows)(std::vector<HWND>& windows) = nullptr;
  // Skins a form's window now (an MDI child made before the skin came).
  bool (*AddSupportedForm)(HWND window) = nullptr;

  // acSBUtils (window hooks): the emulated scroll bars of a form's own
  // window for its skin provider (null: the form keeps the system's), and
  // comctl32's flat-scroll-bar functions as that unit looked them up.
  TacScrollWnd* (*CreateFormScrollWrapper)(HWND wnd, TsCommonData* skinData,
                                           TsSkinManager* manager) = nullptr;
  // ownersData (may be null): the owner's skin data the wrapper reads, freed
  // by the owner next unless the wrapper, whose procedure runs, took it
  // along (true; see TacMainWnd::TakeSkinData).
  bool (*FreeScrollWrapper)(TacScrollWnd* wrapper, TsCommonData* ownersData) = nullptr;
  // The wrapper no longer sits on its window (taken off from outside).
  bool (*ScrollWrapperDetached)(TacScrollWnd* wrapper) = nullptr;
  // The emulated scroll bars a container keeps on itself (a frame): made,
  // renewed or freed as its skin data is skinned or not; their information
  // read again (and painted); painted into a DC (null: the window's own).
  void (*RefreshScrolls)(TsCommonData* skinData, TacScrollWnd*& wrapper) = nullptr;
  void (*UpdateScrolls)(TacScrollWnd* wrapper, bool repaint) = nullptr;
  Integer (*Ac_NCDraw)(TacScrollWnd* wrapper, HWND wnd, WPARAM wParam, LPARAM lParam, Integer thumbPos,
                       HDC dc) = nullptr;
  void (*InitializeFlatSB)(HWND wnd) = nullptr;
  void (*UninitializeFlatSB)(HWND wnd) = nullptr;

  // acEditWnd (window hooks): the edit wrapper of a skinned control of ours
  // that scrolls (a memo): made while its skin data is skinned, replaced
  // once it came off its window, freed when the skin goes. A wrapper of
  // another kind in the slot is left as it is.
  void (*RefreshEditScrolls)(TsCommonData* skinData, TacScrollWnd*& wrapper) = nullptr;

  // sLabel: the skinned label of a bound caption.
  TCustomLabel* (*CreateEditLabel)(TWinControl* control, TsBoundLabel* bound) = nullptr;

  // sThirdParty (foreign controls).
  void (*InitDevEx)(bool active) = nullptr;
  void (*RefreshDevEx)() = nullptr;
  // True: the control and its subtree are left out of broadcasts.
  bool (*CheckDevEx)(TControl* control) = nullptr;
};

// One entry of the table: its name, the start-up unit that sets it, and
// whether it is set now.
struct TacCallEntry {
  const char* Name;
  const char* Unit;
  bool Set;
};

namespace Acskincalls {
extern TacSkinCalls Calls;
// Every entry, in the table's order.
std::vector<TacCallEntry> Entries();
}  // namespace Acskincalls
