/*
 * Checks the choices behind glyph drawing with plain numbers, flags and small in-memory rasters,
 * so no window or device context is needed. The tests share no state and can run in any order.
 * Most walk a table of inputs and expected results with non-fatal checks, so one bad row doesn't
 * hide the rows after it.
 */
#include "skin/hooks/sThirdParty.h"

#include <gtest/gtest.h>

namespace sthirdparty_test {

namespace {

using namespace Sthirdparty;

TEST(ThirdPartyGlyph, StateColumnsStopAtTheLastCell) {
  // The column is the smaller of the state and the last cell's index, times the width: state 5 of
  // 4 cells gives 3 * 16 = 48, and a single-cell glyph stays at 0.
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
  // Both functions get the same inputs because they part in one row: blend 0, state 1, disabled
  // and blended gives 50 for a list glyph but 0 for an alpha glyph.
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
  // An alpha of 1 in the last pixel of the last row is enough, so the scan must cover the whole
  // raster and accept no near-zero alpha as empty.
  bmp.Row32(1)[2] = TsColor::FromC(0x01102030);
  EXPECT_FALSE(AlphaIsEmpty(bmp));
  EXPECT_FALSE(AlphaIsEmpty(TacRaster(3, 2, pf24bit)));

  EXPECT_TRUE(GlyphNeedsCheck(true, true, false, false));
  EXPECT_TRUE(GlyphNeedsCheck(false, false, false, false));
  EXPECT_TRUE(GlyphNeedsCheck(false, true, true, true));
  // With the first flag false and the second true, the last two must both be set; this line and
  // the next each drop one of them.
  EXPECT_FALSE(GlyphNeedsCheck(false, true, true, false));
  EXPECT_FALSE(GlyphNeedsCheck(false, true, false, true));
}

}  // namespace

TEST(ThirdParty, ToolButtonGlyphModeAndPlace) {
  EXPECT_EQ(ToolBtnGlyphMode(true, false), 0);
  EXPECT_EQ(ToolBtnGlyphMode(false, true), 2);
  EXPECT_EQ(ToolBtnGlyphMode(false, false), 1);
  struct Case {
    bool list, dropDown, captions;
    Integer mode;
    TRect want;
  };
  // A 40 x 36 button, 16 x 16 images, "A" 13 high.
  const Case cases[] = {
      {false, false, false, 0, Bounds(13, 10, 16, 16)},
      {false, false, true, 0, Bounds(13, 2, 16, 16)},    // (36 - 16 - 16) / 2
      {false, true, false, 0, Bounds(5, 10, 16, 16)},    // 8 left for the arrow
      {true, false, true, 0, Bounds(5, 10, 16, 16)},     // list: captions do not move it
      {false, false, false, 2, Bounds(14, 11, 16, 16)},  // pressed: one right and down
      {true, true, false, 2, Bounds(6, 11, 16, 16)},
  };
  // Without list, arrow or press, x is (40 - 16) / 2 + 1 = 13. The arrow takes its full 8 off
  // that, giving 5, while a list button starts at 5 and an arrow moves it no further.
  for (const Case& c : cases) {
    TacToolGlyphInput in;
    in.List = c.list;
    in.DropDown = c.dropDown;
    in.ShowCaptions = c.captions;
    in.ButtonWidth = 40;
    in.ButtonHeight = 36;
    in.ImgWidth = in.ImgHeight = 16;
    in.TextHeight = 13;
    in.Mode = c.mode;
    EXPECT_EQ(ToolBtnGlyphRect(in), c.want) << c.list << c.dropDown << c.captions << c.mode;
  }
  // Halving rounds toward zero: an image larger than the button.
  TacToolGlyphInput big;
  big.ButtonWidth = 10;
  big.ButtonHeight = 10;
  big.ImgWidth = big.ImgHeight = 15;
  // (10 - 15) / 2 gives -2, where rounding down would give -3; x is again one more, so -1.
  EXPECT_EQ(ToolBtnGlyphRect(big).TopLeft(), Point(-1, -2));
}

}  // namespace sthirdparty_test
