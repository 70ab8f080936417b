// Button and check-box layouts, expectations worked out by hand.
#include "skin/hooks/acButtonWnd.h"

#include <gtest/gtest.h>

#include <string>

namespace acbuttonwnd_test {

using namespace Acbuttonwnd;

// Each row also carries facts that a lower rank would answer differently: the disabled one has
// focus, hot and style bit 0 set, all worth 1 further down, yet must give 0.
TEST(ButtonState, PressedBeforeDisabledBeforeFocusBeforeDefault) {
  struct Case {
    const char* what;
    TacBtnFacts f;
    Integer want;
  };
  // Five bools in a row compile in any order, so keep to down, enabled, focused, hot, owner when
  // adding a case.
  auto F = [](bool down, bool enabled, bool focused, bool hot, bool owner, uint32_t style) {
    TacBtnFacts f;
    f.Down = down, f.Enabled = enabled, f.Focused = focused, f.Hot = hot, f.HasOwner = owner, f.Style = style;
    return f;
  };
  // With an owner, bit 0 of the style is not enough: 0x3 gives 0 there and 1 without an owner.
  const Case cases[] = {
      {"pressed while disabled", F(true, false, false, false, false, 0), 2},
      {"disabled with focus", F(false, false, true, true, false, 1), 0},
      {"focused", F(false, true, true, false, false, 0), 1},
      {"hot", F(false, true, false, true, false, 0), 1},
      {"default push button of ours", F(false, true, false, false, true, 0x50010001), 1},
      {"check box of ours: low bits 3", F(false, true, false, false, true, 0x3), 0},
      {"bare window: bit 0 alone decides", F(false, true, false, false, false, 0x3), 1},
      {"plain", F(false, true, false, false, false, 0x50010000), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonState(c.f), c.want) << c.what;
}

// A bitmap button of ours: both margins off its width, and the glyph with
// the spacing when it sits beside the caption (a glyph of height 0 is none).
TEST(ButtonCaption, OwnerBitBtnWidth) {
  EXPECT_EQ(OwnerMaxCaptionWidth(true, 75, 4, 4, 16, 16, true), 0);
  // The margin of 4 comes off twice and the spacing goes with the glyph: 75 - 2 * 4 - (16 + 4) =
  // 47.
  EXPECT_EQ(OwnerMaxCaptionWidth(false, 75, 4, 4, 16, 16, true), 75 - 8 - 20);
  EXPECT_EQ(OwnerMaxCaptionWidth(false, 75, 4, 4, 16, 16, false), 75 - 8);
  EXPECT_EQ(OwnerMaxCaptionWidth(false, 75, 4, 4, 16, 0, true), 75 - 8);
  // A margin of -1 is used as it stands, so it widens the room: 75 + 2 = 77.
  EXPECT_EQ(OwnerMaxCaptionWidth(false, 75, -1, 4, 0, 0, true), 77);
}

TEST(ButtonCaption, WidthAndCentredRectangle) {
  EXPECT_EQ(MaxCaptionWidth(true, 16, 75), 0);
  EXPECT_EQ(MaxCaptionWidth(false, 16, 75), 59);
  // 10 - 16 would be negative; the width stops at 0.
  EXPECT_EQ(MaxCaptionWidth(false, 16, 10), 0);
  // With 0 as the second argument the result is one more than the full width, not 75 - 0.
  EXPECT_EQ(MaxCaptionWidth(false, 0, 75), 76);
  // dx = 17, dy = 5.
  EXPECT_EQ(CaptionRect(75, 23, 40, 13, false), Rect(16, 5, 60, 18));
  // Pressing moves all four edges by one. The right edge is mirrored from dx, not built from the
  // text width: 75 - 17 + 2 = 60 unpressed, and 20 + 10 + 2 = 32 for the wide text below.
  EXPECT_EQ(CaptionRect(75, 23, 40, 13, true), Rect(17, 6, 61, 19));
  // Text wider than the button: -21 div 2 is -10 (toward zero).
  EXPECT_EQ(CaptionRect(20, 13, 41, 13, false), Rect(-11, 0, 32, 13));
}

// Button 100 x 40, glyph 16 x 16, text 40 x 13, spacing 4: cx = 20, cy = 3.
TEST(ButtonGlyph, EveryLayout) {
  struct Case {
    TacGlyphLayout layout;
    bool pressed;
    bool empty;
    TRect want;
  };
  // Glyph, spacing and text are centred as one block: (100 - 16 - 4 - 40) / 2 = 20 for Left, and
  // 100 - 20 - 16 = 64 for Right. Top and Bottom sit at 43 across, one more than (100 - 16) / 2.
  const Case cases[] = {
      {TacGlyphLayout::Left, false, false, Rect(20, 12, 36, 28)},
      {TacGlyphLayout::Right, false, false, Rect(64, 12, 80, 28)},
      {TacGlyphLayout::Top, false, false, Rect(43, 3, 59, 19)},
      // height - cy - glyph height, cy having taken the spacing once
      {TacGlyphLayout::Bottom, false, false, Rect(43, 21, 59, 37)},
      {TacGlyphLayout::Left, true, false, Rect(21, 13, 37, 29)},
      // no caption: no spacing either
      {TacGlyphLayout::Left, false, true, Rect(42, 12, 58, 28)},
  };
  for (const Case& c : cases) {
    TacGlyphFacts f;
    f.Layout = c.layout;
    f.Width = 100, f.Height = 40, f.GlyphWidth = 16, f.GlyphHeight = 16, f.Spacing = 4;
    // Spacing stays 4 in the captionless case too, so GlyphRect itself has to drop it: 42 is (100
    // - 16) / 2, where keeping the spacing would give 40.
    f.TextEmpty = c.empty;
    f.TextWidth = c.empty ? 0 : 40;
    f.TextHeight = c.empty ? 0 : 13;
    f.Pressed = c.pressed;
    EXPECT_EQ(GlyphRect(f), c.want) << int(c.layout) << " pressed " << c.pressed << " empty " << c.empty;
  }
  EXPECT_EQ(BareGlyphRect(30, 16, 16, 23, false), Rect(12, 3, 28, 19));
  // Pressed, a bare glyph moves down only; GlyphRect moves it right as well.
  EXPECT_EQ(BareGlyphRect(30, 16, 16, 23, true), Rect(12, 4, 28, 20));
  EXPECT_TRUE(BareGlyphRect(30, 0, 16, 23, false).IsEmpty());
}

TEST(CheckImage, NameByStyleAndState) {
  struct Case {
    uint32_t style;
    Integer state;
    std::string want;
  };
  // State 2 gives BOXGRAYED even for style 0x4, which is a radio image in state 1. The added 0x20
  // must not disturb the choice of image.
  const Case cases[] = {
      {0x2, 1, "BOXCHECKED"},          {0x3, 0, "BOXUNCHECKED"},     {0x5, 2, "BOXGRAYED"},
      {0x6, 1, "BOXCHECKED"},          {0x4, 1, "RADIOCHECKED"},     {0x9, 0, "RADIOUNCHECKED"},
      {0x9 | 0x20, 1, "RADIOCHECKED"}, {0x4, 2, "BOXGRAYED"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckImageName(c.style, c.state), c.want) << c.style << "/" << c.state;
}

TEST(CheckLayout, GlyphSideAndCaption) {
  EXPECT_EQ(CheckGlyphRect(100, 20, 13, 13, false), Rect(0, 3, 13, 16));
  EXPECT_EQ(CheckGlyphRect(100, 20, 13, 13, true), Rect(87, 3, 100, 16));
  EXPECT_EQ(CheckGlyphRect(100, 10, 13, 13, false), Rect(0, -1, 13, 12));  // -3 div 2 is -1
  // A negative glyph width yields an empty rectangle rather than an inverted one.
  EXPECT_TRUE(CheckGlyphRect(100, 20, -1, 13, false).IsEmpty());

  // Box 100 x 20, glyph 13 wide, text 50 x 13: room 85, top 3, bottom 17.
  struct Case {
    const char* what;
    uint32_t style;
    bool rtl;
    Integer textHeight;
    TRect rect;
    uint32_t flags;
  };
  // Text right of the glyph sits one pixel higher than left text, 2 to 16 against 3 to 17. Style
  // bit 0x2000 swaps flag 0x20 for 0x10 and, right to left, also drops 0x2. A text height of 30 is
  // cut to the box, 0 to 20, instead of starting at -5.
  const Case cases[] = {
      {"glyph left", 0x3, false, 13, Rect(17, 2, 67, 16), 0x20},
      {"glyph left, multi-line", 0x2003, false, 13, Rect(16, 2, 66, 16), 0x10},
      {"left text, right to left", 0x23, true, 13, Rect(31, 3, 81, 17), 0x20000 | 0x2 | 0x20},
      {"left text, right to left, multi-line", 0x2023, true, 13, Rect(31, 3, 81, 17), 0x20000 | 0x10},
      {"left text", 0x23, false, 13, Rect(2, 3, 52, 17), 0x20},
      {"text taller than the box", 0x23, false, 30, Rect(2, 0, 52, 20), 0x20},
  };
  for (const Case& c : cases) {
    const TacCheckText t = CheckTextRect(100, 20, 13, 50, c.textHeight, c.style, c.rtl);
    EXPECT_EQ(t.Rect, c.rect) << c.what;
    EXPECT_EQ(t.Flags, c.flags) << c.what;
  }
}

}  // namespace acbuttonwnd_test
