// The check box's layout, frames and state changes, worked out by hand from
// its rules.
#include "skin/controls/sCheckBox.h"

#include <gtest/gtest.h>

namespace scheckbox_test {

using namespace Scheckbox;

TEST(CheckBoxGlyph, FramesOfAStrip) {
  struct Case {
    Integer w, h, frames, frameWidth;
  };
  // A 48 x 16 strip holds three frames; a 40 x 16 one is drawn whole.
  const Case cases[] = {{48, 16, 3, 16}, {40, 16, 1, 40}, {16, 16, 1, 16}, {32, 16, 2, 16}, {10, 0, 1, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(FrameCount(c.w, c.h), c.frames) << c.w << "x" << c.h;
    EXPECT_EQ(FrameSize(c.w, c.h).cx, c.frameWidth) << c.w << "x" << c.h;
  }
  struct Frame {
    Integer frames;
    bool pressed, active, readOnly;
    Integer want;
  };
  const Frame frames[] = {{3, true, true, false, 2}, {3, false, true, false, 1},
                          {3, false, true, true, 0}, {3, false, false, false, 0},
                          {1, true, true, false, 0}, {2, true, false, false, 1}};
  for (const Frame& f : frames)
    EXPECT_EQ(FrameIndex(f.frames, f.pressed, f.active, f.readOnly), f.want)
        << f.frames << f.pressed << f.active << f.readOnly;
  EXPECT_EQ(GlyphState(true, false, true), 2);
  EXPECT_EQ(GlyphState(false, true, true), 0);
  EXPECT_EQ(GlyphState(false, true, false), 1);
}

TEST(CheckBoxGlyph, PlacedByAlignmentAndSide) {
  const TSize g{13, 13};
  EXPECT_EQ(GlyphRect(100, 21, g, 2, true, vaMiddle), Rect(2, 4, 15, 17));
  EXPECT_EQ(GlyphRect(100, 21, g, 2, true, vaTop), Rect(2, 0, 15, 13));
  EXPECT_EQ(GlyphRect(100, 21, g, 2, false, vaBottom), Rect(85, 8, 98, 21));
}

TEST(CheckBoxSize, AutoSize) {
  // An empty caption: the glyph and the margins only.
  EXPECT_EQ(SkinnedAutoSize({13, 13}, 2, 5, {0, 0}, true), (TSize{17, 15}));
  EXPECT_EQ(SkinnedAutoSize({13, 13}, 2, 0, {50, 4}, true), (TSize{17, 15}));
  EXPECT_EQ(SkinnedAutoSize({13, 10}, 2, 3, {40, 16}, false), (TSize{13 + 4 + 40 + 3 + 8, 16 + 4 + 2}));
  EXPECT_EQ(PlainAutoSize({40, 13}), (TSize{60, 20}));
  EXPECT_EQ(PlainAutoSize({40, 18}), (TSize{60, 22}));
}

TEST(CheckBoxText, CaptionBesideTheGlyph) {
  TacCheckTextFacts f;
  f.Width = 120, f.Height = 24, f.GlyphWidth = 13, f.Margin = 2, f.TextIndent = 3;
  EXPECT_EQ(TextRoom(f), 120 - 13 - 3 - 4 - 2);
  const TSize text{40, 14};
  // Right of the glyph, one pixel up.
  TacCheckText t = TextRect(f, text);
  EXPECT_EQ(t.Rect, Rect(22, 4, 62, 18));
  EXPECT_EQ(t.Flags, 0x20u);
  // Wrapped: one pixel left too.
  f.WordWrap = true;
  t = TextRect(f, text);
  EXPECT_EQ(t.Rect, Rect(21, 4, 61, 18));
  EXPECT_EQ(t.Flags, 0x10u);
  // Right to left, not wrapped: ending before the glyph, right-aligned.
  f.WordWrap = false;
  f.RightToLeft = true;
  t = TextRect(f, text);
  EXPECT_EQ(t.Rect, Rect(58, 4, 98, 18));
  EXPECT_EQ(t.Flags, 0x2u | 0x20u | 0x20000u);
  // Glyph at the right: the caption takes the room from the margin.
  f.RightToLeft = false;
  f.GlyphLeft = false;
  t = TextRect(f, text);
  EXPECT_EQ(t.Rect, Rect(2, 4, 2 + TextRoom(f), 18));
  // A caption taller than the box starts at the margin.
  f.GlyphLeft = true;
  EXPECT_EQ(TextRect(f, TSize{40, 30}).Rect.Top, 2 - 1);
}

TEST(CheckBoxState, ToggleAndSetCheck) {
  EXPECT_EQ(Toggled(0, false), 1);
  EXPECT_EQ(Toggled(0, true), 2);
  EXPECT_EQ(Toggled(1, true), 0);
  EXPECT_EQ(Toggled(2, true), 1);
  EXPECT_EQ(StateOfSetCheck(0), 0);
  EXPECT_EQ(StateOfSetCheck(1), 1);
  EXPECT_EQ(StateOfSetCheck(2), 2);
  EXPECT_EQ(StateOfSetCheck(7), 2);
  EXPECT_STREQ(BoxMaskName(2), "BOXGRAYED");
  EXPECT_STREQ(RadioMaskName(false), "RADIOUNCHECKED");
}

}  // namespace scheckbox_test
