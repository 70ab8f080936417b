// The speed button's layout and state decisions, expectations worked out by
// hand from its rules.
#include "skin/controls/sSpeedButton.h"

#include <gtest/gtest.h>

namespace sspeedbutton_test {

using namespace Sspeedbutton;

namespace speedbtn {

std::string Str(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// A 100 x 40 button, a 16 x 16 glyph, spacing 4, a 30 x 10 caption.
TacSpeedFacts Facts(TacGlyphLayout layout, TacTextAlign align, Integer margin = -1) {
  TacSpeedFacts f;
  f.Width = 100, f.Height = 40, f.Layout = layout, f.Alignment = align, f.Margin = margin;
  f.Spacing = 4, f.GlyphWidth = 16, f.GlyphHeight = 16, f.HasCaption = true;
  return f;
}
constexpr TSize kText{30, 10};

}  // namespace speedbtn
using namespace speedbtn;

TEST(SpeedButtonMeasures, MarginGlyphAndArrow) {
  EXPECT_EQ(GenMargin(-1), 0);
  EXPECT_EQ(GenMargin(0), 3);
  EXPECT_EQ(GenMargin(5), 8);
  EXPECT_EQ(ArrowWidth(true), 16);
  EXPECT_EQ(ArrowWidth(false), 0);
  // A strip of 4 glyphs 64 wide gives 16; the list only when it holds the image.
  EXPECT_EQ(GlyphWidth(64, 4, true, 24), 16);
  EXPECT_EQ(GlyphWidth(0, 2, true, 24), 12);
  EXPECT_EQ(GlyphWidth(0, 1, false, 24), 0);
  EXPECT_EQ(GlyphHeight(20, true, 24), 20);
  EXPECT_EQ(GlyphHeight(0, true, 24), 24);
  EXPECT_EQ(GlyphHeight(0, false, 24), 0);
}

TEST(SpeedButtonMeasures, TextWidthLeavesMarginsArrowAndSideGlyph) {
  TacSpeedFacts f = Facts(glGlyphLeft, txCenter, 2);
  EXPECT_EQ(TextWidth(f), 100 - 4 - 16 - 4);
  f.ArrowWidth = 16;
  EXPECT_EQ(TextWidth(f), 100 - 4 - 16 - 16 - 4);
  f.Layout = glGlyphTop;
  EXPECT_EQ(TextWidth(f), 100 - 4 - 16);
  f.ShowCaption = false;
  EXPECT_EQ(TextWidth(f), 0);
  f = Facts(glGlyphLeft, txCenter, 2);
  f.HasCaption = false;
  EXPECT_EQ(TextWidth(f), 0);
}

// Caption and glyph for every layout and alignment, margin -1 (GM 0) and 2
// (GM 5). Horizontal: dx = (100 - 16 - 4 - 30) / 2 - GM = 25 - GM.
// Vertical: dy = (40 - 16 - 4 - 10) / 2 - GM = 5 - GM. The caption
// rectangle is widened by 1 on the left and 2 on the right.
TEST(SpeedButtonLayout, CaptionAndGlyphPerLayoutAndAlignment) {
  struct Case {
    TacGlyphLayout layout;
    TacTextAlign align;
    Integer margin;
    TRect caption, glyph;
  };
  const Case cases[] = {
      // glyph left: caption top 15, bottom 25; glyph y 12.
      {glGlyphLeft, txLeftJustify, -1, Rect(16 - 1 + 4 - 1, 15, 100 - 0 - 50 + 2, 25), Rect(0, 12, 16, 28)},
      {glGlyphLeft, txRightJustify, -1, Rect(50 + 16 + 4 - 1, 15, 100 + 2, 25), Rect(50, 12, 66, 28)},
      {glGlyphLeft, txCenter, -1, Rect(16 + 25 + 4 - 1, 15, 100 - 25 + 2, 25), Rect(25, 12, 41, 28)},
      {glGlyphLeft, txCenter, 2, Rect(16 + 5 + 20 + 4 - 1, 15, 100 - 5 - 20 + 2, 25), Rect(25, 12, 41, 28)},
      // glyph right: the caption as wide as the text.
      {glGlyphRight, txLeftJustify, -1, Rect(-1, 15, 32, 25), Rect(36, 12, 52, 28)},
      {glGlyphRight, txRightJustify, -1, Rect(50 - 1, 15, 82, 25), Rect(84, 12, 100, 28)},
      {glGlyphRight, txCenter, -1, Rect(25 - 1, 15, 57, 25), Rect(59, 12, 75, 28)},
      {glGlyphRight, txRightJustify, 2, Rect(5 + 40 - 1, 15, 77, 25), Rect(79, 12, 95, 28)},
      // glyph top / bottom: caption left (100 - 30) / 2 = 35; glyph x 43.
      {glGlyphTop, txCenter, -1, Rect(34, 16 + 5 + 4, 67, 35), Rect(43, 5, 59, 21)},
      {glGlyphTop, txCenter, 2, Rect(34, 16 + 5 + 0 + 4, 67, 35), Rect(43, 5, 59, 21)},
      {glGlyphBottom, txCenter, -1, Rect(34, 5, 67, 40 - 5 - 16 - 4), Rect(43, 40 - 5 - 16, 59, 35)},
  };
  for (const Case& c : cases) {
    const TacSpeedFacts f = Facts(c.layout, c.align, c.margin);
    EXPECT_EQ(Str(CaptionRect(f, kText)), Str(c.caption))
        << int(c.layout) << "/" << int(c.align) << "/" << c.margin;
    EXPECT_EQ(Str(ImgRect(f, kText)), Str(c.glyph))
        << int(c.layout) << "/" << int(c.align) << "/" << c.margin;
  }
}

TEST(SpeedButtonLayout, ArrowPartStaysFree) {
  // A drop-down button: everything placed in the 84 pixels left of the arrow.
  TacSpeedFacts f = Facts(glGlyphLeft, txRightJustify);
  f.ArrowWidth = 16;
  EXPECT_LE(CaptionRect(f, kText).Right - 2, 84);
  EXPECT_LE(ImgRect(f, kText).Right, 84);
  f.Layout = glGlyphTop;
  f.Alignment = txCenter;
  // Centred in the 84 pixels: caption (84 - 30) / 2 = 27, glyph (84 - 16) / 2 + 1.
  EXPECT_EQ(CaptionRect(f, kText).Left, 26);
  EXPECT_EQ(ImgRect(f, kText).Left, 35);
}

TEST(SpeedButtonLayout, PressedOffsetTextOffsetAndReflection) {
  TacSpeedFacts f = Facts(glGlyphLeft, txCenter);
  const TRect c0 = CaptionRect(f, kText), g0 = ImgRect(f, kText);
  f.TextOffset = 7;
  EXPECT_EQ(Str(CaptionRect(f, kText)), Str(Rect(c0.Left + 7, c0.Top, c0.Right + 7, c0.Bottom)));
  EXPECT_EQ(Str(ImgRect(f, kText)), Str(g0));
  f.TextOffset = 0;
  f.Pressed = true;
  EXPECT_EQ(Str(CaptionRect(f, kText)), Str(Rect(c0.Left + 1, c0.Top + 1, c0.Right + 1, c0.Bottom + 1)));
  EXPECT_EQ(Str(ImgRect(f, kText)), Str(Rect(g0.Left + 1, g0.Top + 1, g0.Right + 1, g0.Bottom + 1)));
  // Reflection lifts by the glyph's height / 6 (a 16-high glyph by 2; the
  // bitmap button lifts by its width instead: a 16 x 30 glyph here would
  // move 2, not 5).
  f.Pressed = false;
  f.Reflected = true;
  EXPECT_EQ(ImgRect(f, kText).Top, g0.Top - 2);
  f.GlyphWidth = 16, f.GlyphHeight = 30;
  const TRect tall = ImgRect(f, kText);
  f.Reflected = false;
  EXPECT_EQ(ImgRect(f, kText).Top - tall.Top, 5);
}

TEST(SpeedButtonLayout, NoCaptionCentresTheGlyph) {
  TacSpeedFacts f = Facts(glGlyphLeft, txCenter);
  f.HasCaption = false;
  // No spacing without text: (100 - 16) / 2.
  EXPECT_EQ(ImgRect(f, TSize{0, 0}).Left, 42);
  f.Layout = glGlyphTop;
  EXPECT_EQ(ImgRect(f, TSize{0, 0}).Top, 12);
}

TEST(SpeedButtonState, ButtonAndArrowPart) {
  EXPECT_EQ(CurrentState(false, false), 0);
  EXPECT_EQ(CurrentState(false, true), 1);
  EXPECT_EQ(CurrentState(true, true), 2);
  EXPECT_EQ(DropDownPartState(true, false, false, false), 2);
  EXPECT_EQ(DropDownPartState(false, true, false, false), 2);
  EXPECT_EQ(DropDownPartState(false, false, true, false), 2);
  EXPECT_EQ(DropDownPartState(false, false, false, true), 1);
  EXPECT_EQ(DropDownPartState(false, false, false, false), 0);
}

TEST(SpeedButtonStyle, WidthFollowsTheArrowPart) {
  EXPECT_EQ(WidthForStyle(23, false, true), 39);
  EXPECT_EQ(WidthForStyle(39, true, false), 23);
  EXPECT_EQ(WidthForStyle(23, false, false), 23);
  EXPECT_EQ(WidthForStyle(39, true, true), 39);
}

TEST(SpeedButtonStyle, MenuOpensOnTheArrowOrWithoutClick) {
  EXPECT_TRUE(OpensMenu(true, true, true, true, 30, 39, true));   // on the arrow
  EXPECT_FALSE(OpensMenu(true, true, true, true, 23, 39, true));  // left of it: a click
  EXPECT_TRUE(OpensMenu(true, true, true, true, 5, 39, false));   // no click handler
  EXPECT_FALSE(OpensMenu(false, true, true, true, 30, 39, true));
  EXPECT_FALSE(OpensMenu(true, false, true, true, 30, 39, true));
  EXPECT_FALSE(OpensMenu(true, true, false, true, 30, 39, true));
  EXPECT_FALSE(OpensMenu(true, true, true, false, 30, 39, true));
}

TEST(SpeedButtonUnskinned, FramesTriangleDividerAndState) {
  // Flat faces.
  auto face = [](bool pushed, bool mouseIn, bool disabled, bool designing, bool transparent) {
    const TacFlatFace f = FlatFace(pushed, mouseIn, disabled, designing, transparent);
    return int(f.Edge) * 100 + int(f.Middle) * 10 + int(f.Fill);
  };
  EXPECT_EQ(face(true, false, false, false, true), 100);  // sunken, see-through
  EXPECT_EQ(face(true, false, false, false, false), 110);
  EXPECT_EQ(face(false, true, false, false, false), 210);  // raised under the mouse
  EXPECT_EQ(face(false, true, true, false, false), 1);     // disabled: filled only
  EXPECT_EQ(face(false, false, false, true, true), 200);   // designing
  EXPECT_EQ(face(false, false, false, false, true), 0);
  // The triangle in a 16 x 22 part at x 23: x = 23 + 5, y = 8; pushed one more.
  TacTriangle t = ArrowTriangle(Rect(23, 0, 39, 22), false);
  EXPECT_EQ(t.P[0].X, 28);
  EXPECT_EQ(t.P[0].Y, 8);
  EXPECT_EQ(t.P[1].X, 33);
  EXPECT_EQ(t.P[2].X, 30);
  EXPECT_EQ(t.P[2].Y, 13);
  t = ArrowTriangle(Rect(23, 0, 39, 22), true);
  EXPECT_EQ(t.P[0].X, 29);
  EXPECT_EQ(t.P[0].Y, 9);
  EXPECT_EQ(Str(DividerRect(9, 20)), "3,0,5,20");
  EXPECT_EQ(Str(DividerRect(10, 20)), "4,0,6,20");
  // 0 up, 1 disabled, 2 down, 3 exclusive.
  EXPECT_EQ(SettledState(false, 2, true, 1), 1);
  EXPECT_EQ(SettledState(true, 1, true, 1), 3);
  EXPECT_EQ(SettledState(true, 1, true, 0), 0);
  EXPECT_EQ(SettledState(true, 1, false, 1), 0);
  EXPECT_EQ(SettledState(true, 2, false, 0), 2);
}

TEST(SpeedButtonPaint, HalfVisibleAndFramesOwed) {
  const TRect b = Rect(10, 10, 40, 30);
  EXPECT_FALSE(HalfVisible(false, false, Rect(0, 0, 100, 100), b));
  EXPECT_TRUE(HalfVisible(true, false, Rect(0, 0, 100, 100), b));
  EXPECT_TRUE(HalfVisible(false, true, Rect(0, 0, 100, 100), b));
  EXPECT_TRUE(HalfVisible(false, false, Rect(0, 0, 39, 100), b));
  EXPECT_TRUE(HalfVisible(false, false, Rect(0, 0, 100, 29), b));
  EXPECT_EQ(FramesOwed(false, 5, 3), 1);
  EXPECT_EQ(FramesOwed(true, 5, 3), 2);
}

}  // namespace sspeedbutton_test
