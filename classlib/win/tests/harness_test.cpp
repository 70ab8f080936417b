// Proves the Windows test harness: a real window on the virtual display is
// painted with a known pattern and its pixels are read back through GDI.
#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/wintest/WinPixels.h"

namespace {

const COLORREF kQuadrant[4] = {RGB(255, 0, 0), RGB(0, 200, 0), RGB(0, 0, 255), RGB(250, 250, 10)};
constexpr int kSize = 64;

LRESULT CALLBACK PatternProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    for (int q = 0; q < 4; ++q) {
      RECT r{(q % 2) * kSize / 2, (q / 2) * kSize / 2, (q % 2 + 1) * kSize / 2, (q / 2 + 1) * kSize / 2};
      HBRUSH b = CreateSolidBrush(kQuadrant[q]);
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    EndPaint(wnd, &ps);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

void PumpMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

TEST(WineHarness, WindowPaintsAndPixelsReadBack) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PatternProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MxHarnessPattern";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(RegisterClassA(&wc), 0);

  HWND wnd = CreateWindowExA(WS_EX_TOPMOST, "MxHarnessPattern", "harness", WS_POPUP, 40, 40, kSize, kSize,
                             nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(wnd, nullptr);
  ShowWindow(wnd, SW_SHOW);
  UpdateWindow(wnd);
  PumpMessages();

  RECT client;
  GetClientRect(wnd, &client);
  ASSERT_EQ(client.right, kSize);
  ASSERT_EQ(client.bottom, kSize);

  std::vector<unsigned> px = wintest::ReadClient(wnd, kSize, kSize);
  for (int q = 0; q < 4; ++q) {
    int x = (q % 2) * kSize / 2 + kSize / 4, y = (q / 2) * kSize / 2 + kSize / 4;
    unsigned p = px[size_t(y) * kSize + x];
    COLORREF c = kQuadrant[q];
    unsigned expect = (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
    EXPECT_EQ(p, expect) << "quadrant " << q;
  }
  // Quadrant edges are exact: the last pixel of the first quadrant and the first of the next.
  EXPECT_EQ(px[kSize / 2 - 1], 0xFF0000u);
  EXPECT_EQ(px[kSize / 2], 0x00C800u);
  DestroyWindow(wnd);
  UnregisterClassA("MxHarnessPattern", wc.hInstance);
}

TEST(WineHarness, NoComPortReachesTheHost) {
  HANDLE h = CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

}  // namespace

namespace {
// The prefix is pinned to Windows 6.1 whatever Wine's own default is.
TEST(WineHarness, WindowsVersionIsPinned) {
  OSVERSIONINFOA vi{};
  vi.dwOSVersionInfoSize = sizeof(vi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ASSERT_TRUE(GetVersionExA(&vi));
#pragma GCC diagnostic pop
  EXPECT_EQ(vi.dwMajorVersion, 6u);
  EXPECT_EQ(vi.dwMinorVersion, 1u);
}
}  // namespace
