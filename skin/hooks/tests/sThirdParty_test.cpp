#include "skin/hooks/sThirdParty.h"

#include <gtest/gtest.h>

namespace {

using namespace Sthirdparty;

TEST(ThirdPartyGlyph, StateColumnsStopAtTheLastCell) {
  struct {
    Integer state, glyphs, left;
  } cases[] = {{0, 1, 0}, {2, 1, 0}, {1, 4, 16}, {3, 4, 48}, {5, 4, 48}, {2, 3, 32}};
  for (const auto& c : cases) {
    const TRect r = GlyphColumn(16, 12, c.state, c.glyphs);
    EXPECT_EQ(r, Rect(c.left, 0, c.left + 16, 12)) << c.state << " of " << c.glyphs;
  }
}

TEST(ThirdPartyGlyph, GreyAndBlendByStateAndDisabledLook) {
  // state, grayed, enabled, dgGrayed -> greyed
  EXPECT_TRUE(GlyphGreyed(0, true, true, false));
  EXPECT_FALSE(GlyphGreyed(1, true, true, false));  // hot shows colour
  EXPECT_TRUE(GlyphGreyed(1, false, false, true));
  EXPECT_FALSE(GlyphGreyed(0, false, false, false));

  struct {
    Integer blend, state;
    bool enabled, blended;
    Integer list, alpha;
  } cases[] = {
      {0, 0, false, true, 50, 50},                                // disabled blended, blend 0: 50 %
      {70, 0, false, true, 70, 70},                               // a stronger blend stays
      {30, 1, true, true, 0, 0},                                  // blend only in the normal state
      {30, 0, true, true, 30, 30},   {0, 1, false, true, 50, 0},  // list glyph keeps 50 in any state
      {20, 0, false, false, 20, 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListGlyphBlend(c.blend, c.state, c.enabled, c.blended), c.list) << c.blend << "/" << c.state;
    EXPECT_EQ(AlphaGlyphBlend(c.blend, c.state, c.enabled, c.blended), c.alpha) << c.blend << "/" << c.state;
  }
}

TEST(ThirdPartyGlyph, EmptyAlphaIsFoundOnlyInThirtyTwoBits) {
  TacRaster bmp(3, 2, pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bmp.Row32(y)[x] = TsColor::FromC(0x00102030);
  EXPECT_TRUE(AlphaIsEmpty(bmp));
  bmp.Row32(1)[2] = TsColor::FromC(0x01102030);
  EXPECT_FALSE(AlphaIsEmpty(bmp));
  EXPECT_FALSE(AlphaIsEmpty(TacRaster(3, 2, pf24bit)));

  EXPECT_TRUE(GlyphNeedsCheck(true, true, false, false));
  EXPECT_TRUE(GlyphNeedsCheck(false, false, false, false));
  EXPECT_TRUE(GlyphNeedsCheck(false, true, true, true));
  EXPECT_FALSE(GlyphNeedsCheck(false, true, true, false));
  EXPECT_FALSE(GlyphNeedsCheck(false, true, false, true));
}

}  // namespace
