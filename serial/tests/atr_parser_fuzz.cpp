// Feeds arbitrary bytes to the ATR parser, restarting after each completed or
// refused answer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "serial/CxAtrInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CxAtrInfo atr;
  atr.AtrReset();
  for (size_t i = 0; i < size; ++i) {
    int r = atr.AtrFeed(data[i]);
    if (atr.length > CxAtrInfo::kMaxBytes || std::strlen(atr.text) >= sizeof atr.text) __builtin_trap();
    if (r != 0) atr.AtrReset();
  }
  return 0;
}
