// The colour dialog's colour maths, free of windows: the colour field's
// pixels, the value strip beside it (white through the field's colour to
// black) and the row of a colour on it, the edits' texts and their ranges,
// and the main palette.
#pragma once

#include <array>
#include <string>

#include "classlib/rtl/System.h"
#include "skin/graphics/sGraphUtils.h"

namespace Scolordialog {

inline constexpr Integer FieldSize = 260;
inline constexpr Integer StripHeight = 260;
inline constexpr Integer CustomSlots = 16;
inline constexpr const char* EmptySlot = "FFFFFF";
// The form's widths: compact (the field hidden), asked for the full form,
// and the full form its constraints allow.
inline constexpr Integer CompactWidth = 235;
inline constexpr Integer FullWidthAsked = 545;
inline constexpr Integer FullWidth = 541;

// The main palette in its order, rows of 8, red first.
extern const std::array<const char*, 48> MainPalette;

TColor RgbToColor(Integer r, Integer g, Integer b);
Integer RedOf(TColor c);
Integer GreenOf(TColor c);
Integer BlueOf(TColor c);
THsvRec HsvOf(TColor c);
// hue in degrees, saturation and brightness 0..1.
TColor HsvToColor(double hue, double sat, double val);

// The field's pixel: hue left to right, saturation 1 to 0 top to bottom,
// brightness 1 to 2/3.
TColor FieldColor(Integer x, Integer y, Integer width, Integer height);
// The field's point of a hue and saturation.
TPoint FieldPoint(Integer hue, double sat, Integer width, Integer height);

// The strip's row as painted (channels clamped).
TColor StripColor(Integer row, Integer height, TColor internal);
// The strip's row as a chosen colour: the upper half snaps channels below 3
// to 0 and above 253 to 255; a row outside gives white.
TColor GradToColor(Integer row, Integer height, TColor internal);
// The first row within 2 of the colour in every channel; 0 for none.
Integer GetColorCoord(TColor c, Integer height, TColor internal);

// Six hexadecimal digits, red first, and back (the first blank-separated
// word; what does not parse reads 0).
std::string HexText(TColor c);
TColor HexToColor(const std::string& text);

// The edits' ranges: values outside are held at the nearest end.
Integer ClampHue(Integer v);      // 0..359
Integer ClampPercent(Integer v);  // 0..100
Integer ClampByte(Integer v);     // 0..255
Integer ClampDecimal(int64_t v);  // 0..0xFFFFFF
// Keys the hex edit takes: digits, A-F, a-f, Ctrl+C, Ctrl+V, Enter, Esc.
bool HexKeyAccepted(char key);

// The next custom slot to fill after one was filled (never past the last).
Integer NextCustomIndex(Integer index);

}  // namespace Scolordialog
