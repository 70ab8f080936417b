/*
 * Sizes and empties the card image; a rejected size leaves the current one untouched, and an
 * accepted one starts zeroed and wholly selected.
 */
#include "serial/CxMemoryImage.h"

bool CxMemoryImage::MemoryImageAlloc(uint32_t newSize) {
  if (newSize == 0) {
    cells.clear();
    // clear() alone keeps the capacity, so the memory is asked back explicitly.
    cells.shrink_to_fit();
    MemoryImageClear();
    return true;
  }
  bool pow2 = newSize >= 64 && newSize <= 32768 && (newSize & (newSize - 1)) == 0;
  if (!pow2 && newSize != 0x7FF0) return false;
  cells.assign(newSize, 0);
  size = newSize;
  selectedStart = 0;
  selectedLength = newSize;
  selectedId[0] = selectedId[1] = 0;
  return true;
}

void CxMemoryImage::MemoryImageClear() {
  cells.clear();
  size = 0;
  selectedStart = 0;
  selectedLength = 0;
  selectedId[0] = selectedId[1] = 0;
}
