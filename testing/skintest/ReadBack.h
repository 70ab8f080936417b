// Pixels of skinned controls read back in the skin folders' Wine tests: a
// control printed into a DIB (pre-filled with a colour no test skin has, so
// what it leaves unpainted shows), a pixel of a shown window's client, a
// repaint at once, and a tool bar's buttons under the mouse.
#pragma once

#include "classlib/rtl/Win32.h"

#include <memory>

#include "classlib/win/Controls.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinPixels.h"

namespace skintest {

// 0x00RRGGBB as DibPixels reads it.
constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// What Printed leaves where the control paints nothing.
constexpr unsigned kPrefill = Px(1, 2, 3);

// The window as it prints itself into dib, frame included unless flags say.
inline void PrintInto(HWND wnd, wintest::DibPixels& dib, UINT flags = PRF_CLIENT | PRF_NONCLIENT) {
  SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), flags);
  GdiFlush();
}

// A DIB of the control's size filled with kPrefill, the control printed
// into it with flags.
inline std::unique_ptr<wintest::DibPixels> Printed(TWinControl* c, UINT flags = PRF_CLIENT) {
  auto dib = std::make_unique<wintest::DibPixels>(c->Width(), c->Height());
  HBRUSH fill = CreateSolidBrush(RGB(1, 2, 3));
  const RECT all{0, 0, c->Width(), c->Height()};
  FillRect(dib->DC(), &all, fill);
  DeleteObject(fill);
  PrintInto(c->Handle(), *dib, flags);
  return dib;
}

// One pixel of a shown window's client area as the screen has it.
inline unsigned ClientPixel(HWND wnd, int x, int y) {
  wintest::DibPixels px(1, 1);
  HDC dc = GetDC(wnd);
  BitBlt(px.DC(), 0, 0, 1, 1, dc, x, y, SRCCOPY);
  ReleaseDC(wnd, dc);
  return px.At(0, 0);
}

// Invalidates, erases and paints the window now, then pumps.
inline void Redraw(HWND wnd) {
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Pump();
}

// A tool bar window's button by index: its rectangle, its centre as a mouse
// message's lParam, and the mouse moved over it. The cursor goes there too,
// or the tool bar sees the mouse leave at once.
inline RECT ToolItemRect(HWND bar, int index) {
  RECT r{};
  SendMessageA(bar, TB_GETITEMRECT, WPARAM(index), LPARAM(&r));
  return r;
}
inline LPARAM ToolItemCentre(HWND bar, int index) {
  const RECT r = ToolItemRect(bar, index);
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
inline void HoverToolItem(HWND bar, int index) {
  const LPARAM at = ToolItemCentre(bar, index);
  POINT p{short(LOWORD(at)), short(HIWORD(at))};
  ClientToScreen(bar, &p);
  SetCursorPos(p.x, p.y);
  SendMessageA(bar, WM_MOUSEMOVE, 0, at);
}

}  // namespace skintest
