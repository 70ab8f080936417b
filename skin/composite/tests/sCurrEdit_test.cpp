// The numeric edits' text rules under the locales they are meant for
// (installed through the class library's locale seam); expectations by hand.
#include "skin/composite/sCurrEdit.h"

#include <gtest/gtest.h>

#include <memory>

#include "classlib/rtl/SysUtils.h"

namespace scurredit_test {

using namespace Scurredit;

namespace curredit {

class SeparatorLocale : public Sysutils::Locale {
 public:
  SeparatorLocale(char dec, char thou) : dec_(dec), thou_(thou) {}
  Sysutils::TFormatSettings FormatSettings() const override {
    Sysutils::TFormatSettings f;
    f.DecimalSeparator = dec_;
    f.ThousandSeparator = thou_;
    return f;
  }

 private:
  char dec_, thou_;
};

// Installs a locale for one test and the default after it.
class NumLocale : public ::testing::Test {
 protected:
  void Use(char dec, char thou) { Sysutils::SetLocale(std::make_shared<SeparatorLocale>(dec, thou)); }
  void SetUp() override { Use('.', ','); }
  void TearDown() override { Sysutils::SetLocale(nullptr); }
};

}  // namespace curredit
using curredit::NumLocale;

TEST(NumRange, BoundsAsTheRangeRuleSays) {
  struct Case {
    Extended min, max, x, stored;
  } const cases[] = {
      {0, 0, -7, -7},     {0, 0, 1e9, 1e9},  // no range
      {0, 100, 150, 100}, {0, 100, -5, 0},     {0, 100, 50, 50},
      {10, 0, 5, 10},     {10, 0, 1000, 1000},  // only the lower bound
      {0, -10, 5, -10},   {0, -10, -20, -20},   // only the upper bound
      {10, 5, 1, 1},      {10, 5, 99, 99},      // both set the wrong way round: none
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckValue(c.x, c.min, c.max), c.stored) << c.min << " " << c.max << " " << c.x;
}

TEST_F(NumLocale, TextReadsAsTheValue) {
  struct Case {
    const char* text;
    Extended min, max;
    bool ok;
    Extended value;
  } const cases[] = {
      {"", 0, 0, true, 0},
      {" 5", 0, 0, true, 5},  // a leading blank is no reason for MinValue
      {"5 ", 0, 0, true, 5},
      {"-", 0, 0, true, 0},
      {"-2.5", 0, 0, true, -2.5},
      {"-2.5", 0, 100, true, 0},  // a pasted negative reads as the lower bound
      {"1,234.5", 0, 0, true, 1234.5},
      {"abc", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    Extended v = -99;
    EXPECT_EQ(ReadValue(c.text, c.min, c.max, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(NumLocale, ValueTextDropsTrailingZeros) {
  EXPECT_EQ(ValuePattern(2), "0.##");
  EXPECT_EQ(ValuePattern(0), "0");
  EXPECT_EQ(ValueText(1.5, 2), "1.5");
  EXPECT_EQ(ValueText(2, 2), "2");
  EXPECT_EQ(ValueText(2.345, 2), "2.35");
  EXPECT_EQ(DisplayText("1234.5", DefaultDisplayFormat), "1 234.50");
  EXPECT_EQ(DisplayText("0", DefaultDisplayFormat), "0");
  EXPECT_EQ(DisplayText("2.5", ""), "2.5");
}

TEST_F(NumLocale, CharactersThatKeepANumber) {
  struct Case {
    char key;
    const char* text;
    Integer selStart, selLength;
    Extended min, max;
    bool accepted;
  } const cases[] = {
      {'5', "1.2", 3, 0, 0, 0, true},  {'5', "1.23", 4, 0, 0, 0, false},  // a third decimal
      {'5', "1.23", 0, 4, 0, 0, true},                                    // replacing the whole text
      {'-', "", 0, 0, 0, 100, false},  {'-', "", 0, 0, 0, 0, true},
      {'x', "1", 1, 0, 0, 0, false},   {'.', "1.5", 3, 0, 0, 0, false},
      {'E', "15", 1, 0, 0, 0, true},   {'7', "-", 1, 0, 0, 100, false},  // negative with a positive range
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidChar(c.key, c.text, c.selStart, c.selLength, c.min, c.max, 2), c.accepted)
        << c.key << " into " << c.text;
}

TEST_F(NumLocale, CommaDecimalWithDotThousands) {
  Use(',', '.');
  EXPECT_EQ(DecimalKey(','), ',');
  EXPECT_EQ(DecimalKey('.'), '.');  // the thousands separator stays itself
  EXPECT_EQ(TextToValText("1.234,5"), "1234,5");
  Extended v = 0;
  ASSERT_TRUE(ReadValue("1.234,5", 0, 0, v));
  EXPECT_EQ(v, 1234.5);
  Use('.', ',');
  EXPECT_EQ(DecimalKey(','), ',');  // the thousands separator
  EXPECT_EQ(DecimalKey('.'), '.');
  Use('.', ' ');
  EXPECT_EQ(DecimalKey(','), '.');
}

TEST_F(NumLocale, TheNumberInsideAMasksText) {
  EXPECT_EQ(MaskedNumber("12.34 EUR"), "12.34");
  EXPECT_EQ(MaskedNumber("__.__ EUR"), ".");
  EXPECT_EQ(MaskedNumber("$ -1,234.50"), "-1,234.50");
  Extended v = 0;
  EXPECT_TRUE(ReadValue(MaskedNumber("12.34 EUR"), 0, 0, v));
  EXPECT_NEAR(static_cast<double>(v), 12.34, 1e-9);
  EXPECT_FALSE(ReadValue(MaskedNumber("12-34-56"), 0, 0, v));
}

TEST(NumKeys, WhatAKeyDoes) {
  using K = TacNumKey;
  struct Case {
    char key;
    bool accepted;
    K act;
  } const cases[] = {
      {'-', true, K::Calculator},  {'+', false, K::Calculator}, {'*', false, K::Calculator},
      {'/', false, K::Calculator}, {'%', false, K::Calculator}, {27, false, K::Reset},
      {8, false, K::Pass},         {3, false, K::Pass},         {22, false, K::Pass},
      {'5', true, K::Pass},        {'x', false, K::Refuse},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyKey(c.key, c.accepted), c.act) << int(c.key);
}

}  // namespace scurredit_test
