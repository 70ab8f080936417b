// The skin core's calls into the units built on it (form skinning, window
// and dialog hooks, foreign controls, skinned controls) and into the glow
// windows of the skin painting. Every entry starts null: the core then does
// what it would do with none of those units linked. A unit that exists sets
// its entries at start-up; tests set their own.
#pragma once

#include "classlib/win/Win32.h"

#include <vector>

class TObject;
class TComponent;
class TControl;
class TWinControl;
class TCustomForm;
class TsSkinManager;
class TsBoundLabel;
class TCustomLabel;
struct TMessage;

// What the form locking needs of a form's skin provider.
struct TacProviderLock {
  TsSkinManager* Manager = nullptr;  // the provider's skin manager
  unsigned* FormState = nullptr;     // bits 0x1000 (image taken), 0x10000 (locked)
  bool* InAnimation = nullptr;       // the provider's in-animation flag
  bool DrawNonClientArea = false;
  HWND ExBorderWindow = nullptr;  // extended-border window, or null
};

struct TacSkinCalls {
  // Form skinning: the lock data of a provider that answered sub-command 4;
  // false when it cannot be had.
  bool (*ProviderLock)(TObject* provider, TacProviderLock& lock) = nullptr;
  // Snapshot of a form for the change animation (cover bitmap).
  void (*TakeFormImage)(TObject* provider) = nullptr;
  // Shows a form again after a skin change, animated or not.
  void (*ShowAfterChange)(TObject* provider, bool animate) = nullptr;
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
  // Popup menus: the menu painter's border width cache and menu updates.
  void (*ResetMenuBorderCache)(TsSkinManager* manager) = nullptr;
  void (*UpdateMenus)(TsSkinManager* manager) = nullptr;
  void (*HookPopupMenu)(TComponent* menu, bool active) = nullptr;
  // Draws the border of a skinned popup menu window (0xBCB3/0xBCB4);
  // item is a menu item or null.
  void (*DrawMenuBorder)(TsSkinManager* manager, HWND menuWnd, TObject* item) = nullptr;

  // Window and dialog hooks: the per-thread creation hook and the list of
  // skinned dialogs and windows.
  HOOKPROC SkinHookCBT = nullptr;
  void (*CreateSupportedList)() = nullptr;
  void (*FreeSupportedList)() = nullptr;  // frees every entry and the list
  void (*ClearMnuArray)() = nullptr;
  void (*SupportedWindows)(std::vector<HWND>& windows) = nullptr;

  // The skinned label of a bound caption (its unit's label class).
  TCustomLabel* (*CreateEditLabel)(TWinControl* control, TsBoundLabel* bound) = nullptr;

  // Foreign controls.
  void (*InitDevEx)(bool active) = nullptr;
  void (*RefreshDevEx)() = nullptr;
  // True: the control and its subtree are left out of broadcasts.
  bool (*CheckDevEx)(TControl* control) = nullptr;

  // Glow windows of the skin painting.
  void (*ClearGlows)() = nullptr;
  void (*HideGlow)(int& id) = nullptr;
  int (*ShowGlow)(const RECT& r, const RECT& clip, const char* section, const char* image, int margin,
                  int alpha, HWND owner, TsSkinManager* manager) = nullptr;
};

namespace Acskincalls {
extern TacSkinCalls Calls;
}  // namespace Acskincalls
