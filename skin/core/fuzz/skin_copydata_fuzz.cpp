// The skin preview's WM_COPYDATA block: the first byte picks wParam, the
// rest is the data block (a heap copy of exactly its size, so ASan sees any
// read beyond it).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "skin/core/sSkinManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uintptr_t wParam = data[0];
  size_t n = size - 1;
  std::unique_ptr<uint8_t[]> block(new uint8_t[n ? n : 1]);
  if (n) std::memcpy(block.get(), data + 1, n);
  Sskinmanager::TacCopyDataSkin s;
  if (Sskinmanager::ParseCopyData(wParam, block.get(), n, s)) {
    TacSkinConvertor none;
    try {
      Sskinmanager::LoadSkinTables(s.IniText, std::string(), &none, {});
    } catch (const Exception&) {
    }
  }
  return 0;
}
