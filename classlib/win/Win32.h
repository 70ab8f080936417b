// The Win32 headers as this library includes them. windows.h defines
// GetObject as a macro, which would rename TStrings::GetObject in every unit
// that sees both.
#pragma once

#include <windows.h>

#undef GetObject
