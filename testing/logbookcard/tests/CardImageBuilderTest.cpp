/*
 * Tests that built logbook files are consistent in themselves. CheckFile recomputes the header
 * sum, then steps from record to record by the sizes the records state and recomputes each sum it
 * meets. The tests run it over the sample card, compare a fresh header with fixed bytes, and
 * confirm that requested damage breaks the sums it names.
 */
#include "testing/logbookcard/CardImageBuilder.h"

#include <gtest/gtest.h>

using namespace mxtest;

namespace {

// Walks a built file the way a reader would and checks every sum.
void CheckFile(const std::vector<uint8_t>& f) {
  ASSERT_EQ(f.size(), kCardFileSize);
  EXPECT_EQ(GetBe16(f, 0), ByteSum(f, 2, 28));
  const size_t used = GetBe16(f, 10);
  size_t pos = 28;
  while (pos < used) {
    const uint8_t type = f[pos + 2];
    size_t size = 28, sumEnd = 28;
    if (type & 0x80) {
      // The low 15 bits count further 28-byte blocks, so a word of 0x8002 gives 28 + 56 = 84
      // bytes.
      size = sumEnd = 28 + 28 * (GetBe16(f, pos + 24) & 0x7FFF);
    } else if (type == 3) {
      size = sumEnd = f[pos + 3] == 1 ? 28 + 28 * GetBe16(f, pos + 14) : 28;
    } else if (type == 5) {
      size = sumEnd = 112;
    }
    if (type != 0x70) {
      std::vector<uint8_t> r(f.begin() + static_cast<long>(pos),
                             f.begin() + static_cast<long>(pos + sumEnd));
      EXPECT_EQ(GetBe16(r, 0), ByteSum(r, 2, r.size())) << "record at " << pos;
    }
    pos += size;
  }
  // A record whose stated size is wrong makes the walk overshoot the used length and fails here.
  EXPECT_EQ(pos, used);
}

TEST(CardImageBuilder, FreshHeaderMatchesTheCardLayout) {
  auto f = CardFileBuilder().Build();
  // The leading sum 0x001D is 0x01 + 0x1C, the nonzero bytes after it.
  const std::vector<uint8_t> head = {0x00, 0x1D, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x1C, 0, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), f.begin()));
}

TEST(CardImageBuilder, SampleCardHasCorrectSumsAndCounts) {
  auto files = SampleCardFiles();
  ASSERT_EQ(files.size(), 3u);
  for (const auto& f : files) CheckFile(f);
  EXPECT_EQ(GetBe16(files[0], 12), 8);  // the dummy does not count
  EXPECT_EQ(GetBe16(files[2], 10), 28);
  EXPECT_EQ(JoinFiles(files).size(), 3 * kCardFileSize);
}

TEST(CardImageBuilder, DamageIsWhereAsked) {
  auto f = CardFileBuilder().Close(0, 5).BreakLastSum().BadHeaderSum().Build();
  EXPECT_NE(GetBe16(f, 0), ByteSum(f, 2, 28));
  EXPECT_NE(GetBe16(f, 28), ByteSum(f, 30, 56));
}

}  // namespace
