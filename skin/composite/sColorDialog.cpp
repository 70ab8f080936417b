/*
 * Colour conversions and the geometry of the dialog's field and strip, all pure functions without
 * shared state. Colours travel as TColor with red in the low byte, so each change to HSV, hex text
 * or a bitmap has to reorder the channels. StripRow computes one strip row unrounded; StripColor
 * paints from it, GradToColor reads a chosen colour from it and GetColorCoord searches it to get
 * from a colour back to a row.
 */
#include "skin/composite/sColorDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "skin/core/Acntutils.h"

namespace Scolordialog {

const std::array<const char*, 48> MainPalette = {
    "8080FF", "80FFFF", "80FF80", "80FF00", "FFFF80", "FF8000", "C080FF", "FF80FF",  //
    "0000FF", "00FFFF", "00FF80", "40FF00", "FFFF00", "C08000", "C08080", "FF00FF",  //
    "404080", "4080FF", "00FF00", "808000", "804000", "FF8080", "400080", "8000FF",  //
    "000080", "0080FF", "008000", "408000", "FF0000", "A00000", "800080", "FF0080",  //
    "000040", "004080", "004000", "004040", "800000", "400000", "400040", "800040",  //
    "000000", "008080", "408080", "808080", "808040", "C0C0C0", "400040", "FFFFFF"};

// Each channel is held in 0..255 before it is shifted, so an oversized value can't spill into its
// neighbour's byte.
TColor RgbToColor(Integer r, Integer g, Integer b) {
  return TColor(ClampByte(r) | (ClampByte(g) << 8) | (ClampByte(b) << 16));
}
Integer RedOf(TColor c) {
  return c & 0xFF;
}
Integer GreenOf(TColor c) {
  return (c >> 8) & 0xFF;
}
Integer BlueOf(TColor c) {
  return (c >> 16) & 0xFF;
}

THsvRec HsvOf(TColor c) {
  return Sgraphutils::Rgb2Hsv(TsColor{uint8_t(BlueOf(c)), uint8_t(GreenOf(c)), uint8_t(RedOf(c)), 0});
}

TColor HsvToColor(double hue, double sat, double val) {
  return TColor(Sgraphutils::Hsv2Rgb(hue, std::clamp(sat, 0.0, 1.0), std::clamp(val, 0.0, 1.0)) & 0xFFFFFF);
}

TColor FieldColor(Integer x, Integer y, Integer width, Integer height) {
  return HsvToColor(double(x) * 360 / width, 1 - double(y) / height, 1 - double(y) / (3.0 * height));
}

// Hue 180 on a width of 260 gives X = 130. Saturation 0 gives Y = height, one past the last row.
TPoint FieldPoint(Integer hue, double sat, Integer width, Integer height) {
  return TPoint{width * hue / 360, Integer(std::lround((1 - sat) * height))};
}

namespace {

// The three channels of a strip row before rounding; snap: the chosen
// colour's snapping in the upper half; lowerByInternal: the lower half steps
// by the field colour's channels (the row search's walk).
struct Channels {
  long double c[3];
};

// With height 260 and a field channel of 0, half is 130 and upper is 129: row 0 gives 255 - 1.96 =
// 253.04 and row 128 gives 1.96. The lower half takes up to 131 steps of 1/130, so its last row
// falls just below 0 and callers must clamp.
Channels StripRow(Integer row, Integer height, TColor internal, bool lowerByInternal) {
  const long double half = height / 2.0L;
  const Integer upper = (height - 1) / 2;  // rows 0 .. upper - 1 step down to the field colour
  const Integer in[3] = {RedOf(internal), GreenOf(internal), BlueOf(internal)};
  Channels v{{255, 255, 255}};
  for (int k = 0; k < 3; ++k) {
    const long double up = (255 - in[k]) / half;
    const Integer n = std::min(row + 1, upper);
    v.c[k] = 255 - up * n;
    if (row >= upper) {
      const long double down = (lowerByInternal ? in[k] : v.c[k]) / half;
      v.c[k] -= down * (row - upper + 1);
    }
  }
  return v;
}

Integer Clamp255(long double x) {
  return Integer(std::clamp<long double>(std::llround(x), 0, 255));
}

}  // namespace

TColor StripColor(Integer row, Integer height, TColor internal) {
  const Channels v = StripRow(row, height, internal, false);
  return RgbToColor(Clamp255(v.c[0]), Clamp255(v.c[1]), Clamp255(v.c[2]));
}

// For a pure red field at height 260, row 128 computes 255, 2, 2; the snapping turns that into
// exact red.
TColor GradToColor(Integer row, Integer height, TColor internal) {
  if (row < 0 || row >= height) return TColor(0xFFFFFF);
  const Channels v = StripRow(row, height, internal, false);
  Integer ch[3];
  for (int k = 0; k < 3; ++k) {
    ch[k] = Clamp255(v.c[k]);
    if (row < (height - 1) / 2) {
      if (ch[k] < 3) ch[k] = 0;
      if (ch[k] > 253) ch[k] = 255;
    }
  }
  return RgbToColor(ch[0], ch[1], ch[2]);
}

// Compares against unrounded channels, and pure red on its own strip is found at row 128. A result
// of 0 can mean either a match in the first row or no match.
Integer GetColorCoord(TColor c, Integer height, TColor internal) {
  const Integer want[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
  for (Integer row = 0; row < height; ++row) {
    const Channels v = StripRow(row, height, internal, true);
    bool close = true;
    for (int k = 0; k < 3 && close; ++k) close = std::fabs(double(v.c[k]) - want[k]) < 2;
    if (close) return row;
  }
  return 0;
}

std::string HexText(TColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", unsigned(RedOf(c)), unsigned(GreenOf(c)),
                unsigned(BlueOf(c)));
  return buf;
}

// The text has red in the high byte; the swap brings it to TColor's low byte.
TColor HexToColor(const std::string& text) {
  const std::string word = Acntutils::ExtractWord(1, text, " ");
  const uint32_t v = uint32_t(Acntutils::HexToInt(word)) & 0xFFFFFF;
  return TColor(Sgraphutils::SwapInteger(v));
}

Integer ClampHue(Integer v) {
  return std::clamp<Integer>(v, 0, 359);
}
Integer ClampPercent(Integer v) {
  return std::clamp<Integer>(v, 0, 100);
}
Integer ClampByte(Integer v) {
  return std::clamp<Integer>(v, 0, 255);
}
Integer ClampDecimal(int64_t v) {
  return Integer(std::clamp<int64_t>(v, 0, 0xFFFFFF));
}

bool HexKeyAccepted(char key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f') || key == 3 ||
         key == 22 || key == 13 || key == 27;
}

// Slot 14 leads to 15, and 15 stays at 15, so further additions replace the last slot.
Integer NextCustomIndex(Integer index) {
  return std::min<Integer>(index + 1, CustomSlots - 1);
}

}  // namespace Scolordialog
