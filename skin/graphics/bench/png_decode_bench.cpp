// PNG decoding speed of our reader against the usual decoders on the same
// files: a 2048 x 2048 RGBA picture, plain and interlaced, and the start-up
// set of small skin pictures read from disk end to end.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "skin/graphics/acPNG.h"
#include "skin/graphics/tests/MemStream.h"
#include "skin/graphics/tests/PngTestFiles.h"

#ifdef MX_BENCH_SPNG
#include <spng.h>
#endif
#ifdef MX_BENCH_LODEPNG
#include <lodepng.h>
#endif
#ifdef MX_BENCH_STB
#include <stb/stb_image.h>
#endif

using namespace Acraster;
using namespace pngref;

namespace {

// The reference table's content: noise on the left half, ramps on the right,
// so both the filters and the inflater have real work.
Bytes BigPicture(bool interlace) {
  static std::map<bool, Bytes> cache;
  auto it = cache.find(interlace);
  if (it != cache.end()) return it->second;
  ImageSpec s;
  s.width = 2048, s.height = 2048, s.colorType = 6, s.depth = 8, s.interlace = interlace, s.seed = 7;
  return cache[interlace] = Encode(s);
}

void Report(benchmark::State& st, const Bytes& file, uint64_t pixels) {
  st.SetItemsProcessed(int64_t(st.iterations() * pixels));  // pixels/s
  st.counters["file_KiB"] = double(file.size()) / 1024.0;
}

void Ours(benchmark::State& st, bool interlace) {
  const Bytes file = BigPicture(interlace);
  TPNGGraphic g;
  for (auto _ : st) {
    TestMemoryStream s(file);
    g.LoadFromStream(s);
    benchmark::DoNotOptimize(g.ScanLine(0));
  }
  Report(st, file, 2048ull * 2048);
}

struct MemRead {
  const Bytes* file;
  size_t pos;
};

void MemReadFn(png_structp png, png_bytep out, png_size_t n) {
  auto* m = static_cast<MemRead*>(png_get_io_ptr(png));
  if (m->pos + n > m->file->size()) png_error(png, "short");
  std::memcpy(out, m->file->data() + m->pos, n);
  m->pos += n;
}

// libpng to 8-bit RGBA rows, as an application would use it.
void Libpng(benchmark::State& st, bool interlace) {
  const Bytes file = BigPicture(interlace);
  std::vector<uint8_t> pixels;
  for (auto _ : st) {
    MemRead m{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      st.SkipWithError("libpng failed");
      break;
    }
    png_set_read_fn(png, &m, MemReadFn);
    png_read_info(png, info);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const size_t rb = png_get_rowbytes(png, info);
    pixels.resize(rb * h);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + y * rb;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
    (void)w;
  }
  Report(st, file, 2048ull * 2048);
}

#ifdef MX_BENCH_SPNG
void Spng(benchmark::State& st, bool interlace) {
  const Bytes file = BigPicture(interlace);
  std::vector<uint8_t> pixels;
  for (auto _ : st) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, file.data(), file.size());
    size_t size = 0;
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0) {
      spng_ctx_free(ctx);
      st.SkipWithError("spng failed");
      break;
    }
    pixels.resize(size);
    const int r = spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, 0);
    spng_ctx_free(ctx);
    if (r != 0) {
      st.SkipWithError("spng failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  Report(st, file, 2048ull * 2048);
}
#endif

#ifdef MX_BENCH_LODEPNG
void Lodepng(benchmark::State& st, bool interlace) {
  const Bytes file = BigPicture(interlace);
  for (auto _ : st) {
    unsigned char* out = nullptr;
    unsigned w = 0, h = 0;
    const unsigned r = lodepng_decode32(&out, &w, &h, file.data(), file.size());
    benchmark::DoNotOptimize(out);
    std::free(out);
    if (r != 0) {
      st.SkipWithError("lodepng failed");
      break;
    }
  }
  Report(st, file, 2048ull * 2048);
}
#endif

#ifdef MX_BENCH_STB
void Stb(benchmark::State& st, bool interlace) {
  const Bytes file = BigPicture(interlace);
  for (auto _ : st) {
    int w = 0, h = 0, n = 0;
    stbi_uc* out = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 4);
    benchmark::DoNotOptimize(out);
    if (!out) {
      st.SkipWithError("stb_image failed");
      break;
    }
    stbi_image_free(out);
  }
  Report(st, file, 2048ull * 2048);
}
#endif

// The start-up set: the small pictures a skin loads when the program starts
// (button faces, borders, glyphs, a title bar, a few larger panels), written
// to disk once and read back through a file stream.
struct StartupSet {
  std::filesystem::path dir;
  std::vector<std::filesystem::path> files;
  uint64_t pixels = 0;
  StartupSet() {
    dir = std::filesystem::temp_directory_path() / ("mx-startup-pngs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Kind {
      uint32_t w, h;
      int ct, depth, count;
    };
    const Kind kinds[] = {{16, 16, 6, 8, 40}, {200, 30, 6, 8, 12}, {9, 64, 6, 8, 16}, {64, 9, 6, 8, 16},
                          {32, 32, 3, 8, 10}, {13, 13, 3, 4, 10}, {400, 24, 2, 8, 4}, {300, 200, 6, 8, 4}};
    unsigned seed = 100;
    for (const Kind& k : kinds)
      for (int i = 0; i < k.count; ++i) {
        ImageSpec s;
        s.width = k.w, s.height = k.h, s.colorType = k.ct, s.depth = k.depth, s.seed = seed++;
        const Bytes b = Encode(s);
        files.push_back(dir / (std::to_string(files.size()) + ".png"));
        std::ofstream(files.back(), std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                             std::streamsize(b.size()));
        pixels += uint64_t(k.w) * k.h;
      }
  }
  ~StartupSet() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

StartupSet& Startup() {
  static StartupSet s;
  return s;
}

void StartupOurs(benchmark::State& st) {
  StartupSet& set = Startup();
  for (auto _ : st) {
    for (const auto& p : set.files) {
      TFileStream f(p.string(), fmOpenRead | fmShareDenyWrite);
      TPNGGraphic g;
      g.LoadFromStream(f);
      benchmark::DoNotOptimize(g.ScanLine(0));
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
  st.counters["files"] = double(set.files.size());
}

void StartupLibpng(benchmark::State& st) {
  StartupSet& set = Startup();
  std::vector<uint8_t> pixels;
  for (auto _ : st) {
    for (const auto& p : set.files) {
      FILE* f = std::fopen(p.string().c_str(), "rb");
      png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
      png_infop info = png_create_info_struct(png);
      if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        st.SkipWithError("libpng failed");
        return;
      }
      png_init_io(png, f);
      png_read_info(png, info);
      png_set_expand(png);  // palettes to RGB, as our bitmap shows them
      png_read_update_info(png, info);
      const size_t rb = png_get_rowbytes(png, info);
      const png_uint_32 h = png_get_image_height(png, info);
      pixels.resize(rb * h);
      std::vector<png_bytep> rows(h);
      for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + y * rb;
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      png_destroy_read_struct(&png, &info, nullptr);
      std::fclose(f);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
  st.counters["files"] = double(set.files.size());
}

}  // namespace

BENCHMARK_CAPTURE(Ours, rgba8_2048, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, rgba8_2048, false)->Unit(benchmark::kMillisecond);
#ifdef MX_BENCH_SPNG
BENCHMARK_CAPTURE(Spng, rgba8_2048, false)->Unit(benchmark::kMillisecond);
#endif
#ifdef MX_BENCH_LODEPNG
BENCHMARK_CAPTURE(Lodepng, rgba8_2048, false)->Unit(benchmark::kMillisecond);
#endif
#ifdef MX_BENCH_STB
BENCHMARK_CAPTURE(Stb, rgba8_2048, false)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_CAPTURE(Ours, rgba8_2048_interlaced, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, rgba8_2048_interlaced, true)->Unit(benchmark::kMillisecond);
#ifdef MX_BENCH_SPNG
BENCHMARK_CAPTURE(Spng, rgba8_2048_interlaced, true)->Unit(benchmark::kMillisecond);
#endif
#ifdef MX_BENCH_LODEPNG
BENCHMARK_CAPTURE(Lodepng, rgba8_2048_interlaced, true)->Unit(benchmark::kMillisecond);
#endif
#ifdef MX_BENCH_STB
BENCHMARK_CAPTURE(Stb, rgba8_2048_interlaced, true)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(StartupOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(StartupLibpng)->Unit(benchmark::kMillisecond);
