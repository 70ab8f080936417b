/*
 * Checks the Aczlibex compression and decompression functions against zlib itself and against
 * stored files written by Python. Seeded random bytes are compressed by one side and unpacked by
 * the other in several tests, so a mistake shared by both directions cannot cancel out. The
 * decompression tests also watch the source position: input is read ahead in blocks, yet the
 * source has to stand right after the compressed data once the end is reached. A compression
 * stream must be destroyed before its destination is compared, because that completes the output.
 */
#include "skin/graphics/acZLibEx.h"
#include "skin/graphics/tests/MemStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace aczlibex_test {

using Bytes = std::vector<uint8_t>;
using namespace Aczlibex;

namespace {

// The fixed seed makes each run use the same bytes. The alphabet sets how well they compress: 256
// values hardly shrink, while 4 values carry two bits per byte and shrink to roughly a quarter. It
// must be above zero because it is the divisor.
Bytes RandomBytes(size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 g(seed);
  Bytes b(n);
  for (auto& c : b) c = uint8_t(g() % unsigned(alphabet));
  return b;
}

Bytes ZlibCompress(const Bytes& raw, int level = 6) {
  // The size goes in as the buffer's capacity and comes back as the compressed length.
  // compressBound covers the worst case, so Z_OK can be expected.
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), level), Z_OK);
  out.resize(size);
  return out;
}

Bytes ZlibUncompress(const Bytes& z, size_t expected) {
  uLongf size = uLongf(expected);
  // The spare byte gives zlib a valid pointer when nothing is expected. Since size still holds the
  // exact count, a stream that unpacks to more fails the Z_OK check.
  Bytes out(expected + 1);
  EXPECT_EQ(uncompress(out.data(), &size, z.data(), uLong(z.size())), Z_OK);
  out.resize(size);
  return out;
}

Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Feeds raw in chunks, the last one shorter: 2500 bytes go in as 1000, 1000 and 500. Empty input
// makes no Write call at all, so the stream's destructor alone produces the output.
Bytes CompressThroughStream(const Bytes& raw, size_t chunk = 1000) {
  TestMemoryStream dest;
  {
    TZCompressionStream z(dest, zcMax);
    for (size_t i = 0; i < raw.size(); i += chunk) {
      const int32_t n = int32_t(std::min(chunk, raw.size() - i));
      EXPECT_EQ(z.Write(raw.data() + i, n), n);
    }
  }
  return dest.Data();
}

}  // namespace

TEST(ZCompressionStream, OutputIsZlibFormatForZlibItself) {
  for (size_t n : {size_t(0), size_t(1), size_t(5000), size_t(200000)}) {
    const Bytes raw = RandomBytes(n, unsigned(n), n > 100000 ? 4 : 256);
    const Bytes z = CompressThroughStream(raw, 777);
    EXPECT_EQ(ZlibUncompress(z, raw.size()), raw) << n;
  }
}

TEST(ZCompressionStream, NothingWrittenStillGivesACompleteEmptyStream) {
  TestMemoryStream dest;
  { TZCompressionStream z(dest); }
  // Even without data, zlib format needs a 2-byte header, an empty deflate block of at least 2
  // bytes and a 4-byte checksum.
  ASSERT_GE(dest.Data().size(), 8u);
  EXPECT_EQ(ZlibUncompress(dest.Data(), 0), Bytes{});
}

TEST(ZCompressionStream, ReadAndSeekAreRefused) {
  TestMemoryStream dest;
  TZCompressionStream z(dest);
  const Bytes raw(100, 'a');
  z.Write(raw.data(), 100);
  // A move by zero from the current place is a position query, counted in uncompressed bytes, and
  // is answered where real moves are refused.
  EXPECT_EQ(z.Seek(0, soCurrent), 100);
  uint8_t b;
  // Written as try and catch because the message is checked as well as the type. FAIL ends the
  // test if Read returns normally.
  try {
    z.Read(&b, 1);
    FAIL();
  } catch (const EZCompressionError& e) {
    EXPECT_EQ(e.Message(), "Invalid ZStream operation!");
  }
  EXPECT_THROW(z.Seek(1, soBeginning), EZCompressionError);
  EXPECT_GT(z.GetCompressionRate(), 50.0f);
}

TEST(ZDecompressionStream, ReadsPythonStreamsInPieces) {
  const auto dir = std::filesystem::path(MX_TESTDATA_DIR) / "png" / "zlib-python";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".z") continue;
    const std::string name = e.path().stem().string();
    // The sample's name ends at the first dash, so a file text-c6w15m8s0.z is compared with
    // text.raw.
    const Bytes raw = ReadFile(dir / (name.substr(0, name.find('-')) + ".raw"));
    Bytes file = ReadFile(e.path());
    const size_t streamEnd = file.size();
    // Bytes behind the stream reveal a reader that keeps its read-ahead: without giving back the
    // surplus, the source would stand after TAIL.
    file.insert(file.end(), {'T', 'A', 'I', 'L'});
    TestMemoryStream src(file);
    TZDecompressionStream z(src);
    Bytes out(raw.size());
    size_t got = 0;
    // The requests grow as 1, 4, 13, 40 and so on, which mixes tiny reads with large ones in a
    // single stream.
    for (size_t piece = 1; got < raw.size(); piece = piece * 3 + 1) {
      const int32_t n = z.Read(out.data() + got, int32_t(std::min(piece, raw.size() - got)));
      ASSERT_GT(n, 0) << name;
      got += size_t(n);
    }
    // An empty sample skips the loop, so this read of one byte is what makes the stream process
    // its end. The position check below depends on it.
    if (raw.empty()) {
      uint8_t b;
      EXPECT_EQ(z.Read(&b, 1), 0);
    }
    EXPECT_EQ(out, raw) << name;
    // Taking the last byte also takes the stream's end: the source stands
    // right after it.
    EXPECT_EQ(src.Position(), int64_t(streamEnd)) << name;
    ++files;
  }
  // Without a minimum count, a missing set of samples would let the test pass with nothing
  // compared.
  EXPECT_GE(files, 15);
}

TEST(ZDecompressionStream, BackToBackStreamsStayAligned) {
  // Sizes chosen so that streams end inside and across the 64 KB read-ahead.
  const std::vector<Bytes> parts = {
      RandomBytes(10, 1),   RandomBytes(70000, 2), RandomBytes(3, 3), RandomBytes(300000, 4, 3), Bytes{},
      RandomBytes(65536, 5)};
  Bytes container;
  std::vector<size_t> ends;
  for (const Bytes& p : parts) {
    // Of these sizes just 3 is odd, so that part gets level 9 and the others level 1.
    const Bytes z = ZlibCompress(p, p.size() % 2 ? 9 : 1);
    container.insert(container.end(), z.begin(), z.end());
    ends.push_back(container.size());
  }
  TestMemoryStream src(container);
  for (size_t i = 0; i < parts.size(); ++i) {
    // Each part gets a new decompressor that starts where the previous one left src. One surplus
    // byte taken by a stream would spoil the header of the next.
    TZDecompressionStream z(src);
    Bytes out(parts[i].size());
    if (!out.empty())
      z.ReadBuffer(out.data(), int32_t(out.size()));
    else {
      uint8_t b;
      EXPECT_EQ(z.Read(&b, 1), 0);
    }
    EXPECT_EQ(out, parts[i]) << i;
    // Checked while z is still alive, so the surplus must be given back during the read and not in
    // the destructor.
    EXPECT_EQ(src.Position(), int64_t(ends[i])) << i;
  }
}

TEST(ZDecompressionStream, ContinuesAfterPartnerStreamMoved) {
  // Sixteen values carry four bits per byte, so about 75000 compressed bytes remain. That exceeds
  // one 64 KB read-ahead block and forces another source read after the position has been
  // disturbed.
  const Bytes raw = RandomBytes(150000, 9, 16);
  Bytes file = ZlibCompress(raw);
  TestMemoryStream src(file);
  TZDecompressionStream z(src);
  Bytes out(raw.size());
  z.ReadBuffer(out.data(), 1000);
  EXPECT_EQ(z.Seek(0, soCurrent), 1000);
  src.SetPosition(0);  // someone else uses the source in between
  // The decompressor has to return to its own place in the source first. Continuing from position
  // 0 would feed it the start of the file again.
  z.ReadBuffer(out.data() + 1000, int32_t(raw.size() - 1000));
  EXPECT_EQ(out, raw);
}

TEST(ZDecompressionStream, SeekRulesAndErrors) {
  const Bytes raw = RandomBytes(30000, 11, 8);
  TestMemoryStream src(ZlibCompress(raw));
  TZDecompressionStream z(src);
  // Forward moves unpack and drop data: from 0 to 100, then to the absolute position 200. Going
  // back is possible to the very beginning, where unpacking starts over.
  EXPECT_EQ(z.Seek(100, soCurrent), 100);
  EXPECT_EQ(z.Seek(200, soBeginning), 200);
  uint8_t b;
  z.ReadBuffer(&b, 1);
  EXPECT_EQ(b, raw[200]);
  EXPECT_EQ(z.Seek(0, soBeginning), 0);
  z.ReadBuffer(&b, 1);
  EXPECT_EQ(b, raw[0]);
  EXPECT_EQ(z.Seek(0, soEnd), int64_t(raw.size()));
  EXPECT_THROW(z.Seek(-1, soCurrent), EZDecompressionError);
  // After the seek to the end the stream already stands at this offset, so no distance is left to
  // skip, and that is refused here.
  EXPECT_THROW(z.Seek(int64_t(raw.size()), soBeginning), EZDecompressionError);  // equal to the total
  EXPECT_THROW(z.Write(&b, 1), EZDecompressionError);
  EXPECT_THROW(z.Seek(10, soCurrent), EReadError);  // past the end
}

TEST(ZDecompressionStream, CorruptAndTruncatedInput) {
  Bytes z = ZlibCompress(RandomBytes(5000, 12, 4));
  Bytes corrupt = z;
  // The two header bytes, read as one big-endian number, must be divisible by 31. Flipping the
  // lowest bit changes that number by one and breaks the rule.
  corrupt[1] ^= 1;  // header check
  TestMemoryStream s1(corrupt);
  TZDecompressionStream d1(s1);
  uint8_t buf[100];
  try {
    // The constructor stands outside the try block: bad input has to surface at the first Read,
    // not at construction.
    d1.Read(buf, 100);
    FAIL();
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.ErrorCode(), Z_DATA_ERROR);
    EXPECT_EQ(e.Message(), "data error");
  }
  z.resize(z.size() / 2);
  TestMemoryStream s2(z);
  TZDecompressionStream d2(s2);
  Bytes out(5000);
  EXPECT_LT(d2.Read(out.data(), 5000), 5000);  // source ran dry: short read
}

TEST(ZBufferFunctions, RoundTripsAndErrors) {
  const Bytes raw = RandomBytes(40000, 13, 10);
  std::vector<uint8_t> z, back;
  ZCompress(raw.data(), int32_t(raw.size()), z, zcLevel5);
  EXPECT_EQ(ZlibUncompress(z, raw.size()), raw);
  ZDecompress(z.data(), int32_t(z.size()), back, 0);
  EXPECT_EQ(back, raw);
  // back still holds the previous 40000 bytes, so the call must replace its contents, not append
  // to them.
  ZDecompress(z.data(), int32_t(z.size()), back, 7);  // a small estimate grows
  EXPECT_EQ(back, raw);
  try {
    ZDecompress(z.data(), int32_t(z.size() - 10), back, 0);
    FAIL();
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), "buffer error");
  }
  // Window bits of -15 select raw deflate data without header and checksum. Nothing in the data
  // says so, which is why the unpacking call has to pass -15 too.
  ZCompress2(raw.data(), int32_t(raw.size()), z, zcDefault, -15, 9, zsRLE);
  ZDecompress2(z.data(), int32_t(z.size()), back, 0, -15);
  EXPECT_EQ(back, raw);
}

// The output grows towards the estimate in pieces: every size around the
// first piece (64 KiB) and past it comes back whole, whatever the estimate.
TEST(ZBufferFunctions, OutputAroundTheFirstPieceWithAnyEstimate) {
  for (const size_t n : {size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(200000)}) {
    const Bytes raw = RandomBytes(n, 21, 3);
    std::vector<uint8_t> z, back;
    ZCompress(raw.data(), int32_t(raw.size()), z, zcDefault);
    const int32_t exact = int32_t(n);
    // An exact estimate leaves no spare room while the stream's end still has to be recognised.
    // The largest int32_t must not turn into an allocation of that size up front. For n = 1 the
    // list contains 0 twice.
    for (const int32_t estimate : {0, 7, exact - 1, exact, exact + 1, 0x7FFFFFFF}) {
      ZDecompress(z.data(), int32_t(z.size()), back, estimate);
      EXPECT_EQ(back, raw) << n << " bytes, estimate " << estimate;
    }
  }
}

TEST(ZStringFunctions, PrefixWebAndLyingLengths) {
  const std::string s = "0123456789";
  const std::string ex = ZCompressStrEx(s);
  // The prefix is the uncompressed length, 10, in four bytes with the lowest first. The explicit
  // count of 4 is needed because the literal contains zero bytes.
  EXPECT_EQ(ex.substr(0, 4), std::string("\x0A\x00\x00\x00", 4));
  EXPECT_EQ(ZDecompressStrEx(ex), s);
  EXPECT_EQ(ZDecompressStr(ZCompressStr(s, zcNone)), s);
  EXPECT_EQ(ZDecompressStr2(ZCompressStrWeb(s), -15), s);
  // A prefix from outside data claiming 4 GB only sizes the first buffer.
  std::string lying = ex;
  lying[0] = lying[1] = lying[2] = '\xFF';
  lying[3] = '\x7F';
  // The altered prefix reads FF FF FF 7F, that is 0x7FFFFFFF, for ten bytes of text. The result's
  // length has to follow the data, not the prefix.
  EXPECT_EQ(ZDecompressStrEx(lying), s);
  // Two characters cannot hold the four-byte prefix, so this is refused as an error.
  EXPECT_THROW(ZDecompressStrEx("ab"), EZDecompressionError);
}

TEST(ZStreamFunctions, RoundTripAndLeaveInputAfterStream) {
  const Bytes raw = RandomBytes(100000, 14, 5);
  TestMemoryStream in(raw), packed;
  ZCompressStream(in, packed, zcFastest);
  Bytes file = packed.Data();
  const size_t end = file.size();
  // The filler is large enough to be caught by reading ahead, so the position check below proves
  // that the surplus is returned.
  file.insert(file.end(), 50000, 0xEE);
  TestMemoryStream src(file), out;
  ZDecompressStream(src, out);
  EXPECT_EQ(out.Data(), raw);
  EXPECT_EQ(src.Position(), int64_t(end));

  Bytes cut = packed.Data();
  // The cut removes the 4-byte checksum and 16 bytes before it. Unlike
  // TZDecompressionStream::Read, which answers with a short count, the whole-stream function
  // raises.
  cut.resize(cut.size() - 20);
  TestMemoryStream src2(cut), out2;
  EXPECT_THROW(ZDecompressStream(src2, out2), EZDecompressionError);

  TestMemoryStream in3(raw), web, back;
  ZCompressStreamWeb(in3, web);
  // Unpacking starts at the stream's current position, so web must be rewound after being written.
  web.SetPosition(0);
  ZDecompressStream2(web, back, -15);
  EXPECT_EQ(back.Data(), raw);
}

TEST(ZChecksums, MatchZlib) {
  // CRC-32 starts from 0 and Adler-32 from 1. The low half of the Adler value can be checked by
  // hand: the nine character codes add up to 477, plus 1 is 478, or 0x01DE.
  const char* t = "123456789";
  EXPECT_EQ(ZCrc32(0, t, 9), 0xCBF43926u);
  EXPECT_EQ(ZAdler32(1, t, 9), 0x091E01DEu);
}

TEST(ZErrors, MessagesByCode) {
  EXPECT_EQ(EZLibError(zeVersionError).Message(), "incompatible version");
  EXPECT_EQ(EZLibError(zeVersionError).ErrorCode(), -6);
  EXPECT_EQ(EZCompressionError(Z_MEM_ERROR).Message(), "insufficient memory");
  // Code 2 is positive, a zlib status and not one of its negative errors, but it needs a text as
  // well.
  EXPECT_EQ(std::string(ZErrorMessage(2)), "need dictionary");
}

TEST(ZDecompression, PresetDictionaryStreamsRaiseInsteadOfSpinning) {
  // zlib header with the dictionary flag, a dictionary id, then data.
  const std::string s("\x78\xBB\x00\x00\x00\x01\x4B\x4C\x02\x00", 10);
  try {
    // The header 0x78BB is valid, being 31 times 997, and its 0x20 bit announces a dictionary.
    // Inflate cannot advance without one, so a loop that just waits for output would not end.
    // String, stream reader and stream copy are each tried.
    ZDecompressStr(s);
    FAIL();
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.ErrorCode(), Z_NEED_DICT);
    EXPECT_EQ(e.Message(), "need dictionary");
  }
  TestMemoryStream src(Bytes(s.begin(), s.end()));
  TZDecompressionStream z(src);
  uint8_t buf[8];
  EXPECT_THROW(z.Read(buf, 8), EZDecompressionError);
  TestMemoryStream src2(Bytes(s.begin(), s.end())), out;
  EXPECT_THROW(ZDecompressStream(src2, out), EZDecompressionError);
}

TEST(ZDecompressionStream, TrailerBeyondTheReadAheadBlockIsStillTaken) {
  // One stored block: 2 header bytes, 5 block-header bytes, the data, then
  // the 4-byte trailer. The last data byte is the last byte of the first
  // 64 KB read-ahead block; end-of-stream and trailer lie beyond it.
  const size_t n = 65536 - 7;
  const Bytes raw = RandomBytes(n, 21);
  Bytes z = ZlibCompress(raw, 0);
  // 65529 + 11 = 65540, so exactly the four checksum bytes lie behind the first 65536. Level 0
  // stores the data unchanged, which makes this layout predictable.
  ASSERT_EQ(z.size(), n + 11);
  const size_t end = z.size();
  const Bytes next = ZlibCompress(Bytes(100, 'n'), 9);
  z.insert(z.end(), next.begin(), next.end());
  TestMemoryStream src(z);
  {
    TZDecompressionStream d(src);
    Bytes out(n);
    d.ReadBuffer(out.data(), int32_t(n));
    EXPECT_EQ(out, raw);
    EXPECT_EQ(src.Position(), int64_t(end));
  }
  // Starts on the source where d left it. If the first checksum had been left unread, its bytes
  // would be taken for this stream's header.
  TZDecompressionStream d2(src);
  Bytes out2(100);
  d2.ReadBuffer(out2.data(), 100);
  EXPECT_EQ(out2, Bytes(100, 'n'));
}

TEST(ZCompression, ByteIdenticalToPythonsZlibAtEqualParameters) {
  // <sample>-c<level>w<windowBits>m<memLevel>s<strategy>.z[r], written by
  // testing/png/make_zlib_fixtures.py with the same zlib release.
  const auto dir = std::filesystem::path(MX_TESTDATA_DIR) / "png" / "zlib-python";
  // Indexed by the level digit from the file name, so the order must run from 0 to 9.
  static const TZCompressionLevel levels[] = {zcNone,   zcLevel1, zcLevel2, zcLevel3, zcLevel4,
                                              zcLevel5, zcLevel6, zcLevel7, zcLevel8, zcLevel9};
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().stem().string();
    int level = 0, wbits = 0, mem = 0, strategy = 0;
    const size_t dash = name.find("-c");
    // Accepts a name when all four numbers are found: text-c6w15m8s0 gives 6, 15, 8 and 0. The
    // .raw samples lack this pattern and are passed over.
    if (dash == std::string::npos ||
        std::sscanf(name.c_str() + dash, "-c%dw%dm%ds%d", &level, &wbits, &mem, &strategy) != 4)
      continue;
    SCOPED_TRACE(name);
    const Bytes expected = ReadFile(e.path());
    const Bytes raw = ReadFile(dir / (name.substr(0, dash) + ".raw"));
    const std::string rawStr(raw.begin(), raw.end());
    const std::string viaString = ZCompressStr2(rawStr, levels[level], wbits, mem, TZStrategy(strategy));
    EXPECT_EQ(Bytes(viaString.begin(), viaString.end()), expected);
    TestMemoryStream dest;
    {
      TZCompressionStream z(dest, levels[level], wbits, mem, TZStrategy(strategy));
      // The same parameters are tried again with the input split into writes of 4099 bytes, which
      // must not change a single output byte.
      for (size_t i = 0; i < raw.size(); i += 4099) {
        const int32_t n = int32_t(std::min<size_t>(4099, raw.size() - i));
        ASSERT_EQ(z.Write(raw.data() + i, n), n);
      }
    }
    EXPECT_EQ(dest.Data(), expected);
    ++files;
  }
  EXPECT_GE(files, 40);
}

}  // namespace aczlibex_test
