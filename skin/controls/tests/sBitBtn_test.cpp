#include "skin/controls/sBitBtn.h"

#include <gtest/gtest.h>

#include "skin/graphics/sGraphUtils.h"

// A namespace of its own: the test files are compiled in batches.
namespace bitbtn_test {

constexpr uint32_t kRight = 0x0002, kWordBreak = 0x0010, kExpandTabs = 0x0040, kCalcRect = 0x0400,
                   kEndEllipsis = 0x8000, kRtlReading = 0x20000;

TEST(BitBtnGlyph, ReflectionLiftsByASixthOfTheWidth) {
  struct {
    TSize glyph;
    Integer state;
    bool reflected;
    TRect at;  // layout position (10, 8)
  } cases[] = {
      {{32, 16}, 0, false, {10, 8, 42, 24}},
      {{32, 16}, 0, true, {10, 3, 42, 19}},  // 32 / 6 = 5: by the width, not the height
      {{16, 32}, 0, true, {10, 6, 26, 38}},  // 16 / 6 = 2
      {{5, 5}, 0, true, {10, 8, 15, 13}},    // under 6 pixels wide: no lift
      {{32, 16}, 2, false, {11, 9, 43, 25}},
      {{32, 16}, 2, true, {11, 4, 43, 20}},
      {{32, 16}, 1, false, {10, 8, 42, 24}},
  };
  for (const auto& c : cases) {
    const TRect r = Sbitbtn::ImgRect(TPoint{10, 8}, c.glyph, c.state, c.reflected);
    EXPECT_EQ(r, c.at) << c.glyph.cx << "x" << c.glyph.cy << " state " << c.state << " reflected "
                       << c.reflected;
  }
}

TEST(BitBtnGlyph, SizeFromTheListOrTheStrip) {
  struct {
    Sbitbtn::TacGlyphFacts f;
    TSize want;
  } cases[] = {
      {{true, 32, 16, 60, 20, 2}, {16, 16}},   // the list's width split by NumGlyphs
      {{false, 32, 16, 60, 20, 2}, {30, 20}},  // the strip's
      {{false, 32, 16, 60, 20, 1}, {60, 20}},
      {{false, 32, 16, 0, 0, 1}, {0, 0}},  // no glyph at all
  };
  for (const auto& c : cases) EXPECT_EQ(Sbitbtn::GlyphSize(c.f), c.want) << c.f.ListHolds << c.f.NumGlyphs;
  EXPECT_TRUE(Sbitbtn::ImagesHold(3, 0));
  EXPECT_TRUE(Sbitbtn::ImagesHold(3, 2));
  EXPECT_FALSE(Sbitbtn::ImagesHold(3, 3));
  EXPECT_FALSE(Sbitbtn::ImagesHold(3, -1));
  EXPECT_FALSE(Sbitbtn::ImagesHold(0, 0));
}

TEST(BitBtnLayout, MarginCaptionWidthFlagsAndBlend) {
  EXPECT_EQ(Sbitbtn::GenMargin(-1), 0);
  EXPECT_EQ(Sbitbtn::GenMargin(0), 3);
  EXPECT_EQ(Sbitbtn::GenMargin(4), 7);
  using namespace Sbitbtn;
  struct {
    bool show, empty;
    TacBtnLayout layout;
    Integer glyph, want;  // width 100, margin 2, spacing 4
  } cases[] = {
      {true, false, blGlyphLeft, 16, 100 - 4 - 20},
      {true, false, blGlyphRight, 16, 76},
      {true, false, blGlyphTop, 16, 96},  // above or below: the whole width
      {true, false, blGlyphLeft, 0, 96},
      {false, false, blGlyphLeft, 16, 0},
      {true, true, blGlyphLeft, 16, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CaptionWidth(c.show, c.empty, 100, 2, c.layout, c.glyph, 4), c.want) << c.layout << c.glyph;

  EXPECT_EQ(MeasureFlags(0, true), kCalcRect | kExpandTabs | kWordBreak);
  EXPECT_EQ(MeasureFlags(kRight, false), kRight | kCalcRect | kExpandTabs);
  EXPECT_EQ(CaptionFlags(0, false, false), 0x8040u);
  EXPECT_EQ(CaptionFlags(kRight, true, true), kRight | kExpandTabs | kEndEllipsis | kWordBreak | kRtlReading);

  EXPECT_EQ(ClampBlend(150), 100);
  EXPECT_EQ(ClampBlend(-5), 0);
  EXPECT_EQ(ClampBlend(40), 40);
}

TEST(BitBtnState, ThePushButtonsRuleWithoutASplitPart) {
  struct {
    Sbutton::TacStateFacts f;
    Integer want;
  } cases[] = {
      {{}, 0},
      {{.Active = true}, 1},
      {{.Default = true}, 3},
      {{.Down = true}, 2},
      {{.Pushed = true, .MouseOver = true}, 2},
      {{.Pushed = true, .MouseOver = false, .LeftHeld = true}, 0},  // pressed outside
      // The split menu's flag has no meaning here.
      {{.DroppedDown = true}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Sbitbtn::CurrentState(c.f), c.want);
}

// The layout the button gives: glyph left of a centred caption, margin -1
// and spacing 4, centre the two as one block; right-to-left alignment
// (DT_RIGHT of the control's flags) swaps them.
TEST(BitBtnLayout, GlyphAndCaptionCentredAsOneBlock) {
  TPoint glyph;
  TRect text;
  Sgraphutils::CalcButtonLayout(Rect(0, 0, 100, 30), TPoint{16, 16}, TSize{40, 13}, Sgraphutils::aglLeft,
                                Sgraphutils::ataCenter, -1, 4, glyph, text, 0);
  // Block 16 + 4 + 40 = 60 wide: it starts at (100 - 60) / 2.
  EXPECT_EQ(glyph.X, 20);
  EXPECT_EQ(glyph.Y, 7);
  EXPECT_EQ(text.Left, 40);
  EXPECT_EQ(text.Width(), 40);
  TPoint rtlGlyph;
  TRect rtlText;
  Sgraphutils::CalcButtonLayout(Rect(0, 0, 100, 30), TPoint{16, 16}, TSize{40, 13}, Sgraphutils::aglLeft,
                                Sgraphutils::ataCenter, -1, 4, rtlGlyph, rtlText, kRight);
  EXPECT_GT(rtlGlyph.X, rtlText.Left);
}

}  // namespace bitbtn_test
