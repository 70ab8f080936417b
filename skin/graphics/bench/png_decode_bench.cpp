// PNG decoding speed of our reader against libpng on the same files.
#include <benchmark/benchmark.h>
#include <png.h>

#include "skin/graphics/acPNG.h"
#include "skin/graphics/tests/MemStream.h"
#include "skin/graphics/tests/PngTestFiles.h"

using namespace Acraster;

using namespace pngref;

namespace {

ImageSpec Spec(int ct, int depth, bool interlace) {
  ImageSpec s;
  s.width = 512, s.height = 512, s.colorType = ct, s.depth = depth, s.interlace = interlace, s.seed = 7;
  return s;
}

void Ours(benchmark::State& st, ImageSpec spec) {
  const Bytes file = Encode(spec);
  TPNGGraphic g;
  for (auto _ : st) {
    TestMemoryStream s(file);
    g.LoadFromStream(s);
    benchmark::DoNotOptimize(g.ScanLine(0));
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * spec.width * spec.height);
}

void Libpng(benchmark::State& st, ImageSpec spec) {
  const Bytes file = Encode(spec);
  for (auto _ : st) {
    Reference r = DecodeWithLibpng(file);
    benchmark::DoNotOptimize(r.samples.data());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * spec.width * spec.height);
}

}  // namespace

BENCHMARK_CAPTURE(Ours, rgba8, Spec(6, 8, false));
BENCHMARK_CAPTURE(Libpng, rgba8, Spec(6, 8, false));
BENCHMARK_CAPTURE(Ours, rgb16, Spec(2, 16, false));
BENCHMARK_CAPTURE(Libpng, rgb16, Spec(2, 16, false));
BENCHMARK_CAPTURE(Ours, indexed4, Spec(3, 4, false));
BENCHMARK_CAPTURE(Libpng, indexed4, Spec(3, 4, false));
BENCHMARK_CAPTURE(Ours, rgba8_interlaced, Spec(6, 8, true));
BENCHMARK_CAPTURE(Libpng, rgba8_interlaced, Spec(6, 8, true));

BENCHMARK_MAIN();
