// Options.dat text into the tables: the ini dialect, section inheritance,
// image values over an empty container, fixed indexes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "skin/core/sSkinManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TacSkinConvertor none;  // nothing is read from disk
  try {
    auto t = Sskinmanager::LoadSkinTables(text, std::string(), &none, {});
    for (size_t i = 0; i < t->Sections.size(); ++i)
      t->GetMaskIndex(int(i), t->Sections[i].SectionName, "BORDERSMASK");
    t->GetHighLightColor(true);
  } catch (const Exception&) {
  }
  return 0;
}
