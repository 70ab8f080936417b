// Any bytes handed to the BMP reader (as the image lists use it) either give
// a 32-bit picture whose every pixel can be read, or raise one of the
// system's exceptions.
#include <cstdint>
#include <cstdlib>

#include "classlib/rtl/Exceptions.h"
#include "skin/graphics/acAlphaImageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TacRaster r = Acalphaimagelist::DecodeBmp(data, size);
    if (r.Empty() || r.PixelFormat() != Acraster::pf32bit) std::abort();
    uint32_t sum = 0;
    for (int32_t y = 0; y < r.Height(); ++y)
      for (int32_t x = 0; x < r.Width(); ++x) sum += r.Row32(y)[x].C();
    if (sum == 0xFFFFFFFFu && size == 0) std::abort();  // keeps the reads
  } catch (const Exception&) {
  }
  return 0;
}
