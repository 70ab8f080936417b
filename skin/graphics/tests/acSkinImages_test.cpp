/*
 * Builds tiny bit-field BMP files in memory and checks how the decoder turns masked channel values
 * into 8-bit red, from a 5-bit mask up to one that fills all 32 bits.
 */
#include "skin/graphics/acSkinImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// BMP numbers are little-endian, so the lowest byte goes first.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A 32-bit bit-field bitmap of two pixels, one row.
std::vector<uint8_t> BitFieldBmp(uint32_t red, uint32_t green, uint32_t blue, uint32_t p0, uint32_t p1) {
  // File header 14, info header 40, three masks 12 and two pixels 8 make 74 bytes, with the pixels
  // starting at 66.
  std::vector<uint8_t> b(14 + 40 + 12 + 8, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, 14 + 40 + 12);
  Put32(b, 14, 40);
  Put32(b, 18, 2);
  Put32(b, 22, 1);
  b[26] = 1, b[28] = 32;
  Put32(b, 30, 3);
  Put32(b, 54, red), Put32(b, 58, green), Put32(b, 62, blue);
  Put32(b, 66, p0), Put32(b, 70, p1);
  return b;
}

TEST(SkinBmpReader, BitFieldMasksScaleToEightBitsUpToAllThirtyTwoBits) {
  struct Case {
    uint32_t red, p0, p1;
    uint8_t r0, r1;
  } cases[] = {
      {0x00FF0000, 0x00800000, 0x00FF0000, 0x80, 0xFF},
      {0x0000F800, 0x00000000, 0x0000F800, 0x00, 0xFF},
      {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 0x00, 0xFF},  // once looped for ever
      {0xFFFFFF00, 0x80000000, 0xFFFFFF00, 0x80, 0xFF},
  };
  for (const Case& k : cases) {
    // Green and blue masks are zero, so the decoder must also cope with channels that have no
    // bits.
    auto bmp = BitFieldBmp(k.red, 0, 0, k.p0, k.p1);
    auto r = Acskinimages::DefaultDecoder().DecodeBmp(bmp.data(), bmp.size());
    ASSERT_TRUE(r) << std::hex << k.red;
    EXPECT_EQ(r->Row32(0)[0].R, k.r0) << std::hex << k.red;
    EXPECT_EQ(r->Row32(0)[1].R, k.r1) << std::hex << k.red;
  }
}

}  // namespace
