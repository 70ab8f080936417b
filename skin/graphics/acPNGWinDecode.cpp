/*
 * Wraps the portable reader in free functions, so that callers can decode, query and release a
 * picture knowing its type only by forward declaration. A caller makes a reader, decodes bytes
 * into it, takes the raster and transparency, and then releases the pixels while the properties
 * remain.
 */
#include "skin/graphics/acPNGWinDecode.h"

#include <cstring>
#include <limits>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Streams.h"
#include "skin/graphics/acPNG.h"

namespace Acpngwin {

// Deletion has to happen here, where the reader's type is complete.
void TPngReaderDeleter::operator()(::TPNGGraphic* p) const {
  delete p;
}

TPngReader NewReader() {
  return TPngReader(new ::TPNGGraphic);
}

namespace {
// A read-only stream over the caller's bytes (no copy of the file).
class TByteSource : public TCustomMemoryStream {
 public:
  // Holds only a pointer; each function below keeps the stream local, so the bytes need to last
  // just for the call.
  TByteSource(const uint8_t* data, size_t size) {
    SetPointer(const_cast<uint8_t*>(data), static_cast<Int64>(size));
  }
  Integer Write(const void*, Integer) override { return 0; }  // read-only
};
}  // namespace

void Decode(::TPNGGraphic& reader, const uint8_t* data, size_t size) {
  if (size > size_t(std::numeric_limits<int64_t>::max())) throw EInvalidGraphic("PNG file too large");
  TByteSource s(data, size);
  reader.LoadFromStream(s);
}

// The result is the reader itself seen as a raster, so it must not be used after the reader is
// gone.
const TacRaster& RasterOf(const ::TPNGGraphic& reader) {
  return reader;
}
bool IsTransparent(const ::TPNGGraphic& reader) {
  return reader.Transparent;
}
TColor TransparentColorOf(const ::TPNGGraphic& reader) {
  return reader.TransparentColor;
}

void CopyProperties(::TPNGGraphic& target, const ::TPNGGraphic& source) {
  target.Assign(source);
  // Assign may bring pixels along; only the properties are to stay.
  target.ReleaseImage();
}

bool SameProperties(const ::TPNGGraphic& a, const ::TPNGGraphic& b) {
  const TImageProperties &x = a.ImageProperties(), &y = b.ImageProperties();
  return x.Options == y.Options && x.Width == y.Width && x.Height == y.Height &&
         x.ColorScheme == y.ColorScheme && x.BitsPerSample == y.BitsPerSample &&
         x.SamplesPerPixel == y.SamplesPerPixel && x.BitsPerPixel == y.BitsPerPixel &&
         x.Compression == y.Compression && x.FileGamma == y.FileGamma && x.Interlaced == y.Interlaced &&
         x.HasAlpha == y.HasAlpha && x.FilterMode == y.FilterMode;
}

bool CanLoad(const uint8_t* data, size_t size) {
  TByteSource s(data, size);
  return ::TPNGGraphic::CanLoad(s);
}

void ReleasePixels(::TPNGGraphic& reader) {
  reader.ReleaseImage();
}

}  // namespace Acpngwin
