// Live GDI objects of this process, counted in the GDI handle table the
// process environment block points at (GdiSharedHandleTable). Under Wine
// GetGuiResources(GR_GDIOBJECTS) answers 0; the table is exact. An entry is
// live when its type byte is set.
#pragma once

#include "classlib/win/Win32.h"

#include <cstddef>
#include <cstdint>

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

inline size_t LiveGdiObjects() {
  const unsigned char* t = GdiHandleTable();
  if (!t) return 0;
  size_t n = 0;
  for (size_t i = 0; i < kGdiEntries; ++i)
    if (t[i * kGdiEntrySize + kGdiTypeOffset] != 0) ++n;
  return n;
}

}  // namespace wintest
