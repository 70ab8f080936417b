// The one place <windows.h> is included (scripts/check-includes keeps it so).
// It sits in the run-time layer, the lowest folder, so that the run-time's
// own Windows parts and everything above share it.
//
// <windows.h> spells most of its functions as macros that pick the A or W
// name (GetObject -> GetObjectA). Where such a macro has the name of one of
// ours (TStrings::GetObject, Sysutils::DeleteFile, TCanvas::TextOut...) it
// would rename our declaration in the units that see it and not in others.
// Each such macro is removed here, once, for every unit; Win32 code calls the
// function by its A name. A new clash is one more line in this list.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#undef CreateFile
#undef CreateWindow
#undef DeleteFile
#undef DrawText
#undef GetClassName
#undef GetObject
#undef GetTextMetrics
#undef LoadImage
#undef MessageBox
#undef RegisterClass
#undef RegisterWindowMessage
#undef SendMessage
#undef TextOut
