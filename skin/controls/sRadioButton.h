// The skinned radio button's decisions, free of windows: what BM_SETCHECK
// makes of the checked state, when a release checks it, and the window
// class style its refresh leaves.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"

namespace Sradiobutton {

// BM_SETCHECK while skinned: 0 unchecks, 1 checks, anything else keeps.
bool CheckedOfSetCheck(uintptr_t wParam, bool checked);
// A release (mouse or Space) checks the button: a press of it is under way
// and input may change it.
bool ReleaseChecks(bool pressed, bool readOnly, bool canModify);
// The class style without the redraw-on-resize bits: the skinned picture
// repaints itself on a size change.
uint32_t StyleWithoutRedraw(uint32_t classStyle);

}  // namespace Sradiobutton
