/*
 * Does the arithmetic, parsing, key checking and arrow geometry of spin edits on plain values,
 * without touching a window. The whole and decimal number functions keep no state: stepping only
 * guards against overflow, and limits are applied by separate calls. Time editing works on one
 * TacTimeModel shared by the key and mouse functions: the text is decoded into hour, minute and
 * second, these are changed with carry, and the text is formatted again. In that model Caret
 * counts characters from 1 while SelStart counts from 0, so every conversion between them shifts
 * by one.
 */
#include "skin/controls/sSpinEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "classlib/rtl/SysUtils.h"

namespace Sspinedit {

namespace {

constexpr Word kVkBack = 0x08, kVkSpace = 0x20, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26,
               kVkRight = 0x27, kVkDown = 0x28, kVkDelete = 0x2E;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The cast matters where char is signed: a character above 127 would be negative and pass as a
// control key.
bool Control(char c) {
  return static_cast<unsigned char>(c) < 32;
}

bool HasSign(const std::string& s) {
  return s.find_first_of("+-") != std::string::npos;
}

TacCharCheck Refused(bool cleared = true) {
  return {false, cleared};
}

// Two digits at 0-based index i; false when they are not both digits.
bool TwoDigits(const std::string& s, size_t i, uint16_t& v) {
  // The length test comes first, so a short text fails without being indexed; v is written only on
  // success.
  if (s.size() < i + 2 || !IsDigit(s[i]) || !IsDigit(s[i + 1])) return false;
  v = uint16_t((s[i] - '0') * 10 + (s[i + 1] - '0'));
  return true;
}

}  // namespace

TacPairSplit SplitPair(Integer height) {
  TacPairSplit s;
  s.Upper = height / 2;
  // The lower part takes the odd pixel, so both always add up to the height: 21 gives 10 and 11.
  s.Lower = height - s.Upper;
  return s;
}

TacArrow ArrowPoints(Integer width, Integer height, bool up) {
  // Centres a 9 by 5 box and puts the triangle inside it. For 15 by 11, x and y are both 3, and
  // the up arrow gets (4,7), (10,7) and (7,4).
  const Integer x = (width - 9) / 2, y = (height - 5) / 2;
  if (up) return {{{x + 1, y + 4}, {x + 7, y + 4}, {x + 4, y + 1}}};
  return {{{x + 1, y + 1}, {x + 7, y + 1}, {x + 4, y + 4}}};
}

Integer EditRectRight(Integer width, Integer pairWidth, bool pairVisible) {
  return width - pairWidth * (pairVisible ? 1 : 0) - 3;
}

TacCharCheck BaseValidChar(char key, bool allowNegative, bool editorEnabled, char decSep) {
  bool valid =
      ((allowNegative || key != '-') && (key == '+' || key == '-' || IsDigit(key) || key == decSep)) ||
      (Control(key) && key != '\r');
  // A closed editor still passes control keys such as copy, but not Backspace, which would change
  // the text.
  if (valid && !editorEnabled && (!Control(key) || key == '\b')) valid = false;
  return valid ? TacCharCheck{true, false} : Refused();
}

// ---------------------------------------------------------------------------
Integer CheckValue(Integer v, const TacIntLimits& l) {
  Integer r = v;
  if (v < 0 && !l.AllowNegative) r = std::max<Integer>(0, l.Min);
  // Both limits 0 means no limits; only the rule for negative values has been applied by then.
  if (l.Min == 0 && l.Max == 0) return r;
  // The limits test the value as given (MaxValue 0: no upper limit).
  // A maximum below the minimum gives the minimum for every value above it,
  // so that checking a checked value changes nothing.
  if (v < l.Min)
    r = l.Min;
  else if (l.Max != 0 && v > l.Max)
    r = std::max(l.Max, l.Min);
  return r;
}

// Empty text counts as 0, while text that is no valid integer falls back to minValue.
Integer ReadInt(const std::string& text, Integer minValue) {
  if (text.empty()) return 0;
  int v = 0;
  return Sysutils::TryStrToInt(text, v) ? v : minValue;
}

Integer StepInt(Integer v, Integer increment, Integer steps) {
  // Computed in 64 bits so that neither the product nor the sum can wrap before the clamp:
  // 2147483647 plus one step of 1 stays 2147483647.
  const Int64 r = Int64(v) + Int64(increment) * steps;
  return Integer(
      std::clamp<Int64>(r, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

Integer WheelSteps(Integer delta) {
  // The division truncates toward zero, so a delta of 100 gives no step and -250 gives -2; the
  // remainder is dropped.
  return delta / 120;
}

TacCharCheck IntValidChar(char key, const TacTypingFacts& f, Integer minValue) {
  if (key == '\b' || key == 27) return {true, false};
  if (key == '\t' || key == '\r') return {true, true};
  if (key == '-') {
    if (!f.AllowNegative) return Refused();
    const Integer len = Integer(f.Text.size());
    // A minus may only go to the front, and a second one only if the selection replaces the old
    // one: in "-12" with the first two characters selected it is taken.
    if (f.SelStart == 0 && (f.Text.find('-') == std::string::npos || f.SelLength >= len - 1))
      // Beeped at but still typed when the lower limit is above 0.
      return minValue <= 0 ? TacCharCheck{true, false} : Refused(false);
    return Refused();
  }
  if ((f.EditorEnabled && IsDigit(key)) || Control(key)) return {true, false};
  return Refused();
}

// ---------------------------------------------------------------------------
Extended CheckValue(Extended x, const TacDecLimits& l) {
  Extended r = x;
  if (x < 0 && !l.AllowNegative) r = std::max<Extended>(l.Min, 0);
  // A limit of 0 is switched off on its own here, unlike in the integer version: with Min 0, Max
  // 10 and negatives allowed, -5 stays -5, where the integer check gives 0.
  if (l.Min != 0 && x < l.Min)
    r = l.Min;
  else if (l.Max != 0 && x > l.Max)
    r = l.Min != 0 ? std::max(l.Max, l.Min) : l.Max;
  return r;
}

Extended ClampWrite(Extended x, const TacDecLimits& l) {
  if (x < 0 && !l.AllowNegative) x = std::max<Extended>(l.Min, 0);
  // Here 0 is a real bound as soon as Min is below Max: with 0 and 10, -5 becomes 0. Equal or
  // reversed limits clamp nothing.
  if (l.Min < l.Max) x = std::max(l.Min, std::min(l.Max, x));
  return x;
}

Extended StepDec(Extended x, Extended increment, Integer steps) {
  const Extended r = x + increment * steps;
  if (std::isfinite(r)) return r;
  return r > 0 ? std::numeric_limits<Extended>::max() : std::numeric_limits<Extended>::lowest();
}

std::string FormatDec(Extended x, Integer places) {
  return Sysutils::FloatToStrF(x, Sysutils::ffFixed, 18, places);
}

bool ParseDec(const std::string& text, char decSep, Extended& value) {
  // Text that is still being typed, empty or a lone minus, reads as 0 rather than as an error.
  if (text.empty() || text == "-") {
    value = 0;
    return true;
  }
  std::string s = text;
  const char lib = Sysutils::DecimalSeparator;
  if (decSep != lib) {
    // The library's separator is refused when another one is in force, or it would pass as a
    // decimal point. With a comma in force and a point in the library, "1,5" gives 1.5 and "1.5"
    // fails, leaving value untouched.
    if (s.find(lib) != std::string::npos) return false;
    std::replace(s.begin(), s.end(), decSep, lib);
  }
  Extended v = 0;
  if (!Sysutils::TextToFloat(s, v)) return false;
  value = v;
  return true;
}

TacCharCheck DecValidChar(char key, const TacDecTypingFacts& f, char sysDecSep) {
  if (key == '\t' || key == '\r') return {true, true};
  if (key == '-' && !f.AllowNegative) return Refused();
  const bool sep = f.UseSystemDecSeparator ? key == sysDecSep : (key == ',' || key == '.');
  bool valid = sep || key == '+' || key == '-' || IsDigit(key) || Control(key);
  const Integer len = Integer(f.Text.size());
  if (valid && sep) {
    bool signAfter = false;
    // A separator must not land in front of a sign: with the caret at 0 in "-12" it would give
    // ".-12".
    for (Integer i = std::max<Integer>(f.SelStart, 0); i < len; ++i)
      if (f.Text[size_t(i)] == '+' || f.Text[size_t(i)] == '-') signAfter = true;
    if (f.DecimalPlaces <= 0 || f.Text.find(key) != std::string::npos || signAfter) valid = false;
  }
  if (valid && (key == '+' || key == '-') && !((f.SelStart == 0 && !HasSign(f.Text)) || f.SelLength >= len))
    valid = false;
  // A closed editor takes no key at all, control keys (copy, paste, Escape) included.
  if (!f.EditorEnabled) valid = false;
  return valid ? TacCharCheck{true, false} : Refused();
}

// ---------------------------------------------------------------------------
bool TacTimeModel::AllSelected() const {
  return !Text.empty() && SelStart == 0 && SelLength >= Integer(Text.size());
}

TacTimePortion TacTimeModel::Portion() const {
  // The separators belong to the part before them: in "12:34:56" offset 2 counts as hours and
  // offset 5 as minutes.
  if (SelStart < 3) return tvHours;
  if (SelStart <= 5) return tvMinutes;
  return tvSeconds;
}

bool TacTimeModel::DecodeValue() {
  uint16_t h = 0, m = 0, s = 0;
  if (!TwoDigits(Text, 0, h) || !TwoDigits(Text, 3, m)) return false;
  if (Integer(Text.size()) >= TextLength() && ShowSeconds && !TwoDigits(Text, 6, s)) return false;
  // Assigned only after all parts were read, so a failed decode keeps the old fields. Ranges are
  // not tested here, and without shown seconds Second becomes 0.
  Hour = h, Min = m, Second = s;
  return true;
}

// Overwrites the hour, minute and second fields from the text. Incomplete or out-of-range text
// gives 0, the same value as midnight.
TDateTime TacTimeModel::GetValue() {
  if (Integer(Text.size()) != TextLength() || !DecodeValue()) return 0;
  TDateTime t = 0;
  return Sysutils::TryEncodeTime(Hour, Min, Sec(), 0, t) ? t : 0;
}

void TacTimeModel::SetValue(TDateTime t) {
  uint16_t ms = 0;
  Sysutils::DecodeTime(t, Hour, Min, Second, ms);
  if (!Loading) Text = FormatText();
}

std::string TacTimeModel::FormatText() const {
  char buf[32];
  if (ShowSeconds)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", Hour, Min, Second);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d", Hour, Min);
  return buf;
}

// Wraps in both directions, so -1 becomes HourLimit - 1 and HourLimit becomes 0.
void TacTimeModel::SetHour(Integer h) {
  while (h >= HourLimit) h -= HourLimit;
  while (h < 0) h += HourLimit;
  Hour = uint16_t(h);
}

// Carries a single hour, so m may lie at most 60 outside the range on either side. Stepping 10:59
// up passes 60, which gives 11:00.
void TacTimeModel::SetMin(Integer m) {
  if (m > 59) {
    SetHour(Hour + 1);
    m -= 60;
  } else if (m < 0) {
    SetHour(Hour - 1);
    m += 60;
  }
  Min = uint16_t(m);
}

void TacTimeModel::SetSec(Integer s) {
  if (s > 59) {
    // The carry can run through to the hour: 10:59:59 plus one second becomes 11:00:00.
    SetMin(Min + 1);
    s -= 60;
  } else if (s < 0) {
    SetMin(Min - 1);
    s += 60;
  }
  Second = uint16_t(s);
}

void TacTimeModel::SetPos(Integer p, bool highlight) {
  // Positions 3 and 6 are the separators; the caret steps back to the digit before them.
  Caret = (p == 3 || p == 6) ? p - 1 : p;
  if (highlight) HighlightPos(Caret);
}

void TacTimeModel::HighlightPos(Integer p) {
  if (!CanHighlight || Loading) return;
  SelStart = p - 1;
  SelLength = 1;
}

void TacTimeModel::IncPos() {
  // Jumps over a separator, from 2 to 4 and from 5 to 7, and stops at the last digit.
  SetPos(std::min(TextLength(), Caret + 1 + ((Caret == 2 || Caret == 5) ? 1 : 0)), true);
}

void TacTimeModel::ReplaceAtPos(Integer p, char c) {
  if (EditorEnabled && p >= 1 && Integer(Text.size()) >= p) Text[size_t(p - 1)] = c;
}

// Steps the part that holds the selection start, not the caret. True means refused because
// read-only, which the key handler turns into a beep. "10:59:30" with SelStart 3 steps up to
// "11:00:30", with the minutes selected again.
bool TacTimeModel::Step(bool up) {
  const TacTimePortion portion = Portion();
  if (ReadOnly) return true;
  if (Integer(Text.size()) != TextLength()) return false;
  // A pasted text that is not all digits is left alone.
  if (!DecodeValue()) return false;
  const Integer d = up ? 1 : -1;
  switch (portion) {
    case tvHours:
      SetHour(Hour + d);
      break;
    case tvMinutes:
      SetMin(Min + d);
      break;
    case tvSeconds:
      SetSec(Second + d);
      break;
  }
  Text = FormatText();
  if (!Loading) {
    SelStart = portion == tvHours ? 0 : portion == tvMinutes ? 3 : 6;
    Caret = SelStart + 2;
    SelLength = 2;
  }
  return false;
}

// Tests the two-digit number that the key would produce at the caret. A refused key is set to 0,
// and the call can also change the model: an unexpected caret goes to 1, and the second hour digit
// may be replaced.
bool TacTimeModel::IsValidChar(char& key) {
  if (!EditorEnabled || ReadOnly || key == 0 || key == '\r' || key == 27 || !IsDigit(key)) {
    key = 0;
    return false;
  }
  auto at = [this](Integer i) { return Integer(Text.size()) >= i ? Text[size_t(i - 1)] : '0'; };
  auto num = [](char a, char b) { return (IsDigit(a) ? a - '0' : 0) * 10 + (IsDigit(b) ? b - '0' : 0); };
  Integer n;
  switch (Caret) {
    case 2:
      n = num(at(1), key);
      break;
    case 4:
      n = num(key, at(5));
      break;
    case 5:
      n = num(at(4), key);
      break;
    case 7:
      n = num(key, at(8));
      break;
    case 8:
      n = num(at(7), key);
      break;
    default:
      Caret = 1;
      n = num(key, at(2));
      break;
  }
  bool valid = true;
  if (Caret >= 3) {
    valid = n < 60;
  } else if (Caret == 1 && key > '2') {
    valid = false;
  } else if (n > 23) {
    // With the whole text selected, "19:30" and key 2 would give 29; the second digit becomes 3
    // first, so the check repeated by the key handler sees 23 and the result is "23:30".
    valid = AllSelected();
    if (valid && Text.size() >= 2) Text[1] = '3';
  }
  if (!valid) key = 0;
  return valid;
}

namespace {

// The base spin edit's key step: the key checked again; a key it takes
// goes to the edit's own handling. True when it refused the key.
bool BaseKeyStep(TacTimeModel& m, char& key, const std::function<void(char&)>& Ancestor) {
  char copy = key;
  const bool valid = m.IsValidChar(copy);
  if (valid && copy != 0) {
    if (Ancestor) Ancestor(key);
    return false;
  }
  if (copy == 0) key = 0;
  return !valid;
}

}  // namespace

TacTimeKeyResult TimeKeyPress(TacTimeModel& m, char& key, const std::function<void(char&)>& Ancestor) {
  TacTimeKeyResult r;
  char copy = key;
  if (m.IsValidChar(copy)) {
    // A key valid at the old caret may not be at the first digit: checked there again.
    if (m.AllSelected()) m.SetPos(1, true);
    r.BaseBeep = BaseKeyStep(m, key, Ancestor);
    if (key != 0) {
      m.ReplaceAtPos(m.Caret, key);
      r.Typed = true;
    }
    // The digit is already in the text, so the key is cleared to keep it from being entered twice.
    key = 0;
    m.IncPos();
    return r;
  }
  if (copy != 0) {
    r.BaseBeep = BaseKeyStep(m, key, Ancestor);
    return r;
  }
  key = 0;
  r.Beep = true;
  return r;
}

void TimeKeyDown(TacTimeModel& m, Word& key, bool shift, bool& beep) {
  beep = false;
  if (key == kVkRight) {
    if (shift) {
      m.Caret = std::min(m.TextLength(), m.Caret + 1);
      return;
    }
    m.IncPos();
  } else if (key == kVkBack || key == kVkDelete) {
    if (m.AllSelected()) {
      if (!m.ReadOnly) {
        if (m.CanHighlight && !m.Loading) m.SelStart = 0, m.SelLength = 0;
        m.Text = m.EmptyText();
        m.SetPos(1, true);
      }
    } else {
      // Deleting writes a 0 instead of removing the character, which keeps the text at its fixed
      // length.
      if (!m.ReadOnly) m.ReplaceAtPos(m.Caret, '0');
      if (key == kVkBack)
        key = kVkLeft;
      else
        m.HighlightPos(m.Caret);
    }
  } else if (key == kVkUp || key == kVkDown) {
    beep = m.Step(key == kVkUp);
  }
  // A separate test, not part of the chain above, because Backspace has been turned into Left and
  // must move the caret here.
  if (key == kVkLeft) {
    if (shift) {
      m.Caret = std::max(1, m.Caret - 1);
      return;
    }
    m.SetPos(std::max(1, m.Caret - 1 - ((m.Caret == 4 || m.Caret == 7) ? 1 : 0)), true);
  }
  switch (key) {
    case kVkBack:
    case kVkSpace:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
    case kVkDelete:
      // These keys were dealt with above or have no use in a time, so the caller gets 0.
      key = 0;
      break;
    case kVkEnd:
      m.Caret = m.TextLength();
      if (!shift) {
        m.HighlightPos(m.TextLength());
        key = 0;
      }
      break;
    case kVkHome:
      if (!shift) {
        m.HighlightPos(1);
        key = 0;
      } else {
        m.SelStart = m.Caret;
      }
      m.Caret = 1;
      break;
    default:
      break;
  }
}

void TimeMouseUp(TacTimeModel& m) {
  if (m.SelLength > 0) {
    m.Caret = m.SelStart + 1;
    return;
  }
  // A click without a selection becomes a 1-based position; one just before the first separator
  // gives 3, which SetPos moves back to 2.
  m.SetPos(std::min(m.TextLength(), m.SelStart) + 1, true);
}

}  // namespace Sspinedit
