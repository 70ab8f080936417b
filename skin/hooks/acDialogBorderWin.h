// The extended-border window of a skinned system dialog: the dialog frame
// owns one TacBorderForm while the manager's extended borders are on. The
// border window shows the frame, title and shadow from the frame's cache;
// the dialog itself keeps only its client rectangle. What the border window
// asks of its owner comes from the frame's portable decisions
// (acDialogFrame).
#pragma once

#include "classlib/rtl/Win32.h"

#include <memory>

#include "skin/forms/sBorderFormWin.h"

class TacDialogWnd;

namespace Acdialogborder {

// The owner of a dialog frame's border window.
std::unique_ptr<TacBorderOwner> DialogOwner(TacDialogWnd* Frame);
// The border window of a dialog frame, for tests and tools (null without one).
HWND BorderWindowOf(const TacDialogWnd* Frame);

}  // namespace Acdialogborder
