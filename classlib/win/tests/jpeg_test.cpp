// JPEG pictures decoded through libjpeg. Decoders differ in rounding, so the
// checks are sizes and coarse colours of pictures made by ImageMagick
// (testing/jpeg/make-fixtures.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/System.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Jpeg.h"

namespace {

// A missing file fails the test but doesn't stop it: EXPECT is used because ASSERT can't return
// from a function that yields a value. The caller then gets an empty vector.
std::vector<std::uint8_t> Fixture(const char* name) {
  std::ifstream f(std::filesystem::path(MX_TESTDATA_DIR) / "jpeg" / name, std::ios::binary);
  EXPECT_TRUE(f) << name;
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Rgb8 {
  int r, g, b;
};

// Colour of a pixel of the picture after Assign to a bitmap.
Rgb8 PixelOf(TBitmap& b, int x, int y) {
  TColor c = b.Canvas()->Pixels(x, y);
  return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

::testing::AssertionResult Near(Rgb8 got, Rgb8 want) {
  auto close = [](int a, int b) { return std::abs(a - b) <= 40; };
  if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << "," << got.g << "," << got.b << "), want about (" << want.r << "," << want.g
         << "," << want.b << ")";
}

constexpr Rgb8 kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

class JpegTest : public ::testing::Test {
 protected:
  // The caller owns the new picture, so no state carries over between cases. Bytes that don't
  // decode raise EInvalidGraphic here and end the test.
  static std::unique_ptr<TJPEGImage> Load(const char* name) {
    auto j = std::make_unique<TJPEGImage>();
    std::vector<std::uint8_t> b = Fixture(name);
    j->LoadFromBytes(b.data(), b.size());
    return j;
  }
};

struct DecodeCase {
  const char* file;
  int width, height;
  // Probes sit well away from the change of colour, where lossy compression blends the neighbours.
  struct Probe {
    int x, y;
    Rgb8 colour;
  } probes[2];
};

TEST_F(JpegTest, DecodesSizesAndCoarseColours) {
  const DecodeCase cases[] = {
      {"red-blue-16x8.jpg", 16, 8, {{2, 4, kRed}, {13, 3, kBlue}}},
      {"grey-12x10.jpg", 12, 10, {{5, 1, kWhite}, {6, 8, kBlack}}},
      {"green-progressive-13x7.jpg", 13, 7, {{0, 0, kGreen}, {12, 6, kGreen}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto j = Load(c.file);
    EXPECT_FALSE(j->Empty());
    EXPECT_EQ(j->Width(), c.width);
    EXPECT_EQ(j->Height(), c.height);
    TBitmap b;
    b.Assign(j.get());
    ASSERT_EQ(b.Width(), c.width);
    ASSERT_EQ(b.Height(), c.height);
    for (const auto& p : c.probes) EXPECT_TRUE(Near(PixelOf(b, p.x, p.y), p.colour)) << p.x << "," << p.y;
  }
}

// Grey is switched on and off after loading, with no second load, so the setting must leave the
// colour data recoverable.
TEST_F(JpegTest, GrayscaleDecodesColourAsGrey) {
  auto j = Load("red-blue-16x8.jpg");
  j->SetGrayscale(true);
  EXPECT_EQ(j->Width(), 16);
  EXPECT_EQ(j->Height(), 8);
  TBitmap b;
  b.Assign(j.get());
  for (int x : {2, 13}) {
    Rgb8 p = PixelOf(b, x, 4);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
  }
  // Red is lighter than blue in luma.
  EXPECT_GT(PixelOf(b, 2, 4).r, PixelOf(b, 13, 4).r);
  j->SetGrayscale(false);
  b.Assign(j.get());
  EXPECT_TRUE(Near(PixelOf(b, 2, 4), kRed));
}

TEST_F(JpegTest, BadDataRaisesAndKeepsThePictureItHad) {
  const std::vector<std::uint8_t> good = Fixture("red-blue-16x8.jpg");
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
  std::vector<std::uint8_t> garbage(300);
  // A fixed formula keeps the bytes the same on each run. They start 11, 48, which is not the JPEG
  // start marker FF D8.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
  // The compressed picture data after the (last) start-of-scan header.
  std::size_t scan = 0;
  for (std::size_t i = 0; i + 3 < good.size(); ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i + 2 + (std::size_t(good[i + 2]) << 8 | good[i + 3]);
  ASSERT_GT(scan, 0u);
  // Leaves at least three bytes of picture data before the two of the end marker, so the damage
  // and the cut below have something to act on.
  ASSERT_LT(scan + 4, good.size());
  auto damaged = [&](std::uint8_t fill) {
    std::vector<std::uint8_t> d = good;
    // The last two bytes stay, so the end marker survives and the picture data alone is bad.
    for (std::size_t i = scan; i < d.size() - 2; ++i) d[i] = fill;
    return d;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"png signature", png},
      {"only the start marker", {0xFF, 0xD8}},
      {"cut in the headers", {good.begin(), good.begin() + 100}},
      {"cut in the picture data", {good.begin(), good.begin() + (scan + good.size() - 2) / 2}},
      {"no end marker", {good.begin(), good.end() - 2}},
      {"picture data damaged", damaged(0x55)},
      {"picture data replaced by a marker run", damaged(0xFF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TJPEGImage empty;
    // libjpeg by default merely warns about cut or corrupt picture data and carries on with
    // filler, so the class has to turn such warnings into the exception.
    EXPECT_THROW(empty.LoadFromBytes(c.bytes.data(), c.bytes.size()), EInvalidGraphic);
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_TRUE(empty.SaveToBytes().empty());

    // The same bytes go into a picture that already holds one. Size and saved bytes must both
    // survive, so a load may replace the old state only once decoding has succeeded.
    auto j = Load("grey-12x10.jpg");
    const std::vector<std::uint8_t> before = j->SaveToBytes();
    EXPECT_THROW(j->LoadFromBytes(c.bytes.data(), c.bytes.size()), EInvalidGraphic);
    EXPECT_EQ(j->Width(), 12);
    EXPECT_EQ(j->Height(), 10);
    EXPECT_EQ(j->SaveToBytes(), before);
  }
}

TEST_F(JpegTest, StreamsFromThePositionAndSavesTheSameBytes) {
  const std::vector<std::uint8_t> bytes = Fixture("green-progressive-13x7.jpg");
  TMemoryStream in;
  in.WriteBuffer("xyz", 3);
  in.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  // Loading must start here and not rewind, or it would meet "xyz" instead of the start marker.
  in.SetPosition(3);
  TJPEGImage j;
  j.LoadFromStream(&in);
  EXPECT_EQ(j.Width(), 13);
  EXPECT_EQ(j.Height(), 7);
  TMemoryStream out;
  j.SaveToStream(&out);
  // The saved bytes are the loaded ones, not a new encoding, which would be lossy. The size is
  // asserted first so that memcmp stays within the output.
  ASSERT_EQ(out.Size(), static_cast<Int64>(bytes.size()));
  EXPECT_EQ(std::memcmp(out.Memory(), bytes.data(), bytes.size()), 0);
}

TEST_F(JpegTest, DrawsThroughACanvasAtItsPlace) {
  auto j = Load("red-blue-16x8.jpg");
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(40, 20);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, 40, 20));
  // Covers x 10 to 25 and y 5 to 12. The probes at 9, 26 and y 14 lie just outside, while 12 and
  // 23 are the picture's columns 2 and 13.
  b.Canvas()->Draw(10, 5, j.get());
  EXPECT_TRUE(Near(PixelOf(b, 9, 9), kWhite));
  EXPECT_TRUE(Near(PixelOf(b, 12, 9), kRed));
  EXPECT_TRUE(Near(PixelOf(b, 23, 9), kBlue));
  EXPECT_TRUE(Near(PixelOf(b, 26, 9), kWhite));
  EXPECT_TRUE(Near(PixelOf(b, 15, 14), kWhite));
  // Scales by 2.5 both ways, so x 5 and 35 show the picture's columns 2 and 14.
  b.Canvas()->StretchDraw(Rect(0, 0, 40, 20), j.get());
  EXPECT_TRUE(Near(PixelOf(b, 5, 10), kRed));
  EXPECT_TRUE(Near(PixelOf(b, 35, 10), kBlue));
}

TEST_F(JpegTest, PictureLoadsByExtensionAndCopies) {
  const std::vector<std::uint8_t> bytes = Fixture("red-blue-16x8.jpg");
  const auto dir = std::filesystem::temp_directory_path();
  for (const char* name : {"x.jpg", "X.JPEG"}) {
    SCOPED_TRACE(name);
    const auto path = dir / name;
    {
      // The inner scope closes the stream, so the bytes are on disk before the picture reads the
      // file.
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TPicture p;
    p.LoadFromFile(path.string());
    // Removed before the first ASSERT, which would leave the test early and the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(Is<TJPEGImage>(p.Graphic()));
    EXPECT_EQ(p.Width(), 16);
    EXPECT_EQ(p.Height(), 8);

    // A copy is a JPEG picture of its own.
    TPicture q;
    q.Assign(&p);
    ASSERT_TRUE(Is<TJPEGImage>(q.Graphic()));
    EXPECT_NE(q.Graphic(), p.Graphic());
    // Emptying the source shows that the copy doesn't depend on it.
    p.Assign(nullptr);
    EXPECT_EQ(q.Width(), 16);
    EXPECT_EQ(q.Graphic()->SaveToBytes(), bytes);

    TBitmap b;
    b.Assign(q.Graphic());
    EXPECT_TRUE(Near(PixelOf(b, 13, 4), kBlue));
  }
  // A broken file leaves the picture as it was.
  TPicture p;
  std::vector<std::uint8_t> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
  {
    // This picture is gone at the end of the scope, so p must hold a copy of its own.
    TJPEGImage j;
    j.LoadFromBytes(bytes.data(), bytes.size());
    p.Assign(&j);
  }
  const auto bad = dir / "bad.jpg";
  {
    std::ofstream f(bad, std::ios::binary);
    f.write(reinterpret_cast<const char*>(half.data()), static_cast<std::streamsize>(half.size()));
  }
  // The extension still selects the JPEG class; the failure comes from decoding, and the graphic p
  // already holds must not be dropped before that.
  EXPECT_THROW(p.LoadFromFile(bad.string()), EInvalidGraphic);
  std::filesystem::remove(bad);
  ASSERT_TRUE(Is<TJPEGImage>(p.Graphic()));
  EXPECT_EQ(p.Width(), 16);

  EXPECT_NE(Graphics::GraphicFilter(nullptr).find("*.jpg"), AnsiString::npos);
  EXPECT_EQ(TPicture::FindGraphicClass("jpeg"), TJPEGImage::StaticClass());
}

// The class library's start-up list brings JPEG pictures along, right after
// the graphics unit whose picture registry they join.
TEST(JpegUnitTest, StartsRightAfterGraphics) {
  const std::vector<std::string> units = System::RegisteredUnits();
  const auto graphics = std::find(units.begin(), units.end(), "Graphics");
  ASSERT_NE(graphics, units.end());
  // Both iterator checks must be ASSERTs in this order: stepping past end() or reading graphics[1]
  // there would be undefined.
  ASSERT_NE(graphics + 1, units.end());
  EXPECT_EQ(graphics[1], "Jpeg");
  EXPECT_TRUE(System::UnitInitialized("Jpeg"));
  EXPECT_EQ(TPicture::FindGraphicClass("jpg"), TJPEGImage::StaticClass());
  EXPECT_EQ(TPicture::FindGraphicClass("JPEG"), TJPEGImage::StaticClass());
}

}  // namespace
