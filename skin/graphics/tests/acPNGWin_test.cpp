/*
 * Builds small PNG files in memory, loads them through TPicture or straight into the PNG graphic,
 * and compares the resulting pixels with literals or with values computed by Mix and Over. The
 * drawing tests paint onto a 32-bit bitmap, so blended results can be predicted exactly. The tests
 * share only the constant kRgbaRows, and those that go through TPicture need the PNG class to be
 * registered already.
 */
#include "skin/graphics/acPNGWin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "classlib/rtl/Exceptions.h"
#include "skin/graphics/tests/PngBuilder.h"
#include "testing/skintest/WinBitmaps.h"

using namespace pngtest;
using PngPicture = Acpng::TPNGGraphic;

namespace {

// 3 x 2 RGBA: opaque red, half-transparent green, transparent blue / opaque
// white, quarter black, opaque (10, 20, 30).
const std::vector<Bytes> kRgbaRows = {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0},
                                      {255, 255, 255, 255, 0, 0, 0, 64, 10, 20, 30, 255}};

// GetTempPathA ends its result with a backslash, so the name is appended directly. The unnamed
// stream is destroyed at the end of its statement, which closes the file before the caller opens
// it. Callers delete the file themselves.
std::string TempFile(const std::string& name, const Bytes& data) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string path = std::string(dir) + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  return path;
}

// Dividing by 256 rather than 255 means full alpha does not quite reach the source: s = 255, d =
// 0, a = 255 gives 65025 >> 8 = 254. Alpha 0 returns d exactly. With a at most 255 the sum cannot
// go negative, so the unsigned cast is harmless.
uint8_t Mix(int s, int d, int a) {
  return uint8_t(uint32_t((s - d) * a + d * 256) >> 8);
}

// Expected RGB of a straight-alpha source pixel laid over background bg.
uint32_t Over(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint32_t bg) {
  // The result and bg are 0x00RRGGBB. Half-transparent green (0, 255, 0, 128) over 0x406080 gives
  // 0x20, 0xAF, 0x40, so 0x20AF40.
  return uint32_t(Mix(b, bg & 0xFF, a)) | uint32_t(Mix(g, (bg >> 8) & 0xFF, a)) << 8 |
         uint32_t(Mix(r, (bg >> 16) & 0xFF, a)) << 16;
}

}  // namespace

TEST(PngPicture, RegisteredForPngWithItsDescription) {
  EXPECT_EQ(TPicture::FindGraphicClass("png"), PngPicture::StaticClass());
  EXPECT_EQ(TPicture::FindGraphicClass(".PNG"), PngPicture::StaticClass());
  EXPECT_NE(
      Graphics::GraphicFilter(nullptr).find("Portable network graphics (Vellumark Controls) (*.png)|*.png"),
      std::string::npos);
  // Starting the unit again registers nothing twice.
  Acpng::Initialization();
  const std::string f = Graphics::GraphicFilter(nullptr);
  const std::string d = "Portable network graphics";
  // Equal first and last positions mean a single occurrence; the check before Initialization has
  // already shown that the text is present.
  EXPECT_EQ(f.find(d), f.rfind(d));
}

TEST(PngPicture, LoadsThroughPictureByExtensionAndKeepsStraightAlpha) {
  const std::string path = TempFile("gfxwin_rgba.png", SimplePng(3, 2, 8, 6, kRgbaRows));
  TPicture pic;
  pic.LoadFromFile(path);
  auto* png = dynamic_cast<PngPicture*>(pic.Graphic());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->PixelFormat(), pf32bit);
  EXPECT_EQ(png->Width(), 3);
  EXPECT_EQ(png->Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const Bytes& row = kRgbaRows[size_t(y)];
      const TsColor p = skintest::At(png, x, y);
      // The file stores R, G, B, A while TsColor is filled as B, G, R, A, hence offsets 2, 1, 0,
      // 3. The fully transparent blue pixel must keep its 255, which premultiplied storage would
      // lose.
      EXPECT_EQ(p, (TsColor{row[size_t(x) * 4 + 2], row[size_t(x) * 4 + 1], row[size_t(x) * 4],
                            row[size_t(x) * 4 + 3]}))
          << x << "," << y;
    }
  std::remove(path.c_str());
}

TEST(PngPicture, DrawBlendsByAlphaOverTheCanvas) {
  const std::string path = TempFile("gfxwin_draw.png", SimplePng(3, 2, 8, 6, kRgbaRows));
  TPicture pic;
  pic.LoadFromFile(path);
  std::remove(path.c_str());
  const uint32_t bg = 0x00406080;
  auto target = skintest::Filled32(8, 6, bg);
  target->Canvas()->Draw(2, 1, pic.Graphic());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const Bytes& r = kRgbaRows[size_t(y)];
      const size_t i = size_t(x) * 4;
      EXPECT_EQ(skintest::Rgb(target.get(), 2 + x, 1 + y), Over(r[i], r[i + 1], r[i + 2], r[i + 3], bg))
          << x << "," << y;
    }
  // Outside the picture the canvas is untouched.
  EXPECT_EQ(skintest::Rgb(target.get(), 0, 0), bg);
  // The picture covers x 2 to 4 and y 1 to 2, so this is the first column to its right and the
  // next check the first row below it.
  EXPECT_EQ(skintest::Rgb(target.get(), 5, 1), bg);
  EXPECT_EQ(skintest::Rgb(target.get(), 2, 3), bg);
}

TEST(PngPicture, StretchDrawKeepsOpaqueAndTransparentParts) {
  // 2 x 2: left column opaque red, right column transparent.
  const Bytes png = SimplePng(2, 2, 8, 6, {{255, 0, 0, 255, 0, 0, 255, 0}, {255, 0, 0, 255, 0, 0, 255, 0}});
  PngPicture g;
  g.LoadFromBytes(png.data(), png.size());
  const uint32_t bg = 0x0000FF00;
  auto target = skintest::Filled32(8, 8, bg);
  target->Canvas()->StretchDraw(TRect(0, 0, 8, 8), &g);
  for (int y = 0; y < 8; ++y) {
    // Scaling by four puts the colour seam between columns 3 and 4. Columns 1 and 6 lie away from
    // it, so smoothing at the seam does not affect them.
    EXPECT_EQ(skintest::Rgb(target.get(), 1, y), Over(255, 0, 0, 255, bg)) << y;
    EXPECT_EQ(skintest::Rgb(target.get(), 6, y), bg) << y;
  }
}

TEST(PngPicture, ReflectionFadesBelowThePicture) {
  // 4 x 4 opaque white over black.
  std::vector<Bytes> rows(4, Bytes(16, 255));
  const Bytes png = SimplePng(4, 4, 8, 6, rows);
  PngPicture g;
  g.LoadFromBytes(png.data(), png.size());
  g.Reflected = true;
  auto target = skintest::Filled32(4, 8, 0);
  // The rectangle covers only the upper half of the target; the reflection is drawn outside it, in
  // the rows below.
  g.DrawTo(target->Canvas(), TRect(0, 0, 4, 4));
  EXPECT_EQ(skintest::Rgb(target.get(), 0, 3), 0xFEFEFEu);
  // Row 4 is left, row 5 holds the first mirrored row at a third of the alpha.
  EXPECT_EQ(skintest::Rgb(target.get(), 0, 4), 0u);
  // The alpha works out as 85, and 255 * 85 >> 8 = 84, so the expected pixel is 0x545454.
  const uint8_t m = Mix(255, 0, 255 * (255 / 3) / 255);
  EXPECT_EQ(skintest::Rgb(target.get(), 0, 5), uint32_t(m) * 0x010101u);
  EXPECT_EQ(skintest::Rgb(target.get(), 0, 6), 0u);
}

TEST(PngPicture, TruecolourAndPaletteImagesDrawAsBitmaps) {
  const Bytes rgb = SimplePng(2, 1, 8, 2, {{1, 2, 3, 200, 100, 50}});
  PngPicture g;
  g.LoadFromBytes(rgb.data(), rgb.size());
  EXPECT_EQ(g.PixelFormat(), pf24bit);
  auto target = skintest::Filled32(2, 1, 0x00FFFFFF);
  target->Canvas()->Draw(0, 0, &g);
  EXPECT_EQ(skintest::Rgb(target.get(), 0, 0), 0x010203u);
  EXPECT_EQ(skintest::Rgb(target.get(), 1, 0), 0xC86432u);

  // Indexed, 8 bits, three entries.
  const Bytes pal = SimplePng(3, 1, 8, 3, {{2, 0, 1}}, {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}}});
  g.LoadFromBytes(pal.data(), pal.size());
  EXPECT_EQ(g.PixelFormat(), pf8bit);
  target->SetWidth(3);
  target->Canvas()->Draw(0, 0, &g);
  EXPECT_EQ(skintest::Rgb(target.get(), 0, 0), 0x46505Au);
  EXPECT_EQ(skintest::Rgb(target.get(), 1, 0), 0x0A141Eu);
  EXPECT_EQ(skintest::Rgb(target.get(), 2, 0), 0x28323Cu);
}

TEST(PngPicture, BadFileRaisesAndLeavesNoPicture) {
  const Bytes good = SimplePng(3, 2, 8, 6, kRgbaRows);
  PngPicture g;
  g.LoadFromBytes(good.data(), good.size());
  ASSERT_FALSE(g.Empty());
  Bytes bad = good;
  // IEND takes the last 12 bytes and the IDAT CRC the 4 before them, so this hits the fourth-last
  // data byte.
  bad[bad.size() - 20] ^= 0xFF;  // inside the image data: CRC error
  EXPECT_THROW(g.LoadFromBytes(bad.data(), bad.size()), EInvalidGraphic);
  // The failed load must also drop the good picture loaded earlier.
  EXPECT_TRUE(g.Empty());
  EXPECT_EQ(g.Handle(), nullptr);

  // A file that ends after the signature: the stream's read error.
  const std::string path = TempFile("gfxwin_bad.png", Bytes(good.begin(), good.begin() + 8));
  TPicture pic;
  EXPECT_THROW(pic.LoadFromFile(path), EReadError);
  EXPECT_EQ(pic.Graphic(), nullptr);
  EXPECT_FALSE(PngPicture::CanLoad(path));
  std::remove(path.c_str());
}

TEST(PngPicture, AssignCopiesPixelsAndImageProperties) {
  const Bytes png = SimplePng(3, 2, 8, 6, kRgbaRows);
  PngPicture a, b;
  a.LoadFromBytes(png.data(), png.size());
  a.Reflected = true;
  b.Assign(&a);
  EXPECT_TRUE(Acpng::SameProperties(a.Reader(), b.Reader()));
  // Reflected is a setting of the graphic, not of the image, and Assign leaves it alone.
  EXPECT_FALSE(b.Reflected);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(skintest::At(&b, 1, 0), skintest::At(&a, 1, 0));
  // TPicture copies through the registered class.
  TPicture pic;
  pic.SetGraphic(&a);
  EXPECT_NE(dynamic_cast<PngPicture*>(pic.Graphic()), nullptr);
}

TEST(PngPicture, TransparentColourComesFromTrns) {
  // tRNS holds two bytes per channel, high byte first, so 0, 9 means red 9.
  const Bytes png = SimplePng(1, 1, 8, 2, {{9, 8, 7}}, {{"tRNS", {0, 9, 0, 8, 0, 7}}});
  PngPicture g;
  g.LoadFromBytes(png.data(), png.size());
  EXPECT_TRUE(g.Transparent());
  // TColor keeps red in the low byte, so (9, 8, 7) reads as 0x070809.
  EXPECT_EQ(g.TransparentColor(), 0x070809);
  const Bytes plain = SimplePng(1, 1, 8, 2, {{9, 8, 7}});
  g.LoadFromBytes(plain.data(), plain.size());
  // Reloading the same object must clear the transparency left by the previous file.
  EXPECT_FALSE(g.Transparent());
}
