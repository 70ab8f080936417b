// PNG decoding speed of our reader against the usual decoders on the same
// files: a 2048 x 2048 RGBA picture, plain and interlaced, the start-up set of
// small skin pictures read from disk end to end, and three sets (a big RGBA
// picture, a big RGB photo, 100 icons) decoded in memory, from files and
// into a fresh bitmap every time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "skin/graphics/acPNG.h"
#include "skin/graphics/tests/MemStream.h"
#include "skin/graphics/tests/PngTestFiles.h"

#ifdef MX_BENCH_SPNG
#include <spng.h>
#endif
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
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
  // One stream over the file for the whole run, rewound for each decode: a
  // stream made per decode would copy (and first clear) the 8 MiB file every
  // time, which the peers, reading from the buffer, do not pay.
  TestMemoryStream s(file);
  for (auto _ : st) {
    s.SetPosition(0);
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
    const Kind kinds[] = {{16, 16, 6, 8, 40}, {200, 30, 6, 8, 12}, {9, 64, 6, 8, 16},  {64, 9, 6, 8, 16},
                          {32, 32, 3, 8, 10}, {13, 13, 3, 4, 10},  {400, 24, 2, 8, 4}, {300, 200, 6, 8, 4}};
    unsigned seed = 100;
    for (const Kind& k : kinds)
      for (int i = 0; i < k.count; ++i) {
        ImageSpec s;
        s.width = k.w, s.height = k.h, s.colorType = k.ct, s.depth = k.depth, s.seed = seed++;
        const Bytes b = Encode(s);
        files.push_back(dir / (std::to_string(files.size()) + ".png"));
        std::ofstream(files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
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

// --- Three sets: in memory, from files, fresh bitmaps -------------------------

// Wraps the decoding loop of a set. Counts the page faults of the loop per
// iteration (`faults`: first touches of new memory, which cost much on a
// virtual machine). Under `valgrind --tool=callgrind --collect-atstart=no`
// only these loops are counted, not the making of the files, each dumped
// under its benchmark's name: instruction counts do not depend on the
// machine's load.
class CountedLoop {
 public:
  CountedLoop(benchmark::State& st, std::string name) : st_(st), name_(std::move(name)) {
    faults_ = MinorFaults();
#ifdef CALLGRIND_TOGGLE_COLLECT
    CALLGRIND_TOGGLE_COLLECT;
#endif
  }
  ~CountedLoop() {
#ifdef CALLGRIND_TOGGLE_COLLECT
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name_.c_str());
#endif
    st_.counters["faults"] =
        benchmark::Counter(double(MinorFaults() - faults_), benchmark::Counter::kAvgIterations);
  }
  CountedLoop(const CountedLoop&) = delete;
  CountedLoop& operator=(const CountedLoop&) = delete;

 private:
  static long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
  }
  benchmark::State& st_;
  std::string name_;
  long faults_ = 0;
};

// A freed big bitmap goes back to the system, as in a program that loads
// each picture once: glibc's mmap threshold stays at its default instead of
// rising to the size of the last freed block, so "fresh" decodes pay the
// first touch of new pages for every decoder alike.
[[maybe_unused]] const int kFixedMmapThreshold = [] {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  return 0;
}();

// 8-bit RGB or RGBA pixels written by libpng with its default filter choice.
Bytes EncodePixels(uint32_t w, uint32_t h, int colorType, const Bytes& pixels) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::abort();
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rb = size_t(w) * (colorType == 6 ? 4 : 3);
  for (uint32_t y = 0; y < h; ++y) png_write_row(png, pixels.data() + y * rb);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Smooth shapes of light and colour with a little sensor noise, so the
// encoder picks the predicting filters (Paeth, Average, Up) as for a photo.
Bytes Photo(uint32_t w, uint32_t h) {
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0.0, 2.0);
  Bytes px(size_t(w) * h * 3);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      const double light = 0.55 + 0.35 * std::sin(3.1 * u + 1.7 * v) * std::cos(2.3 * v - 0.8 * u);
      const double tint[3] = {0.9 + 0.1 * std::sin(9 * u), 0.8 + 0.2 * std::cos(7 * v), 0.7 + 0.3 * u * v};
      for (int c = 0; c < 3; ++c) {
        const double val = 255.0 * light * tint[c] + noise(rng);
        px[(size_t(y) * w + x) * 3 + c] = uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, val))));
      }
    }
  return EncodePixels(w, h, 2, px);
}

// A round glyph with a soft edge on a transparent ground, shaded top to bottom.
Bytes Icon(uint32_t size, unsigned seed) {
  std::mt19937 rng(seed);
  const uint8_t base[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
  Bytes px(size_t(size) * size * 4);
  const double c = (size - 1) / 2.0, r = size * 0.42;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      const double a = std::fmin(1.0, std::fmax(0.0, r - d + 0.5));
      uint8_t* p = &px[(size_t(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = uint8_t(base[k] * (0.6 + 0.4 * (size - y) / size));
      p[3] = uint8_t(std::lround(a * 255));
    }
  return EncodePixels(size, size, 6, px);
}

struct PictureSet {
  std::vector<Bytes> files;
  std::vector<std::filesystem::path> paths;
  uint64_t pixels = 0;
  std::filesystem::path dir;
  ~PictureSet() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

enum class SetKind { Rgba, Photo, Icons };
const char* const kSetNames[] = {"rgba2048", "photo2048", "icons100"};

PictureSet& Set(SetKind kind) {
  static std::map<SetKind, PictureSet> sets;
  PictureSet& s = sets[kind];
  if (!s.files.empty()) return s;
  const char* names[] = {"rgba", "photo", "icons"};
  s.dir = std::filesystem::temp_directory_path() /
          ("mx-png-set-" + std::string(names[int(kind)]) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(s.dir);
  if (kind == SetKind::Rgba) {
    s.files.push_back(BigPicture(false));
    s.pixels = 2048ull * 2048;
  } else if (kind == SetKind::Photo) {
    s.files.push_back(Photo(2048, 2048));
    s.pixels = 2048ull * 2048;
  } else {
    const uint32_t sizes[] = {16, 24, 32, 48, 64};
    for (unsigned i = 0; i < 100; ++i) {
      const uint32_t size = sizes[i % 5];
      s.files.push_back(Icon(size, 500 + i));
      s.pixels += uint64_t(size) * size;
    }
  }
  for (size_t i = 0; i < s.files.size(); ++i) {
    s.paths.push_back(s.dir / (std::to_string(i) + ".png"));
    std::ofstream(s.paths.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(s.files[i].data()), std::streamsize(s.files[i].size()));
  }
  return s;
}

// The caller's bytes as a stream, without a copy (as the picture class reads
// a file it holds in memory).
class ByteStream : public TCustomMemoryStream {
 public:
  explicit ByteStream(const Bytes& b) { SetPointer(const_cast<uint8_t*>(b.data()), Int64(b.size())); }
  Integer Write(const void*, Integer) override { return 0; }
};

enum class Mode { Memory, File, Fresh };
const char* const kModeNames[] = {"memory", "file", "fresh"};

std::string SetName(SetKind kind, Mode mode, const char* decoder) {
  return std::string("Set/") + kSetNames[int(kind)] + "/" + kModeNames[int(mode)] + "/" + decoder;
}

// Output of a peer decoder: kept between decodes, or new for every one.
class PixelBuffer {
 public:
  explicit PixelBuffer(bool fresh) : fresh_(fresh) {}
  uint8_t* Get(size_t n) {
    if (fresh_ || n > cap_) mem_.reset(new uint8_t[n]), cap_ = n;
    return mem_.get();
  }
  void Done() {
    if (fresh_) mem_.reset(), cap_ = 0;
  }

 private:
  bool fresh_;
  std::unique_ptr<uint8_t[]> mem_;
  size_t cap_ = 0;
};

void SetOurs(benchmark::State& st, SetKind kind, Mode mode) {
  PictureSet& set = Set(kind);
  TPNGGraphic kept;
  const CountedLoop counted(st, SetName(kind, mode, "ours"));
  for (auto _ : st) {
    for (size_t i = 0; i < set.files.size(); ++i) {
      std::unique_ptr<TPNGGraphic> fresh;
      TPNGGraphic* g = &kept;
      if (mode == Mode::Fresh) fresh = std::make_unique<TPNGGraphic>(), g = fresh.get();
      if (mode == Mode::File) {
        TFileStream f(set.paths[i].string(), fmOpenRead | fmShareDenyWrite);
        g->LoadFromStream(f);
      } else {
        ByteStream s(set.files[i]);
        g->LoadFromStream(s);
      }
      benchmark::DoNotOptimize(g->ScanLine(0));
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
}

// One decode by libpng to 8-bit rows, from memory or from an open file.
bool LibpngDecode(const Bytes* file, FILE* f, PixelBuffer& buffer, std::vector<png_bytep>& rows) {
  MemRead m{file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (f)
    png_init_io(png, f);
  else
    png_set_read_fn(png, &m, MemReadFn);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rb = png_get_rowbytes(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  uint8_t* pixels = buffer.Get(rb * h);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + y * rb;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  benchmark::DoNotOptimize(pixels);
  return true;
}

void SetLibpng(benchmark::State& st, SetKind kind, Mode mode) {
  PictureSet& set = Set(kind);
  PixelBuffer buffer(mode == Mode::Fresh);
  std::vector<png_bytep> rows;
  const CountedLoop counted(st, SetName(kind, mode, "libpng"));
  for (auto _ : st) {
    for (size_t i = 0; i < set.files.size(); ++i) {
      FILE* f = mode == Mode::File ? std::fopen(set.paths[i].string().c_str(), "rb") : nullptr;
      const bool ok = LibpngDecode(&set.files[i], f, buffer, rows);
      if (f) std::fclose(f);
      buffer.Done();
      if (!ok) {
        st.SkipWithError("libpng failed");
        return;
      }
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
}

#ifdef MX_BENCH_SPNG
void SetSpng(benchmark::State& st, SetKind kind, Mode mode) {
  PictureSet& set = Set(kind);
  PixelBuffer buffer(mode == Mode::Fresh);
  const int fmt = kind == SetKind::Photo ? SPNG_FMT_RGB8 : SPNG_FMT_RGBA8;
  const CountedLoop counted(st, SetName(kind, mode, "spng"));
  for (auto _ : st) {
    for (size_t i = 0; i < set.files.size(); ++i) {
      spng_ctx* ctx = spng_ctx_new(0);
      FILE* f = nullptr;
      if (mode == Mode::File) {
        f = std::fopen(set.paths[i].string().c_str(), "rb");
        spng_set_png_file(ctx, f);
      } else {
        spng_set_png_buffer(ctx, set.files[i].data(), set.files[i].size());
      }
      size_t size = 0;
      int r = spng_decoded_image_size(ctx, fmt, &size);
      uint8_t* pixels = r == 0 ? buffer.Get(size) : nullptr;
      if (r == 0) r = spng_decode_image(ctx, pixels, size, fmt, 0);
      spng_ctx_free(ctx);
      if (f) std::fclose(f);
      if (r != 0) {
        st.SkipWithError("spng failed");
        return;
      }
      benchmark::DoNotOptimize(pixels);
      buffer.Done();
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
}
#endif

// The start-up set end to end, each file opened and read. `fresh`: every
// picture into new memory, as a skin keeps each picture it loads (ours a new
// picture object per file, the peers a new buffer); `kept`: one picture
// object or buffer for all files.
void StartupOurs(benchmark::State& st, bool fresh) {
  StartupSet& set = Startup();
  TPNGGraphic kept;
  const CountedLoop counted(st, std::string("Startup/") + (fresh ? "fresh" : "kept") + "/ours");
  for (auto _ : st) {
    for (const auto& p : set.files) {
      std::unique_ptr<TPNGGraphic> own;
      TPNGGraphic* g = &kept;
      if (fresh) own = std::make_unique<TPNGGraphic>(), g = own.get();
      TFileStream f(p.string(), fmOpenRead | fmShareDenyWrite);
      g->LoadFromStream(f);
      benchmark::DoNotOptimize(g->ScanLine(0));
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
  st.counters["files"] = double(set.files.size());
}

void StartupLibpng(benchmark::State& st, bool fresh) {
  StartupSet& set = Startup();
  PixelBuffer buffer(fresh);
  std::vector<png_bytep> rows;
  const CountedLoop counted(st, std::string("Startup/") + (fresh ? "fresh" : "kept") + "/libpng");
  for (auto _ : st) {
    for (const auto& p : set.files) {
      FILE* f = std::fopen(p.string().c_str(), "rb");
      const bool ok = LibpngDecode(nullptr, f, buffer, rows);  // expands palettes to RGB
      std::fclose(f);
      buffer.Done();
      if (!ok) {
        st.SkipWithError("libpng failed");
        return;
      }
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
  st.counters["files"] = double(set.files.size());
}

#ifdef MX_BENCH_SPNG
void StartupSpng(benchmark::State& st, bool fresh) {
  StartupSet& set = Startup();
  PixelBuffer buffer(fresh);
  const CountedLoop counted(st, std::string("Startup/") + (fresh ? "fresh" : "kept") + "/spng");
  for (auto _ : st) {
    for (const auto& p : set.files) {
      FILE* f = std::fopen(p.string().c_str(), "rb");
      spng_ctx* ctx = spng_ctx_new(0);
      spng_set_png_file(ctx, f);
      // 8-bit RGBA for every file: spng expands palettes only that way.
      size_t size = 0;
      int r = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
      uint8_t* pixels = r == 0 ? buffer.Get(size) : nullptr;
      if (r == 0) r = spng_decode_image(ctx, pixels, size, SPNG_FMT_RGBA8, 0);
      spng_ctx_free(ctx);
      std::fclose(f);
      if (r != 0) {
        st.SkipWithError("spng failed");
        return;
      }
      benchmark::DoNotOptimize(pixels);
      buffer.Done();
    }
  }
  st.SetItemsProcessed(int64_t(st.iterations() * set.pixels));
  st.counters["files"] = double(set.files.size());
}
#endif

[[maybe_unused]] const int kStartupRegistered = [] {
  for (bool fresh : {true, false}) {
    const std::string mode = fresh ? "fresh" : "kept";
    benchmark::RegisterBenchmark(("Startup/" + mode + "/ours").c_str(), StartupOurs, fresh)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Startup/" + mode + "/libpng").c_str(), StartupLibpng, fresh)
        ->Unit(benchmark::kMillisecond);
#ifdef MX_BENCH_SPNG
    benchmark::RegisterBenchmark(("Startup/" + mode + "/spng").c_str(), StartupSpng, fresh)
        ->Unit(benchmark::kMillisecond);
#endif
  }
  return 0;
}();

// Registered as Set/<set>/<mode>/<decoder>, so one filter selects a set or mode.
[[maybe_unused]] const int kSetsRegistered = [] {
  for (SetKind kind : {SetKind::Rgba, SetKind::Photo, SetKind::Icons})
    for (Mode mode : {Mode::Memory, Mode::File, Mode::Fresh}) {
      const benchmark::TimeUnit unit =
          kind == SetKind::Icons ? benchmark::kMicrosecond : benchmark::kMillisecond;
      benchmark::RegisterBenchmark(SetName(kind, mode, "ours").c_str(), SetOurs, kind, mode)->Unit(unit);
      benchmark::RegisterBenchmark(SetName(kind, mode, "libpng").c_str(), SetLibpng, kind, mode)->Unit(unit);
#ifdef MX_BENCH_SPNG
      benchmark::RegisterBenchmark(SetName(kind, mode, "spng").c_str(), SetSpng, kind, mode)->Unit(unit);
#endif
    }
  return 0;
}();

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
