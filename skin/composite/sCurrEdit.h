// The numeric edits' decisions, free of windows: the range rule, the text a
// number is read from (separators by the locale globals of Sysutils), the
// characters a key may add, the pattern the value is written back with, the
// text shown while unfocused, and what a typed key does.
#pragma once

#include <string>

#include "classlib/rtl/System.h"

namespace Scurredit {

inline constexpr const char* DefaultDisplayFormat = "### ### ##0.00;-### ### ##0.00;0";
inline constexpr Integer DefaultDecimalPlaces = 2;
inline constexpr Integer CalcPopupWidth = 213;
inline constexpr Integer CalcPopupHeight = 149;
// The room between the calculator's display frame and its number.
inline constexpr Integer CalcDisplayPadding = 3;

// Equal bounds: no range; min < max: clamped; min > max: only the bound that
// is not 0 applies (both not 0: no range).
Extended CheckValue(Extended x, Extended minValue, Extended maxValue);

// Blanks trimmed, thousands separators dropped (when they differ from the
// decimal one), "." and "," read as the decimal separator unless one of
// them is a separator; "" reads "0" and "-" reads "-0".
std::string TextToValText(const std::string& s);

// The edit's text without "?", carriage returns and line feeds.
std::string CleanText(const std::string& s);

// The value of an edit's text under the range rule; false when the text
// does not convert. Blanks around the text never count.
bool ReadValue(const std::string& text, Extended minValue, Extended maxValue, Extended& value);

// The number in the text of an edit with a mask: what cannot be part of a
// number (the mask's words, blanks and signs) left out.
std::string MaskedNumber(const std::string& text);

// "0" and, with places, "." and that many "#": trailing zeros dropped.
std::string ValuePattern(Integer decimalPlaces);
// The edit's text for a value.
std::string ValueText(Extended value, Integer decimalPlaces);

// The text shown while unfocused: the display format with leading blanks
// removed, or the shortest general form without one. A text that does not
// convert shows as typed.
std::string DisplayText(const std::string& text, const std::string& displayFormat);

// Whether key, replacing [selStart, selStart + selLength) of text, keeps it a
// number with at most decimalPlaces decimals and the sign the range allows.
bool IsValidChar(char key, const std::string& text, Integer selStart, Integer selLength, Extended minValue,
                 Extended maxValue, Integer decimalPlaces);

// What KeyPress does with a key (after "." / "," became the decimal
// separator, see DecimalKey).
enum class TacNumKey {
  Pass,        // the edit takes it (control keys, backspace, accepted characters)
  Calculator,  // opens the calculator with the key
  Reset,       // Escape: the stored value again, all selected
  Refuse,      // dropped (a beep when BeepOnError)
};
TacNumKey ClassifyKey(char key, bool accepted);
// "." or "," (whichever is not the thousands separator) as the decimal
// separator; other keys unchanged.
char DecimalKey(char key);

}  // namespace Scurredit
