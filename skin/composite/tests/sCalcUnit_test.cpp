// The calculator's engine driven by keys as a user types them; the expected
// displays are worked out by hand.
#include "skin/composite/sCalcUnit.h"

#include <gtest/gtest.h>

#include <string>

#include "classlib/rtl/SysUtils.h"

using Scalcunit::TacCalcEngine;

namespace calcunit {

// Keys as text: "s" square root, "n" change sign, "b" backspace, "E" Enter,
// "x" Escape; everything else as typed.
TacCalcEngine Keys(const std::string& keys, bool linked = false) {
  TacCalcEngine e;
  for (char k : keys) {
    char key = k == 's' ? 'Q' : k == 'n' ? '_' : k == 'b' ? 8 : k == 'E' ? 13 : k == 'x' ? 27 : k;
    e.CalcKey(key, linked);
  }
  return e;
}

}  // namespace calcunit
using calcunit::Keys;

TEST(CalcEngine, KeysGiveTheDisplay) {
  Sysutils::SetLocale(nullptr);
  struct Case {
    const char* keys;
    const char* display;
    TsCalcState status;
  } const cases[] = {
      {"2+3=", "5", csFirst},      {"200+5%", "210", csFirst},
      {"200*5%", "10", csFirst},   {"200-5%", "190", csFirst},
      {"50/5%", "1000", csFirst},  {"9/0=", "Error", csError},
      {"9/0=7", "Error", csError},  // a digit after an error is ignored
      {"9/0=+", "Error", csError}, {"9/0=C", "0", csFirst},
      {"4ns", "Error", csError},                              // the root of a negative number
      {"16s", "4", csFirst},       {"0R", "Error", csError},  // the reciprocal of 0
      {"4R", "0.25", csFirst},     {"5nb", "0", csValid},     // backspace on "-5"
      {"12b", "1", csValid},       {"1..5", "1.5", csValid},  // one separator
      {"007", "7", csValid},                                  // digits after "0" replace it
      {"2+3E", "5", csFirst},                                 // Enter after a number applies the operation
      {"2+*3=", "6", csFirst},                                // a second operator replaces the first
      {"5x", "0", csFirst},                                   // Escape clears a value
      {"3n", "-3", csValid},                                  // the sign keeps the status
  };
  for (const Case& c : cases) {
    const TacCalcEngine e = Keys(c.keys);
    EXPECT_EQ(e.Text(), c.display) << c.keys;
    EXPECT_EQ(e.Status(), c.status) << c.keys;
  }
}

TEST(CalcEngine, OverflowShowsErrorLikeDivisionByZero) {
  TacCalcEngine e;
  for (int i = 0; i < 400 && e.Status() != csError; ++i) {
    for (int d = 0; d < 16; ++d) e.CalcKey('9', false);
    e.CalcKey('*', false);
  }
  EXPECT_EQ(e.Status(), csError);
  EXPECT_EQ(e.Text(), "Error");
  e.CalcKey('1', false);
  EXPECT_EQ(e.Text(), "Error");
  e.CalcKey('C', false);
  EXPECT_EQ(e.Text(), "0");
}

TEST(CalcEngine, PrecisionBoundsTheTypedText) {
  TacCalcEngine e;
  for (int i = 0; i < 20; ++i) e.CalcKey('1', false);
  EXPECT_EQ(e.Text(), std::string(16, '1'));
  TacCalcEngine n;
  n.CalcKey('1', false);
  n.CalcKey('_', false);
  for (int i = 0; i < 20; ++i) n.CalcKey('2', false);
  EXPECT_EQ(n.Text().size(), 17u);
  EXPECT_EQ(n.Text()[0], '-');
  TacCalcEngine d;
  for (char k : std::string("1.2345678901234567890")) d.CalcKey(k, false);
  EXPECT_EQ(d.Text(), "1.23456789012345");  // the separator counts
}

TEST(CalcEngine, EnterAndEqualsAskForTheTransfer) {
  struct Case {
    const char* keys;  // the last key's effect is checked
    bool linked, transfer, close, focus;
  } const cases[] = {
      {"E", true, true, true, false},       // Enter on a fresh drop-down writes back and closes
      {"2+E", true, true, true, false},     // right after an operator too
      {"2+3E", true, false, false, false},  // after a number only the operation
      {"2+3EE", true, true, true, false},   // the second Enter writes back
      {"E", false, false, false, false},    // nothing without an edit
      {"2+3=", true, true, false, false},   // "=": the form closes when it is a popup
      {"x", true, false, true, true},       // Escape on "0": close, focus the edit
      {"5x", true, false, false, false},    // Escape on a value: clear
  };
  for (const Case& c : cases) {
    TacCalcEngine e;
    Scalcunit::TacCalcEffect last;
    for (char k : std::string(c.keys)) last = e.CalcKey(k == 'E' ? 13 : k == 'x' ? 27 : k, c.linked);
    EXPECT_EQ(last.Transfer, c.transfer) << c.keys;
    EXPECT_EQ(last.Close, c.close) << c.keys;
    EXPECT_EQ(last.FocusEdit, c.focus) << c.keys;
  }
}

TEST(CalcEngine, EqualsEndingInErrorWritesNothingBack) {
  // Division by zero, and an overflow reached by the "=" itself: the display
  // shows "Error", the edit keeps its value and the form stays open.
  const std::string group = "9999999999999999*";
  std::string overflow;
  TacCalcEngine probe;  // how many products still fit
  for (int i = 0; i < 400; ++i) {
    for (char k : group) probe.CalcKey(k, false);
    if (probe.Status() == csError) break;
    overflow += group;
  }
  ASSERT_EQ(probe.Status(), csError);
  overflow += "9999999999999999=";
  for (const std::string& keys : {std::string("9/0="), overflow}) {
    TacCalcEngine e;
    Scalcunit::TacCalcEffect last;
    for (char k : keys) last = e.CalcKey(k, true);
    EXPECT_EQ(e.Text(), "Error") << keys;
    EXPECT_FALSE(last.Transfer) << keys;
    EXPECT_FALSE(last.Close) << keys;
  }
}

TEST(CalcEngine, MemoryKeys) {
  TacCalcEngine e;
  for (char k : std::string("42")) e.CalcKey(k, false);
  e.MemoryStore();
  EXPECT_EQ(e.Memory(), 42);
  e.CalcKey('C', false);
  e.MemoryRecall();
  EXPECT_EQ(e.Text(), "42");
  EXPECT_EQ(e.Status(), csValid);
  e.MemoryAdd();
  EXPECT_EQ(e.Memory(), 84);
  e.MemoryClear();
  EXPECT_EQ(e.Memory(), 0);
  e.CalcKey('9', false);
  e.CalcKey('/', false);
  e.CalcKey('0', false);
  e.CalcKey('=', false);
  e.MemoryStore();  // nothing in the error state
  EXPECT_EQ(e.Memory(), 0);
}

TEST(CalcEngine, PasteDropsTheCurrencyAndFallsBackToZero) {
  TacCalcEngine e;
  e.PasteText(" $12.5 ", "$");
  EXPECT_EQ(e.Text(), "12.5");
  e.PasteText("abc", "$");
  EXPECT_EQ(e.Text(), "0");
  EXPECT_EQ(e.Status(), csFirst);
}
