// A packed skin container: the container reader, then the skin it holds
// with its images decoded from the entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "skin/core/sSkinManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TacSkinConvertor c;
  try {
    Acskinpack::DecodeContainer(data, size, c);
    if (c.Options) {
      std::string text(c.Options->begin(), c.Options->end());
      Sskinmanager::LoadSkinTables(text, std::string(), &c, {});
    }
  } catch (const Exception&) {
  }
  return 0;
}
