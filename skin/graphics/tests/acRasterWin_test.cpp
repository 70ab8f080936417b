/*
 * Checks that a TBitmap can be seen as a TacRaster without a copy, and that pixel code written for
 * rasters works on such a view. The first tests write on one side, raster or canvas, and read on
 * the other, and carry a palette across. The last test fills a wrapped bitmap and a plain raster
 * with the same random bytes, runs the same operation on both and compares the rows, so a mistake
 * with the bottom-up row order shows up as a difference.
 */
#include "skin/graphics/acRasterWin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGradient.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skintest/WinBitmaps.h"

namespace {

// Goes through scan lines from the top, so one seed gives the same picture whatever the sign of
// the stride. Padding is not written. Sizes are counted in whole bytes per pixel, which suits the
// 8-bit and 32-bit pictures used here.
void Randomise(TacRaster& r, uint32_t seed) {
  std::mt19937 gen(seed);
  size_t n = 0;
  TacRaster::RowBytes(r.Width(), r.BitsPerPixel(), n);
  for (int y = 0; y < r.Height(); ++y)
    for (size_t i = 0; i < size_t(r.Width()) * size_t(r.BitsPerPixel() / 8); ++i)
      r.ScanLine(y)[i] = uint8_t(gen());
}

// Compares the visible bytes row by row; padding may differ.
bool SamePixels(const TacRaster& a, const TacRaster& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const size_t n = size_t(a.Width()) * size_t(a.BitsPerPixel() / 8);
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), n) != 0) return false;
  return true;
}

// The function runs twice, once per picture, so it must give the same result both times and leave
// the images it captures unchanged.
struct PixelCase {
  const char* name;
  Acraster::TPixelFormat pf;
  std::function<void(TacRaster&)> run;
};

}  // namespace

TEST(RasterOfBitmap, WrapsTheDibSectionRowForRow) {
  auto b = skintest::Filled32(5, 3, 0);
  TacRaster r = Acraster::RasterOf(b.get());
  ASSERT_EQ(r.Width(), 5);
  ASSERT_EQ(r.Height(), 3);
  EXPECT_EQ(r.PixelFormat(), Acraster::pf32bit);
  // Equal addresses prove that the raster looks at the bitmap's own memory.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(r.ScanLine(y), b->ScanLine(y));
  // Writing through the view is what GDI then sees.
  r.Row32(2)[4] = TsColor::FromC(0x00123456);
  // TsColor holds 0x00RRGGBB while GDI colours are 0x00BBGGRR, so 0x123456 comes back as 0x563412.
  EXPECT_EQ(Graphics::ColorToRGB(b->Canvas()->Pixels(4, 2)), 0x563412);
  b->Canvas()->SetPixel(0, 1, 0x0000FF);
  // The mask drops the alpha byte, so the colour alone is compared. GDI's 0x0000FF is red, here
  // 0xFF0000.
  EXPECT_EQ(Acraster::RasterOf(b.get()).Row32(1)[0].C() & 0xFFFFFF, 0xFF0000u);
  EXPECT_TRUE(Acraster::RasterOf(nullptr).Empty());
  TBitmap ddb;
  // A device-dependent bitmap offers no pixel memory to point at, so the result is an empty
  // raster, as for a null pointer.
  ddb.SetPixelFormat(pfDevice);
  ddb.SetSize(4, 4);
  EXPECT_TRUE(Acraster::RasterOf(&ddb).Empty());
}

TEST(RasterOfBitmap, IndexedBitmapsBringTheirPalette) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(3, 2);
  TacRaster r = Acraster::RasterOf(&b);
  ASSERT_EQ(r.Palette().size(), 256u);
  EXPECT_EQ(r.Palette()[128], (TPaletteEntry{128, 128, 128, 0}));
  TacRaster plain(3, 2, Acraster::pf8bit);
  plain.Palette() = r.Palette();
  plain.ScanLine(1)[2] = 77;
  // Copies palette as well as pixels: index 77 is looked up as grey 0x4D when the canvas is read
  // below.
  Acraster::AssignRaster(&b, plain);
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(static_cast<uint8_t*>(b.ScanLine(1))[2], 77);
  EXPECT_EQ(Graphics::ColorToRGB(b.Canvas()->Pixels(2, 1)), 0x4D4D4D);
}

// The portable pixel code gives the same bytes on a wrapped DIB section
// (bottom-up rows, negative stride) as on a plain raster.
TEST(RasterOfBitmap, PixelCodeGivesTheSameBytesAsOnAPlainRaster) {
  TsGradArray grad0, grad1;
  Sgradient::PrepareGradArray("255;16711680;40;0;0;65280;255;60;0;0", grad0);
  Sgradient::PrepareGradArray("255;16711680;40;1;0;65280;255;60;1;0", grad1);
  TacRaster other(19, 13, Acraster::pf32bit);
  Randomise(other, 99);
  TacRaster mask(19, 13, Acraster::pf32bit);
  Randomise(mask, 7);
  // Several areas reach past the 19 x 13 picture, such as (-2, 3, 7, 40), so clipping is compared
  // as well. The lambdas hold the shared images by reference, which is fine because those outlive
  // the loop.
  const std::vector<PixelCase> cases = {
      {"UpdateAlpha", Acraster::pf32bit, [](TacRaster& r) { Salphagraph::UpdateAlpha(r); }},
      {"FillRect32", Acraster::pf32bit,
       [](TacRaster& r) { Salphagraph::FillRect32(r, TRect(-2, 3, 7, 40), 0x123456, 200); }},
      {"BlendFillRect32", Acraster::pf32bit,
       [](TacRaster& r) { Salphagraph::BlendFillRect32(r, TRect(1, 1, 15, 9), 0x804020, 35, 99); }},
      {"BlendColorRect", Acraster::pf32bit,
       [](TacRaster& r) {
         Salphagraph::BlendColorRect(r, TacInclRect{0, 0, 30, 30}, 60, 0x00FF8000);
       }},
      {"FillDCBorder32", Acraster::pf32bit,
       [](TacRaster& r) { Salphagraph::FillDCBorder32(r, TRect(2, 2, 17, 11), 1, 2, 3, 1, 0x00ABCDEF); }},
      {"SumBmpRect", Acraster::pf32bit,
       [&](TacRaster& r) {
         Sgraphutils::SumBmpRect(r, other, 100, TRect(3, 2, 19, 13), TPoint{-1, 4});
       }},
      {"SumByMaskWith32", Acraster::pf32bit,
       [&](TacRaster& r) { Sgraphutils::SumByMaskWith32(r, other, mask, TRect(0, 0, 19, 13)); }},
      {"BlendTransRectangle", Acraster::pf32bit,
       [&](TacRaster& r) {
         Sgraphutils::BlendTransRectangle(r, 3, -2, other, TRect(0, 0, 10, 10), 0.4, 0xFF00FF);
       }},
      {"PaintGrad mode 0", Acraster::pf32bit,
       [&](TacRaster& r) { Sgradient::PaintGrad(r, TRect(1, 0, 18, 13), grad0, 0, 0); }},
      {"PaintGrad mode 1", Acraster::pf32bit,
       [&](TacRaster& r) { Sgradient::PaintGrad(r, TRect(0, 2, 19, 12), grad1, 0, 0); }},
      {"PaintGradTxt", Acraster::pf32bit,
       [&](TacRaster& r) {
         Sgradient::PaintGradTxt(r, TRect(0, 0, 19, 13), grad1, other, TRect(), 90, 255);
       }},
      {"ApplyGlowMask", Acraster::pf32bit,
       [](TacRaster& r) {
         TacRaster m(12, 10, Acraster::pf8bit);
         // The mask is built anew with a fixed seed, so both runs get identical bytes.
         Randomise(m, 3);
         Sgraphutils::ApplyGlowMask(r, m, TRect(2, 2, 6, 5), 1, 0x0000FF);
       }},
      {"Blur8", Acraster::pf8bit, [](TacRaster& r) { Sgraphutils::Blur8(r, 2.5); }},
  };
  for (const PixelCase& c : cases) {
    std::unique_ptr<TBitmap> b(new TBitmap);
    // Relies on the two pixel format enums having the same numeric values.
    b->SetPixelFormat(static_cast<TPixelFormat>(c.pf));
    b->SetSize(19, 13);
    TacRaster wrapped = Acraster::RasterOf(b.get());
    // Without a negative stride the comparison would say nothing about bottom-up rows.
    ASSERT_LT(wrapped.Stride(), 0) << c.name;  // GDI's bottom-up rows
    Randomise(wrapped, 42);
    TacRaster plain(19, 13, c.pf);
    Randomise(plain, 42);
    // Equal input is confirmed first, so a later difference must come from the operation.
    ASSERT_TRUE(SamePixels(wrapped, plain)) << c.name;
    c.run(wrapped);
    c.run(plain);
    EXPECT_TRUE(SamePixels(Acraster::RasterOf(b.get()), plain)) << c.name;
  }
}
