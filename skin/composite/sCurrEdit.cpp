/*
 * Turns edit text into a bounded number and back. ReadValue takes off the sign, evens out the
 * separators through TextToValText and clamps with CheckValue, while ValueText and DisplayText
 * format the other way. IsValidChar tries a key on a copy of the text, and its verdict can feed
 * ClassifyKey. No state is kept here, but results follow the separator globals at the moment of
 * the call.
 */
#include "skin/composite/sCurrEdit.h"

#include <algorithm>

#include "classlib/rtl/SysUtils.h"
#include "skin/core/Acntutils.h"

using Sysutils::DecimalSeparator;
using Sysutils::ThousandSeparator;

namespace Scurredit {

Extended CheckValue(Extended x, Extended minValue, Extended maxValue) {
  if (minValue == maxValue) return x;
  if (minValue < maxValue) return x < minValue ? minValue : x > maxValue ? maxValue : x;
  // The minimum exceeds the maximum from here on: with 5 and 0, 3 becomes 5 and 900 stays.
  if (maxValue == 0) return x < minValue ? minValue : x;
  if (minValue == 0) return x > maxValue ? maxValue : x;
  return x;
}

std::string TextToValText(const std::string& s) {
  std::string r = Acntutils::DelRSpace(s);
  // Must precede the loop, which writes decimal separators. If both separators were the same
  // character, dropping it would lose the decimals.
  if (DecimalSeparator != ThousandSeparator) r = Acntutils::DelChars(r, ThousandSeparator);
  for (char& c : r) {
    if (c == '.' && DecimalSeparator != '.' && ThousandSeparator != '.') c = DecimalSeparator;
    if (c == ',' && DecimalSeparator != ',' && ThousandSeparator != ',') c = DecimalSeparator;
  }
  if (r.empty()) return "0";
  if (r == "-") return "-0";
  return r;
}

std::string CleanText(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '?' && c != '\r' && c != '\n') r += c;
  return r;
}

std::string MaskedNumber(const std::string& text) {
  std::string r;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',' ||
        c == Sysutils::DecimalSeparator || c == Sysutils::ThousandSeparator)
      r += c;
  return r;
}

bool ReadValue(const std::string& text, Extended minValue, Extended maxValue, Extended& value) {
  // A leading blank passes the key check; the number behind it still counts.
  std::string s = Acntutils::DelRSpace(text);
  Extended sign = 1;
  if (!s.empty() && s[0] == '-') {
    sign = -1;
    s.erase(0, 1);
  }
  Extended x = 0;
  // The added zero lets an empty text read as 0 and "-.5" as 0.5 before the sign returns; the sign
  // had to come off first. On failure value stays untouched.
  if (!Sysutils::TextToFloat(TextToValText("0" + s), x)) return false;
  value = CheckValue(x * sign, minValue, maxValue);
  return true;
}

std::string ValuePattern(Integer decimalPlaces) {
  std::string f = "0";
  if (decimalPlaces > 0) f += "." + Acntutils::MakeStr('#', decimalPlaces);
  return f;
}

std::string ValueText(Extended value, Integer decimalPlaces) {
  return Sysutils::FormatFloat(ValuePattern(decimalPlaces), value);
}

std::string DisplayText(const std::string& text, const std::string& displayFormat) {
  Extended x = 0;
  if (!Sysutils::TextToFloat(TextToValText(text), x)) return text;
  if (displayFormat.empty()) return Sysutils::FloatToStr(x);
  return Acntutils::DelBSpace(Sysutils::FormatFloat(displayFormat, x));
}

bool IsValidChar(char key, const std::string& text, Integer selStart, Integer selLength, Extended minValue,
                 Extended maxValue, Integer decimalPlaces) {
  if (key == '-' && minValue >= 0 && maxValue != minValue) return false;
  // Clamped because replace throws when the start lies past the end of the text.
  const size_t start = std::min<size_t>(size_t(std::max<Integer>(selStart, 0)), text.size());
  const size_t len = std::min<size_t>(size_t(std::max<Integer>(selLength, 0)), text.size() - start);
  std::string s = text;
  s.replace(start, len, 1, key);
  s = TextToValText(s);
  const size_t p = s.find(DecimalSeparator);
  if (p != std::string::npos) {
    // For "1.25E3" the separator is at 1 and the E at 4, giving 3, so two allowed places refuse
    // it.
    const size_t e = Sysutils::UpperCase(s).find('E');
    // With an exponent the count takes the separator's place too.
    const size_t decimals = e != std::string::npos && e > p ? e - p : s.size() - p - 1;
    if (Integer(decimals) > decimalPlaces) return false;
  }
  Extended v = 0;
  if (!Acntutils::IsValidFloat(s, v)) return false;
  // Catches a minus already in the text, which the key test at the top cannot see.
  return !(v < 0 && minValue >= 0 && maxValue > 0);
}

TacNumKey ClassifyKey(char key, bool accepted) {
  switch (key) {
    case 3:
    case 22:
    case 8:
      return TacNumKey::Pass;
    // Operators ignore accepted, so a minus never yields Pass.
    case '%':
    case '*':
    case '+':
    case '-':
    case '/':
      return TacNumKey::Calculator;
    case 27:
      return TacNumKey::Reset;
    default:
      return accepted ? TacNumKey::Pass : TacNumKey::Refuse;
  }
}

char DecimalKey(char key) {
  if ((key == '.' || key == ',') && key != ThousandSeparator) return DecimalSeparator;
  return key;
}

}  // namespace Scurredit
