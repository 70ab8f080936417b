// Helpers of the common-control tests: real mouse input and pumping until a
// condition (the shared input module), client pixels read back from the
// screen.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"
#include "testing/wintest/WinTestUtil.h"

namespace cctest {

using wintest::ClickAt;
using wintest::PumpUntil;

// The client area of a shown window as 0x00RRGGBB pixels, row by row.
using wintest::ReadClient;

// Shows the form on top and paints it now.
inline void ShowOnTop(TCustomForm* f) {
  f->Show();
  SetForegroundWindow(f->Handle());
  SetWindowPos(f->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  wintest::Pump();
}

}  // namespace cctest
