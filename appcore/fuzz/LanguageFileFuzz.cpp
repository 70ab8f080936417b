// Language files from the fuzzer: the loader must refuse or load without
// reading outside the file, and every loaded text must format safely.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "appcore/Translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  HashVcl t;
  if (!t.LoadLanguageBytes(bytes)) return 0;
  for (const auto& [id, key] : Translator::ResourceTable()) {
    const std::string text = t.LookupKey(key, "");
    Translator::FormatText(text, {1, "a", 0xFFFFFFFFu}, 4999);
  }
  return 0;
}
