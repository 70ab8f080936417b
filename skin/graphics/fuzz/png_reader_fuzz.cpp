// Any byte string fed to the PNG reader either decodes or raises one of the
// system's exceptions, leaving an empty picture.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "skin/graphics/acPNG.h"
#include "skin/graphics/tests/MemStream.h"

using namespace Acraster;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Very large headers only make the run slow; their refusal is unit-tested.
  if (size >= 24) {
    const uint64_t w = (uint64_t(data[16]) << 24) | (data[17] << 16) | (data[18] << 8) | data[19];
    const uint64_t h = (uint64_t(data[20]) << 24) | (data[21] << 16) | (data[22] << 8) | data[23];
    if (w * h > (uint64_t(1) << 22)) return 0;
  }
  TestMemoryStream s(std::vector<uint8_t>(data, data + size));
  TPNGGraphic g;
  try {
    g.LoadFromStream(s);
    if (g.Empty()) std::abort();  // success always gives a picture
  } catch (const Exception&) {
    if (!g.Empty()) std::abort();
  }
  return 0;
}
