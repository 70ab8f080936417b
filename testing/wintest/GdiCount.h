// Live GDI objects of this process, counted in the GDI handle table the
// process environment block points at (GdiSharedHandleTable). Under Wine
// GetGuiResources(GR_GDIOBJECTS) answers 0; the table is exact. An entry is
// live when its type byte is set. (What the class library itself made is
// Graphics::LibraryGdiObjects: a different count.)
#pragma once

#include "classlib/rtl/Win32.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wintest {

inline const unsigned char* GdiHandleTable() {
  const unsigned char* peb = nullptr;
#if defined(__x86_64__)
  __asm__("movq %%gs:0x60, %0" : "=r"(peb));
  return *reinterpret_cast<const unsigned char* const*>(peb + 0xF8);
#else
  __asm__("movl %%fs:0x30, %0" : "=r"(peb));
  return *reinterpret_cast<const unsigned char* const*>(peb + 0x94);
#endif
}

// One entry: object (8), owner process and count (4), unique (2), type (1),
// flags (1), user pointer (8); 0x10000 of them.
constexpr size_t kGdiEntrySize = 24;
constexpr size_t kGdiTypeOffset = 14;
constexpr size_t kGdiEntries = 0x10000;

inline size_t ProcessGdiObjects() {
  const unsigned char* t = GdiHandleTable();
  if (!t) return 0;
  size_t n = 0;
  for (size_t i = 0; i < kGdiEntries; ++i)
    if (t[i * kGdiEntrySize + kGdiTypeOffset] != 0) ++n;
  return n;
}

// Live objects by the table's type byte (1 DC, 4 region, 5 bitmap, 8 palette,
// 10 font, 16 brush, 48 pen, ...), for telling what a count difference is.
using GdiTypeCounts = std::array<size_t, 256>;

inline GdiTypeCounts ProcessGdiObjectsByType() {
  GdiTypeCounts n{};
  const unsigned char* t = GdiHandleTable();
  if (!t) return n;
  for (size_t i = 0; i < kGdiEntries; ++i) ++n[t[i * kGdiEntrySize + kGdiTypeOffset]];
  n[0] = 0;
  return n;
}

// The window manager keeps a cache of device contexts for windows (each entry
// holds a DC, its region and a bitmap: three live objects). It grows by one
// entry whenever no free one fits, up to 64, and never shrinks; how far a run
// takes it depends on how paints nest, which an expose from another
// process's window can change. Filling it first keeps its growth out of a
// count: past the cap a new entry comes only while more DCs are held at once.
inline void FillDcCache(int n = 80) {
  std::vector<HWND> w;
  std::vector<HDC> dc;
  for (int i = 0; i < n; ++i) {
    w.push_back(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr));
    dc.push_back(GetDC(w.back()));
  }
  for (int i = 0; i < n; ++i) {
    ReleaseDC(w[i], dc[i]);
    DestroyWindow(w[i]);
  }
}

// "type 1: 12 -> 15, ..." for the types whose counts differ.
inline std::string GdiTypeDiff(const GdiTypeCounts& before, const GdiTypeCounts& after) {
  std::string s;
  for (size_t k = 1; k < before.size(); ++k)
    if (before[k] != after[k])
      s += "type " + std::to_string(k) + ": " + std::to_string(before[k]) + " -> " +
           std::to_string(after[k]) + "; ";
  return s;
}

}  // namespace wintest
