#include "skin/forms/sFrameGeometryWin.h"

namespace Sframegeometry {

void ReadWindow(TacFrameInput& f, HWND wnd) {
  f.Style = static_cast<uint32_t>(GetWindowLongPtrA(wnd, GWL_STYLE));
  f.Iconic = IsIconic(wnd) != FALSE;
  f.Maximized = IsZoomed(wnd) != FALSE;
  RECT w{}, c{};
  if (GetWindowRect(wnd, &w)) f.WindowRect = {w.left, w.top, w.right, w.bottom};
  if (GetClientRect(wnd, &c)) {
    f.ClientWidth = c.right - c.left;
    f.ClientHeight = c.bottom - c.top;
  }
  POINT origin{0, 0};
  if (ClientToScreen(wnd, &origin)) f.ClientOrigin = {origin.x, origin.y};
}

namespace {

// The frame metrics change only with the user's settings, and reading them
// is slow on some systems: they are kept for a second at most, or until
// ForgetSystemMetrics.
struct TMetricsCache {
  bool Valid = false;
  DWORD ReadAt = 0;
  int32_t CxFrame = 0, CxDlgFrame = 0, CyCaption = 0, CySmCaption = 0, CyMenu = 0;
};
TMetricsCache Cache;

const TMetricsCache& Kept() {
  const DWORD now = GetTickCount();
  if (!Cache.Valid || now - Cache.ReadAt > 1000) {
    Cache.CxFrame = GetSystemMetrics(SM_CXFRAME);
    Cache.CxDlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
    Cache.CyCaption = GetSystemMetrics(SM_CYCAPTION);
    Cache.CySmCaption = GetSystemMetrics(SM_CYSMCAPTION);
    Cache.CyMenu = GetSystemMetrics(SM_CYMENU);
    Cache.ReadAt = now;
    Cache.Valid = true;
  }
  return Cache;
}

}  // namespace

void ReadSystemMetrics(TacFrameInput& f) {
  Kept();
  f.CxFrame = Cache.CxFrame;
  f.CxDlgFrame = Cache.CxDlgFrame;
  f.CyCaption = Cache.CyCaption;
  f.CySmCaption = Cache.CySmCaption;
}

int32_t SystemMenuHeight() {
  return Kept().CyMenu;
}

void ForgetSystemMetrics() {
  Cache.Valid = false;
}

}  // namespace Sframegeometry
