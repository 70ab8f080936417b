// The yardstick of the start-up benchmark: the least a Win32 program does to
// put a window on the screen. It shows one top-level window and ends the
// process as soon as that window has painted once and the queue is empty,
// where the card tool's start-up marker ends it too (docs/benchmarks.md).
#include "classlib/rtl/Win32.h"

#include <cstdio>

namespace {

bool painted = false;

// The performance counter in seconds (Wine's trace timestamps count on the
// same clock).
double CounterSeconds() {
  LARGE_INTEGER now, freq;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&freq);
  return static_cast<double>(now.QuadPart) / static_cast<double>(freq.QuadPart);
}

double UnixMs() {
  FILETIME t;
  GetSystemTimePreciseAsFileTime(&t);
  const ULONGLONG v = (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  return static_cast<double>(v - 116444736000000000ULL) / 10000.0;
}

// The card tool's trace format (app/StartupTrace.cpp), one step: from the
// entry function to the painted window.
void Trace(double entry, double entryCounter) {
  char file[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("MX_STARTUP_TRACE", file, sizeof file);
  if (n == 0 || n >= sizeof file) return;
  if (FILE* f = std::fopen(file, "w")) {
    std::fprintf(f, "# entry at %.3f Unix ms, counter %.6f s\n# kind\tname\tdepth\tstart ms\ttaken ms\n",
                 entry, entryCounter);
    std::fprintf(f, "step\tcreate, show and paint the window\t0\t0.000\t%.3f\n", UnixMs() - entry);
    std::fclose(f);
  }
}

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
  const double entry = UnixMs();
  const double entryCounter = CounterSeconds();
  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "MxEmptyWindow";
  if (!RegisterClassA(&wc)) return 1;
  HWND w = CreateWindowExA(0, wc.lpszClassName, "Empty", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                           nullptr, instance, nullptr);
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
    if (painted) {
      Trace(entry, entryCounter);
      ExitProcess(0);
    }
    WaitMessage();
  }
}
