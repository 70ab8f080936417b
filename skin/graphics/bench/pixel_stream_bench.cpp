// Throughput of the zlib streams against raw zlib, of the integer blends
// against a memcpy baseline and pixman's OVER, and of blur and resampling.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "skin/graphics/acZLibEx.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/tests/MemStream.h"

#ifdef MX_BENCH_PIXMAN
#include <pixman.h>
#endif

using namespace Acraster;
using Bytes = std::vector<uint8_t>;

namespace {

// --- zlib streams -----------------------------------------------------------

// 16 MiB of text-like data (compresses about 4:1, like skin resources).
const Bytes& Plain() {
  // Built on the first call and then shared, so the stream and raw variants work on identical
  // bytes. The fixed seed repeats them in every run.
  static const Bytes data = [] {
    std::mt19937 rng(5);
    static const char* words[] = {"skin", "button", "border", "glyph", "caption", "0x00ff", "alpha", "\r\n"};
    Bytes d;
    d.reserve(16u << 20);
    while (d.size() < (16u << 20)) {
      const char* w = words[rng() % 8];
      d.insert(d.end(), w, w + std::strlen(w));
      // About one word in four is followed by a random byte instead of a space, which keeps the
      // data from being too regular.
      d.push_back(uint8_t(rng() % 4 == 0 ? rng() : ' '));
    }
    // The last word and its separator can overshoot by up to 7 bytes; this trims the data to
    // exactly 16 MiB.
    d.resize(16u << 20);
    return d;
  }();
  return data;
}

const Bytes& Packed() {
  static const Bytes z = [] {
    // compressBound gives the worst-case size, so compress2 has room enough. It then replaces n
    // with the real length, to which the buffer is cut.
    uLongf n = compressBound(uLong(Plain().size()));
    Bytes out(n);
    compress2(out.data(), &n, Plain().data(), uLong(Plain().size()), 6);
    out.resize(n);
    return out;
  }();
  return z;
}

void InflateStream(benchmark::State& st) {
  // Fetched before the loop, so that building and packing the data is not timed.
  const Bytes& z = Packed();
  Bytes out(64 * 1024);
  for (auto _ : st) {
    // Source and decompressor are new in each iteration, because the previous pass has read them
    // to the end.
    TestMemoryStream src(z);
    TZDecompressionStream d(src);
    size_t total = 0;
    // Reads until a call returns zero or less; the full text needs at least 256 reads of 64 KiB.
    for (int32_t n; (n = d.Read(out.data(), int32_t(out.size()))) > 0;) total += size_t(n);
    // A decode that stops early would look fast, so a wrong total is reported as an error.
    if (total != Plain().size()) st.SkipWithError("short");
    benchmark::DoNotOptimize(out.data());
  }
  // Counts unpacked bytes, as the raw variant does, so the two rates compare directly.
  st.SetBytesProcessed(int64_t(st.iterations() * Plain().size()));
}

void InflateRaw(benchmark::State& st) {
  const Bytes& z = Packed();
  Bytes out(64 * 1024);
  for (auto _ : st) {
    // Same shape of work as the stream: the packed bytes in 64 KiB pieces
    // (copied as the stream copies them from its source), 64 KiB output.
    z_stream s{};
    // The zeroed structure matters here: null allocator fields make zlib use its default
    // allocator.
    inflateInit(&s);
    Bytes in(64 * 1024);
    size_t pos = 0, total = 0;
    int r = Z_OK;
    while (r != Z_STREAM_END) {
      // Refill only once zlib has used up the buffer; doing it earlier would overwrite unread
      // input.
      if (s.avail_in == 0) {
        const size_t n = std::min(in.size(), z.size() - pos);
        std::memcpy(in.data(), z.data() + pos, n);
        pos += n;
        s.next_in = in.data(), s.avail_in = uInt(n);
      }
      // The whole output buffer is offered again on each call, so its size minus avail_out is what
      // this call produced.
      s.next_out = out.data(), s.avail_out = uInt(out.size());
      r = inflate(&s, Z_NO_FLUSH);
      // Input that ends too soon also leaves here: with nothing to read, inflate returns
      // Z_BUF_ERROR, and the total check below reports the shortfall.
      if (r != Z_OK && r != Z_STREAM_END) break;
      total += out.size() - s.avail_out;
    }
    inflateEnd(&s);
    if (total != Plain().size()) st.SkipWithError("short");
    benchmark::DoNotOptimize(out.data());
  }
  st.SetBytesProcessed(int64_t(st.iterations() * Plain().size()));
}

void DeflateStream(benchmark::State& st) {
  const Bytes& p = Plain();
  for (auto _ : st) {
    TestMemoryStream dest;
    {
      // The inner scope destroys the compressor before the size is read and keeps its teardown
      // inside the timed iteration.
      TZCompressionStream c(dest, zcDefault);
      for (size_t i = 0; i < p.size(); i += 65536) c.Write(p.data() + i, int32_t(std::min<size_t>(65536, p.size() - i)));
    }
    benchmark::DoNotOptimize(dest.Size());
  }
  st.SetBytesProcessed(int64_t(st.iterations() * p.size()));
}

void DeflateRaw(benchmark::State& st) {
  const Bytes& p = Plain();
  Bytes out(64 * 1024);
  for (auto _ : st) {
    TestMemoryStream dest;
    z_stream s{};
    deflateInit(&s, Z_DEFAULT_COMPRESSION);
    // The last piece starts at 255 * 65536, where i + 65536 equals the size, so Z_FINISH goes with
    // real data and not with an extra empty call. The <= would still give empty input its one
    // finishing pass.
    for (size_t i = 0; i <= p.size(); i += 65536) {
      const bool last = i + 65536 >= p.size();
      // The cast is for zlib's non-const next_in; deflate does not write to its input.
      s.next_in = const_cast<Bytef*>(p.data() + i), s.avail_in = uInt(std::min<size_t>(65536, p.size() - i));
      int r;
      // A full output buffer may mean that more is pending, so deflate is called again before new
      // input is set. On the last piece the loop runs until Z_STREAM_END, as the stream's tail may
      // take several calls.
      do {
        s.next_out = out.data(), s.avail_out = uInt(out.size());
        r = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
        dest.WriteBuffer(out.data(), Integer(out.size() - s.avail_out));
      } while (s.avail_out == 0 || (last && r != Z_STREAM_END));
      if (last) break;
    }
    deflateEnd(&s);
    benchmark::DoNotOptimize(dest.Size());
  }
  st.SetBytesProcessed(int64_t(st.iterations() * p.size()));
}

// --- integer blends -----------------------------------------------------------

TacRaster Noise32(int w, int h, unsigned seed) {
  // Equal seeds give equal pictures, so the blends start from the same target (seed 1) and source
  // (seed 2). All four bytes of a pixel are random, alpha included.
  TacRaster r(w, h, pf32bit);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    // The row address is asked for each time, so no assumption is made about padding between rows.
    uint32_t* row = reinterpret_cast<uint32_t*>(r.ScanLine(y));
    for (int x = 0; x < w; ++x) row[x] = uint32_t(rng());
  }
  return r;
}

// Reports the rate in pixels, which lets 8-bit and 32-bit work be compared.
void Pixels(benchmark::State& st, int w, int h) {
  st.SetItemsProcessed(int64_t(st.iterations()) * w * h);
}

void BlendMemcpy(benchmark::State& st, int w, int h) {
  TacRaster a = Noise32(w, h, 1);
  const TacRaster b = Noise32(w, h, 2);
  for (auto _ : st) {
    // Copies w * 4 bytes per row, leaving out any padding. This is the baseline for the blends.
    for (int y = 0; y < h; ++y) std::memcpy(a.ScanLine(y), b.ScanLine(y), size_t(w) * 4);
    benchmark::ClobberMemory();
  }
  Pixels(st, w, h);
}

// A constant weight, as fades between two skin states.
void BlendSumBitmaps(benchmark::State& st, int w, int h) {
  // The target is not refilled between iterations, so later passes start from what earlier ones
  // left in it.
  TacRaster a = Noise32(w, h, 1);
  const TacRaster b = Noise32(w, h, 2);
  for (auto _ : st) {
    Sgraphutils::SumBitmaps(a, b, 128);
    benchmark::ClobberMemory();
  }
  Pixels(st, w, h);
}

// Per-pixel alpha of the source through a mask: the skin's OVER.
void BlendSumByMaskWith32(benchmark::State& st, int w, int h) {
  TacRaster a = Noise32(w, h, 1);
  const TacRaster b = Noise32(w, h, 2);
  TacRaster m(w, h, pf32bit);  // mask 0 everywhere: the source alpha decides
  const TRect r = Rect(0, 0, w, h);
  for (auto _ : st) {
    Sgraphutils::SumByMaskWith32(a, b, m, r);
    benchmark::ClobberMemory();
  }
  Pixels(st, w, h);
}

#ifdef MX_BENCH_PIXMAN
// With constantMask the source is also scaled by one fixed weight; without it only the source's
// own alpha counts.
void PixmanOver(benchmark::State& st, int w, int h, bool constantMask) {
  TacRaster a = Noise32(w, h, 1);
  TacRaster b = Noise32(w, h, 2);
  // Premultiplied source, as pixman expects.
  for (int y = 0; y < h; ++y)
    for (TsColor* p = b.Row32(y); p < b.Row32(y) + w; ++p)
      p->R = uint8_t(p->R * p->A / 255), p->G = uint8_t(p->G * p->A / 255), p->B = uint8_t(p->B * p->A / 255);
  // The x8 format makes pixman ignore the target's alpha byte and treat the target as opaque.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, reinterpret_cast<uint32_t*>(a.ScanLine(0)),
                                                 int(a.Stride()));
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, reinterpret_cast<uint32_t*>(b.ScanLine(0)),
                                                 int(b.Stride()));
  // pixman colours have 16 bits per channel; 0x8080 is 128 / 255 of full scale, about 0.502.
  pixman_color_t half{0x8080, 0x8080, 0x8080, 0x8080};
  pixman_image_t* mask = constantMask ? pixman_image_create_solid_fill(&half) : nullptr;
  for (auto _ : st) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  Pixels(st, w, h);
}
#endif

// --- blur and resampling --------------------------------------------------------

void Blur(benchmark::State& st, double radius) {
  TacRaster m(1920, 1080, pf8bit);
  std::mt19937 rng(3);
  // A checkerboard of 64-pixel squares: the one at the origin is zero, its right and lower
  // neighbours are noise. The blur thus meets flat areas, busy areas and hard edges.
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) m.ScanLine(y)[x] = (x / 64 + y / 64) % 2 ? uint8_t(rng()) : 0;
  for (auto _ : st) {
    Sgraphutils::Blur8(m, radius);
    benchmark::ClobberMemory();
  }
  Pixels(st, 1920, 1080);
}

void Resample(benchmark::State& st, TFilterType filter) {
  TacRaster src = Noise32(640, 360, 4);
  // Kept across iterations, so each pass after the first is handed a bitmap that has already been
  // used.
  TacRaster dst;
  for (auto _ : st) {
    // Doubles both sides, giving four output pixels for each source pixel.
    Sgraphutils::Stretch(src, dst, 1280, 720, filter);
    benchmark::DoNotOptimize(dst.ScanLine(0));
  }
  Pixels(st, 1280, 720);  // output pixels
}

}  // namespace

BENCHMARK(InflateStream)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(DeflateStream)->Unit(benchmark::kMillisecond);
BENCHMARK(DeflateRaw)->Unit(benchmark::kMillisecond);

// The second argument is only the label in the benchmark's name; the numbers after it are passed
// as w and h, so label and numbers must be changed together.
BENCHMARK_CAPTURE(BlendMemcpy, 1920x1080, 1920, 1080);
BENCHMARK_CAPTURE(BlendSumBitmaps, 1920x1080, 1920, 1080);
BENCHMARK_CAPTURE(BlendSumByMaskWith32, 1920x1080, 1920, 1080);
#ifdef MX_BENCH_PIXMAN
BENCHMARK_CAPTURE(PixmanOver, 1920x1080, 1920, 1080, false);
BENCHMARK_CAPTURE(PixmanOver, 1920x1080_const_mask, 1920, 1080, true);
#endif
// At 6,000 pixels against about two million, the fixed cost of a call weighs far more here.
BENCHMARK_CAPTURE(BlendMemcpy, 200x30, 200, 30);
BENCHMARK_CAPTURE(BlendSumBitmaps, 200x30, 200, 30);
BENCHMARK_CAPTURE(BlendSumByMaskWith32, 200x30, 200, 30);
#ifdef MX_BENCH_PIXMAN
BENCHMARK_CAPTURE(PixmanOver, 200x30, 200, 30, false);
BENCHMARK_CAPTURE(PixmanOver, 200x30_const_mask, 200, 30, true);
#endif

BENCHMARK_CAPTURE(Blur, radius2, 2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Blur, radius8, 8.0)->Unit(benchmark::kMillisecond);
// Source and target sizes are the same for all seven filters, so differences in time come from the
// filter.
BENCHMARK_CAPTURE(Resample, box, ftBox)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, triangle, ftTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, hermite, ftHermite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, bell, ftBell)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, spline, ftSpline)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, lanczos3, ftLanczos3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, mitchell, ftMitchell)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
