// Bridge between the Windows picture class and the portable PNG reader. The
// reader's header and the class library's graphics header both declare the
// progress stages, so they never meet in one translation unit; this header
// needs neither.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "skin/graphics/acRaster.h"

class TPNGGraphic;  // the portable reader (acPNG.h)

namespace Acpngwin {

struct TPngReaderDeleter {
  void operator()(::TPNGGraphic* p) const;
};
using TPngReader = std::unique_ptr<::TPNGGraphic, TPngReaderDeleter>;

TPngReader NewReader();
// Decodes the bytes into the reader (which raises EInvalidGraphic and the
// reader's other errors on a bad file). The decoded raster stays in the
// reader.
void Decode(::TPNGGraphic& reader, const uint8_t* data, size_t size);
const TacRaster& RasterOf(const ::TPNGGraphic& reader);
bool IsTransparent(const ::TPNGGraphic& reader);
TColor TransparentColorOf(const ::TPNGGraphic& reader);
// Copies the image properties of one reader into another.
void CopyProperties(::TPNGGraphic& target, const ::TPNGGraphic& source);
bool SameProperties(const ::TPNGGraphic& a, const ::TPNGGraphic& b);
bool CanLoad(const uint8_t* data, size_t size);
// Drops the decoded pixels once they live in the bitmap.
void ReleasePixels(::TPNGGraphic& reader);

}  // namespace Acpngwin
