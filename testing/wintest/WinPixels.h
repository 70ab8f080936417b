// Reading painted pixels back under Wine: a 32-bit DIB section to draw
// into or copy a window into, and a window's client area as pixels. Values
// are 0x00RRGGBB: GDI leaves the alpha byte 0 under Wine, so it is dropped.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace wintest {

// 0xRRGGBB as six hex digits, for failure messages.
inline std::string Hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

// A top-down w x h 32-bit DIB section selected into a memory DC compatible
// with `like` (0: the screen).
class DibPixels {
 public:
  DibPixels(int w, int h, HDC like = nullptr) : w_(w), h_(h) {
    dc_ = CreateCompatibleDC(like);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    bmp_ = CreateDIBSection(like ? like : dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
  }
  ~DibPixels() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  DibPixels(const DibPixels&) = delete;
  DibPixels& operator=(const DibPixels&) = delete;

  HDC DC() const { return dc_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Call after drawing: GDI may still hold batched calls.
  unsigned At(int x, int y) const {
    GdiFlush();
    return static_cast<const unsigned*>(bits_)[size_t(y) * size_t(w_) + size_t(x)] & 0xFFFFFFu;
  }
  // Every pixel, row by row.
  std::vector<unsigned> All() const {
    GdiFlush();
    const auto* p = static_cast<const unsigned*>(bits_);
    std::vector<unsigned> px(p, p + size_t(w_) * size_t(h_));
    for (auto& v : px) v &= 0xFFFFFFu;
    return px;
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// The top-left w x h pixels of a shown window's client area, row by row.
inline std::vector<unsigned> ReadClient(HWND wnd, int w, int h) {
  HDC wdc = GetDC(wnd);
  std::vector<unsigned> px;
  {
    DibPixels dib(w, h, wdc);
    BitBlt(dib.DC(), 0, 0, w, h, wdc, 0, 0, SRCCOPY);
    px = dib.All();
  }
  ReleaseDC(wnd, wdc);
  return px;
}

// A shown window whole, its frame included (the window DC).
struct WindowPixels {
  int Width = 0;
  std::vector<unsigned> Px;
  unsigned At(int x, int y) const { return Px[size_t(y) * size_t(Width) + size_t(x)]; }
};
inline WindowPixels ReadWindow(HWND wnd) {
  RECT r{};
  GetWindowRect(wnd, &r);
  WindowPixels out;
  out.Width = r.right - r.left;
  HDC wdc = GetWindowDC(wnd);
  {
    DibPixels dib(out.Width, r.bottom - r.top);
    BitBlt(dib.DC(), 0, 0, dib.Width(), dib.Height(), wdc, 0, 0, SRCCOPY);
    out.Px = dib.All();
  }
  ReleaseDC(wnd, wdc);
  return out;
}

// The whole client area of a shown window, row by row.
inline std::vector<unsigned> ReadClient(HWND wnd) {
  RECT r;
  GetClientRect(wnd, &r);
  return ReadClient(wnd, r.right, r.bottom);
}

// A rectangle of the screen as the user sees it, windows above included.
// At takes screen coordinates, Local the rectangle's own.
struct ScreenPixels {
  explicit ScreenPixels(const RECT& r) : at(r) {
    dib = std::make_unique<DibPixels>(r.right - r.left, r.bottom - r.top);
    HDC dc = GetDC(nullptr);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  // A window's rectangle, its frame included.
  explicit ScreenPixels(HWND wnd) : ScreenPixels(WindowRectOf(wnd)) {}
  unsigned At(int x, int y) const { return dib->At(x - at.left, y - at.top); }
  unsigned Local(int x, int y) const { return dib->At(x, y); }
  // The pixels of the whole rectangle that read colour.
  int Count(unsigned colour) const {
    int n = 0;
    for (int y = 0; y < dib->Height(); ++y)
      for (int x = 0; x < dib->Width(); ++x) n += dib->At(x, y) == colour;
    return n;
  }
  static RECT WindowRectOf(HWND wnd) {
    RECT r{};
    GetWindowRect(wnd, &r);
    return r;
  }
  RECT at{};
  std::unique_ptr<DibPixels> dib;
};

}  // namespace wintest
