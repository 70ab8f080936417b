// Small helpers several of the window hooks' Windows parts use alike.
#pragma once

#include <cstdint>

#include "classlib/rtl/Win32.h"
#include "classlib/win/Graphics.h"
#include "skin/core/sCommonDataWin.h"

namespace Skinhookshelpers {

// WS_EX_RTLREADING.
constexpr uint32_t kExRtlReading = 0x2000;

constexpr TsCorners kAllCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom};

inline bool Visible(HWND h) {
  return h && IsWindowVisible(h) != FALSE;
}

inline uint32_t StyleOf(HWND h) {
  return uint32_t(GetWindowLongA(h, GWL_STYLE));
}

inline TRect WindowRectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return TRect(r.left, r.top, r.right, r.bottom);
}

// A mouse message's signed client coordinates.
inline Integer XOf(LPARAM lp) {
  return Integer(static_cast<short>(LOWORD(lp)));
}
inline Integer YOf(LPARAM lp) {
  return Integer(static_cast<short>(HIWORD(lp)));
}
inline TPoint PointOf(LPARAM lp) {
  return {XOf(lp), YOf(lp)};
}

inline TRect Moved(const TRect& r, Integer dx, Integer dy) {
  return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}
inline TRect Moved(const TRect& r, const TPoint& d) {
  return Moved(r, d.X, d.Y);
}

// The control's cache picture's DC, null without one.
inline HDC CacheDC(TsCommonData* d) {
  return d && d->CacheBitmap ? d->CacheBitmap->Canvas()->Handle() : nullptr;
}

}  // namespace Skinhookshelpers
