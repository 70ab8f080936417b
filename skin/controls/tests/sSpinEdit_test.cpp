// The spin edits' and the time picker's rules, expectations worked out by
// hand from them.
#include "skin/controls/sSpinEdit.h"

#include <gtest/gtest.h>

#include <limits>

#include "classlib/rtl/SysUtils.h"

namespace sspinedit_test {

using namespace Sspinedit;

namespace spinedit {

struct CheckCase {
  Integer Min, Max;
  bool AllowNegative;
  Integer V, Expected;
};

// A time model holding text with the caret on a digit.
TacTimeModel Time(const std::string& text, Integer caret = 1, bool seconds = true) {
  TacTimeModel m;
  m.ShowSeconds = seconds;
  m.Text = text;
  m.Caret = caret;
  m.SelStart = caret - 1;
  m.SelLength = 1;
  return m;
}

constexpr Word kBack = 0x08, kLeft = 0x25, kRight = 0x27, kUp = 0x26, kDown = 0x28, kDelete = 0x2E;

}  // namespace spinedit
using namespace spinedit;

TEST(SpinEditValue, CheckValueTable) {
  const CheckCase cases[] = {
      // No limits at all.
      {0, 0, true, -7, -7},
      {0, 0, true, 1000000, 1000000},
      {0, 0, false, -7, 0},
      // A lower limit only.
      {5, 0, true, 3, 5},
      {5, 0, true, 999, 999},
      {5, 0, false, -3, 5},
      // Both limits.
      {1, 10, true, 0, 1},
      {1, 10, true, 11, 10},
      {1, 10, true, 7, 7},
      {1, 10, false, -2, 1},
      {1, 10, false, 10, 10},
      // A maximum below the minimum: the minimum, whatever the value.
      {50, 10, true, 20, 50},
      {50, 10, true, 50, 50},
      {50, 10, true, 10, 50},
      {50, 10, true, 99, 50},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max << " neg " << c.AllowNegative << " v " << c.V);
    EXPECT_EQ(CheckValue(c.V, TacIntLimits{c.Min, c.Max, c.AllowNegative}), c.Expected);
  }
}

TEST(SpinEditValue, TextReadsAndStepsSaturate) {
  EXPECT_EQ(ReadInt("", 5), 0);
  EXPECT_EQ(ReadInt("42", 5), 42);
  EXPECT_EQ(ReadInt("4x", 5), 5);
  const Integer top = std::numeric_limits<Integer>::max(), bottom = std::numeric_limits<Integer>::min();
  EXPECT_EQ(StepInt(top - 1, 5, 1), top);
  EXPECT_EQ(StepInt(bottom + 1, 5, -1), bottom);
  EXPECT_EQ(StepInt(10, 3, -2), 4);
  EXPECT_EQ(WheelSteps(120), 1);
  EXPECT_EQ(WheelSteps(-240), -2);
  EXPECT_EQ(WheelSteps(60), 0);
  const Extended big = std::numeric_limits<Extended>::max();
  EXPECT_EQ(StepDec(big, big, 1), big);
  EXPECT_EQ(StepDec(-big, big, -1), std::numeric_limits<Extended>::lowest());
}

TEST(SpinEditTyping, IntegerMinusAndDigits) {
  TacTypingFacts f;
  f.Text = "12";
  // At the start of a text without a sign: taken while MinValue <= 0;
  // above 0 refused but still typed.
  EXPECT_TRUE(IntValidChar('-', f, 0).Valid);
  const TacCharCheck kept = IntValidChar('-', f, 1);
  EXPECT_FALSE(kept.Valid);
  EXPECT_FALSE(kept.Cleared);
  // Elsewhere, or without AllowNegative, swallowed.
  f.SelStart = 1;
  EXPECT_TRUE(IntValidChar('-', f, 0).Cleared);
  f.SelStart = 0;
  f.AllowNegative = false;
  EXPECT_TRUE(IntValidChar('-', f, 0).Cleared);
  // Enter and Tab taken and cleared; letters swallowed; digits refused
  // while the editor is off.
  EXPECT_TRUE(IntValidChar('\r', f, 0).Valid && IntValidChar('\r', f, 0).Cleared);
  EXPECT_TRUE(IntValidChar('a', f, 0).Cleared);
  f.EditorEnabled = false;
  EXPECT_FALSE(IntValidChar('5', f, 0).Valid);
}

TEST(SpinEditTyping, BaseCharacters) {
  struct Case {
    char Key;
    bool AllowNegative, EditorEnabled, Valid;
  };
  const Case cases[] = {
      {'5', true, true, true},     {'+', true, true, true},    {',', true, true, true},
      {'.', true, true, false},    {'-', false, true, false},  {'\r', true, true, false},
      {'\b', true, true, true},    {'\b', true, false, false}, {'5', true, false, false},
      {'\x1b', true, false, true}, {'a', true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Key));
    // Under a comma separator.
    const TacCharCheck r = BaseValidChar(c.Key, c.AllowNegative, c.EditorEnabled, ',');
    EXPECT_EQ(r.Valid, c.Valid);
    // A refused character is swallowed.
    EXPECT_EQ(r.Cleared, !c.Valid);
  }
}

TEST(SpinEditTyping, DecimalSeparatorTable) {
  struct Case {
    char Key, SysSep;
    bool UseSys;
    Integer Caret, Places;
    bool Valid;
  };
  const Case cases[] = {
      // The system's separator, wherever the caret is, with places.
      {'.', '.', true, 0, 2, true},
      {'.', '.', true, 2, 2, true},
      {',', ',', true, 2, 2, true},
      // No places: no separator.
      {'.', '.', true, 2, 0, false},
      // Another separator than the system's.
      {',', '.', true, 2, 2, false},
      {'.', ',', true, 2, 2, false},
      // Without the system's separator both count.
      {',', '.', false, 2, 2, true},
      {'.', ',', false, 0, 2, true},
      {'.', ',', false, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << " sys " << c.SysSep << " use " << c.UseSys
                                    << " caret " << c.Caret << " places " << c.Places);
    TacDecTypingFacts f;
    f.Text = "12";
    f.SelStart = c.Caret;
    f.DecimalPlaces = c.Places;
    f.UseSystemDecSeparator = c.UseSys;
    const TacCharCheck r = DecValidChar(c.Key, f, c.SysSep);
    EXPECT_EQ(r.Valid, c.Valid);
    EXPECT_EQ(r.Cleared, !c.Valid);
  }
}

TEST(SpinEditTyping, DecimalSignsAndSecondSeparator) {
  TacDecTypingFacts f;
  f.Text = "-1.5";
  // A second separator, or one before the sign.
  f.SelStart = 4;
  EXPECT_FALSE(DecValidChar('.', f, '.').Valid);
  f.Text = "-15";
  f.SelStart = 0;
  EXPECT_FALSE(DecValidChar('.', f, '.').Valid);
  // A sign only at the start of a text without one, or over all of it.
  EXPECT_FALSE(DecValidChar('+', f, '.').Valid);
  f.SelLength = 3;
  EXPECT_TRUE(DecValidChar('+', f, '.').Valid);
  f.Text = "15";
  f.SelLength = 0;
  f.SelStart = 1;
  EXPECT_FALSE(DecValidChar('-', f, '.').Valid);
  f.AllowNegative = false;
  f.SelStart = 0;
  EXPECT_FALSE(DecValidChar('-', f, '.').Valid);
}

TEST(SpinEditTyping, DecimalEditorClosedRefusesEveryKey) {
  // Tab and Enter are swallowed before the editor counts; every other key,
  // control keys included, is refused (beeped at) and cleared.
  TacDecTypingFacts f;
  f.Text = "12";
  f.DecimalPlaces = 2;
  f.EditorEnabled = false;
  for (char key : {'\x03', '\x16', '\x1b', '\b', '\x01', '5', '.', '+'}) {
    SCOPED_TRACE(int(key));
    const TacCharCheck r = DecValidChar(key, f, '.');
    EXPECT_FALSE(r.Valid);
    EXPECT_TRUE(r.Cleared);
  }
  for (char key : {'\t', '\r'}) EXPECT_TRUE(DecValidChar(key, f, '.').Cleared);
}

TEST(SpinEditValue, DecimalTextConvertsWithoutRaising) {
  Extended v = 7;
  EXPECT_TRUE(ParseDec("", '.', v));
  EXPECT_EQ(v, 0);
  v = 7;
  EXPECT_TRUE(ParseDec("-", '.', v));
  EXPECT_EQ(v, 0);
  v = 7;
  EXPECT_FALSE(ParseDec("+", '.', v));
  EXPECT_FALSE(ParseDec("1,5", '.', v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(ParseDec("1,5", ',', v));
  EXPECT_EQ(v, 1.5L);
  EXPECT_EQ(FormatDec(1.5L, 2), "1.50");
  EXPECT_EQ(FormatDec(2, 0), "2");
  EXPECT_EQ(CheckValue(Extended(-3), TacDecLimits{0, 0, false}), 0);
  EXPECT_EQ(CheckValue(Extended(0.5), TacDecLimits{1, 0, true}), 1);
  // A maximum below the minimum: checking a checked value changes nothing.
  for (Extended x : {Extended(20), Extended(50), Extended(10), Extended(99)})
    EXPECT_EQ(CheckValue(x, TacDecLimits{50, 10, true}), 50) << static_cast<double>(x);
  EXPECT_EQ(CheckValue(Extended(3), TacDecLimits{0, -5, true}), -5);
  EXPECT_EQ(ClampWrite(Extended(12), TacDecLimits{1, 10, true}), 10);
  EXPECT_EQ(ClampWrite(Extended(12), TacDecLimits{0, 0, true}), 12);
}

TEST(SpinButtonsGeometry, SplitArrowAndEditRect) {
  EXPECT_EQ(SplitPair(21).Upper, 10);
  EXPECT_EQ(SplitPair(21).Lower, 11);
  const TacArrow up = ArrowPoints(18, 10, true);
  EXPECT_EQ(up.P[0], TPoint(5, 6));
  EXPECT_EQ(up.P[2], TPoint(8, 3));
  const TacArrow down = ArrowPoints(18, 10, false);
  EXPECT_EQ(down.P[1], TPoint(11, 3));
  EXPECT_EQ(EditRectRight(100, 18, true), 79);
  EXPECT_EQ(EditRectRight(100, 18, false), 97);
}

TEST(TimePickerStep, CarriesAndWraps) {
  struct Case {
    const char* Text;
    bool Seconds;
    Integer HourLimit;
    Integer SelStart;
    bool Up;
    const char* Expected;
  };
  const Case cases[] = {
      {"23:59:59", true, 24, 6, true, "00:00:00"},  {"00:00", false, 24, 3, false, "23:59"},
      {"11:30", false, 12, 0, true, "00:30"},       {"15:00", false, 12, 0, true, "04:00"},
      {"00:00:00", true, 24, 7, false, "23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TacTimeModel m;
    m.ShowSeconds = c.Seconds;
    m.HourLimit = c.HourLimit;
    m.Text = c.Text;
    m.SelStart = c.SelStart;
    EXPECT_FALSE(m.Step(c.Up));
    EXPECT_EQ(m.Text, c.Expected);
    // The whole field stays highlighted.
    EXPECT_EQ(m.SelLength, 2);
    EXPECT_EQ(m.Caret, m.SelStart + 2);
  }
}

TEST(TimePickerStep, BadTextsAndReadOnly) {
  TacTimeModel m = Time("1a:00:00");
  EXPECT_FALSE(m.Step(true));
  EXPECT_EQ(m.Text, "1a:00:00");
  m = Time("12:00");
  EXPECT_FALSE(m.Step(true));
  EXPECT_EQ(m.Text, "12:00");
  m = Time("12:00:00");
  m.ReadOnly = true;
  EXPECT_TRUE(m.Step(true));
  EXPECT_EQ(m.Text, "12:00:00");
  // Bad and short texts read 0.
  for (const char* t : {"", "12:00", "25:00:00", "12:60:00", "ab:cd:ef"}) {
    m.Text = t;
    EXPECT_EQ(m.GetValue(), 0) << t;
  }
  m.Text = "12:00:00";
  EXPECT_DOUBLE_EQ(m.GetValue(), 0.5);
  m.SetValue(0.75);
  EXPECT_EQ(m.Text, "18:00:00");
  m.ShowSeconds = false;
  EXPECT_EQ(m.FormatText(), "18:00");
}

TEST(TimePickerTyping, DigitsByField) {
  // "3" on the first hour digit.
  TacTimeModel m = Time("12:34:56", 1);
  char k = '3';
  EXPECT_TRUE(TimeKeyPress(m, k, nullptr).Beep);
  EXPECT_EQ(m.Text, "12:34:56");
  // "2" over 25:00 refused unless all is selected.
  m = Time("25:00", 1, false);
  k = '2';
  EXPECT_FALSE(TimeKeyPress(m, k, nullptr).Typed);
  m.SelStart = 0, m.SelLength = 5;
  k = '2';
  EXPECT_TRUE(TimeKeyPress(m, k, nullptr).Typed);
  EXPECT_EQ(m.Text, "23:00");
  EXPECT_EQ(m.Caret, 2);
  // A digit at 5 goes into 5 and the caret skips the colon.
  m = Time("12:34:56", 5);
  k = '9';
  EXPECT_TRUE(TimeKeyPress(m, k, nullptr).Typed);
  EXPECT_EQ(m.Text, "12:39:56");
  EXPECT_EQ(m.Caret, 7);
  EXPECT_EQ(m.SelStart, 6);
  EXPECT_EQ(k, 0);
  // All selected: a key valid where the caret was is checked again on the
  // first hour digit, where "7" is refused by the base edit.
  m = Time("12:34:56", 5);
  m.SelStart = 0, m.SelLength = 8;
  k = '7';
  const TacTimeKeyResult over = TimeKeyPress(m, k, nullptr);
  EXPECT_FALSE(over.Typed);
  EXPECT_TRUE(over.BaseBeep);
  EXPECT_EQ(m.Text, "12:34:56");
  EXPECT_EQ(m.Caret, 2);
  // The edit's own handling hears a key the base edit takes and may change it.
  m = Time("12:34:56", 1);
  k = '1';
  std::string heard;
  EXPECT_TRUE(TimeKeyPress(m, k, [&](char& c) {
                heard += c;
                c = '0';
              }).Typed);
  EXPECT_EQ(heard, "1");
  EXPECT_EQ(m.Text, "02:34:56");
  // Minutes of 60 and more refused.
  m = Time("12:34:56", 4);
  k = '6';
  EXPECT_FALSE(TimeKeyPress(m, k, nullptr).Typed);
  // Read-only refuses everything.
  m = Time("12:34:56", 2);
  m.ReadOnly = true;
  k = '0';
  EXPECT_FALSE(TimeKeyPress(m, k, nullptr).Typed);
}

TEST(TimePickerKeys, MovesAndErases) {
  bool beep = false;
  // Backspace at character 4.
  TacTimeModel m = Time("12:34:56", 4);
  Word k = kBack;
  TimeKeyDown(m, k, false, beep);
  EXPECT_EQ(m.Text, "12:04:56");
  EXPECT_EQ(m.Caret, 2);
  EXPECT_EQ(k, 0);
  // Delete zeroes the digit and stays.
  m = Time("12:34:56", 7);
  k = kDelete;
  TimeKeyDown(m, k, false, beep);
  EXPECT_EQ(m.Text, "12:34:06");
  EXPECT_EQ(m.Caret, 7);
  // All selected: back to the empty text.
  m = Time("12:34:56");
  m.SelLength = 8;
  k = kDelete;
  TimeKeyDown(m, k, false, beep);
  EXPECT_EQ(m.Text, "00:00:00");
  // Right and left skip the colons.
  m = Time("12:34:56", 2);
  k = kRight;
  TimeKeyDown(m, k, false, beep);
  EXPECT_EQ(m.Caret, 4);
  k = kLeft;
  TimeKeyDown(m, k, false, beep);
  EXPECT_EQ(m.Caret, 2);
  // Up steps the field under the selection.
  m = Time("12:34:56", 4);
  k = kUp;
  TimeKeyDown(m, k, false, beep);
  EXPECT_EQ(m.Text, "12:35:56");
  k = kDown;
  m.ReadOnly = true;
  TimeKeyDown(m, k, false, beep);
  EXPECT_TRUE(beep);
  EXPECT_EQ(m.Text, "12:35:56");
}

}  // namespace sspinedit_test
