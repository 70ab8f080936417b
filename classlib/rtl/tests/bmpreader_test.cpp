/*
 * Checks the BMP reader on small pictures put together byte by byte, each with the pixels it must
 * give. A Picture can write itself as a file or as a packed DIB, so one table of cases serves both
 * entry points. Reading always takes two steps, a header first and then the pixels from the same
 * bytes. The tests for damaged input cut or patch good cases and add pictures that break a rule of
 * the format. The last test covers the byte-order helpers alone.
 */
#include "classlib/rtl/BmpReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/rtl/ByteOrder.h"
#include "classlib/rtl/Exceptions.h"

namespace bmpreadertest {

using Bytes = std::vector<uint8_t>;

// Appends v in n bytes, low byte first. Bytes past the fourth are zero, since shifting a 32-bit
// value by 32 or more is undefined; Info relies on this to write twelve zero bytes at once.
void Put(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(i < 4 ? uint8_t(v >> (8 * i)) : 0);
}

// A picture written field by field: info header, what follows it (masks,
// colour table) and the stored rows.
struct Picture {
  Bytes info, table, rows;

  Bytes File() const {
    Bytes b = {'B', 'M'};
    // The file header takes 14 bytes: "BM", the file size, a reserved field and this offset. For
    // the 4-bit case it is 14 + 40 + 8 = 62.
    const uint32_t offset = uint32_t(14 + info.size() + table.size());
    Put(b, offset + uint32_t(rows.size()), 4);
    Put(b, 0, 4);
    Put(b, offset, 4);
    const Bytes dib = Dib();
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
  }
  Bytes Dib() const {
    Bytes b = info;
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
  }
};

// The fields written come to 40 bytes. The final resize pads a larger header with zeros (124) or
// cuts a shorter one (20), while the size field keeps the size asked for. With used at 0, the bit
// depth sets the number of colours.
Bytes Info(uint32_t size, int32_t w, int32_t h, int bits, uint32_t compression = 0, uint32_t used = 0) {
  Bytes b;
  Put(b, size, 4);
  Put(b, uint32_t(w), 4);
  Put(b, uint32_t(h), 4);
  Put(b, 1, 2);
  Put(b, uint32_t(bits), 2);
  Put(b, compression, 4);
  Put(b, 0, 4 * 3);
  Put(b, used, 4);
  Put(b, 0, 4);
  b.resize(size, 0);
  return b;
}

// The 12-byte header has 16-bit dimensions and no compression or colour count.
Bytes CoreInfo(uint16_t w, int16_t h, int bits) {
  Bytes b;
  Put(b, 12, 4);
  Put(b, w, 2);
  Put(b, uint16_t(h), 2);
  Put(b, 1, 2);
  Put(b, uint32_t(bits), 2);
  return b;
}

// Bit-field masks at the 40-byte header's end (inside the larger headers).
void SetMasks(Bytes& info, uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0) {
  Bytes m;
  for (uint32_t v : {r, g, b, a}) Put(m, v, 4);
  // The alpha mask is copied only where the header has room for it, 40 + 16 = 56 bytes. info must
  // hold at least 52 bytes, or the copy runs past its end.
  std::copy(m.begin(), m.begin() + (info.size() >= 56 ? 16 : 12), info.begin() + 40);
}

struct Case {
  const char* what;
  Picture pic;
  std::vector<uint32_t> want;  // 0xAARRGGBB, top row first
};

// The order matters: tests pick cases 1, 2, 3 and 6 by index and the version-5 one as the last, so
// a new case belongs between those. In the 1-bit case the second stored row, 0x80, holds indexes 1
// and 0 and is the top row, so want starts with the second colour.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Rows are stored bottom row first and padded to 4 bytes.
  cases.push_back(
      {"1 bit",
       {Info(40, 2, 2, 1), {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}},
       {0xFF605040, 0xFF302010, 0xFF302010, 0xFF605040}});
  // Two colours in the table: index 15 lies past it and reads black.
  cases.push_back({"4 bits, short table",
                   {Info(40, 2, 1, 4, 0, 2), {1, 2, 3, 0, 4, 5, 6, 0}, {0x1F, 0, 0, 0}},
                   {0xFF060504, 0xFF000000}});
  // The row holds indexes 2, 1, 0 and a padding byte. Table entries are stored blue first, so 9,
  // 8, 7 gives 0xFF070809.
  cases.push_back({"8 bits",
                   {Info(40, 3, 1, 8, 0, 3), {0, 0, 0, 0, 9, 8, 7, 0, 1, 1, 1, 0}, {2, 1, 0, 0}},
                   {0xFF010101, 0xFF070809, 0xFF000000}});
  cases.push_back({"core header, three-byte table",
                   {CoreInfo(2, 1, 1), {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, {0x40, 0, 0, 0}},
                   {0xFF332211, 0xFF665544}});
  // 5-5-5: 16 of 31 scales to round(16 * 255 / 31) = 132.
  cases.push_back(
      {"16 bits, 5-5-5", {Info(40, 2, 1, 16), {}, {0x00, 0x7C, 0x10, 0x42}}, {0xFFFF0000, 0xFF848484}});
  {
    // The stored words are 0x07E0, with all green bits set, and 0x0400, whose green field is
    // 0x0400 >> 5 = 32.
    Picture p{Info(40, 2, 1, 16, 3), {}, {0xE0, 0x07, 0x00, 0x04}};
    p.table = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};  // 5-6-5 masks after the header
    // 32 of 63 scales to round(32 * 255 / 63) = 130.
    cases.push_back({"16 bits, 5-6-5 bit fields", p, {0xFF00FF00, 0xFF008200}});
  }
  // A negative height means the top row is stored first, so want follows the stored order.
  cases.push_back(
      {"24 bits, top-down", {Info(40, 1, -2, 24), {}, {1, 2, 3, 0, 4, 5, 6, 0}}, {0xFF030201, 0xFF060504}});
  // A table is allowed before the pixels of a 24-bit picture too.
  cases.push_back(
      {"24 bits, with a table", {Info(40, 1, 1, 24, 0, 1), {9, 9, 9, 0}, {1, 2, 3, 0}}, {0xFF030201}});
  cases.push_back({"32 bits keep their alpha byte", {Info(40, 1, 1, 32), {}, {1, 2, 3, 4}}, {0x04030201}});
  {
    // The three masks leave out the fourth byte, yet its value 4 is still expected as alpha.
    Picture p{Info(40, 1, 1, 32, 3), {}, {1, 2, 3, 4}};
    for (uint32_t v : {0xFF0000u, 0xFF00u, 0xFFu}) Put(p.table, v, 4);
    cases.push_back({"32-bit bit fields without alpha mask", p, {0x04030201}});
  }
  {
    // The masks lie inside this header, so the rows follow it directly. Red comes first in the
    // stored bytes, so 80 40 20 7F gives 0x7F804020; the second pixel keeps its red although its
    // alpha is 0.
    Picture p{Info(124, 2, 1, 32, 3), {}, {0x80, 0x40, 0x20, 0x7F, 0xFF, 0, 0, 0}};
    SetMasks(p.info, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);  // bytes red, green, blue, alpha
    cases.push_back({"version-5 header, RGBA bit fields", p, {0x7F804020, 0x00FF0000}});
  }
  return cases;
}

std::vector<uint32_t> Pixels(const TRaster& r) {
  std::vector<uint32_t> v;
  for (int32_t y = 0; y < r.Height(); ++y)
    for (int32_t x = 0; x < r.Width(); ++x) v.push_back(r.Row32(y)[x].C());
  return v;
}

TEST(BmpReader, FilesAndPackedDibsGiveTheSamePixelsInEveryFormat) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const Bytes file = c.pic.File(), dib = c.pic.Dib();
    const TBmpHeader fh = Bmpreader::ReadFileHeader(file.data(), file.size());
    EXPECT_EQ(Pixels(Bmpreader::Read32(fh, file.data())), c.want);
    // A packed DIB's rows follow its masks and colour table.
    const TBmpHeader dh = Bmpreader::ReadDibHeader(dib.data(), dib.size());
    // The offset counts from the start of the buffer the header was read from, so a header must
    // not be used with the other form's bytes.
    EXPECT_EQ(dh.BitsOffset, c.pic.info.size() + c.pic.table.size());
    EXPECT_EQ(Pixels(Bmpreader::Read32(dh, dib.data())), c.want);
  }
}

TEST(BmpReader, OwnFormatKeepsIndexesAndPaletteAndUnpacksBitFields) {
  const std::vector<Case> cases = Cases();
  const Bytes indexed = cases[1].pic.File();
  const TRaster r =
      Bmpreader::ReadNative(Bmpreader::ReadFileHeader(indexed.data(), indexed.size()), indexed.data());
  EXPECT_EQ(r.PixelFormat(), pf4bit);
  // Both indexes stay packed in one byte, even 15, which lies past the two-colour table.
  EXPECT_EQ(r.ScanLine(0)[0], 0x1F);
  // Has to stop the test on a mismatch, because the next check reads entry 1.
  ASSERT_EQ(r.Palette().size(), 2u);
  EXPECT_EQ(r.Palette()[1], (TPaletteEntry{6, 5, 4, 0}));

  // Bit fields are unpacked even in the picture's own format, so the pixels equal those Read32
  // gives.
  const Bytes rgba = cases.back().pic.Dib();
  const TRaster b = Bmpreader::ReadNative(Bmpreader::ReadDibHeader(rgba.data(), rgba.size()), rgba.data());
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(Pixels(b), cases.back().want);
}

TEST(BmpReader, DamagedOrUnreadablePicturesRaise) {
  const std::vector<Case> cases = Cases();
  // Cut anywhere, a file or DIB misses rows or headers.
  for (const Bytes& whole : {cases[2].pic.File(), cases.back().pic.Dib(), cases[3].pic.Dib()}) {
    // Tells the two forms apart: the DIBs here start with their header size, 124 or 12, and 'B' is
    // 66.
    const bool file = whole[0] == 'B';
    // Starts with an empty buffer and ends one byte short. For the 8-bit file that last byte is
    // only row padding, and its loss must raise too.
    for (size_t n = 0; n < whole.size(); ++n) {
      const Bytes cut(whole.begin(), whole.begin() + ptrdiff_t(n));
      EXPECT_THROW(file ? Bmpreader::ReadFileHeader(cut.data(), n) : Bmpreader::ReadDibHeader(cut.data(), n),
                   EInvalidGraphic)
          << n;
    }
  }
  // Each picture breaks one rule. Where it can, the rest is long enough not to fail for its
  // length: the 16 bytes in "bit fields on 8 bits" cover three masks and one colour. A height of
  // -2^31 has no positive counterpart in 32 bits.
  struct Bad {
    const char* what;
    Picture pic;
  } bad[] = {
      {"header size 20", {Info(20, 1, 1, 24), {}, {0, 0, 0, 0}}},
      {"RLE", {Info(40, 1, 1, 8, 1, 1), {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"bit fields on 8 bits", {Info(40, 1, 1, 8, 3, 1), Bytes(16, 0), {0, 0, 0, 0}}},
      {"16-bit masks past 16 bits", {Info(40, 1, 1, 16, 3), Bytes(12, 0xFF), {0, 0, 0, 0}}},
      {"width 0", {Info(40, 0, 1, 24), {}, {0, 0, 0, 0}}},
      {"height 0", {Info(40, 1, 0, 24), {}, {}}},
      {"height -2^31", {Info(40, 1, INT32_MIN, 24), {}, {0, 0, 0, 0}}},
      {"2 bits", {Info(40, 1, 1, 2), {}, {0, 0, 0, 0}}},
      {"too large", {Info(40, 0x7FFFFFFF, 0x7FFFFFFF, 32), {}, {0, 0, 0, 0}}},
      {"palette past the end", {Info(40, 1, 1, 8, 0, 200), {0, 0, 0, 0}, {}}},
  };
  for (const Bad& b : bad) {
    const Bytes file = b.pic.File(), dib = b.pic.Dib();
    EXPECT_THROW(Bmpreader::ReadFileHeader(file.data(), file.size()), EInvalidGraphic) << b.what;
    EXPECT_THROW(Bmpreader::ReadDibHeader(dib.data(), dib.size()), EInvalidGraphic) << b.what;
  }
  // Rows that lie past the end by the file header's offset.
  Bytes file = cases[6].pic.File();
  // Byte 10 is the low byte of the offset to the rows. It goes from 54 to 240, in a file of 62
  // bytes.
  file[10] = 0xF0;
  EXPECT_THROW(Bmpreader::ReadFileHeader(file.data(), file.size()), EInvalidGraphic);
  // Not a BMP file.
  file = cases[6].pic.File();
  file[1] = 'A';
  EXPECT_THROW(Bmpreader::ReadFileHeader(file.data(), file.size()), EInvalidGraphic);
}

TEST(BmpReader, ThirtyTwoBitPicturesThatFitTheirBytesButNotMemoryRaise) {
  // 1 bit per pixel: the rows fit MaxBytes, the 32-bit picture would not.
  const int32_t w = 1 << 20, h = 1 << 7;
  // The rows take 2^17 * 2^7 = 2^24 bytes, but four bytes for each of 2^27 pixels make 2^29. The
  // header must still be accepted: only Read32 may raise.
  Picture p{Info(40, w, h, 1), {0, 0, 0, 0, 255, 255, 255, 0}, Bytes(size_t(w / 8) * h, 0)};
  const Bytes dib = p.Dib();
  const TBmpHeader hd = Bmpreader::ReadDibHeader(dib.data(), dib.size());
  EXPECT_THROW(Bmpreader::Read32(hd, dib.data()), EInvalidGraphic);
}

TEST(ByteOrder, ReadsAndWritesEachOrderWithHighBytes) {
  // The bytes all differ, so a wrong order shows, and three have the top bit set, so a sign
  // extension would too.
  const uint8_t b[] = {0x81, 0xF2, 0x03, 0xE4};
  EXPECT_EQ(Byteorder::Le16(b), 0xF281);
  EXPECT_EQ(Byteorder::Be16(b), 0x81F2);
  EXPECT_EQ(Byteorder::Le32(b), 0xE403F281u);
  EXPECT_EQ(Byteorder::Be32(b), 0x81F203E4u);
  Bytes out;
  Byteorder::AppendLe16(out, 0xF281);
  Byteorder::AppendLe32(out, 0xE403F281u);
  EXPECT_EQ(out, (Bytes{0x81, 0xF2, 0x81, 0xF2, 0x03, 0xE4}));
}

}  // namespace bmpreadertest
