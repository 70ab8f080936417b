#include "skin/forms/sTitleExtras.h"

#include <gtest/gtest.h>

namespace stitleextras_test {

using namespace Stitleextras;

namespace {

TEST(TitleExtras, TheTitleBarOrTheAddedTitleSaysWhetherTheCaptionShows) {
  EXPECT_TRUE(MainCaptionShown(true, true, false));
  EXPECT_FALSE(MainCaptionShown(true, false, true)) << "the bar decides, whatever the added title says";
  EXPECT_TRUE(MainCaptionShown(false, false, true));
  EXPECT_FALSE(MainCaptionShown(false, true, false));
}

// The added title stands 4 pixels after where the caption's text ends, in
// each alignment of the caption's band (the frame painter's table: the
// band 27 .. 218, a caption of 60 and an added title of 40 pixels).
TEST(TitleExtras, AddedTitleAfterTheCaption) {
  const struct {
    const char* Name;
    TRect Caption;
    TRect Added;
  } cases[] = {
      {"left", Rect(27, 4, 218, 18), Rect(91, 4, 135, 18)},
      {"right", Rect(114, 4, 218, 18), Rect(178, 4, 222, 18)},
      {"centre", Rect(70, 4, 130, 18), Rect(134, 4, 178, 18)},
  };
  for (const auto& k : cases) {
    const TRect& c = k.Caption;
    EXPECT_EQ(AddedTitlePlace(true, c.Left + 60, c.Right, c.Top, c.Bottom, 40),
              (TacAddedTitlePlace{true, k.Added}))
        << k.Name;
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

}  // namespace stitleextras_test
