/*
 * Produces PNG test images with libpng and decodes PNG files with it into plain samples, to serve
 * as a reference for another decoder. ReferenceSpecs lists the variants, Encode turns one spec
 * into file bytes held in memory, and DecodeWithLibpng reads such bytes back into a Reference. All
 * random content comes from the seed in the spec, so a spec always describes the same pixels.
 * libpng errors surface as C++ exceptions, after the libpng structures have been freed.
 */
#include "skin/graphics/tests/PngTestFiles.h"

#include <png.h>

#include <cstring>
#include <random>
#include <stdexcept>

namespace pngref {

// Optional features appear in the name only when they are set. The seed at the end keeps names
// apart, as ReferenceSpecs gives each image its own.
std::string ImageSpec::Name() const {
  std::string n = "ct" + std::to_string(colorType) + "_d" + std::to_string(depth) + "_" +
                  std::to_string(width) + "x" + std::to_string(height);
  if (interlace) n += "_i";
  if (trns) n += "_trns";
  if (gamma) n += "_gama" + std::to_string(gammaValue);
  if (filters != -1) n += "_f" + std::to_string(filters);
  return n + "_s" + std::to_string(seed);
}

namespace {

void WriteFn(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

struct ReadState {
  const Bytes* file;
  size_t pos;
};

void ReadFn(png_structp png, png_bytep data, png_size_t n) {
  auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
  // A truncated file must end in a libpng error, not in a read behind the buffer.
  if (s->pos + n > s->file->size()) png_error(png, "read past end");
  std::memcpy(data, s->file->data() + s->pos, n);
  s->pos += n;
}

// libpng requires that its error handler does not return. Throwing meets that and leads to the
// catch blocks of Encode and DecodeWithLibpng, which destroy the structures and pass the exception
// on.
void ErrorFn(png_structp, png_const_charp msg) {
  throw std::runtime_error(msg);
}
void WarnFn(png_structp, png_const_charp) {}

// Palette images (3) fall under the default like grey ones, because a pixel is a single index
// there.
int Channels(int colorType) {
  switch (colorType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

Bytes Encode(const ImageSpec& s) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarnFn);
  png_infop info = png_create_info_struct(png);
  try {
    png_set_write_fn(png, &out, WriteFn, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::mt19937 rng(s.seed);
    const int maxV = (1 << s.depth) - 1;
    std::vector<png_color> pal;
    if (s.colorType == 3) {
      // A palette one entry short, such as 15 colours at depth 4, exercises files whose palette
      // does not cover the whole index range.
      const int n = std::min(256, 1 << s.depth) - int(rng() % 2);  // sometimes one short
      for (int i = 0; i < n; ++i) pal.push_back(png_color{png_byte(rng()), png_byte(rng()), png_byte(rng())});
      png_set_PLTE(png, info, pal.data(), int(pal.size()));
    }
    if (s.trns) {
      if (s.colorType == 3) {
        // tRNS may be shorter than the palette; entries without an alpha value count as opaque.
        std::vector<png_byte> alpha(std::min<size_t>(pal.size(), 5));
        for (auto& a : alpha) a = png_byte(rng());
        png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
      } else {
        png_color_16 c{};
        c.gray = png_uint_16(rng() % (maxV + 1));
        c.red = png_uint_16(rng() % (maxV + 1));
        c.green = png_uint_16(rng() % (maxV + 1));
        c.blue = png_uint_16(rng() % (maxV + 1));
        png_set_tRNS(png, info, nullptr, 0, &c);
      }
    }
    // The fixed-point form takes gamma times 100000.
    if (s.gamma) png_set_gAMA_fixed(png, info, png_fixed_point(s.gammaValue));
    if (s.filters != -1) png_set_filter(png, 0, s.filters);
    png_write_info(png, info);
    const int ch = Channels(s.colorType);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(s.height, Bytes(rowBytes, 0));
    // Indexes are limited to the entries really written, so a shortened palette never gets an
    // index past its end.
    const int pmax = s.colorType == 3 ? int(pal.size()) - 1 : maxV;
    for (uint32_t y = 0; y < s.height; ++y) {
      std::vector<uint32_t> v(size_t(s.width) * ch);
      for (uint32_t x = 0; x < s.width; ++x)
        for (int c = 0; c < ch; ++c) {
          // Left half noise, right half smooth ramps (so every filter wins somewhere).
          uint32_t val = x < s.width / 2 ? rng() : (x * 37 + y * 11 + c * 50) * (pmax + 1) / 256;
          v[size_t(x) * ch + c] = val % uint32_t(pmax + 1);
        }
      Bytes& r = rows[y];
      if (s.depth == 16) {
        for (size_t i = 0; i < v.size(); ++i) r[2 * i] = uint8_t(v[i] >> 8), r[2 * i + 1] = uint8_t(v[i]);
      } else {
        for (size_t i = 0; i < v.size(); ++i) {
          const size_t bit = i * size_t(s.depth);
          // Samples are packed from the high bit down. At depth 2 sample 1 starts at bit 2 and is
          // shifted by 8 - 2 - 2 = 4. The OR relies on rows having been created as zeros.
          r[bit / 8] |= uint8_t(v[i] << (8 - s.depth - bit % 8));
        }
      }
    }
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
  } catch (...) {
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

Reference DecodeWithLibpng(const Bytes& file) {
  Reference ref;
  ReadState st{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarnFn);
  png_infop info = png_create_info_struct(png);
  try {
    png_set_read_fn(png, &st, ReadFn);
    png_read_info(png, info);
    ref.width = png_get_image_width(png, info);
    ref.height = png_get_image_height(png, info);
    ref.colorType = png_get_color_type(png, info);
    ref.depth = png_get_bit_depth(png, info);
    ref.channels = Channels(ref.colorType);
    // Depths 1, 2 and 4 are spread to one sample per byte without scaling, so a depth 2 sample
    // stays in 0..3. This has to be requested before png_read_update_info, which adjusts the row
    // size queried below.
    if (ref.depth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_colorp pal = nullptr;
    int npal = 0;
    // The palette belongs to libpng's info structure, so it is copied before that is destroyed.
    if (png_get_PLTE(png, info, &pal, &npal))
      for (int i = 0; i < npal; ++i)
        ref.palette.insert(ref.palette.end(), {pal[i].red, pal[i].green, pal[i].blue});
    png_bytep ta = nullptr;
    int nt = 0;
    png_color_16p tc = nullptr;
    if (png_get_tRNS(png, info, &ta, &nt, &tc)) {
      ref.hasTrns = true;
      if (tc) ref.trnsGrey = tc->gray, ref.trnsR = tc->red, ref.trnsG = tc->green, ref.trnsB = tc->blue;
    }
    double g = 0;
    if (png_get_gAMA(png, info, &g)) ref.hasGamma = true, ref.gamma = g;
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(ref.height, Bytes(rowBytes));
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_read_image(png, ptrs.data());
    png_read_end(png, nullptr);
    ref.samples.resize(size_t(ref.width) * ref.height * ref.channels);
    for (uint32_t y = 0; y < ref.height; ++y)
      for (size_t i = 0; i < size_t(ref.width) * ref.channels; ++i)
        ref.samples[size_t(y) * ref.width * ref.channels + i] =
            ref.depth == 16 ? uint16_t((rows[y][2 * i] << 8) | rows[y][2 * i + 1]) : rows[y][i];
  } catch (...) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ref;
}

// The table gives 15 pairs of colour type and depth, each plain and interlaced in five sizes. The
// smallest sizes leave some Adam7 passes without pixels.
std::vector<ImageSpec> ReferenceSpecs() {
  std::vector<ImageSpec> images;
  const std::vector<std::pair<int, std::vector<int>>> combos = {
      {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  const std::vector<std::pair<uint32_t, uint32_t>> sizes = {{1, 1}, {3, 2}, {7, 9}, {33, 17}, {2, 11}};
  unsigned seed = 1;
  for (const auto& [ct, depths] : combos)
    for (int d : depths)
      for (bool il : {false, true})
        for (const auto& [w, h] : sizes) {
          ImageSpec s;
          s.colorType = ct, s.depth = d, s.interlace = il, s.width = w, s.height = h, s.seed = seed++;
          images.push_back(s);
          // Types 4 and 6 carry their own alpha channel, and PNG forbids tRNS for them.
          if (ct == 0 || ct == 2 || ct == 3) {
            s.trns = true, s.seed = seed++;
            images.push_back(s);
            s.trns = false;
          }
          // Gamma and the forced filters are tried at 33 x 17 only, which keeps the list short.
          // Each flag is reset after use so that variants do not pile up; filters needs no reset
          // because its loop is the last use of s.
          if (w == 33) {
            s.gamma = true, s.seed = seed++;
            images.push_back(s);
            s.gamma = false;
            for (int f : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH}) {
              s.filters = f, s.seed = seed++;
              images.push_back(s);
            }
          }
        }
  return images;
}

}  // namespace pngref
