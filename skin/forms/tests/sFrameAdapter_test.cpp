#include "skin/forms/sFrameAdapter.h"

#include <gtest/gtest.h>

namespace sframeadapter_test {

using namespace Sframeadapter;

namespace {

TEST(FrameAdapterColor, TransparencyMixesEachChannelAsAFractionOf256) {
  // T 50 over 255 with a section of 0: 50 x 255 / 256 = 49.
  EXPECT_EQ(MixTransparent(0x0000FF, 0x000000, 50), TColor(0x000031));
  // Each channel on its own: blue 200 over 100 at 25 -> (25 x 100 + 25600) >> 8 = 109.
  EXPECT_EQ(MixTransparent(0xC80000, 0x640000, 25), TColor(0x6D0000));
  // The fourth byte of the parent's colour stays.
  EXPECT_EQ(uint32_t(MixTransparent(TColor(0x12FFFFFF), 0, 50)) >> 24, 0x12u);
}

TEST(FrameAdapterColor, AnswerByCacheTransparencyAndParent) {
  struct Case {
    const char* what;
    TacColorQuestion q;
    TColor answer;
  } cases[] = {
      {"cached", {true, 0, 0x123456, true, 0x111111, 0x222222, 0x333333}, kUseCache},
      {"opaque section", {false, 0, 0x123456, true, 0x111111, 0x222222, 0x333333}, 0x123456},
      {"transparent: the parent's answer",
       {false, 100, 0x123456, true, 0x111111, 0x222222, 0x333333},
       0x111111},
      // The parent asks its own children to copy its cache: its colour is
      // taken (as RGB, never a system colour's index).
      {"transparent, cached parent", {false, 100, 0x123456, true, kUseCache, 0xF0F0F0, 0x333333}, 0xF0F0F0},
      {"transparent without parent", {false, 100, 0x123456, false, 0, 0, 0x333333}, 0x333333},
      {"half: mixed with the parent's answer", {false, 50, 0x000000, true, 0x0000FF, 0, 0}, 0x000031},
      {"half without parent: the frame's colour", {false, 50, 0x000000, false, 0, 0, 0xFF0000}, 0x310000},
  };
  for (const Case& c : cases) EXPECT_EQ(BackgroundColor(c.q), c.answer) << c.what;
}

}  // namespace

}  // namespace sframeadapter_test
