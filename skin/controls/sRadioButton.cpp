/*
 * Pure functions over plain values that keep no state, so the window code passes in what it knows
 * and applies the answer itself.
 */
#include "skin/controls/sRadioButton.h"

namespace Sradiobutton {

namespace {
constexpr uint32_t kVRedraw = 0x1, kHRedraw = 0x2;
}

bool CheckedOfSetCheck(uintptr_t wParam, bool checked) {
  if (wParam == 0) return false;
  if (wParam == 1) return true;
  return checked;
}

bool ReleaseChecks(bool pressed, bool readOnly, bool canModify) {
  return pressed && !readOnly && canModify;
}

uint32_t StyleWithoutRedraw(uint32_t classStyle) {
  return classStyle & ~(kVRedraw | kHRedraw);
}

}  // namespace Sradiobutton
