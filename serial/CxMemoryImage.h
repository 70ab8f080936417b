// Image of a synchronous memory card: one cell per card byte with its
// protection flags, and the area the command emulation has selected.
#pragma once

#include <cstdint>
#include <vector>

struct CxMemoryImage {
  static constexpr uint16_t kProtected = 0x100;
  static constexpr uint16_t kUnprotectable = 0x8000;

  std::vector<uint16_t> cells;
  uint32_t size = 0;
  uint32_t selectedStart = 0;
  uint32_t selectedLength = 0;
  uint8_t selectedId[2] = {0, 0};

  // 0 frees the image; other sizes must be a power of two 64..32768 or 0x7FF0.
  bool MemoryImageAlloc(uint32_t newSize);
  // Zeroes the record; the caller owns freeing (kept for parity with the
  // engine's clear step, which runs on a freed or never-filled image).
  void MemoryImageClear();
};
