// The nine-part painter into a full-HD and a button-sized target, tiled with
// 1-pixel edge pieces and stretched, against pixman's SRC composite of the
// same rectangle (plain, and nearest-scaled from the 30 x 30 state).
#include <benchmark/benchmark.h>

#include "skin/graphics/sAlphaGraph.h"

#ifdef MX_BENCH_PIXMAN
#include <pixman.h>
#endif

namespace {

// Three states of 30 x 30; borders 15/15/14/14 leave 1-pixel edges and
// centre. masked adds the mask rows below.
struct Image {
  // Owns the pixels that img describes.
  TacRaster raster;
  TacSkinImage img;
};

Image MakeImage(bool masked, int paintMode) {
  Image s;
  // 90 columns hold three states of 30. A masked picture doubles the height to 60, with colour in
  // rows 0 to 29 and mask in rows 30 to 59.
  s.raster = TacRaster(90, masked ? 60 : 30, Acraster::pf32bit);
  // Colour values stay within a byte, reaching at most 178 (89 * 2) and 232 (29 * 8). The mask
  // ramp reaches 255 at column 85, and the cast wraps column 86 to 2.
  for (int y = 0; y < s.raster.Height(); ++y)
    for (int x = 0; x < 90; ++x)
      s.raster.Row32(y)[x] = y >= 30 ? TsColor{uint8_t(x * 3), uint8_t(x * 3), uint8_t(x * 3), 255}
                                     : TsColor{uint8_t(x * 2), uint8_t(y * 8), 90, 255};
  s.img.Source = &s.raster;
  s.img.OwnBitmap = true;
  // Spans the mask rows too, so its height is 60 when masked.
  s.img.SourceRect = Rect(0, 0, 90, s.raster.Height());
  s.img.StateCount = 3;
  s.img.MaskKind = masked ? 1 : 0;
  s.img.PaintMode = paintMode;
  s.img.BorderLeft = s.img.BorderTop = 15;
  s.img.BorderRight = s.img.BorderBottom = 14;
  s.img.Usable = true;
  return s;
}

void NinePart(benchmark::State& st, bool masked, int paintMode) {
  const int w = int(st.range(0)), h = int(st.range(1));
  // Picture and target are made before the loop, so only the drawing is timed.
  const Image s = MakeImage(masked, paintMode);
  TacRaster t(w, h, Acraster::pf32bit);
  for (auto _ : st) {
    Salphagraph::DrawSkinRect(t, Rect(0, 0, w, h), Acpaint::EmptyBG, s.img, 1, false);
    // Makes the compiler treat the pixels as read, so it can't drop the writes.
    benchmark::ClobberMemory();
  }
  // Counts target bytes: 200 x 30 gives 24,000 per draw.
  st.SetBytesProcessed(int64_t(st.iterations()) * w * h * 4);
}

void BM_NinePartTiled(benchmark::State& st) {
  NinePart(st, false, 4);
}
void BM_NinePartTiledMasked(benchmark::State& st) {
  NinePart(st, true, 4);
}
void BM_NinePartStretched(benchmark::State& st) {
  NinePart(st, false, 5);
}
void BM_NinePartStretchedMasked(benchmark::State& st) {
  NinePart(st, true, 5);
}

// Starts with an arrow because it continues the expression BENCHMARK() leaves open. Each Args pair
// arrives as range(0), the width, and range(1), the height.
#define SIZES ->Args({1920, 1080})->Args({200, 30})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_NinePartTiled) SIZES;
BENCHMARK(BM_NinePartTiledMasked) SIZES;
BENCHMARK(BM_NinePartStretched) SIZES;
BENCHMARK(BM_NinePartStretchedMasked) SIZES;

#ifdef MX_BENCH_PIXMAN
// The pixman image uses the raster's memory without copying it, so the raster must outlive the
// image.
pixman_image_t* Wrap(TacRaster& r, pixman_format_code_t f) {
  return pixman_image_create_bits(f, r.Width(), r.Height(), reinterpret_cast<uint32_t*>(r.ScanLine(0)),
                                  int(r.Stride()));
}

// Plain SRC of a same-sized source.
void BM_PixmanSrc(benchmark::State& st) {
  const int w = int(st.range(0)), h = int(st.range(1));
  TacRaster a(w, h, Acraster::pf32bit), b(w, h, Acraster::pf32bit);
  pixman_image_t* dst = Wrap(a, PIXMAN_a8r8g8b8);
  pixman_image_t* src = Wrap(b, PIXMAN_a8r8g8b8);
  for (auto _ : st) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  st.SetBytesProcessed(int64_t(st.iterations()) * w * h * 4);
}

// SRC of the 30 x 30 state scaled to the target, nearest filter.
void BM_PixmanSrcNearestScaled(benchmark::State& st) {
  const int w = int(st.range(0)), h = int(st.range(1));
  TacRaster a(w, h, Acraster::pf32bit);
  Image s = MakeImage(false, 5);
  pixman_image_t* dst = Wrap(a, PIXMAN_a8r8g8b8);
  pixman_image_t* src = Wrap(s.raster, PIXMAN_a8r8g8b8);
  pixman_transform_t tr;
  // The transform maps target to source coordinates, hence 30 / w and not w / 30. At width 1920
  // the step is 0.015625, so the last pixel centre, 1919.5, lands at 29.99, still inside the first
  // state of the 90-pixel raster.
  pixman_transform_init_scale(&tr, pixman_double_to_fixed(30.0 / w), pixman_double_to_fixed(30.0 / h));
  pixman_image_set_transform(src, &tr);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : st) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  // Releases only pixman's wrapper; the raster frees its own pixels.
  pixman_image_unref(src);
  pixman_image_unref(dst);
  st.SetBytesProcessed(int64_t(st.iterations()) * w * h * 4);
}

BENCHMARK(BM_PixmanSrc) SIZES;
BENCHMARK(BM_PixmanSrcNearestScaled) SIZES;
#endif

}  // namespace

BENCHMARK_MAIN();
