// Any bytes handed to the image-list item decoder either give a 32-bit
// picture of a sane size or raise one of the system's exceptions; rendering
// the same bytes at another size never reads or writes outside a raster.
// The first byte picks the format (PNG, ICO, BMP); the rest is the file.
#include <cstdint>
#include <cstdlib>

#include "classlib/rtl/Exceptions.h"
#include "skin/graphics/acAlphaImageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const TsImageFormat format = TsImageFormat(data[0] % 3);
  ++data;
  --size;
  try {
    Acraster::TPixelFormat pf = Acraster::pfDevice;
    TacRaster r = Acalphaimagelist::DecodeItem(format, data, size, &pf);
    if (r.Empty() || r.PixelFormat() != Acraster::pf32bit) std::abort();
    if (pf != Acraster::pf32bit && pf != Acraster::pf24bit) std::abort();
    if (uint64_t(r.Width()) * uint64_t(r.Height()) <= 4096) {
      TacRaster s = Acalphaimagelist::Resample(r, 7, 5);
      if (s.Width() != 7 || s.Height() != 5) std::abort();
    }
  } catch (const Exception&) {
  }
  TsImageFormat detected;
  Acalphaimagelist::ImageFormatOf(data, size, "fuzz.ico", detected);
  return 0;
}
