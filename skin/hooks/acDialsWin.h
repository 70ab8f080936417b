// The window-creation hook and the dialog provider: while a skin is active,
// system dialogs and plain forms of the GUI thread are found as they are
// created and handed to a provider that skins them.
#pragma once

#include "classlib/win/Win32.h"

#include <string>

namespace Acdials {

// The window's text (its wide text converted to ANSI).
std::wstring GetWndText(HWND Handle);
std::string GetWndTextA(HWND Handle);
std::string GetWndClassName(HWND Handle);

}  // namespace Acdials
