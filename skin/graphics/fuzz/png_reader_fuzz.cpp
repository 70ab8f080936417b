// Any byte string fed to the PNG reader either decodes or raises one of the
// system's exceptions, leaving an empty picture. The same bytes read through
// a stream that is not in memory (taken in blocks), and into a picture that
// decoded the previous input, give the same result.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "skin/graphics/acPNG.h"
#include "skin/graphics/tests/MemStream.h"

using namespace Acraster;

namespace {

class PlainStream : public TStream {
 public:
  PlainStream(const uint8_t* data, size_t size) : data_(data), size_(int64_t(size)) {}
  Integer Read(void* buffer, Integer count) override {
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, size_ - pos_));
    if (n > 0) std::memcpy(buffer, data_ + pos_, size_t(n));
    pos_ += n;
    return Integer(n);
  }
  Integer Write(const void*, Integer) override { return 0; }
  Int64 Seek(Int64 offset, TSeekOrigin origin) override {
    pos_ = (origin == soBeginning ? 0 : origin == soCurrent ? pos_ : size_) + offset;
    return pos_;
  }

 private:
  const uint8_t* data_;
  int64_t size_, pos_ = 0;
};

struct Outcome {
  std::string error;  // class and message, empty on success
  int64_t position = 0;
};

Outcome Decode(TPNGGraphic& g, TStream& s) {
  Outcome o;
  try {
    g.LoadFromStream(s);
    if (g.Empty()) std::abort();  // success always gives a picture
    o.position = s.Position();
  } catch (const Exception& e) {
    if (!g.Empty()) std::abort();
    o.error = e.ClassName() + std::string(": ") + e.Message();
  }
  return o;
}

bool SamePicture(const TPNGGraphic& a, const TPNGGraphic& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat() ||
      a.Palette() != b.Palette() || a.Transparent != b.Transparent)
    return false;
  size_t row = 0;
  if (!TacRaster::RowBytes(a.Width(), a.BitsPerPixel(), row)) return a.Empty() && b.Empty();
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), row) != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Very large headers only make the run slow; their refusal is unit-tested.
  if (size >= 24) {
    const uint64_t w = (uint64_t(data[16]) << 24) | (data[17] << 16) | (data[18] << 8) | data[19];
    const uint64_t h = (uint64_t(data[20]) << 24) | (data[21] << 16) | (data[22] << 8) | data[23];
    if (w * h > (uint64_t(1) << 22)) return 0;
  }
  TestMemoryStream s(std::vector<uint8_t>(data, data + size));
  TPNGGraphic g;
  const Outcome inMemory = Decode(g, s);

  PlainStream plain(data, size);
  TPNGGraphic other;
  const Outcome fromStream = Decode(other, plain);

  static TPNGGraphic reused;
  TestMemoryStream again(std::vector<uint8_t>(data, data + size));
  const Outcome intoReused = Decode(reused, again);

  if (fromStream.error != inMemory.error || intoReused.error != inMemory.error) std::abort();
  if (fromStream.position != inMemory.position || intoReused.position != inMemory.position) std::abort();
  if (inMemory.error.empty() && (!SamePicture(g, other) || !SamePicture(g, reused))) std::abort();
  return 0;
}
