/*
 * Builds small PNG files in memory, loads them through a stream and compares the decoded rows,
 * palette and flags with bytes worked out by hand. A table of broken files then drives one
 * parameterised test, in which a case names either the exact error message or, with a null
 * message, a read error. That test also checks that a failed load empties the graphic and that the
 * same object can load again. The last group leaves files out and feeds sample rows straight to
 * TColorManager, whose settings persist from one ConvertRow call to the next.
 */
#include "skin/graphics/acPNG.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "skin/graphics/tests/MemStream.h"
#include "skin/graphics/tests/PngBuilder.h"

namespace acpng_test {

using namespace Acraster;

using namespace pngtest;

namespace {

// The stream ends with this call, so whatever a test reads afterwards must already be held by the
// graphic. Load errors pass through to the caller.
void Load(TPNGGraphic& g, const Bytes& file) {
  TestMemoryStream s(file);
  g.LoadFromStream(s);
}

TsColor Px(const TPNGGraphic& g, int x, int y) {
  return g.PixelBGRA(x, y);
}

// The payload of a gAMA chunk: gamma times 100000 as a big-endian 32-bit number, so 45455 means
// about 1/2.2 and 100000 means 1.0.
Bytes Gamma(uint32_t v) {
  Bytes d;
  PutBE32(d, v);
  return d;
}

}  // namespace

TEST(PngReader, RgbAndRgbaRowsBecomeBgrAndStraightBgra) {
  TPNGGraphic g;
  Load(g, SimplePng(2, 1, 8, 2, {{10, 20, 30, 40, 50, 60}}));
  ASSERT_EQ(g.PixelFormat(), pf24bit);
  const uint8_t* row = g.ScanLine(0);
  // Compares the 6 bytes of the two pixels and leaves out any padding at the end of the scan line.
  EXPECT_EQ((Bytes{row, row + 6}), (Bytes{30, 20, 10, 60, 50, 40}));

  // 16-bit RGBA: every sample reduced by * 255 div 65535, alpha kept straight.
  Load(g, SimplePng(1, 1, 16, 6, {{0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x12, 0x34}}));
  ASSERT_EQ(g.PixelFormat(), pf32bit);
  const TsColor p = g.Row32(0)[0];
  EXPECT_EQ(p.R, 254);  // 0xFF00 * 255 div 65535
  // The division truncates: 32768 * 255 / 65535 is 127.5 and gives 127, and 255 * 255 / 65535 is
  // 0.99 and gives 0. Rounding would give 128 and 1.
  EXPECT_EQ(p.G, 127);  // 0x8000
  EXPECT_EQ(p.B, 0);    // 0x00FF
  EXPECT_EQ(p.A, 0x1234 * 255 / 65535);
  EXPECT_TRUE(g.ImageProperties().HasAlpha);
}

TEST(PngReader, GreyWithAlphaLosesAlphaAndLowDepthsUsePalettes) {
  TPNGGraphic g;
  Load(g, SimplePng(2, 1, 8, 4, {{100, 7, 200, 9}}));
  ASSERT_EQ(g.PixelFormat(), pf8bit);
  // The file holds pairs of grey and alpha, (100, 7) and (200, 9). The alphas 7 and 9 are dropped,
  // so the greys end up next to each other as palette indexes.
  EXPECT_EQ(g.ScanLine(0)[0], 100);
  EXPECT_EQ(g.ScanLine(0)[1], 200);
  EXPECT_EQ(g.Palette().size(), 256u);
  EXPECT_EQ(g.Palette()[100], (TPaletteEntry{100, 100, 100, 0}));

  // 2-bit grey 0,1,2,3 goes to a 4-bit bitmap as 0,5,10,15 over a step-17 palette.
  Load(g, SimplePng(4, 1, 2, 0, {{0x1B}}));
  ASSERT_EQ(g.PixelFormat(), pf4bit);
  EXPECT_EQ(g.ScanLine(0)[0], 0x05);
  EXPECT_EQ(g.ScanLine(0)[1], 0xAF);
  // Sample 1 is stored as index 5, and 5 * 17 = 85; sample 3 is stored as index 15, and 15 * 17 =
  // 255.
  EXPECT_EQ(Px(g, 1, 0).R, 85);
  EXPECT_EQ(Px(g, 3, 0).R, 255);

  // 2-bit indexed: the 4-entry palette is spread over 16 entries.
  Load(g, SimplePng(4, 1, 2, 3, {{0x1B}}, {{"PLTE", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}}}));
  ASSERT_EQ(g.PixelFormat(), pf4bit);
  ASSERT_EQ(g.Palette().size(), 16u);
  // Slot i takes source colour i / 5, so slots 0 to 4 repeat the first colour and slot 15 alone
  // holds the fourth. Samples 0 to 3 are stored as 0, 5, 10 and 15, the first slot of each group,
  // which is why the pixels below read back as 1 to 4.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g.Palette()[i].peRed, i < 5 ? 1 : i < 10 ? 2 : i < 15 ? 3 : 4) << i;
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(g, x, 0).R, x + 1);
}

TEST(PngReader, ImageDataSplitOverChunksDecodesAsOne) {
  const Bytes rows = RowsNoFilter({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  const Bytes z = Deflate(rows);
  PngBuilder b;
  b.IHDR(3, 3, 8, 0);
  b.IDAT({});  // empty chunks pass their CRC and are skipped
  // One chunk per byte, stopping before the last four, which are the checksum that closes a zlib
  // stream. The decoder therefore has to keep its state from chunk to chunk, also when a chunk
  // completes no row.
  for (size_t i = 0; i + 4 < z.size(); ++i) b.IDAT({z[i]});
  b.IDAT({});
  b.IDAT(Bytes(z.end() - 4, z.end()));  // only the trailer
  // An ancillary chunk after the image data must be passed over without disturbing the finished
  // rows.
  b.Chunk("tEXt", {'a', 0, 'b'});
  b.IEND();
  TPNGGraphic g;
  Load(g, b.Data());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(g.ScanLine(y)[x], 3 * y + x + 1);
}

TEST(PngReader, ChunkNamesIgnoreCaseAndUnknownCriticalChunksRaise) {
  const std::vector<Bytes> rows = {{128}};
  TPNGGraphic g;
  // "GAMA" is taken as gAMA: gamma 1/2.2 makes the table the identity.
  Load(g, SimplePng(1, 1, 8, 2, {{100, 150, 200}}, {{"GAMA", Gamma(45455)}}));
  // The exponent is 1 / (0.45455 * 2.2), practically 1, so red stays 100 although the correction
  // is switched on. Byte 2 is red because rows are stored as BGR.
  EXPECT_TRUE(g.ImageProperties().Has(ioUseGamma));
  EXPECT_EQ(g.ScanLine(0)[2], 100);

  // The case of the first letter marks a chunk as ancillary (lower) or critical (upper). An
  // unknown "zzZZ" is skipped, while "ZzZZ" with the same payload must stop the load.
  Load(g, SimplePng(1, 1, 8, 0, rows, {{"zzZZ", {1, 2}}}));
  EXPECT_EQ(g.ScanLine(0)[0], 128);
  try {
    Load(g, SimplePng(1, 1, 8, 0, rows, {{"ZzZZ", {1, 2}}}));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Cannot load PNG image. Unexpected but critical chunk detected.");
  }
  // The graphic still held the picture of the load before, so this shows that the failed load
  // dropped it.
  EXPECT_TRUE(g.Empty());
}

TEST(PngReader, CanLoadNeedsMoreThanTheSignature) {
  // The eight signature bytes alone are refused; one more byte of any value is enough, since
  // CanLoad does not look for a valid header.
  Bytes sig(Acpng::PNGMagic, Acpng::PNGMagic + 8);
  TestMemoryStream s(sig);
  EXPECT_FALSE(TPNGGraphic::CanLoad(s));
  sig.push_back(0);
  TestMemoryStream s2(sig);
  s2.SetPosition(0);
  EXPECT_TRUE(TPNGGraphic::CanLoad(s2));
  // The position must be given back, because a load that follows has to start at the signature.
  EXPECT_EQ(s2.Position(), 0);
  // This switch is global. It has to be set back below, or later CanLoad checks in the same
  // process would answer false too. EXPECT rather than ASSERT is used in between, so a failed
  // check still reaches the reset.
  Acpng::UseACPng = false;
  EXPECT_FALSE(TPNGGraphic::CanLoad(s2));
  Acpng::UseACPng = true;

  const std::string name = (std::filesystem::temp_directory_path() / "mx_gfx_canload.png").string();
  {
    // The inner block closes the file before CanLoad opens it by name.
    TFileStream f(name, fmCreate);
    f.WriteBuffer(sig.data(), Integer(sig.size()));
  }
  EXPECT_TRUE(TPNGGraphic::CanLoad(name));
  std::filesystem::remove(name);
  // A missing file raises instead of answering false.
  EXPECT_THROW(TPNGGraphic::CanLoad(name), EFOpenError);
}

TEST(PngReader, SecondLoadDecodesAsAFreshPicture) {
  const Bytes gammaRgb =
      SimplePng(3, 1, 8, 2, {{0, 10, 60, 128, 200, 255, 1, 2, 3}}, {{"gAMA", Gamma(100000)}});
  const Bytes plain = SimplePng(1, 1, 8, 2, {{60, 128, 200}});
  const Bytes indexed2 = SimplePng(4, 1, 2, 3, {{0x1B}}, {{"PLTE", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}}});
  TPNGGraphic fresh;
  Load(fresh, gammaRgb);
  // A gamma of 1.0 against display 2.2 brightens mid tones.
  EXPECT_GT(fresh.ScanLine(0)[5], 128);

  // Each earlier picture leaves different state behind: a palette with 2-bit samples, a gamma
  // table, or plain RGB settings. None of it may show in the second load, which must equal the
  // load into a new object.
  for (const Bytes& before : {indexed2, gammaRgb, plain}) {
    TPNGGraphic g;
    Load(g, before);
    Load(g, gammaRgb);
    ASSERT_EQ(g.Width(), 3);
    // Three pixels of three bytes; padding is not compared.
    EXPECT_EQ(0, std::memcmp(g.ScanLine(0), fresh.ScanLine(0), 9));
  }
  // A file without gAMA after one with it is not corrected.
  TPNGGraphic g;
  Load(g, gammaRgb);
  Load(g, plain);
  EXPECT_EQ(g.ScanLine(0)[0], 200);
  EXPECT_EQ(g.ScanLine(0)[1], 128);
  EXPECT_FALSE(g.ImageProperties().Has(ioUseGamma));
}

TEST(PngReader, InterlacedPassWithUpFilterStartsFromZeroRow) {
  // 1x2 grey, Adam7: pass 1 holds row 0, pass 6... only passes 1 and 6
  // (start row 1, column 0) have pixels. Both rows use the Up filter.
  const Bytes raw = {2, 50, 2, 70};
  PngBuilder b;
  b.IHDR(1, 2, 8, 0, 1).IDAT(Deflate(raw)).IEND();
  TPNGGraphic g;
  Load(g, b.Data());
  EXPECT_EQ(g.ScanLine(0)[0], 50);
  // If the row of the earlier pass were still the reference, this would be 50 + 70 = 120.
  EXPECT_EQ(g.ScanLine(1)[0], 70);
}

// One broken file and the error it must cause. The file is built by a function, so the work is
// done when the test runs and not when the table is registered. The name becomes part of the test
// name, so it must be unique and hold no spaces or punctuation.
struct BadCase {
  const char* name;
  std::function<Bytes()> make;
  const char* message;  // nullptr: any read error
};

class PngMalformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(PngMalformed, RaisesAndLeavesNoPicture) {
  TPNGGraphic g;
  // Starts from a good picture, since an object that was empty from the beginning would pass the
  // emptiness checks below without proving anything.
  Load(g, SimplePng(1, 1, 8, 0, {{9}}));
  ASSERT_FALSE(g.Empty());
  const BadCase& c = GetParam();
  TestMemoryStream s(c.make());
  try {
    g.LoadFromStream(s);
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    // A format error where a read error was expected fails here. ASSERT stops the test before the
    // null message is used in the comparison.
    ASSERT_NE(c.message, nullptr) << e.Message();
    EXPECT_EQ(e.Message(), c.message);
  } catch (const EReadError&) {
    // The stream ran out of bytes; this is right only for cases without a message.
    EXPECT_EQ(c.message, nullptr);
  }
  EXPECT_TRUE(g.Empty());
  EXPECT_EQ(g.Width(), 0);
  // The picture stays usable.
  Load(g, SimplePng(1, 1, 8, 0, {{7}}));
  EXPECT_EQ(g.ScanLine(0)[0], 7);
}

namespace {

// The texts are compared as a whole, so a change of wording in the reader has to be repeated here.
const char* kInvalid = "Cannot load image. Invalid or unexpected PNG image format.";
const char* kCrc = "Cannot load image. CRC error found in PNG file.";
const char* kPalette = "Cannot load image. Palette in PNG file is invalid.";
const char* kColor = "Invalid color format in PNG file.";
const char* kCompression = "Cannot load image. Compression error found in PNG file.";
const char* kExtra = "Cannot load image. Extra compressed data found in PNG file.";

Bytes Good() {
  return SimplePng(2, 2, 8, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
}

// The image data is one filter byte and one sample, which fits a 1x1 8-bit grey picture alone. The
// cases using this helper expect errors about the header. Among them, width 0x80000000 is one
// above the PNG limit of 2^31 - 1, and 0x40000000 pixels of 16-bit RGBA need 8 bytes each, 2^33
// per row, more than 32 bits can count.
Bytes WithIhdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t compression = 0) {
  PngBuilder b;
  b.IHDR(w, h, depth, type, 0, compression).IDAT(Deflate({0, 0})).IEND();
  return b.Data();
}

// Here entries counts bytes, not colours: 10 is not a multiple of 3, and 257 * 3 is one colour
// more than the 256 an 8-bit index can reach.
Bytes PaletteFile(size_t entries, uint8_t type = 3) {
  PngBuilder b;
  b.IHDR(1, 1, 8, type).Chunk("PLTE", Bytes(entries, 0)).IDAT(Deflate({0, 0, 0, 0})).IEND();
  return b.Data();
}

// Apart from the tested chunk the file is well formed, so its length is the one thing to complain
// about. An indexed picture gets a palette of one colour first, because tRNS and bKGD refer to it.
// The image data is one row plus its filter byte.
Bytes AncillaryFile(const char* type, size_t len, uint8_t colorType) {
  PngBuilder b;
  b.IHDR(1, 1, 8, colorType);
  if (colorType == 3) b.Chunk("PLTE", Bytes(3, 0));
  const size_t rowBytes = colorType == 2 ? 3 : 1;
  b.Chunk(type, Bytes(len, 0)).IDAT(Deflate(Bytes(rowBytes + 1, 0))).IEND();
  return b.Data();
}

// The signature fills bytes 0 to 7 and the IHDR chunk bytes 8 to 32, with its data from 16.
// Keeping 5 bytes cuts the signature, 20 cuts after the width, and 45 cuts four bytes into the
// IDAT data, which starts at 41.
Bytes Truncated(size_t keep) {
  Bytes b = Good();
  b.resize(keep);
  return b;
}

}  // namespace

// The cases run roughly in file order: signature, header, checksums, colour format, palette,
// ancillary chunks, image data, then false lengths and cut files. The function at the end turns
// the name of a case into the test suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngMalformed,
    ::testing::Values(
        BadCase{"Signature",
                [] {
                  Bytes b = Good();
                  b[1] = 'Q';
                  return b;
                },
                kInvalid},
        BadCase{"FirstChunkNotIhdr",
                [] {
                  PngBuilder b;
                  // The chunk itself is intact; the error is that something other than IHDR comes
                  // first.
                  b.Chunk("IDAT", {1}).IEND();
                  return b.Data();
                },
                kInvalid},
        BadCase{"ZeroWidth", [] { return WithIhdr(0, 1, 8, 0); }, kInvalid},
        BadCase{"HugeDimensions", [] { return WithIhdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6); }, kInvalid},
        BadCase{"WidthBeyondFormat", [] { return WithIhdr(0x80000000u, 1, 8, 0); }, kInvalid},
        BadCase{"HugeRowOnly", [] { return WithIhdr(0x40000000, 1, 16, 6); }, kInvalid},
        BadCase{"IhdrTooShort",
                [] {
                  PngBuilder b;
                  // IHDR data is exactly 13 bytes long, so 12 is one too few.
                  b.Chunk("IHDR", Bytes(12, 1)).IEND();
                  return b.Data();
                },
                kInvalid},
        BadCase{"IhdrTooLong",
                [] {
                  // Width 1, height 1 and depth 8 are valid values, so the fourteenth byte is the
                  // only reason to refuse the header.
                  Bytes d(14, 0);
                  d[3] = 1;
                  d[7] = 1;
                  d[8] = 8;
                  PngBuilder b;
                  b.Chunk("IHDR", d).IEND();
                  return b.Data();
                },
                kInvalid},
        BadCase{"IhdrCrc",
                [] {
                  PngBuilder b;
                  Bytes d(13, 0);
                  d[3] = 1;
                  d[7] = 1;
                  d[8] = 8;
                  // Length and fields are right this time; the last argument spoils the stored
                  // CRC.
                  b.Chunk("IHDR", d, true).IEND();
                  return b.Data();
                },
                kCrc},
        BadCase{"IdatCrc",
                [] {
                  PngBuilder b;
                  // The data would decode to a single pixel of value 5, so just the checksum can
                  // fail.
                  b.IHDR(1, 1, 8, 0).Chunk("IDAT", Deflate({0, 5}), true).IEND();
                  return b.Data();
                },
                kCrc},
        BadCase{"BadColorType", [] { return WithIhdr(1, 1, 8, 5); }, kColor},
        BadCase{"BadDepth", [] { return WithIhdr(1, 1, 4, 2); }, kColor},
        BadCase{"CompressionMethod", [] { return WithIhdr(1, 1, 8, 0, 1); },
                "Cannot load image. The compression scheme is not supported for PNG files."},
        BadCase{"PaletteNotTriples", [] { return PaletteFile(10); }, kPalette},
        BadCase{"PaletteTooLarge", [] { return PaletteFile(257 * 3); }, kPalette},
        BadCase{"PaletteEmptyForIndexed", [] { return PaletteFile(0); }, kPalette},
        BadCase{"TrnsShortForRgb", [] { return AncillaryFile("tRNS", 4, 2); }, kInvalid},
        BadCase{"TrnsShortForGrey", [] { return AncillaryFile("tRNS", 1, 0); }, kInvalid},
        BadCase{"TrnsTooLongForIndexed", [] { return AncillaryFile("tRNS", 257, 3); }, kInvalid},
        BadCase{"BkgdShortForRgb", [] { return AncillaryFile("bKGD", 2, 2); }, kInvalid},
        BadCase{"BkgdLongForIndexed", [] { return AncillaryFile("bKGD", 2, 3); }, kInvalid},
        BadCase{"GamaShort", [] { return AncillaryFile("gAMA", 3, 0); }, kInvalid},
        BadCase{"GamaLong", [] { return AncillaryFile("gAMA", 8, 0); }, kInvalid},
        BadCase{"OnlyEmptyIdat",
                [] {
                  PngBuilder b;
                  // An IDAT chunk is present but brings no zlib data, which counts as a
                  // compression error. Without any IDAT, as in the next case, the file is reported
                  // as invalid instead.
                  b.IHDR(1, 1, 8, 0).IDAT({}).IEND();
                  return b.Data();
                },
                kCompression},
        BadCase{"NoImageData",
                [] {
                  PngBuilder b;
                  b.IHDR(1, 1, 8, 0).IEND();
                  return b.Data();
                },
                kInvalid},
        BadCase{"ImageDataEndsEarly",
                [] {
                  PngBuilder b;
                  // Three rows need 6 bytes, but the stream closes properly after 4. The reader
                  // reports this with the extra data message, unlike the next case, where the
                  // stream breaks off before its end.
                  b.IHDR(1, 3, 8, 0).IDAT(Deflate({0, 1, 0, 2})).IEND();
                  return b.Data();
                },
                kExtra},
        BadCase{"ImageDataRunsOut",
                [] {
                  Bytes z = Deflate({0, 1, 0, 2, 0, 3});
                  z.resize(z.size() / 2);
                  PngBuilder b;
                  b.IHDR(1, 3, 8, 0).IDAT(z).IEND();
                  return b.Data();
                },
                kCompression},
        BadCase{"ExtraDataInChunk",
                [] {
                  Bytes z = Deflate({0, 1});
                  // The zlib stream is complete, and one more byte follows it inside the same
                  // chunk.
                  z.push_back(0);
                  PngBuilder b;
                  b.IHDR(1, 1, 8, 0).IDAT(z).IEND();
                  return b.Data();
                },
                kExtra},
        BadCase{"CorruptDeflate",
                [] {
                  Bytes z = Deflate({0, 1, 0, 2});
                  // Changes the second byte of the zlib header. The two header bytes read as a
                  // 16-bit number must be a multiple of 31, and a change by 1 breaks that.
                  z[1] ^= 1;
                  PngBuilder b;
                  b.IHDR(1, 2, 8, 0).IDAT(z).IEND();
                  return b.Data();
                },
                kCompression},
        BadCase{"CraftedLengthWrapsToZero",
                [] {
                  PngBuilder b;
                  // Adding the 4 CRC bytes to 0xFFFFFFFC gives 0 in 32 bits, so a size computed
                  // that way would look harmless. The length must be refused as a format error.
                  b.IHDR(1, 1, 8, 0).ChunkWithLength("tEXt", {}, 0xFFFFFFFCu).IEND();
                  return b.Data();
                },
                kInvalid},
        BadCase{"LengthBeyondFile",
                [] {
                  PngBuilder b;
                  // The chunk claims 1000 bytes and the file ends long before that, so the load
                  // fails while reading.
                  b.IHDR(1, 1, 8, 0).ChunkWithLength("IDAT", {0x78}, 1000).IEND();
                  return b.Data();
                },
                nullptr},
        BadCase{"PropertiesLengthBeyondFile",
                [] {
                  PngBuilder b;
                  // This length is still below 2^31, so it is not refused as a format error like
                  // 0xFFFFFFFC above; the missing bytes cause a read error.
                  b.IHDR(1, 1, 8, 0).ChunkWithLength("tEXt", {}, 0x7FFFFFF0);
                  return b.Data();
                },
                nullptr},
        BadCase{"TruncatedInSignature", [] { return Truncated(5); }, nullptr},
        BadCase{"TruncatedInIhdr", [] { return Truncated(20); }, nullptr},
        BadCase{"TruncatedInIdat", [] { return Truncated(45); }, nullptr},
        BadCase{"TruncatedBeforeIend",
                [] {
                  Bytes b = Good();
                  // An IEND chunk takes 12 bytes: length, type and CRC of 4 each, with no data.
                  // The picture data is complete, yet the load must still fail.
                  b.resize(b.size() - 12);
                  return b;
                },
                nullptr}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(ColorManager, MaskWalkWritesOnlyMarkedPixels) {
  TColorManager cm;
  cm.SetSourceColorScheme(csRGB);
  cm.SetTargetColorScheme(csBGR);
  const uint8_t src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  uint8_t dst[24];
  // 0xEE does not occur in the source, so an untouched byte can be told from a written one.
  std::memset(dst, 0xEE, sizeof(dst));
  const void* s[1] = {src};
  // The highest bit of the mask stands for the leftmost pixel, so 0x55 marks pixels 1, 3, 5 and 7.
  // The source advances on marked pixels alone, as interlaced rows need, where the pixels of a
  // pass lie packed together. Pixel 3, for example, takes source pixel 1, bytes 4, 5, 6, and
  // stores 6, 5, 4.
  cm.ConvertRow(s, 1, dst, 8, 0x55);
  for (int i = 0; i < 8; ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(dst[3 * i], 0xEE) << i;
    } else {
      const int k = i / 2;  // source pixels 0..3 in turn
      EXPECT_EQ(dst[3 * i], src[3 * k + 2]) << i;
      EXPECT_EQ(dst[3 * i + 2], src[3 * k]) << i;
    }
  }
}

TEST(ColorManager, IndexedDepthsAndPalettes) {
  TColorManager cm;
  cm.SetSourceColorScheme(csG);
  cm.SetTargetColorScheme(csG);
  cm.SetSourceSamplesPerPixel(1);
  cm.SetTargetSamplesPerPixel(1);
  cm.SetSourceBitsPerSample(2);
  cm.SetTargetBitsPerSample(4);
  const uint8_t row = 0x1B;  // 0, 1, 2, 3
  uint8_t out[2] = {};
  const void* s[1] = {&row};
  cm.ConvertRow(s, 1, out, 4, 0xFF);
  EXPECT_EQ(out[0], 0x05);
  EXPECT_EQ(out[1], 0xAF);
  // A 4-bit target gives 16 entries in steps of 17, so entry 5 is 85. With true the scale runs
  // backwards and entry 0 is white.
  const auto grey = cm.CreateGrayscalePalette(false);
  ASSERT_EQ(grey.size(), 16u);
  EXPECT_EQ(grey[5].peRed, 85);
  EXPECT_EQ(cm.CreateGrayscalePalette(true)[0].peRed, 255);

  const uint8_t pal[12] = {10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42};
  const void* p[1] = {pal};
  // Four colours are spread over 16 slots, five slots to each of the first three. Slot 4 is still
  // the first colour, 5 starts the second, 14 ends the third and 15 is the fourth.
  const auto spread = cm.CreateColorPalette(p, 1, pfInterlaced8Triple, 4, false);
  ASSERT_EQ(spread.size(), 16u);
  EXPECT_EQ(spread[4].peRed, 10);
  EXPECT_EQ(spread[5].peRed, 20);
  EXPECT_EQ(spread[14].peBlue, 32);
  EXPECT_EQ(spread[15].peGreen, 41);
  // The last argument exchanges red and blue, so the first colour 10, 11, 12 gives red 12.
  const auto bgr = cm.CreateColorPalette(p, 1, pfInterlaced8Triple, 4, true);
  EXPECT_EQ(bgr[0].peRed, 12);

  cm.SetTargetColorScheme(csRGB);  // grey to RGB is refused at the next row
  try {
    cm.ConvertRow(s, 1, out, 4, 0xFF);
    FAIL();
  } catch (const EColorConversionError& e) {
    EXPECT_EQ(e.Message(), "Conversion between indexed and non-indexed pixel formats is not supported.");
  }
  // Values out of range are refused by the setter itself, whereas the clash of schemes above waits
  // for a row.
  EXPECT_THROW(cm.SetSourceBitsPerSample(17), EColorConversionError);
  EXPECT_THROW(cm.SetTargetSamplesPerPixel(5), EColorConversionError);
}

TEST(ColorManager, SixteenBitSwapScaleAndGamma) {
  TColorManager cm;
  cm.SetSourceColorScheme(csG);
  cm.SetTargetColorScheme(csG);
  cm.SetSourceSamplesPerPixel(1);
  cm.SetTargetSamplesPerPixel(1);
  cm.SetSourceBitsPerSample(16);
  cm.SetSourceOptions({coNeedByteSwap});
  // Big-endian 0xFF00. Without the swap a little-endian machine would read 0x00FF, which scales
  // down to 0 instead of 254.
  const uint8_t be[2] = {0xFF, 0x00};
  uint8_t out = 0;
  const void* s[1] = {be};
  cm.ConvertRow(s, 1, &out, 1, 0xFF);
  EXPECT_EQ(out, 254);  // 65280 * 255 div 65535
  EXPECT_EQ(Acpng::MulDiv16(65280, 255, 65535), 254);

  TColorManager a, b;
  // Zero for both values falls back to the same table as file gamma 1.0 on a 2.2 display.
  a.SetGamma(0, 0);
  b.SetGamma(1.0f, 2.2f);
  EXPECT_EQ(0, std::memcmp(a.GammaTable(), b.GammaTable(), 256));
  EXPECT_EQ(a.GammaTable()[255], 255);
  EXPECT_EQ(a.GammaTable()[0], 0);
}

// The component converters, each against the arithmetic it stands for, and
// the 16-bit RGB row path against the converter its options choose.
TEST(ColorManager, ComponentConvertersByOptions) {
  TColorManager cm;
  cm.SetGamma(1.0f, 2.2f);
  const uint8_t* table = cm.GammaTable();
  for (uint16_t v : {0x0000, 0x00FF, 0x1234, 0x8001, 0xFF00, 0xFFFF}) {
    SCOPED_TRACE(v);
    // The order is swap, then scale, then gamma. For 0x1234 the scaled value is 18; swapped to
    // 0x3412 it is 13330 * 255 / 65535 = 51, and the gamma table is indexed with that.
    const uint16_t swapped = uint16_t((v & 0xFF) << 8 | v >> 8);
    const uint8_t scaled = uint8_t(uint32_t(v) * 255 / 65535);
    const uint8_t scaledSwapped = uint8_t(uint32_t(swapped) * 255 / 65535);
    EXPECT_EQ(cm.ComponentNoConvert8(uint8_t(v)), uint8_t(v));
    EXPECT_EQ(cm.ComponentNoConvert16(v), v);
    EXPECT_EQ(cm.ComponentGammaConvert(uint8_t(v)), table[v & 0xFF]);
    EXPECT_EQ(cm.ComponentScaleConvert(v), scaled);
    EXPECT_EQ(cm.ComponentScaleGammaConvert(v), table[scaled]);
    EXPECT_EQ(cm.ComponentSwapConvert(v), swapped);
    EXPECT_EQ(cm.ComponentSwapScaleConvert(v), scaledSwapped);
    EXPECT_EQ(cm.ComponentSwapScaleGammaConvert(v), table[scaledSwapped]);
  }

  // Pairs a set of options with the converter they must select, held as a member pointer so that
  // the expected value comes from the same manager as the row.
  struct Row {
    TConvertOptions source, target;
    uint8_t (TColorManager::*component)(uint16_t) const;
  };
  // Byte swap is an option of the source and gamma one of the target; the four rows cover each
  // combination.
  const Row rows[] = {
      {{}, {}, &TColorManager::ComponentScaleConvert},
      {{}, {coApplyGamma}, &TColorManager::ComponentScaleGammaConvert},
      {{coNeedByteSwap}, {}, &TColorManager::ComponentSwapScaleConvert},
      {{coNeedByteSwap}, {coApplyGamma}, &TColorManager::ComponentSwapScaleGammaConvert},
  };
  const uint16_t rgb[3] = {0x1234, 0x8001, 0xFF00};
  for (const Row& r : rows) {
    // A new manager per row keeps options from leaking into the next. The expected values are
    // computed on this object, so its own gamma table is used on both sides.
    TColorManager row;
    row.SetSourceBitsPerSample(16);
    row.SetSourceOptions(r.source);
    row.SetTargetOptions(r.target);
    uint8_t out[3] = {};
    const void* s[1] = {rgb};
    row.ConvertRow(s, 1, out, 1, 0xFF);
    // RGB in, BGR out.
    EXPECT_EQ(out[2], (row.*r.component)(rgb[0]));
    EXPECT_EQ(out[1], (row.*r.component)(rgb[1]));
    EXPECT_EQ(out[0], (row.*r.component)(rgb[2]));
  }
}

TEST(ColorManager, OtherSourceSchemes) {
  TColorManager cm;
  cm.SetTargetColorScheme(csBGR);
  uint8_t out[3];
  cm.SetSourceColorScheme(csCMYK);
  cm.SetSourceSamplesPerPixel(4);
  // Full magenta ink and nothing else: green is absorbed, red and blue stay at 255.
  const uint8_t cmyk[4] = {0, 255, 0, 0};
  const void* s1[1] = {cmyk};
  cm.ConvertRow(s1, 1, out, 1, 0xFF);
  EXPECT_EQ((std::vector<uint8_t>{out, out + 3}), (std::vector<uint8_t>{255, 0, 255}));

  cm.SetSourceColorScheme(csYCbCr);
  cm.SetSourceSamplesPerPixel(3);
  // Chroma 128 is the neutral middle, so all three colours equal the luma of 100.
  const uint8_t ycc[3] = {100, 128, 128};
  const void* s2[1] = {ycc};
  cm.ConvertRow(s2, 1, out, 1, 0xFF);
  EXPECT_EQ((std::vector<uint8_t>{out, out + 3}), (std::vector<uint8_t>{100, 100, 100}));

  cm.SetSourceColorScheme(csCIELab);
  cm.SetSourceOptions({coLabByteRange});
  const uint8_t lab[3] = {255, 0, 0};  // L 100, a = b = 0: white
  const void* s3[1] = {lab};
  cm.ConvertRow(s3, 1, out, 1, 0xFF);
  EXPECT_EQ((std::vector<uint8_t>{out, out + 3}), (std::vector<uint8_t>{255, 255, 255}));

  // Planar RGB: one pointer per plane.
  cm.SetSourceColorScheme(csRGB);
  // The manager is reused, so the Lab option is cleared before the RGB rows.
  cm.SetSourceOptions({});
  const uint8_t r[2] = {1, 2}, g[2] = {3, 4}, b[2] = {5, 6};
  const void* planes[3] = {r, g, b};
  uint8_t two[6];
  // The second argument is the number of planes. Pixel 0 collects 1, 3 and 5 from the three planes
  // and is stored as 5, 3, 1.
  cm.ConvertRow(planes, 3, two, 2, 0xFF);
  EXPECT_EQ((std::vector<uint8_t>{two, two + 6}), (std::vector<uint8_t>{5, 3, 1, 6, 4, 2}));
}

}  // namespace acpng_test
