// Desktop-composition services of the skinned forms: dwmapi is loaded at
// run time and missing functions behave as without composition.
#pragma once

#include "classlib/rtl/Win32.h"

namespace Sskinprovider {

// The loaded dwmapi, null before InitDwmApi or without it.
extern HMODULE hDWMAPI;

void InitDwmApi();
void FreeDwmApi();
bool AeroIsEnabled();
bool ForbidSysAnimating();
HRESULT DwmSetWindowAttribute(HWND Window, DWORD Attribute, const void* Value, DWORD Size);
void DwmInvalidateIconicBitmaps(HWND Window);
void InitDwm(HWND Handle, bool Skinned, bool Repaint = false);

}  // namespace Sskinprovider
