/*
 * Binds a few dwmapi functions at run time, so that nothing here needs the library to be present.
 * Each entry point is looked up on first use, and a flag beside its pointer records the attempt,
 * so a missing function is not searched for again until FreeDwmApi resets everything.
 * AeroIsEnabled and DwmSetWindowAttribute load the library themselves, whereas
 * DwmInvalidateIconicBitmaps works only once it is loaded.
 */
#include "skin/forms/sDwmApiWin.h"

#include "skin/forms/SkinFormsHelpersWin.h"

using Skinformshelpers::MajorVersion;

namespace Sskinprovider {

HMODULE hDWMAPI = nullptr;

namespace {

using TIsCompositionEnabled = HRESULT(WINAPI*)(BOOL*);
using TSetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using TInvalidateIconicBitmaps = HRESULT(WINAPI*)(HWND);

bool gLookedUpEnabled = false;
TIsCompositionEnabled gIsEnabled = nullptr;
bool gLookedUpAttr = false;
TSetWindowAttribute gSetAttr = nullptr;
FARPROC gBlurBehind = nullptr;
bool gLookedUpInvalidate = false;
TInvalidateIconicBitmaps gInvalidate = nullptr;

}  // namespace

void InitDwmApi() {
  if (!hDWMAPI) hDWMAPI = LoadLibraryA("DWMAPI.DLL");
}

void FreeDwmApi() {
  if (hDWMAPI) FreeLibrary(hDWMAPI);
  hDWMAPI = nullptr;
  // The pointers lead into the unloaded library, so they go with the handle; with the flags
  // cleared, the next use loads and looks up again.
  gLookedUpEnabled = gLookedUpAttr = gLookedUpInvalidate = false;
  gIsEnabled = nullptr;
  gSetAttr = nullptr;
  gBlurBehind = nullptr;
  gInvalidate = nullptr;
}

bool AeroIsEnabled() {
  if (MajorVersion() <= 5) return false;
  if (!gLookedUpEnabled) {
    gLookedUpEnabled = true;
    InitDwmApi();
    if (hDWMAPI)
      gIsEnabled = reinterpret_cast<TIsCompositionEnabled>(
          reinterpret_cast<void*>(GetProcAddress(hDWMAPI, "DwmIsCompositionEnabled")));
  }
  BOOL on = FALSE;
  // A missing function, a failed call and composition switched off all give false.
  return gIsEnabled && gIsEnabled(&on) == S_OK && on;
}

bool ForbidSysAnimating() {
  return !AeroIsEnabled();
}

HRESULT DwmSetWindowAttribute(HWND Window, DWORD Attribute, const void* Value, DWORD Size) {
  if (!gLookedUpAttr) {
    gLookedUpAttr = true;
    InitDwmApi();
    if (hDWMAPI) {
      gSetAttr = reinterpret_cast<TSetWindowAttribute>(
          reinterpret_cast<void*>(GetProcAddress(hDWMAPI, "DwmSetWindowAttribute")));
      gBlurBehind = GetProcAddress(hDWMAPI, "DwmEnableBlurBehindWindow");
    }
  }
  if (!gSetAttr) return HRESULT(0x80004001L);  // E_NOTIMPL
  return gSetAttr(Window, Attribute, Value, Size);
}

void DwmInvalidateIconicBitmaps(HWND Window) {
  // The handle is tested before the flag is set, so a call made too early does not use up the one
  // lookup.
  if (MajorVersion() <= 5 || !hDWMAPI) return;
  if (!gLookedUpInvalidate) {
    gLookedUpInvalidate = true;
    gInvalidate = reinterpret_cast<TInvalidateIconicBitmaps>(
        reinterpret_cast<void*>(GetProcAddress(hDWMAPI, "DwmInvalidateIconicBitmaps")));
  }
  if (gInvalidate) gInvalidate(Window);
}

void InitDwm(HWND Handle, bool Skinned, bool) {
  if (!Handle || !AeroIsEnabled()) return;
  // 1 turns the system's window transitions off for a skinned form, 0 allows them again.
  DWORD value = Skinned ? 1 : 0;
  DwmSetWindowAttribute(Handle, 3 /* DWMWA_TRANSITIONS_FORCEDISABLED */, &value, sizeof value);
}

}  // namespace Sskinprovider
