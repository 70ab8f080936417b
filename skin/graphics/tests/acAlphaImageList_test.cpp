// Decoding of image-list items: format detection by bytes and name, the
// alpha each kind of file gets, and resampling to another size. The files
// come from testing/imagelist/make_imagelist_files.py; their regions have
// their own colours (see the script).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "skin/graphics/acAlphaImageList.h"
#include "skin/graphics/sGraphUtils.h"

namespace acalphaimagelist_test {

using namespace Acalphaimagelist;
using Acraster::pf24bit;
using Acraster::pf32bit;

namespace {

std::vector<uint8_t> File(const std::string& name) {
  std::ifstream f(std::string(MX_IMAGELIST_FILES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(f.good()) << name;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TsColor At(const TacRaster& r, int x, int y) {
  return r.Row32(y)[x];
}

}  // namespace

TEST(ImageListItems, FormatByMagicAndName) {
  const std::vector<uint8_t> png = File("trans.png"), bmp = File("red24.bmp"), ico = File("icon32.ico");
  struct Case {
    const std::vector<uint8_t>* data;
    size_t size;  // 0: whole file
    const char* name;
    bool ok;
    TsImageFormat format;
  } cases[] = {
      {&png, 0, "a.png", true, ifPNG},
      {&png, 0, "a.bmp", true, ifPNG},  // the bytes decide, not the name
      {&bmp, 0, "bmp_as.png", true, ifBMP32},
      {&ico, 0, "a.ICO", true, ifICO},
      {&ico, 0, "icon_as.cur", false, ifPNG},
      {&ico, 0, "noext", false, ifPNG},
      {&png, 8, "a.png", false, ifPNG},  // nothing after the signature
      {&bmp, 2, "a.bmp", false, ifPNG},
      {&bmp, 3, "a.bmp", true, ifBMP32},
  };
  for (const Case& c : cases) {
    TsImageFormat f = ifPNG;
    const size_t n = c.size ? c.size : c.data->size();
    EXPECT_EQ(ImageFormatOf(c.data->data(), n, c.name, f), c.ok) << c.name << " " << n;
    if (c.ok) {
      EXPECT_EQ(f, c.format) << c.name;
    }
  }
}

TEST(ImageListItems, TransparentPngKeepsItsAlpha) {
  const std::vector<uint8_t> png = File("trans.png");
  Acraster::TPixelFormat pf = pf24bit;
  TacRaster r = DecodeItem(ifPNG, png.data(), png.size(), &pf);
  ASSERT_EQ(r.Width(), 16);
  EXPECT_EQ(pf, pf32bit);
  EXPECT_EQ(At(r, 0, 0).A, 0);
  EXPECT_EQ(At(r, 5, 5).C(), 0xFF0000FFu);
  EXPECT_EQ(At(r, 15, 3).A, 128);
  EXPECT_EQ(At(r, 15, 3).R, 255);
}

TEST(ImageListItems, BitmapWithoutAlphaKeysItsBottomLeftColour) {
  const std::vector<uint8_t> bmp = File("red24.bmp");
  TacRaster r = DecodeItem(ifBMP32, bmp.data(), bmp.size());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool square = x >= 4 && x <= 11 && y >= 4 && y <= 11;
      EXPECT_EQ(At(r, x, y).A, square ? 255 : 0) << x << "," << y;
      EXPECT_EQ(At(r, x, y).C() & 0xFFFFFF, square ? 0xFFFF00u : 0xFF0000u) << x << "," << y;
    }
}

TEST(ImageListItems, IconWithAlphaAndIconWithMaskOnly) {
  std::vector<uint8_t> ico = File("icon32.ico");
  Acraster::TPixelFormat pf = pf24bit;
  TacRaster r = DecodeItem(ifICO, ico.data(), ico.size(), &pf);
  EXPECT_EQ(pf, pf32bit);
  EXPECT_EQ(At(r, 0, 15).C(), 0xFF00FF00u);
  EXPECT_EQ(At(r, 8, 0).A, 0);
  // The same icon with its alpha bytes cleared: the AND mask gives alpha,
  // and the item counts as 24-bit.
  const size_t bits = 22 + 40;
  for (size_t i = 0; i < 16 * 16; ++i) ico[bits + 4 * i + 3] = 0;
  r = DecodeItem(ifICO, ico.data(), ico.size(), &pf);
  EXPECT_EQ(pf, pf24bit);
  EXPECT_EQ(At(r, 3, 3).C(), 0xFF00FF00u);
  EXPECT_EQ(At(r, 12, 3).A, 0);
}

TEST(ImageListItems, DamagedFilesRaise) {
  const std::vector<uint8_t> broken = File("broken.png"), ico = File("icon32.ico"), bmp = File("red24.bmp");
  EXPECT_THROW(DecodeItem(ifPNG, broken.data(), broken.size()), Exception);
  for (size_t n : {size_t(0), size_t(6), size_t(30), ico.size() - 1})
    EXPECT_THROW(DecodeItem(ifICO, ico.data(), n), Exception) << n;
  EXPECT_THROW(DecodeItem(ifBMP32, bmp.data(), bmp.size() - 1), Exception);
  EXPECT_THROW(DecodeItem(ifPNG, bmp.data(), bmp.size()), Exception);
  // 16-bit bit fields with masks wider than the pixel: refused.
  std::vector<uint8_t> fields = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,  // file header
                                 40,  0,   0,  0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 16, 0, 3, 0, 0, 0,
                                 4,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
  for (int i = 0; i < 3; ++i) fields.insert(fields.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  fields.insert(fields.end(), {1, 2, 0, 0});
  EXPECT_THROW(DecodeItem(ifBMP32, fields.data(), fields.size()), Exception);
}

TEST(ImageListItems, OtherSizesAreMitchellResampled) {
  const std::vector<uint8_t> big = File("big.png");
  TacRaster natural = DecodeItem(ifPNG, big.data(), big.size());
  TacRaster expected;
  TacRaster src(natural);
  Sgraphutils::Stretch(src, expected, 20, 12, ftMitchell);
  TacRaster r = RenderItem(ifPNG, big.data(), big.size(), 20, 12);
  ASSERT_EQ(r.Width(), 20);
  ASSERT_EQ(r.Height(), 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(At(r, x, y), At(expected, x, y)) << x << "," << y;
  // The natural size is the decoded picture itself.
  TacRaster same = RenderItem(ifPNG, big.data(), big.size(), 32, 32);
  EXPECT_EQ(At(same, 31, 31), At(natural, 31, 31));
  // A 1 x 1 picture, too small for the filter, is repeated.
  TacRaster dot(1, 1, pf32bit);
  dot.Row32(0)[0] = TsColor::FromC(0x80102030);
  TacRaster grown = Resample(dot, 3, 2);
  ASSERT_EQ(grown.Width(), 3);
  EXPECT_EQ(At(grown, 2, 1).C(), 0x80102030u);
}

TEST(ImageListItems, AlphaRepairLeavesPicturesWithAlpha) {
  TacRaster r(2, 2, pf32bit);
  r.Row32(0)[0] = TsColor::FromC(0x01FFFFFF);
  r.Row32(1)[0] = TsColor::FromC(0x00000000);
  AlphaRepair(r);
  EXPECT_EQ(r.Row32(0)[1].A, 0);
  r.Row32(0)[0].A = 0;
  AlphaRepair(r);  // none has alpha: all but the bottom-left colour (black) opaque
  EXPECT_EQ(r.Row32(0)[0].A, 255);
  EXPECT_EQ(r.Row32(0)[1].A, 0);
  EXPECT_EQ(r.Row32(1)[0].A, 0);
}

}  // namespace acalphaimagelist_test
