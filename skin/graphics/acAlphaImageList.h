// The portable half of the alpha image lists: what kind of file an item
// holds and how its bytes become a 32-bit picture with alpha at any size.
// PNG items decode through acPNG, BMP items through the skin images' BMP
// reader, ICO items through the small icon reader here. The lists
// themselves (Windows image list, icons) are in acAlphaImageListWin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "skin/graphics/acRaster.h"

enum TsImageFormat { ifPNG, ifICO, ifBMP32 };

namespace Acalphaimagelist {

// The format of a file from its first bytes: the PNG signature, two zero
// bytes (an icon, only when the name ends in ".ico"), or "BM". As the list
// reads files, only data longer than the 8 bytes looked at is considered.
bool ImageFormatOf(const uint8_t* data, size_t size, const std::string& fileName, TsImageFormat& format);

// Every pixel differing from the bottom-left one becomes opaque, the others
// transparent, unless some pixel already has alpha.
void AlphaRepair(TacRaster& bmp);

// The first image of an icon file as 32 bits: its own alpha when it has
// any, else opaque where the AND mask is clear. hasAlpha tells whether the
// image carried alpha of its own. Raises EInvalidGraphic for bad data.
TacRaster DecodeIco(const uint8_t* data, size_t size, bool* hasAlpha = nullptr);

// An item's file as a 32-bit raster at its natural size; sources without
// alpha get it by AlphaRepair. pixelFormat receives the item's pixel format
// (pf24bit for an icon without alpha, else pf32bit). Raises EInvalidGraphic
// (and the PNG reader's errors) for data that cannot be decoded.
TacRaster DecodeItem(TsImageFormat format, const uint8_t* data, size_t size,
                     Acraster::TPixelFormat* pixelFormat = nullptr);

// The item at width x height: its natural size as decoded, other sizes
// resampled with the Mitchell filter (nearest pixel for a source smaller
// than 2 x 2, which the filter cannot take).
TacRaster RenderItem(TsImageFormat format, const uint8_t* data, size_t size, int32_t width, int32_t height);

// Resamples a decoded picture to width x height as RenderItem does.
TacRaster Resample(TacRaster& picture, int32_t width, int32_t height);

}  // namespace Acalphaimagelist
