#include "skin/forms/sTitleExtras.h"

#include <gtest/gtest.h>

#include "skin/forms/sFramePaint.h"

using namespace Stitleextras;

namespace {

TEST(TitleExtras, TheTitleBarOrTheAddedTitleSaysWhetherTheCaptionShows) {
  EXPECT_TRUE(MainCaptionShown(true, true, false));
  EXPECT_FALSE(MainCaptionShown(true, false, true)) << "the bar decides, whatever the added title says";
  EXPECT_TRUE(MainCaptionShown(false, false, true));
  EXPECT_FALSE(MainCaptionShown(false, true, false));
}

// The caption and the added title are aligned together in the band, the
// added title 4 pixels after where the caption's text ends.
TEST(TitleExtras, CaptionAndAddedTitleAlignedTogether) {
  // The band of 27 .. 218 (as the frame painter's own table), a caption of
  // 60 and an added title of 40 pixels.
  Sframepaint::TacCaptionInput in;
  in.SysBorderWidthSkin = 4;
  in.IconVisible = true;
  in.IconWidth = 16;
  in.BiLeft = 3;
  in.CacheWidth = 300;
  in.TitleBtnsWidth = 70;
  in.TitleBottomY = 22;
  in.TitleMiddleY = 11;
  in.TextWidth = 60;
  in.TextHeight = 14;
  in.AddedWidth = 40;
  const struct {
    const char* Name;
    Sframepaint::TacAlign Align;
    TRect Caption;
    TRect Added;  // after a caption measured as wide as its band allows
  } cases[] = {
      {"left", Sframepaint::TacAlign::Left, Rect(27, 4, 218, 18), Rect(91, 4, 135, 18)},
      {"right: both end 4 pixels before the band's end", Sframepaint::TacAlign::Right, Rect(114, 4, 218, 18),
       Rect(178, 4, 222, 18)},
      {"centre: both centred, the caption's band as wide as its text", Sframepaint::TacAlign::Center,
       Rect(70, 4, 130, 18), Rect(134, 4, 178, 18)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    in.Alignment = k.Align;
    const Sframepaint::TacCaptionLayout l = Sframepaint::CaptionLayout(in);
    ASSERT_TRUE(l.Draw);
    EXPECT_EQ(l.Text, k.Caption);
    const Integer captionEnd = l.Text.Left + in.TextWidth;
    EXPECT_EQ(AddedTitlePlace(true, captionEnd, l.Text.Right, l.Text.Top, l.Text.Bottom, 40),
              (TacAddedTitlePlace{true, k.Added}));
  }
}

TEST(TitleExtras, AddedTitleAloneTakesTheCaptionsPlace) {
  // Without the main caption the added title is measured and aligned as the
  // caption would be, and drawn into that band.
  EXPECT_EQ(AddedTitlePlace(false, 70, 130, 4, 18, 60), (TacAddedTitlePlace{true, Rect(70, 4, 130, 18)}));
  // Four pixels or less are not drawn, with or without the caption.
  EXPECT_FALSE(AddedTitlePlace(true, 100, 200, 4, 18, 4).Draw);
  EXPECT_FALSE(AddedTitlePlace(false, 100, 200, 4, 18, 4).Draw);
  EXPECT_TRUE(AddedTitlePlace(true, 100, 200, 4, 18, 5).Draw);
}

TEST(TitleExtras, AddedTitleColour) {
  const TColor hot = 0x00FFFF, normal = 0x808080;
  const struct {
    const char* Name;
    TColor Font;
    bool Active;
    TColor Want;
  } cases[] = {
      {"no colour, active: the title's hot font colour", clNone, true, hot},
      {"no colour, inactive: the title's font colour", clNone, false, normal},
      {"window text counts as no colour", clWindowText, true, hot},
      {"own colour, active: kept", 0x0000FF, true, 0x0000FF},
      // (0x80 + 0xFF) / 2 rounds to 0xC0 in red, 0x80 / 2 = 0x40 elsewhere.
      {"own colour, inactive: half the title's font colour", 0x0000FF, false, 0x4040C0},
  };
  for (const auto& k : cases) EXPECT_EQ(AddedTitleColor(k.Font, k.Active, hot, normal), k.Want) << k.Name;
}

TEST(TitleExtras, UserGlyphCentredOnItsButton) {
  // A 24 x 20 button at (200, 4): a 16 x 16 glyph at (204, 6); an odd
  // remainder truncates; a glyph larger than the button starts before it.
  EXPECT_EQ(UserGlyphOrigin(Rect(200, 4, 224, 24), 24, 20, {16, 16}), Point(204, 6));
  EXPECT_EQ(UserGlyphOrigin(Rect(200, 4, 224, 24), 24, 20, {15, 13}), Point(204, 7));
  EXPECT_EQ(UserGlyphOrigin(Rect(200, 4, 224, 24), 24, 20, {30, 22}), Point(197, 3));
}

TEST(TitleExtras, TitleGlyphSizeFromTheIconOrTheHeader) {
  EXPECT_EQ(TitleGlyphSize(0, 0, 24), (TSize{16, 16}));
  EXPECT_EQ(TitleGlyphSize(0, 0, 18), (TSize{8, 8})) << "header 18 - 2 = 16: the middle step";
  EXPECT_EQ(TitleGlyphSize(20, 0, 10), (TSize{20, 1}));
}

}  // namespace
