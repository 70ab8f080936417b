// Speed button layouts; every expectation worked out by hand.
#include "skin/hooks/acSpeedButtonHandler.h"

#include <gtest/gtest.h>

namespace acspeedbuttonhandler_test {

using namespace Acspeedbuttonhandler;

namespace {

TacBtnFacts Facts(TacBtnLayout layout, Integer margin, bool glyph, Integer height = 30, Integer state = 0) {
  TacBtnFacts f;
  f.Width = 60;
  f.Height = height;
  f.Layout = layout;
  f.Margin = margin;
  f.Spacing = 4;
  // Without a glyph the field keeps its default, and the layout test reads a zero width as having
  // no glyph.
  if (glyph) f.Glyph = TSize{16, 16};
  f.Text = TSize{24, 13};
  f.HasCaption = true;
  f.State = state;
  return f;
}

}  // namespace

// The first flag wins: with it set the state is 2 whatever the second says, while the second alone
// gives 1.
TEST(SpeedButtonLayout, States) {
  EXPECT_EQ(CurrentState(true, false), 2);
  EXPECT_EQ(CurrentState(true, true), 2);
  EXPECT_EQ(CurrentState(false, true), 1);
  EXPECT_EQ(CurrentState(false, false), 0);
}

// 60 x 30 (50 for the vertical layouts), a 16 x 16 glyph, a 24 x 13 text,
// spacing 4.
TEST(SpeedButtonLayout, GlyphAndCaptionByLayout) {
  struct Case {
    const char* what;
    TacBtnFacts f;
    TRect glyph, text;
  };
  // A margin of -1 centres glyph, spacing and text as one block: 16 + 4 + 24 = 44, and (60 - 44) /
  // 2 = 8 is the glyph's left edge, so the text starts at 8 + 16 + 4 = 28. Right and bottom
  // measure the offset from the far edge: (50 - 33) / 2 truncates to 8, so the bottom glyph ends
  // at 42 and the text starts at 9. State 2 moves the rectangles one pixel right and down.
  const Case cases[] = {
      {"left, centred", Facts(ablGlyphLeft, -1, true), Rect(8, 7, 24, 23), Rect(28, 8, 52, 21)},
      {"right, centred", Facts(ablGlyphRight, -1, true), Rect(36, 7, 52, 23), Rect(8, 8, 32, 21)},
      {"top, centred", Facts(ablGlyphTop, -1, true, 50), Rect(22, 8, 38, 24), Rect(18, 28, 42, 41)},
      {"bottom, centred", Facts(ablGlyphBottom, -1, true, 50), Rect(22, 26, 38, 42), Rect(18, 9, 42, 22)},
      {"left, margin 3", Facts(ablGlyphLeft, 3, true), Rect(3, 7, 19, 23), Rect(23, 8, 47, 21)},
      {"down, left", Facts(ablGlyphLeft, -1, true, 30, 2), Rect(9, 8, 25, 24), Rect(29, 9, 53, 22)},
      {"no glyph, centred", Facts(ablGlyphLeft, -1, false), TRect(), Rect(18, 8, 42, 21)},
      {"no glyph, centred, down", Facts(ablGlyphTop, -1, false, 30, 2), TRect(), Rect(19, 9, 43, 22)},
      {"no glyph, right margin", Facts(ablGlyphRight, 5, false), TRect(), Rect(31, 8, 55, 21)},
      {"no glyph, top margin", Facts(ablGlyphTop, 5, false), TRect(), Rect(18, 5, 42, 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty glyph column of the caption-only cases is just a filler and is not compared.
    if (c.f.Glyph.cx) {
      EXPECT_EQ(ImgRect(c.f), c.glyph);
    }
    EXPECT_EQ(CaptionRect(c.f), c.text);
  }
}

}  // namespace acspeedbuttonhandler_test
