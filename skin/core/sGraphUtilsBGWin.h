// The background request of the skin painting: a control asks its parent
// (sub-command 34) for what lies behind it, and the answer becomes the
// compact form the painters take. It needs no skin manager, so the message
// helpers below the manager use it; the form for a bare window, which falls
// back on the default manager's colour, is with the per-control data
// (sCommonDataWin).
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>

#include "skin/core/sConst.h"

class TControl;

namespace Sgraphutils {

// Asks the control for the background behind its children; true when it
// answered. Without an answer and with paintNow it paints itself into the
// record's TargetDC at its Area, else the record becomes a fill with its
// colour.
bool GetBGInfo(TacBGInfo& info, TControl* control, bool paintNow);
TCacheInfo BGInfoToCI(const TacBGInfo& info);

// What a control that did not answer does with paintNow: its Area, seen
// from Origin, erased and painted into the record's TargetDC through send
// (WM_ERASEBKGND, then WM_PAINT, with the DC as wParam).
void PaintNowInto(const TacBGInfo& info, const std::function<void(UINT, WPARAM)>& send);

}  // namespace Sgraphutils
