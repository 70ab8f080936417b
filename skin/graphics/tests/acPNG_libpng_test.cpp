// The PNG reader against libpng: every file is written by libpng, decoded by
// both, and our bitmap is compared pixel by pixel with libpng's samples
// mapped through the conversions our bitmap format defines. The generated
// corpus adds files not written by libpng, and damaged files that must raise.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "skin/graphics/acPNG.h"
#include "skin/graphics/tests/MemStream.h"
#include "skin/graphics/tests/PngTestFiles.h"

namespace acpng_libpng_test {

using namespace Acraster;

using namespace pngref;

namespace {

// The gamma table of a new picture for a file gamma (8-bit samples).
std::vector<uint8_t> GammaTable(bool on, double fileGamma) {
  std::vector<uint8_t> t(256);
  const long double g = 1.0L / ((long double)float(fileGamma) * (long double)2.2f);
  for (int i = 0; i < 256; ++i) t[i] = on ? uint8_t(std::llrint(std::pow(i / 255.0L, g) * 255)) : uint8_t(i);
  return t;
}

TPixelFormat ExpectedFormat(int ct, int depth) {
  switch (ct) {
    case 0:
    case 3:
      return depth == 1 ? pf1bit : depth <= 4 ? pf4bit : pf8bit;
    case 2:
      return pf24bit;
    case 4:
      return pf8bit;
    default:
      return pf32bit;
  }
}

uint8_t To8(uint16_t v, int depth) {
  if (depth == 16) return uint8_t(uint32_t(v) * 255 / 65535);
  return uint8_t(uint32_t(v) * 255 / ((1u << depth) - 1));
}

struct FileSpec {
  int colorType, depth;
  bool interlace;
};

void CompareWithLibpng(const Bytes& file) {
  const Reference ref = DecodeWithLibpng(file);
  const FileSpec image{ref.colorType, ref.depth, file[8 + 8 + 12] != 0};
  TPNGGraphic g;
  TestMemoryStream s(file);
  g.LoadFromStream(s);
  EXPECT_EQ(s.Position(), int64_t(file.size()));  // left after IEND
  ASSERT_EQ(uint32_t(g.Width()), ref.width);
  ASSERT_EQ(uint32_t(g.Height()), ref.height);
  ASSERT_EQ(g.PixelFormat(), ExpectedFormat(image.colorType, image.depth));
  EXPECT_EQ(g.ImageProperties().Interlaced, image.interlace);
  const std::vector<uint8_t> gt = GammaTable(ref.hasGamma, ref.gamma);

  for (uint32_t y = 0; y < ref.height; ++y)
    for (uint32_t x = 0; x < ref.width; ++x) {
      const TsColor p = g.PixelBGRA(int(x), int(y));
      uint8_t r = 0, gr = 0, b = 0;
      int a = -1;
      switch (image.colorType) {
        case 0:
        case 4: {
          // Greys: 16-bit rows are scaled without gamma, the palette carries it.
          r = gr = b = gt[To8(ref.Sample(x, y, 0), image.depth)];
          break;
        }
        case 3: {
          const uint16_t idx = ref.Sample(x, y, 0);
          ASSERT_LT(size_t(idx) * 3 + 2, ref.palette.size());
          r = gt[ref.palette[idx * 3]], gr = gt[ref.palette[idx * 3 + 1]], b = gt[ref.palette[idx * 3 + 2]];
          break;
        }
        default: {
          auto c = [&](int i) {
            return gt[image.depth == 16 ? To8(ref.Sample(x, y, i), 16) : ref.Sample(x, y, i)];
          };
          r = c(0), gr = c(1), b = c(2);
          if (image.colorType == 6)
            a = image.depth == 16 ? To8(ref.Sample(x, y, 3), 16) : ref.Sample(x, y, 3);
        }
      }
      ASSERT_EQ(p.R, r) << x << "," << y;
      ASSERT_EQ(p.G, gr) << x << "," << y;
      ASSERT_EQ(p.B, b) << x << "," << y;
      if (a >= 0) {
        ASSERT_EQ(p.A, a) << x << "," << y;
      }
    }

  // tRNS of grey and RGB images becomes the transparent colour.
  const bool transparent = ref.hasTrns && (image.colorType == 0 || image.colorType == 2);
  EXPECT_EQ(g.Transparent, transparent);
  if (transparent) {
    const TColor tc = g.TransparentColor;
    if (image.colorType == 0) {
      const uint8_t v = To8(ref.trnsGrey, image.depth);
      EXPECT_EQ(tc, TColor(v | (v << 8) | (v << 16)));
    } else {
      auto sc = [&](uint16_t v) { return image.depth == 16 ? To8(v, 16) : uint8_t(v); };
      EXPECT_EQ(tc, TColor(sc(ref.trnsR) | (sc(ref.trnsG) << 8) | (sc(ref.trnsB) << 16)));
    }
  }
}

class PngAgainstLibpng : public ::testing::TestWithParam<ImageSpec> {};

TEST_P(PngAgainstLibpng, DecodesLikeLibpng) {
  CompareWithLibpng(Encode(GetParam()));
}

TEST(PngAgainstLibpng, FilesWrittenWithoutLibpng) {
  // The fuzz seeds: split image data, every filter per row, bKGD, tRNS, gAMA.
  const auto dir = std::filesystem::path(MX_TESTDATA_DIR) / "corpus" / "png_reader_fuzz";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(f), {}};
    SCOPED_TRACE(e.path().filename().string());
    CompareWithLibpng(file);
    ++files;
  }
  EXPECT_GE(files, 10);
}

// A PNG of the given rows, each already filtered (its filter byte first).
Bytes RawPng(uint32_t w, uint32_t h, int colorType, int depth, const Bytes& rows) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(data.size() >> s));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
  };
  const Bytes ihdr = {uint8_t(w >> 24),
                      uint8_t(w >> 16),
                      uint8_t(w >> 8),
                      uint8_t(w),
                      uint8_t(h >> 24),
                      uint8_t(h >> 16),
                      uint8_t(h >> 8),
                      uint8_t(h),
                      uint8_t(depth),
                      uint8_t(colorType),
                      0,
                      0,
                      0};
  chunk("IHDR", ihdr);
  uLongf zlen = compressBound(uLong(rows.size()));
  Bytes z(zlen);
  EXPECT_EQ(compress2(z.data(), &zlen, rows.data(), uLong(rows.size()), 1), Z_OK);
  z.resize(zlen);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

TEST(PngAgainstLibpng, PaethTakesEveryDecisionAsLibpngDoes) {
  // Paeth picks a, b or c from a - c and b - c alone. Every pair of these
  // differences is tried once per byte: pixels come in pairs, the first
  // sets up the left (a) and upper left (c) neighbours of the second (a
  // through its filtered byte), whose upper neighbour is b. libpng decodes
  // the same file as the reference.
  auto paeth = [](int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
  };
  struct Triple {
    uint8_t a, b, c;
  };
  std::vector<Triple> triples;
  unsigned seed = 12345;
  for (int da = -255; da <= 255; ++da)
    for (int db = -255; db <= 255; ++db) {
      const int lo = std::max({0, -da, -db}), hi = std::min({255, 255 - da, 255 - db});
      if (lo > hi) continue;
      seed = seed * 1103515245u + 12345u;
      const int c = lo + int((seed >> 8) % unsigned(hi - lo + 1));
      triples.push_back({uint8_t(c + da), uint8_t(c + db), uint8_t(c)});
    }
  const struct { int colorType, depth; } formats[] = {{6, 8}, {2, 8}, {2, 16}, {6, 16}};
  for (const auto& f : formats) {
    SCOPED_TRACE("colour type " + std::to_string(f.colorType) + ", depth " + std::to_string(f.depth));
    const uint32_t bpp = uint32_t((f.colorType == 6 ? 4 : 3) * f.depth / 8);
    const uint32_t pairs = 256, width = 2 * pairs, rowBytes = width * bpp;
    const size_t perRow = size_t(pairs) * bpp;
    const uint32_t height = 2 * uint32_t((triples.size() + perRow - 1) / perRow);
    Bytes rows;
    Bytes up(rowBytes), cur(rowBytes);
    for (uint32_t r = 0; r < height / 2; ++r) {
      for (uint32_t j = 0; j < pairs; ++j)
        for (uint32_t k = 0; k < bpp; ++k) {
          const Triple t = triples[(r * perRow + j * bpp + k) % triples.size()];
          up[2 * j * bpp + k] = t.c;
          up[(2 * j + 1) * bpp + k] = t.b;
        }
      rows.push_back(0);
      rows.insert(rows.end(), up.begin(), up.end());
      rows.push_back(4);
      for (uint32_t i = 0; i < rowBytes; ++i) {
        const int left = i >= bpp ? cur[i - bpp] : 0, upLeft = i >= bpp ? up[i - bpp] : 0;
        const uint32_t j = i / bpp / 2, k = i % bpp;
        const Triple t = triples[(r * perRow + j * bpp + k) % triples.size()];
        seed = seed * 1103515245u + 12345u;
        // The set-up pixel becomes a; the tested one gets any filtered byte.
        const uint8_t value = (i / bpp) % 2 == 0 ? t.a : uint8_t(seed >> 16);
        const uint8_t x = (i / bpp) % 2 == 0 ? uint8_t(value - paeth(left, up[i], upLeft)) : value;
        rows.push_back(x);
        cur[i] = uint8_t(x + paeth(left, up[i], upLeft));
      }
    }
    CompareWithLibpng(RawPng(width, height, f.colorType, f.depth, rows));
  }
}

Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(f), {}};
}

std::vector<std::filesystem::path> CorpusFiles(const char* group) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MX_PNG_CORPUS_DIR) / group))
    if (e.path().extension() == ".png") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PngCorpus, EveryLegalFileDecodesLikeLibpng) {
  // Written by testing/png/make_png_seeds.py: every colour type and depth,
  // both interlace modes, sizes without some Adam7 passes, forced filters,
  // split and empty IDATs, palettes of 1/16/256, tRNS, bKGD, gAMA.
  const auto files = CorpusFiles("positive");
  ASSERT_GE(files.size(), 500u);
  for (const auto& p : files) {
    SCOPED_TRACE(p.filename().string());
    CompareWithLibpng(ReadFile(p));
    if (HasFatalFailure()) return;
  }
}

TEST(PngCorpus, LibpngsOwnExample) {
  const std::filesystem::path p(MX_LIBPNG_EXAMPLE);
  if (!std::filesystem::exists(p)) GTEST_SKIP() << p << " is not installed";
  CompareWithLibpng(ReadFile(p));
}

TEST(PngCorpus, DamagedFilesRaiseTheReadersErrors) {
  // expected.tsv: file, exception class ('*': may load, must not crash), message.
  std::ifstream list(std::filesystem::path(MX_PNG_CORPUS_DIR) / "negative" / "expected.tsv");
  std::string line;
  int files = 0;
  TPNGGraphic reused;
  while (std::getline(list, line)) {
    const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    ASSERT_NE(t2, std::string::npos) << line;
    const std::string name = line.substr(0, t1), cls = line.substr(t1 + 1, t2 - t1 - 1),
                      message = line.substr(t2 + 1);
    SCOPED_TRACE(name);
    const Bytes file = ReadFile(std::filesystem::path(MX_PNG_CORPUS_DIR) / "negative" / name);
    ++files;
    for (TPNGGraphic* g : {&reused, static_cast<TPNGGraphic*>(nullptr)}) {
      TPNGGraphic fresh;
      TPNGGraphic& pic = g ? *g : fresh;
      TestMemoryStream s(file);
      try {
        pic.LoadFromStream(s);
        EXPECT_EQ(cls, "*") << "loaded";
      } catch (const Exception& e) {
        if (cls != "*") {
          EXPECT_EQ(e.ClassName(), cls) << e.Message();
          EXPECT_EQ(e.Message(), message);
        }
        // Nothing half-made is left behind.
        EXPECT_TRUE(pic.Empty());
      }
    }
    // The same picture still reads a good file afterwards.
    const Bytes good = Encode(ImageSpec{});
    TestMemoryStream gs(good);
    reused.LoadFromStream(gs);
    EXPECT_EQ(reused.Width(), 1);
  }
  EXPECT_GE(files, 40);
}

// A stream that is not in memory: the reader takes it in blocks. Counts its
// calls, so a test sees how often a file would be touched.
class CountingStream : public TStream {
 public:
  explicit CountingStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  Integer Read(void* buffer, Integer count) override {
    ++reads;
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(bytes_.size()) - pos_));
    if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, size_t(n));
    pos_ += n;
    return Integer(n);
  }
  Integer Write(const void*, Integer) override { return 0; }
  Int64 Seek(Int64 offset, TSeekOrigin origin) override {
    ++seeks;
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : int64_t(bytes_.size());
    pos_ = base + offset;
    return pos_;
  }
  int reads = 0, seeks = 0;

 private:
  Bytes bytes_;
  int64_t pos_ = 0;
};

// A file as the file-system seam hands it out, with its size known as a file
// opened for reading knows it. Counts the calls and the bytes asked for.
class CountingHandle : public Filesystem::FileHandle {
 public:
  explicit CountingHandle(Bytes bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override {
    ++reads;
    asked += count;
    pastEnd = pastEnd || pos_ + count > int64_t(bytes_.size());
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(bytes_.size()) - pos_));
    if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, size_t(n));
    pos_ += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return -1; }
  int64_t Seek(int64_t offset, int origin) override {
    ++seeks;
    pos_ = (origin == 0 ? 0 : origin == 1 ? pos_ : int64_t(bytes_.size())) + offset;
    return pos_;
  }
  bool Truncate() override { return false; }
  int64_t Size() override { return int64_t(bytes_.size()); }
  int reads = 0, seeks = 0;
  int64_t asked = 0;
  bool pastEnd = false;  // a read asked for more than was left

 private:
  Bytes bytes_;
  int64_t pos_ = 0;
};

void ExpectSamePicture(const TPNGGraphic& a, const TPNGGraphic& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  ASSERT_EQ(a.PixelFormat(), b.PixelFormat());
  ASSERT_EQ(a.Palette(), b.Palette());
  size_t row = 0;
  ASSERT_TRUE(TacRaster::RowBytes(a.Width(), a.BitsPerPixel(), row));
  for (int y = 0; y < a.Height(); ++y) ASSERT_EQ(0, std::memcmp(a.ScanLine(y), b.ScanLine(y), row)) << y;
}

// The image data of a file cut into IDAT chunks of the given sizes (cycled).
Bytes SplitImageData(const Bytes& file, const std::vector<size_t>& sizes) {
  Bytes z, head, tail;
  size_t p = 8;
  head.assign(file.begin(), file.begin() + 8);
  while (p + 8 <= file.size()) {
    const uint32_t len = (uint32_t(file[p]) << 24) | (file[p + 1] << 16) | (file[p + 2] << 8) | file[p + 3];
    const std::string type(file.begin() + long(p) + 4, file.begin() + long(p) + 8);
    const auto chunkEnd = file.begin() + long(p + 12 + len);
    if (type == "IDAT")
      z.insert(z.end(), file.begin() + long(p) + 8, file.begin() + long(p) + 8 + len);
    else
      (z.empty() ? head : tail).insert((z.empty() ? head : tail).end(), file.begin() + long(p), chunkEnd);
    p += 12 + len;
  }
  Bytes out = head;
  auto put32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
  };
  for (size_t done = 0, k = 0; done < z.size(); ++k) {
    const size_t n = std::min(sizes[k % sizes.size()], z.size() - done);
    put32(uint32_t(n));
    const size_t start = out.size();
    out.insert(out.end(), {'I', 'D', 'A', 'T'});
    out.insert(out.end(), z.begin() + long(done), z.begin() + long(done + n));
    put32(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
    done += n;
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST(PngStreams, StreamsNotInMemoryDecodeAsMemoryDoes) {
  // Small files are read whole; a stream with more than 64 KiB left is
  // read in blocks, so image data is inflated across block refills, and
  // chunks larger than a block or cut at odd sizes still arrive whole. The
  // PNG sits between other bytes; the stream is left right after IEND.
  ImageSpec big;
  big.width = 700, big.height = 500, big.colorType = 6, big.seed = 3;
  const Bytes bigFile = Encode(big);
  ImageSpec photo;
  photo.width = 300, photo.height = 200, photo.colorType = 2, photo.gamma = true, photo.seed = 4;
  std::vector<Bytes> files = {Encode(photo), bigFile, SplitImageData(bigFile, {1, 300000, 7, 65536 + 3, 12}),
                              SplitImageData(bigFile, {1 << 20})};
  for (const ImageSpec& s : ReferenceSpecs())
    if (s.width == 33 && s.filters == -1) files.push_back(Encode(s));
  for (const Bytes& file : files)
    for (size_t after : {size_t(0), size_t(11) << 17}) {
      SCOPED_TRACE(std::to_string(file.size()) + " bytes, " + std::to_string(after) + " after");
      TPNGGraphic expected;
      TestMemoryStream m(file);
      expected.LoadFromStream(m);
      Bytes framed(5, 0x42);
      framed.insert(framed.end(), file.begin(), file.end());
      framed.resize(framed.size() + after, 0x17);
      CountingStream s(framed);
      s.SetPosition(5);
      TPNGGraphic g;
      ASSERT_NO_THROW(g.LoadFromStream(s));
      EXPECT_EQ(s.Position(), int64_t(5 + file.size()));
      ExpectSamePicture(g, expected);
      // A file stream that knows its size is read up to it, never past.
      auto owned = std::make_unique<CountingHandle>(framed);
      CountingHandle* handle = owned.get();
      THandleStream f(std::move(owned));
      f.SetPosition(5);
      TPNGGraphic viaFile;
      ASSERT_NO_THROW(viaFile.LoadFromStream(f));
      EXPECT_EQ(f.Position(), int64_t(5 + file.size()));
      EXPECT_FALSE(handle->pastEnd);
      ExpectSamePicture(viaFile, expected);
      if (HasFatalFailure()) return;
    }
}

TEST(PngStreams, ASmallFileIsReadInOneCall) {
  // Each chunk used to cost a seek and two reads.
  ImageSpec s;
  s.width = 48, s.height = 48, s.colorType = 6;
  Bytes file = Encode(s);
  file = SplitImageData(file, {100});
  CountingStream stream(file);
  TPNGGraphic g;
  g.LoadFromStream(stream);
  EXPECT_EQ(stream.reads, 1);
  EXPECT_LE(stream.seeks, 2);
}

TEST(PngStreams, ASmallFileOfKnownSizeCostsOneReadAndNoSeek) {
  // Open, read, close as stdio does: no seek for the position or the size,
  // and no read that only finds the end.
  struct OpenedFile : THandleStream {
    explicit OpenedFile(std::unique_ptr<Filesystem::FileHandle> h) {
      handle_ = std::move(h);
      position_ = 0;  // as TFileStream: a file opens at its start
    }
  };
  ImageSpec s;
  s.width = 48, s.height = 48, s.colorType = 6;
  const Bytes file = SplitImageData(Encode(s), {100});
  auto owned = std::make_unique<CountingHandle>(file);
  CountingHandle* handle = owned.get();
  OpenedFile f(std::move(owned));
  TPNGGraphic g;
  g.LoadFromStream(f);
  EXPECT_EQ(handle->reads, 1);
  EXPECT_EQ(handle->asked, int64_t(file.size()));
  EXPECT_EQ(handle->seeks, 0);
  EXPECT_EQ(g.Width(), 48);
}

// The chunks of a file, to rebuild it changed.
struct Chunk {
  std::string type;
  Bytes data;
  bool badCrc = false;
};

std::vector<Chunk> Chunks(const Bytes& file) {
  std::vector<Chunk> out;
  for (size_t p = 8; p + 12 <= file.size();) {
    const uint32_t len = (uint32_t(file[p]) << 24) | (file[p + 1] << 16) | (file[p + 2] << 8) | file[p + 3];
    out.push_back({std::string(file.begin() + long(p) + 4, file.begin() + long(p) + 8),
                   Bytes(file.begin() + long(p) + 8, file.begin() + long(p + 8 + len))});
    p += 12 + len;
  }
  return out;
}

Bytes Rebuild(const std::vector<Chunk>& chunks) {
  Bytes out(Acpng::PNGMagic, Acpng::PNGMagic + 8);
  for (const Chunk& c : chunks) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(c.data.size() >> s));
    const size_t start = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    const uint32_t crc =
        uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))) ^ (c.badCrc ? 1u : 0u);
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
  }
  return out;
}

TEST(PngStreams, TheLookAheadForGammaKeepsItsErrorsFirst) {
  // A load walks the chunks for the file gamma along the way instead of
  // before decoding, so a large file is read once. What the walk found
  // before decoding still decides the error: damage up to the first gAMA
  // (or IEND) wins over a fault the decoding meets earlier.
  ImageSpec image;
  image.width = 40, image.height = 30, image.colorType = 2;
  const std::vector<Chunk> good = Chunks(Encode(image));
  ASSERT_EQ(good.front().type, "IHDR");
  ASSERT_EQ(good.back().type, "IEND");
  const Bytes gamma = {0, 0, 0xB1, 0x8F};  // 0.45455
  auto with = [&](size_t at, Chunk c) {
    std::vector<Chunk> v = good;
    v.insert(v.begin() + long(at), std::move(c));
    return v;
  };
  const size_t beforeEnd = good.size() - 1;
  const Chunk shortGamma{"gAMA", {0, 1}};
  // The decoding checks a palette's CRC; the walk skips it and finds the cut.
  Bytes badPaletteThenCut = Rebuild(with(1, {"PLTE", {1, 2, 3}, true}));
  badPaletteThenCut.resize(badPaletteThenCut.size() - 20);
  std::vector<Chunk> badIdat = with(beforeEnd, shortGamma);
  for (Chunk& c : badIdat)
    if (c.type == "IDAT") c.badCrc = true;
  std::vector<Chunk> critical = with(beforeEnd, shortGamma);
  critical.insert(critical.begin() + 1, {"cRIT", {1}});
  const struct {
    const char* what;
    Bytes file;
    const char* error;  // null: loads
    float fileGamma;
  } cases[] = {
      {"a late gAMA gives the file gamma", Rebuild(with(beforeEnd, {"gAMA", gamma})), nullptr, 0.45455f},
      {"an early gAMA gives the file gamma", Rebuild(with(1, {"gAMA", gamma})), nullptr, 0.45455f},
      {"no gAMA", Rebuild(good), nullptr, 1.0f},
      {"a late gAMA with a bad CRC", Rebuild(with(beforeEnd, {"gAMA", gamma, true})), "CRC", 0},
      {"a bad IDAT before a short late gAMA", Rebuild(badIdat), "Invalid", 0},
      {"a bad palette before a cut", badPaletteThenCut, "read", 0},
      {"an unknown critical chunk before a short gAMA", Rebuild(critical), "Invalid", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPNGGraphic g;
    TestMemoryStream s(c.file);
    if (!c.error) {
      ASSERT_NO_THROW(g.LoadFromStream(s));
      EXPECT_FLOAT_EQ(g.ImageProperties().FileGamma, c.fileGamma);
      EXPECT_EQ(s.Position(), int64_t(c.file.size()));
      continue;
    }
    try {
      g.LoadFromStream(s);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
    }
    // The properties alone walk the same way before anything is decoded.
    TPNGGraphic props;
    TestMemoryStream ps(c.file);
    bool ok = false;
    try {
      ok = props.ReadImageProperties(ps, 0);
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
      ok = true;
    }
    if (std::string(c.error) == "Invalid") {
      EXPECT_FALSE(ok);
    }
  }
}

TEST(PngStreams, ALargeFileIsReadOnce) {
  ImageSpec big;
  big.width = 700, big.height = 500, big.colorType = 6, big.seed = 3;
  const Bytes file = Encode(big);
  ASSERT_GT(file.size(), size_t(4) << 16);
  struct OpenedFile : THandleStream {
    explicit OpenedFile(std::unique_ptr<Filesystem::FileHandle> h) {
      handle_ = std::move(h);
      position_ = 0;
    }
  };
  auto owned = std::make_unique<CountingHandle>(file);
  CountingHandle* handle = owned.get();
  OpenedFile f(std::move(owned));
  TPNGGraphic g;
  g.LoadFromStream(f);
  EXPECT_EQ(handle->asked, int64_t(file.size()));
  EXPECT_EQ(handle->seeks, 0);
  EXPECT_EQ(g.Width(), 700);
}

TEST(PngStreams, ALoadReusesThePixelMemoryAndClearsRowEnds) {
  // A second load no larger than the first writes into the same memory,
  // which still holds the first picture: nothing of it may show, neither in
  // the pixels (compared with a fresh picture) nor in the bytes after the
  // last pixel of a row.
  ImageSpec noise;
  noise.width = 64, noise.height = 64, noise.colorType = 6, noise.seed = 9;
  const Bytes first = Encode(noise);
  TPNGGraphic g;
  TestMemoryStream a(first);
  g.LoadFromStream(a);
  const uint8_t* memory = g.ScanLine(0);
  for (const ImageSpec& s : ReferenceSpecs()) {
    if (s.width > 33 || s.height > 17) continue;
    SCOPED_TRACE(s.Name());
    TestMemoryStream again(first);
    g.LoadFromStream(again);
    const Bytes file = Encode(s);
    TestMemoryStream b(file), c(file);
    g.LoadFromStream(b);
    EXPECT_EQ(g.ScanLine(0), memory);
    TPNGGraphic fresh;
    fresh.LoadFromStream(c);
    ExpectSamePicture(g, fresh);
    const size_t used = (size_t(g.Width()) * size_t(g.BitsPerPixel()) + 7) / 8;
    for (int y = 0; y < g.Height(); ++y)
      for (size_t i = used; i < size_t(g.Stride()); ++i) ASSERT_EQ(g.ScanLine(y)[i], 0) << y << " " << i;
    if (HasFatalFailure()) return;
  }
  // ReleaseImage gives the memory back; the next load takes new memory.
  g.ReleaseImage();
  EXPECT_TRUE(g.Empty());
  TestMemoryStream d(first);
  g.LoadFromStream(d);
  EXPECT_EQ(g.Width(), 64);
}

TEST(PngAgainstLibpng, EightBitColourRowsOfEveryWidthAroundOneStep) {
  // 8-bit RGB and RGBA rows without gamma are swapped to BGR(A) several
  // pixels at a time, 16 bytes a step, the rest pixel by pixel: widths 1 to
  // 21 give every rest for both layouts and rows just shorter and longer
  // than one step. A step that wrote past a row's last pixel would show in
  // the row's pad bytes, or in the next row when that lies after it.
  for (const int colorType : {2, 6})
    for (uint32_t width = 1; width <= 21; ++width) {
      ImageSpec s;
      s.width = width, s.height = 4, s.colorType = colorType, s.seed = 40 + width;
      SCOPED_TRACE(s.Name());
      const Bytes file = Encode(s);
      CompareWithLibpng(file);
      TPNGGraphic g;
      TestMemoryStream m(file);
      g.LoadFromStream(m);
      const size_t used = size_t(width) * (colorType == 6 ? 4 : 3);
      for (int y = 0; y < g.Height(); ++y)
        for (size_t i = used; i < size_t(g.Stride()); ++i) ASSERT_EQ(g.ScanLine(y)[i], 0) << y << " " << i;
      if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PngAgainstLibpng, ::testing::ValuesIn(ReferenceSpecs()),
                         [](const ::testing::TestParamInfo<ImageSpec>& i) { return i.param.Name(); });

TEST(PngAgainstLibpng, OnePictureDecodesTheWholeTableInTurn) {
  // One picture object reused for every file decodes each as a fresh one.
  TPNGGraphic reused;
  for (const ImageSpec& image : ReferenceSpecs()) {
    const Bytes file = Encode(image);
    TestMemoryStream a(file), b(file);
    reused.LoadFromStream(a);
    TPNGGraphic fresh;
    fresh.LoadFromStream(b);
    ASSERT_EQ(reused.PixelFormat(), fresh.PixelFormat()) << image.Name();
    ASSERT_EQ(reused.Palette(), fresh.Palette()) << image.Name();
    for (int y = 0; y < fresh.Height(); ++y)
      for (int x = 0; x < fresh.Width(); ++x)
        ASSERT_EQ(reused.PixelBGRA(x, y), fresh.PixelBGRA(x, y)) << image.Name();
  }
}

}  // namespace

}  // namespace acpng_libpng_test
