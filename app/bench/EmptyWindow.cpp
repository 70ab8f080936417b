// The yardstick of the start-up benchmark: the least a Win32 program does to
// put a window on the screen. It shows one top-level window and ends the
// process as soon as that window has painted once and the queue is empty,
// where the card tool's start-up marker ends it too (docs/benchmarks.md).
#include "classlib/win/Win32.h"

namespace {

bool painted = false;

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(w, &ps);
      EndPaint(w, &ps);
      painted = true;
      return 0;
    }
  }
  return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "MxEmptyWindow";
  if (!RegisterClassA(&wc)) return 1;
  HWND w = CreateWindowExA(0, wc.lpszClassName, "Empty", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                           instance, nullptr);
  if (!w) return 1;
  ShowWindow(w, show);
  UpdateWindow(w);
  MSG m;
  for (;;) {
    // Idle after the first paint: everything the window shows is drawn.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) return 0;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (painted) ExitProcess(0);
    WaitMessage();
  }
}
