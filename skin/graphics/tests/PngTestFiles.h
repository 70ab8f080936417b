// PNG files written by libpng, and libpng's own reading of them, as the
// reference for the PNG reader (native builds only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngref {

using Bytes = std::vector<uint8_t>;

struct ImageSpec {
  uint32_t width = 1, height = 1;
  int colorType = 0, depth = 8;
  bool interlace = false;
  bool trns = false;
  bool gamma = false;  // gAMA 1/1.8 (45455 is the identity against 2.2)
  uint32_t gammaValue = 55556;
  int filters = -1;  // libpng filter mask, -1 all
  unsigned seed = 1;
  std::string Name() const;
};

// Encodes a pseudo-random image (noise and gradients) with libpng.
Bytes Encode(const ImageSpec& image);

struct Reference {
  uint32_t width = 0, height = 0;
  int colorType = 0, depth = 0, channels = 0;
  std::vector<uint16_t> samples;  // width * height * channels, unscaled
  std::vector<uint8_t> palette;   // r, g, b triples
  bool hasTrns = false;
  uint16_t trnsGrey = 0, trnsR = 0, trnsG = 0, trnsB = 0;
  bool hasGamma = false;
  double gamma = 0;
  uint16_t Sample(uint32_t x, uint32_t y, int c) const {
    return samples[(size_t(y) * width + x) * channels + c];
  }
};

// libpng's decoding of the file, samples unpacked but not scaled.
Reference DecodeWithLibpng(const Bytes& file);

// The table of images: every colour type and depth, interlaced or not, with
// and without tRNS and gAMA, several sizes and filter choices.
std::vector<ImageSpec> ReferenceSpecs();

}  // namespace pngref
