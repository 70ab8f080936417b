/*
 * Checks the memory layout of TRaster and its conversion between pixel formats. Row sizes come
 * first, then the row order given by the sign of the stride, and finally colours that pass through
 * a palette. Rows are always addressed from the top, wherever they lie in memory.
 */
#include "classlib/rtl/Raster.h"

#include <gtest/gtest.h>

#include "classlib/rtl/Exceptions.h"

TEST(Raster, RowsArePaddedToFourBytes) {
  size_t n = 0;
  struct Case {
    int64_t w;
    int bpp;
    size_t bytes;
  };
  for (const Case c :
       {Case{3, 24, 12}, Case{33, 1, 8}, Case{1, 4, 4}, Case{9, 4, 8}, Case{5, 8, 8}, Case{2, 32, 8}}) {
    // Bits are rounded up to whole groups of 32: 3 pixels of 24 bits are 9 bytes, stored as 12.
    ASSERT_TRUE(TRaster::RowBytes(c.w, c.bpp, n));
    EXPECT_EQ(n, c.bytes) << c.w << "x" << c.bpp;
  }
  EXPECT_FALSE(TRaster::RowBytes(int64_t(1) << 31, 32, n));
  EXPECT_THROW(TRaster(100000, 100000, pf32bit), EOutOfResources);
}

TEST(Raster, BottomUpRowsHaveNegativeStride) {
  TRaster r(3, 2, pf24bit, true);
  EXPECT_EQ(r.Stride(), -12);
  r.ScanLine(0)[0] = 1;  // top row lies last in memory
  r.ScanLine(1)[0] = 2;
  EXPECT_EQ(r.ScanLine(1) + 12, r.ScanLine(0));

  uint8_t mem[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
  TRaster w = TRaster::Wrap(&mem[1][0], 2, 2, pf32bit, -8);
  EXPECT_EQ(w.Row32(0)[0].B, 9);
  EXPECT_EQ(w.Row32(1)[1].A, 8);
  TRaster copy = w;  // owns its own pixels, same orientation
  mem[1][0] = 99;
  EXPECT_EQ(copy.Row32(0)[0].B, 9);
  EXPECT_LT(copy.Stride(), 0);
}

TEST(Raster, FormatConversionGoesThroughThePalette) {
  TRaster r(3, 1, pf4bit);
  r.Palette() = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  // The high half of a byte is the left pixel, so 0x01 and 0x10 give the indexes 0, 1, 1.
  r.ScanLine(0)[0] = 0x01;
  r.ScanLine(0)[1] = 0x10;
  r.SetPixelFormat(pf32bit);
  EXPECT_EQ(r.Row32(0)[0], (TRasterPixel{30, 20, 10, 0}));
  EXPECT_EQ(r.Row32(0)[1], (TRasterPixel{60, 50, 40, 0}));
  EXPECT_EQ(r.Row32(0)[2], (TRasterPixel{60, 50, 40, 0}));
  r.SetPixelFormat(pf24bit);
  EXPECT_EQ(r.ScanLine(0)[3], 60);
  r.SetPixelFormat(pf8bit);  // nearest palette entry
  EXPECT_EQ(r.ScanLine(0)[0], 0);
  EXPECT_EQ(r.ScanLine(0)[1], 1);
}
