// Any bytes handed to the BMP reader, as a file when they start with "BM"
// and else as a packed DIB, either give pictures whose every pixel can be
// read, in the picture's own format and as 32 bits, or raise one of the
// system's exceptions.
#include <cstdint>
#include <cstdlib>

#include "classlib/rtl/BmpReader.h"
#include "classlib/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const bool file = size >= 2 && data[0] == 'B' && data[1] == 'M';
    const TBmpHeader h = file ? Bmpreader::ReadFileHeader(data, size) : Bmpreader::ReadDibHeader(data, size);
    const TRaster native = Bmpreader::ReadNative(h, data);
    if (native.Width() != h.Width || native.Height() != h.Height) std::abort();
    const TRaster r = Bmpreader::Read32(h, data);
    if (r.Empty() || r.PixelFormat() != pf32bit) std::abort();
    uint32_t sum = 0;
    for (int32_t y = 0; y < r.Height(); ++y) {
      for (int32_t x = 0; x < r.Width(); ++x) sum += r.Row32(y)[x].C();
      sum += native.ScanLine(y)[0];
    }
    if (sum == 0xFFFFFFFFu && size == 0) std::abort();  // keeps the reads
  } catch (const Exception&) {
  }
  return 0;
}
