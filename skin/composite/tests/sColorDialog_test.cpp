// The colour dialog's maths: conversions on the palette colours both ways,
// the hex and decimal texts, and the value strip's rows against channel
// values worked out from its steps.
#include "skin/composite/sColorDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace scolordialog_test {

using namespace Scolordialog;

TEST(ColorMaths, PaletteColoursSurviveHsvAndBack) {
  for (const char* text : MainPalette) {
    const TColor c = HexToColor(text);
    EXPECT_EQ(HexText(c), text);
    const THsvRec h = HsvOf(c);
    const TColor back = HsvToColor(h.h, h.s, h.v);
    // The hue is kept in whole degrees: a channel may move by a unit or two.
    EXPECT_LE(std::abs(RedOf(back) - RedOf(c)), 3) << text;
    EXPECT_LE(std::abs(GreenOf(back) - GreenOf(c)), 3) << text;
    EXPECT_LE(std::abs(BlueOf(back) - BlueOf(c)), 3) << text;
  }
}

TEST(ColorMaths, HexRedReadsEverywhere) {
  const TColor red = HexToColor("FF0000");
  EXPECT_EQ(RedOf(red), 255);
  EXPECT_EQ(GreenOf(red), 0);
  EXPECT_EQ(BlueOf(red), 0);
  EXPECT_EQ(red, 255);  // the decimal text
  const THsvRec h = HsvOf(red);
  EXPECT_EQ(h.h, 0);
  EXPECT_DOUBLE_EQ(h.s * 100, 100);
  EXPECT_DOUBLE_EQ(h.v * 100, 100);
  EXPECT_EQ(HexToColor("0000FF extra"), 0xFF0000);
  EXPECT_EQ(HexToColor("zz"), 0);
}

TEST(ColorMaths, EditsHoldTheirRanges) {
  struct Case {
    Integer (*clamp)(Integer);
    Integer in, out;
  } const cases[] = {
      {ClampHue, 360, 359},  {ClampHue, -1, 0},     {ClampHue, 120, 120},  {ClampPercent, 101, 100},
      {ClampPercent, -3, 0}, {ClampByte, 256, 255}, {ClampByte, 255, 255}, {ClampByte, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.clamp(c.in), c.out) << c.in;
  EXPECT_EQ(ClampDecimal(0x1000000), 0xFFFFFF);
  EXPECT_EQ(ClampDecimal(-5), 0);
  EXPECT_EQ(RgbToColor(256, 0, 0), 0xFF);  // held, not wrapped to 0
}

TEST(ColorMaths, StripRunsFromWhiteThroughTheFieldColourToBlack) {
  const TColor internal = HexToColor("FF8000");  // red 255, green 128, blue 0
  const TColor top = GradToColor(0, StripHeight, internal);
  // Row 0 has taken one step of (255 - c) / 130 per channel: within 2 of
  // white, and the snapping makes 254 and up 255.
  EXPECT_EQ(RedOf(top), 255);
  EXPECT_EQ(GreenOf(top), 255);  // 255 - 127 / 130 = 254.02 -> 254 -> 255
  EXPECT_EQ(BlueOf(top), 253);   // 255 - 255 / 130 = 253.04
  const TColor mid = GradToColor(StripHeight / 2, StripHeight, internal);
  EXPECT_LE(std::abs(RedOf(mid) - 255), 5);
  EXPECT_LE(std::abs(GreenOf(mid) - 128), 5);
  EXPECT_LE(std::abs(BlueOf(mid) - 0), 5);
  EXPECT_EQ(GradToColor(StripHeight - 1, StripHeight, internal), 0);
  EXPECT_EQ(StripColor(StripHeight - 1, StripHeight, internal), 0);
  EXPECT_EQ(GradToColor(-1, StripHeight, internal), 0xFFFFFF);
  EXPECT_EQ(GradToColor(StripHeight, StripHeight, internal), 0xFFFFFF);
}

TEST(ColorMaths, RowOfAColourFindsTheStripRow) {
  const TColor internal = HexToColor("00FF80");
  EXPECT_EQ(GetColorCoord(0xFFFFFF, StripHeight, internal), 0);
  const Integer mid = GetColorCoord(internal, StripHeight, internal);
  EXPECT_NEAR(mid, (StripHeight - 1) / 2 - 1, 2);
  const TColor some = HexToColor("123456");  // not on this strip
  EXPECT_EQ(GetColorCoord(some, StripHeight, internal), 0);
}

TEST(ColorMaths, FieldRunsHueAcrossAndSaturationDown) {
  EXPECT_EQ(FieldColor(0, 0, FieldSize, FieldSize), 0x0000FF);  // red at full saturation
  const TColor bottom = FieldColor(0, FieldSize, FieldSize, FieldSize);
  EXPECT_EQ(RedOf(bottom), GreenOf(bottom));  // grey
  EXPECT_EQ(RedOf(bottom), 170);              // brightness 2/3
  const TPoint p = FieldPoint(180, 0.5, FieldSize, FieldSize);
  EXPECT_EQ(p.X, 130);
  EXPECT_EQ(p.Y, 130);
  EXPECT_EQ(NextCustomIndex(14), 15);
  EXPECT_EQ(NextCustomIndex(15), 15);
}

}  // namespace scolordialog_test
