/*
 * Checks the SysUtils layer, from text and number conversion up to files, the command line and the
 * locale. Many tests walk a table of inputs and expected results. Formatting and parsing read
 * process-wide variables such as DecimalSeparator and ShortDateFormat, so the fixture loads a
 * fixed locale before and after a test and also removes a fake clock. Clock, locale, file system,
 * beep handler, string table and system version can be replaced through setters, and what a test
 * replaces has to be put back, by the test itself, by the fixture or by Finalization. File tests
 * work below a scratch directory.
 */
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/tests/RtlTestUtil.h"

namespace sysutils_test {

using namespace Sysutils;

namespace {

class SysUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { rtltest::UseFixedLocale(); }
  void TearDown() override {
    rtltest::UseFixedLocale();
    SetClock(nullptr);
  }
};

// ---- strings ----------------------------------------------------------------

TEST_F(SysUtilsTest, CaseMappingFollowsWindows1252) {
  // é à ö š œ ž ÿ map to their capitals; ß and µ have none.
  EXPECT_EQ(AnsiUpperCase("abc \xE9\xE0\xF6\x9A\x9C\x9E\xFF \xDF\xB5"),
            "ABC \xC9\xC0\xD6\x8A\x8C\x8E\x9F \xDF\xB5");
  // 0xD7 is the multiplication sign and lies among the capitals 0xC0 to 0xDE, so lower-casing has
  // to leave it out instead of shifting the whole block by 0x20.
  EXPECT_EQ(AnsiLowerCase("EXPORT \xC9\xC0\xD6\x8A\x8C\x8E\x9F \xD7"),
            "export \xE9\xE0\xF6\x9A\x9C\x9E\xFF \xD7");
  // The ASCII variants leave everything above 0x7F alone.
  EXPECT_EQ(UpperCase("ab\xE9"), "AB\xE9");
  EXPECT_EQ(LowerCase("AB\xC9"), "ab\xC9");
}

TEST_F(SysUtilsTest, TrimDropsControlCharactersAndBlanks) {
  EXPECT_EQ(Trim(" \t\r\n x y \r\n"), "x y");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x \t"), "  x");
  EXPECT_EQ(Trim("   "), "");
}

TEST_F(SysUtilsTest, Comparisons) {
  EXPECT_TRUE(SameText("Export", "eXPORT"));
  EXPECT_FALSE(SameText("Export", "Exports"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_EQ(CompareText("\xE9", "\xC9"), 1);  // ASCII folding only
  EXPECT_EQ(AnsiCompareText("\xE9t\xE9", "\xC9T\xC9"), 0);
  // Accented letters sort with their base letter, not after 'z'.
  EXPECT_LT(AnsiCompareText("\xC4pfel", "Birne"), 0);
  EXPECT_GT(AnsiCompareText("Zebra", "\xE4pfel"), 0);
  EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
}

// ---- integers ------------------------------------------------------------------

TEST_F(SysUtilsTest, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(INT64_C(9223372036854775807)), "9223372036854775807");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The digit count is a minimum: 2 does not shorten C806, and a count of 0 still writes one digit
  // for 0.
  EXPECT_EQ(IntToHex(0xC806, 2), "C806");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");  // an Integer's own width
  EXPECT_EQ(IntToHex(static_cast<long long>(-1), 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(0, 0), "0");
}

// Blanks are skipped before the number but rejected after it. Hex may use the full 32 bits, so
// $FFFFFFFF wraps to -1, while decimal 2147483648 is out of range and raises. StrToIntDef fails on
// the same texts but returns the default.
TEST_F(SysUtilsTest, StrToIntTable) {
  struct Case {
    const char* text;
    int value;
  } good[] = {{"0", 0},
              {"123", 123},
              {"  42", 42},
              {"-7", -7},
              {"+5", 5},
              {"$1F", 31},
              {"0x10", 16},
              {"$FFFFFFFF", -1},
              {"2147483647", INT_MAX},
              {"-2147483648", INT_MIN},
              {"007", 7}};
  for (const Case& c : good) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  for (const char* bad :
       {"", " ", "-", "abc", "12 ", "1.5", "2147483648", "-2147483649", "$", "$1G", "1e3"}) {
    EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    EXPECT_EQ(StrToIntDef(bad, -99), -99) << bad;
  }
  try {
    StrToInt("x1");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
  }
}

TEST_F(SysUtilsTest, ValReportsThePositionOfTheFirstBadCharacter) {
  int v = -1, code = -1;
  Val("1234", v, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(v, 1234);
  // The code is a 1-based position and 0 means success: in "12a4" the bad character is the third.
  // The digits read before it are dropped, so v is 0, not 12. An empty text fails at position 1.
  Val("12a4", v, code);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(v, 0);
  Val("", v, code);
  EXPECT_EQ(code, 1);
  int64_t big = 0;
  // The magnitude 9223372036854775808 is one more than int64_t can hold, so the parser cannot read
  // it as a positive int64_t and negate it afterwards.
  Val("-9223372036854775808", big, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(big, INT64_MIN);
  double d = 0;
  Val("2.5", d, code);
  EXPECT_EQ(code, 0);
  EXPECT_DOUBLE_EQ(d, 2.5);
}

// ---- floating point ------------------------------------------------------------

TEST_F(SysUtilsTest, FloatToStrGivesFifteenSignificantDigits) {
  // Values are first rounded to 15 significant digits, and the layout follows from the result:
  // 1e14 has 15 integer digits and is written out, 1e15 has 16 and takes an exponent. Small values
  // switch between 0.0001 and 0.00001. Negative zero loses its sign.
  struct Case {
    long double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1.0L / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100, "100"},
      {3.14159265358979, "3.14159265358979"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.23e-7, "1.23E-7"},
      {-0.0, "0"},
      {999999999999999.9, "1E15"},  // rounding carries into a new digit
      {2.5e-3, "0.0025"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << static_cast<double>(c.value);
}

TEST_F(SysUtilsTest, FloatToStrFFormats) {
  EXPECT_EQ(FloatToStrF(3.14159, ffFixed, 15, 2), "3.14");
  EXPECT_EQ(FloatToStrF(2.5, ffFixed, 15, 0), "3");  // halves away from zero
  EXPECT_EQ(FloatToStrF(-2.5, ffFixed, 15, 0), "-3");
  EXPECT_EQ(FloatToStrF(0.125, ffFixed, 15, 2), "0.13");
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(1234567.891, ffFixed, 15, 2), "1234567.89");
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), "1,234,567.89");
  EXPECT_EQ(FloatToStrF(7, ffFixed, 15, 3), "7.000");
  EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1E20");  // more digits than the precision
  EXPECT_EQ(FloatToStrF(0.5, ffGeneral, 15, 0), "0.5");
  // The third argument is significant digits here: four digits of 1.2345 give 1.235. For
  // ffExponent the last argument is the least number of exponent digits, not of decimals.
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
  EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 6, 0), "1234.57");
  EXPECT_EQ(FloatToStrF(12.5, ffCurrency, 15, 2), "$12.50");
}

// The general format writes the shortest exponent; the exponent format at
// least Digits digits (at most 4 are asked for).
TEST_F(SysUtilsTest, ExponentDigitsOfGeneralAndExponentFormats) {
  // The table is local, so these calls run after SetUp has fixed the separators. With a precision
  // of 3, 1234.5 has too many integer digits and becomes 1.23E3. A request for 9 exponent digits
  // is cut to 4, and one for 1 grows to fit -300. Precision in %.3e counts significant digits,
  // where C's printf would write three decimals.
  struct Case {
    std::string text;
    const char* expect;
  } cases[] = {
      {FloatToStr(1e20), "1E20"},
      {FloatToStr(1e-5), "1E-5"},
      {FloatToStr(1.5e-7), "1.5E-7"},
      {FloatToStr(-2.5e100), "-2.5E100"},
      {FloatToStrF(1e20, ffGeneral, 15, 4), "1E20"},
      {FloatToStrF(1234.5, ffGeneral, 3, 2), "1.23E3"},
      {Format("%g", 1e20), "1E20"},
      {Format("%g", 1.5e-7), "1.5E-7"},
      {Format("%.3g", 1234.5), "1.23E3"},
      {FloatToStrF(1e20, ffExponent, 15, 2), "1.00000000000000E+20"},
      {FloatToStrF(1e20, ffExponent, 15, 0), "1.00000000000000E+20"},
      {FloatToStrF(1.5e-7, ffExponent, 4, 3), "1.500E-007"},
      {FloatToStrF(1e5, ffExponent, 3, 9), "1.00E+0005"},
      {FloatToStrF(0, ffExponent, 3, 2), "0.00E+00"},
      {FloatToStrF(-1e-300, ffExponent, 2, 1), "-1.0E-300"},
      {Format("%e", 1e-5), "1.00000000000000E-005"},
      {Format("%.3e", 1234.5), "1.23E+003"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expect);
}

TEST_F(SysUtilsTest, FormatFloatExponentSections) {
  // The integer placeholders set how many digits stand before the point: 00.0E+0 turns 1234 into
  // 12.3 with exponent 2. E+ writes the exponent's sign both ways, E- just a minus. A negative
  // value that has its own section is written without a minus sign, since the pattern supplies its
  // own marks.
  struct Case {
    const char* format;
    long double value;
    const char* text;
  } cases[] = {
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00E-00", 0.0001234, "1.23E-04"},
      {"0.###E+0", 1500, "1.5E+3"},
      {"00.0E+0", 1234, "12.3E+2"},
      {"0.0E+00", -0.000567, "-5.7E-04"},
      {"0.00e+00", 9.999, "1.00e+01"},   // rounding carries into the exponent
      {"0.0E+0000000", 1, "1.0E+0000"},  // at most four exponent digits
      {"0.0E+00 'm'", 1500, "1.5E+03 m"},
      {"0.0E+00;(0.0E+00)", -1500, "(1.5E+03)"},
      {"0.0E+0", 1e300, "1.0E+300"},
      {"0.0 'E+'", 2, "2.0 E+"},  // quoted: literal text
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " " << static_cast<double>(c.value);
}

TEST_F(SysUtilsTest, MinAndMax) {
  EXPECT_EQ(Min(3, -4), -4);
  EXPECT_EQ(Max(3, -4), 3);
  // 2^40 has 32 zero low bits, so a 32-bit overload would see 0 and return it instead of 5.
  EXPECT_EQ(Min(Int64{1} << 40, Int64{5}), 5);
  EXPECT_EQ(Max(Int64{1} << 40, Int64{5}), Int64{1} << 40);
  EXPECT_EQ(Min(2.5, 1.5), 1.5);
  EXPECT_EQ(Max(2.5f, 1.5f), 2.5f);
  EXPECT_EQ(Max(2.5L, 3.5L), 3.5L);
}

TEST_F(SysUtilsTest, StrToFloatFollowsTheDecimalSeparator) {
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("1.5")), 1.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat(" -2.25e3 ")), -2250);
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat(".5")), 0.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("7")), 7);
  // A failed TextToFloat leaves v at 42, and StrToFloat turns the same failure into an exception.
  // The rejected texts include inf and nan, which the C library parser accepts, and 1e99999, whose
  // value is too large to hold.
  for (const char* bad : {"", "1,5", "abc", "1e", "1.5x", "--1", "1e99999", "inf", "nan", "."}) {
    Extended v = 42;
    EXPECT_FALSE(TextToFloat(bad, v)) << bad;
    EXPECT_EQ(v, 42) << bad;
    EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
  }
  // The separator is a plain global read at the time of the call. With ',' in force the roles
  // swap: 1,5 parses and 1.5 is refused, with no fallback to the point.
  DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("1,5")), 1.5);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  DecimalSeparator = '.';
}

TEST_F(SysUtilsTest, FormatFloatPatterns) {
  // 0 forces a digit and # shows one when needed, so #.## writes 0.5 as .5 and # writes 0 as
  // nothing. Three sections serve positive, negative and zero values in that order. Halves go away
  // from zero: 2.375 is exact in binary and gives 2.38. An empty format falls back to the general
  // one.
  struct Case {
    const char* format;
    long double value;
    const char* text;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"#,##0", 1000, "1,000"},
      {"#.##", 0.5, ".5"},
      {"0", -2.5, "-3"},
      {"00000", 42, "00042"},
      {"0", 123456, "123456"},  // digits beyond the placeholders are kept
      {"#", 0, ""},
      {"0.0#", 2, "2.0"},
      {"0.0#", 2.375, "2.38"},
      {"0.###", 1.5, "1.5"},
      {"\"Total: \"0", 5, "Total: 5"},
      {"0 'km'", 12, "12 km"},
      {"#,##0;(#,##0);Zero", -1234, "(1,234)"},
      {"#,##0;(#,##0);Zero", 0, "Zero"},
      {"#,##0;(#,##0);Zero", 1234, "1,234"},
      {"0.00", -0.001, "0.00"},
      {"", 0.5, "0.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " " << static_cast<double>(c.value);
}

TEST_F(SysUtilsTest, RoundIsHalfToEvenAndTruncTowardZero) {
  // Round sends exact halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike
  // FloatToStrF, which gives 3 for 2.5. 1e15 + 0.5 is exact in a double and therefore a true half;
  // its even neighbour is 1e15.
  struct Case {
    long double value;
    int64_t round, trunc;
  } cases[] = {{0.5, 0, 0},    {1.5, 2, 1},
               {2.5, 2, 2},    {3.5, 4, 3},
               {-0.5, 0, 0},   {-1.5, -2, -1},
               {-2.5, -2, -2}, {2.6, 3, 2},
               {-2.6, -3, -2}, {1e15 + 0.5, 1000000000000000, 1000000000000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.value), c.round) << static_cast<double>(c.value);
    EXPECT_EQ(Trunc(c.value), c.trunc) << static_cast<double>(c.value);
  }
  EXPECT_THROW(Round(1e30), EInvalidOp);
  EXPECT_THROW(Trunc(-1e30), EInvalidOp);
}

TEST_F(SysUtilsTest, MulDivTable) {
  // The product needs more than 32 bits: 100000 * 100000 is 10^10, yet the quotient 100000 is
  // right. Halves round away from zero, so -7 * 3 / 2 = -10.5 gives -11. A zero divisor or a
  // result outside int gives -1. Since -1 * 1 / 2 also rounds to -1, a caller cannot tell the two
  // apart from the result.
  struct Case {
    int a, b, c, result;
  } cases[] = {
      {10, 10, 3, 33},
      {10, 20, 3, 67},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {1, -1, 2, -1},
      {3, 1, 2, 2},
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, -2, 3},
      {7, 0, 5, 0},
      {1, 2, 0, -1},
      {INT_MAX, 2, 1, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, -1, -1},
      {100000, 100000, 100000, 100000},
      {-7, 3, 2, -11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sysutils::MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

// ---- Format ----------------------------------------------------------------------

TEST_F(SysUtilsTest, FormatConversions) {
  EXPECT_EQ(Format("%d", 42), "42");
  EXPECT_EQ(Format("[%5d|%-5d]", 42, 42), "[   42|42   ]");
  // Precision counts digits without the sign (-005), whereas a zero-padded width counts the sign
  // too (-0042 for %05d).
  EXPECT_EQ(Format("%.3d", -5), "-005");
  EXPECT_EQ(Format("%0.2d:%0.2d:%0.2d", 5, 7, 9), "05:07:09");
  EXPECT_EQ(Format("%02X ", 5), "05 ");
  EXPECT_EQ(Format("%04X", 0xC806), "C806");
  EXPECT_EQ(Format("%08X", -1), "FFFFFFFF");
  // The argument's type decides the digits of a negative hex value: 8 for int and 16 for long
  // long, even where %08X asks for 8.
  EXPECT_EQ(Format("%08X", static_cast<long long>(-1)), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Format("%x", 255), "FF");
  EXPECT_EQ(Format("%u", -1), "4294967295");
  EXPECT_EQ(Format("%05d", -42), "-0042");
  EXPECT_EQ(Format("COM%d", 3), "COM3");
  EXPECT_EQ(Format("%s=%s", "a", std::string("b")), "a=b");
  EXPECT_EQ(Format("%.2s|%5s|%-3s|", "abcdef", "ab", "x"), "ab|   ab|x  |");
  EXPECT_EQ(Format("%s", 'c'), "c");
  EXPECT_EQ(Format("100%%"), "100%");
  // An index also moves the running position: after %0:s the plain %s takes argument 1, so b comes
  // out again.
  EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
  EXPECT_EQ(Format("%*d|%.*d", 5, 42, 3, 7), "   42|007");
  EXPECT_EQ(Format("%.2f", 3.14159), "3.14");
  EXPECT_EQ(Format("%f", 2.0), "2.00");
  EXPECT_EQ(Format("%8.3f", -1.5), "  -1.500");
  EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
  EXPECT_EQ(Format("%g", 0.5), "0.5");
  EXPECT_EQ(Format("%n", 1234567.0), "1,234,567.00");
  EXPECT_EQ(Format("%d", INT64_C(10000000000)), "10000000000");
  EXPECT_EQ(Format("%s:%08X", "Label", 0x22u), "Label:00000022");
  EXPECT_EQ(Format("no args"), "no args");
  EXPECT_EQ(Format("%d-%s", {1, "x"}), "1-x");
}

TEST_F(SysUtilsTest, FormatRaisesOnMismatch) {
  EXPECT_THROW(Format("%d", "x"), EConvertError);
  EXPECT_THROW(Format("%s", 1), EConvertError);
  // An integer is not converted for %f, just as text is refused for %d. A missing argument, an
  // index past the end and a width too large are errors as well.
  EXPECT_THROW(Format("%f", 1), EConvertError);
  EXPECT_THROW(Format("%d %d", 1), EConvertError);
  EXPECT_THROW(Format("%q", 1), EConvertError);
  EXPECT_THROW(Format("%", 1), EConvertError);
  EXPECT_THROW(Format("%5:d", 1), EConvertError);
  EXPECT_THROW(Format("%999999999d", 1), EConvertError);
  try {
    Format("%d", "x");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
  }
}

// ---- date and time -------------------------------------------------------------------

TEST_F(SysUtilsTest, EncodeAndDecodeDates) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(2026, 12, 12), 46368);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  // Decoding then encoding has to return the same day number on both sides of day 0. As day 2 is
  // 1900-01-01, day 60 is 1900-02-28 and 61 is 1900-03-01, which fails if 1900 is taken for a leap
  // year.
  for (int days : {-693593, -1, 0, 1, 59, 60, 61, 36526, 46368, 2958465}) {
    uint16_t y, m, d;
    DecodeDate(days, y, m, d);
    EXPECT_EQ(EncodeDate(y, m, d), days) << days;
  }
  uint16_t y, m, d;
  DecodeDate(46368.75, y, m, d);
  EXPECT_EQ(y, 2026);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 12);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2026));
}

TEST_F(SysUtilsTest, EncodeAndDecodeTimes) {
  TDateTime t = EncodeTime(12, 30, 15, 500);
  EXPECT_DOUBLE_EQ(t, (12 * 3600 + 30 * 60 + 15.5) / 86400.0);
  uint16_t h, n, s, ms;
  DecodeTime(46368 + t, h, n, s, ms);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(n, 30);
  EXPECT_EQ(s, 15);
  EXPECT_EQ(ms, 500);
  // A value a hair before midnight rounds to the next day, consistently.
  TDateTime almost = 46368 + (86400000 - 0.2) / 86400000.0;
  uint16_t y, m, d;
  DecodeDate(almost, y, m, d);
  DecodeTime(almost, h, n, s, ms);
  EXPECT_EQ(d, 13);
  // The parts are unsigned, so a sum of 0 means that h, n, s and ms are 0. DecodeDate and
  // DecodeTime must round alike: if only the time rolled over, the value would read as the start
  // of the 12th, a day too early.
  EXPECT_EQ(h + n + s + ms, 0);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST_F(SysUtilsTest, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(0), 7);  // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(1), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 5)), 5);  // Thursday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12) + 0.9), 7);
  // Day -1 is a Friday. The remainder of a negative number is negative or zero in C++, so a
  // weekday taken from a remainder has to correct for it.
  EXPECT_EQ(DayOfWeek(-1), 6);
}

TEST_F(SysUtilsTest, FormatDateTimeSpecifiers) {
  TDateTime v = EncodeDate(2026, 3, 5) + EncodeTime(7, 8, 9, 45);
  EXPECT_EQ(FormatDateTime("yymmddhhnnss", v), "260305070809");
  EXPECT_EQ(FormatDateTime("YYMMDDHHNNSS", v), "260305070809");
  EXPECT_EQ(FormatDateTime("mmmm d, yyyy", v), "March 5, 2026");
  EXPECT_EQ(FormatDateTime("ddd dddd mmm", v), "Thu Thursday Mar");
  EXPECT_EQ(FormatDateTime("hh:mm", v), "07:08");  // m after h means minutes
  EXPECT_EQ(FormatDateTime("h:nn:ss.zzz z", v), "7:08:09.045 45");
  // v is at 07:08, so a quarter day later is 13:08, and 7/24 earlier is 00:08, which a 12-hour
  // clock writes as 12:08. The am/pm text keeps the case used in the format.
  EXPECT_EQ(FormatDateTime("h:nn am/pm", v + 0.25), "1:08 pm");
  EXPECT_EQ(FormatDateTime("hh:nn AMPM", v - 7.0 / 24), "12:08 AM");
  EXPECT_EQ(FormatDateTime("h a/p", v), "7 a");
  EXPECT_EQ(FormatDateTime("'Today is' dddd, \"yy\"yy", v), "Today is Thursday, yy26");
  EXPECT_EQ(FormatDateTime("ddddd", v), "3/5/2026");
  EXPECT_EQ(FormatDateTime("c", v), "3/5/2026 7:08:09 AM");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 5)), "3/5/2026");  // midnight: no time
  EXPECT_EQ(DateTimeToStr(v), "3/5/2026 7:08:09 AM");
  // A slash stands for DateSeparator and ddddd for ShortDateFormat, so changing these globals
  // changes the result of the same format. They are left changed here, and TearDown resets them.
  DateSeparator = '.';
  ShortDateFormat = "dd/mm/yyyy";
  EXPECT_EQ(FormatDateTime("ddddd", v), "05.03.2026");
  EXPECT_EQ(FormatDateTime("dd/mm/yy", v), "05.03.26");
}

TEST_F(SysUtilsTest, FileDates) {
  // The date is in the high 16 bits and the time in the low ones: 23653 = 46 * 512 + 3 * 32 + 5 is
  // 1980 + 46, March 5, and 14597 = 7 * 2048 + 8 * 32 + 5 is 07:08 and 5 * 2 seconds. Seconds are
  // kept in steps of two, so an odd second would not survive the round trip.
  int32_t dos = 1550137605;  // 2026-03-05 07:08:10
  EXPECT_EQ(FileDateToDateTime(dos), EncodeDate(2026, 3, 5) + EncodeTime(7, 8, 10, 0));
  EXPECT_EQ(DateTimeToFileDate(FileDateToDateTime(dos)), dos);
  EXPECT_THROW(FileDateToDateTime(0), EConvertError);  // month 0
}

class FakeClock : public Clock {
 public:
  TDateTime now = 0;
  uint32_t ticks = 0;
  uint32_t slept = 0;
  TDateTime Now() override { return now; }
  uint32_t TickCount() override { return ticks; }
  // Returns at once and moves the tick counter but not now, so the date and time stay as set
  // however long the code sleeps.
  void Sleep(uint32_t ms) override {
    slept += ms;
    ticks += ms;
  }
};

TEST_F(SysUtilsTest, ClockSeam) {
  auto clock = std::make_shared<FakeClock>();
  clock->now = EncodeDate(2026, 12, 12) + EncodeTime(23, 59, 58, 0);
  // Sleeping 0x20 takes the counter from 0xFFFFFFF0 past its end to 0x10. The unsigned difference
  // is still 0x20, whereas comparing the two counts directly would say that time ran backwards.
  clock->ticks = 0xFFFFFFF0u;
  SetClock(clock);
  EXPECT_EQ(FormatDateTime("yymmddhhnnss", Now()), "261212235958");
  EXPECT_EQ(Date(), 46368);
  uint32_t start = Sysutils::GetTickCount();
  Sysutils::Sleep(0x20);
  EXPECT_EQ(clock->slept, 0x20u);
  EXPECT_EQ(TicksSince(start, Sysutils::GetTickCount()), 0x20u);  // across the wrap
}

// ---- file names -----------------------------------------------------------------------

TEST_F(SysUtilsTest, FileNameParts) {
  // The path keeps its closing backslash, so path plus file gives the full name back. The
  // directory drops it except at a drive root, as C: alone would mean the current directory of
  // that drive. An extension starts at the last dot of the file part, so the dot in C:\a.b\c does
  // not count.
  struct Case {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir\\", "C:\\dir", "file.txt", ".txt"},
      {"C:\\file.txt", "C:\\", "C:\\", "file.txt", ".txt"},
      {"C:file.txt", "C:", "C:", "file.txt", ".txt"},
      {"file.txt", "", "", "file.txt", ".txt"},
      {"\\\\srv\\share\\f.CHI", "\\\\srv\\share\\", "\\\\srv\\share", "f.CHI", ".CHI"},
      {"C:\\a.b\\c", "C:\\a.b\\", "C:\\a.b", "c", ""},
      {"C:\\dir\\", "C:\\dir\\", "C:\\dir", "", ""},
      {"x.tar.gz", "", "", "x.tar.gz", ".gz"},
      {"C:\\x.", "C:\\", "C:\\", "x.", "."},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
  }
  EXPECT_EQ(ChangeFileExt("C:\\prog\\Mirobex.exe", ".DEU"), "C:\\prog\\Mirobex.DEU");
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\c", ".txt"), "C:\\a.b\\c.txt");
  EXPECT_EQ(ChangeFileExt("a.exe", ""), "a");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\x"), "C:\\x\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\x\\"), "C:\\x\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\x\\"), "C:\\x");
  EXPECT_EQ(ExtractFileDrive("\\\\srv\\share\\x"), "\\\\srv\\share");
  EXPECT_EQ(ExtractFileDrive("d:\\x"), "d:");
}

TEST_F(SysUtilsTest, ResolvePathAgainstACurrentDirectory) {
  // Excess .. steps stop at the root, or at the share for a network name. D:rel starts at the root
  // of D because the given current directory is on C, while c:rel matches that drive without
  // regard to case and starts in C:\work. A trailing backslash is kept, and forward slashes become
  // backslashes.
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"x.txt", "C:\\work\\x.txt"},
      {"..\\y", "C:\\y"},
      {"..\\..\\..\\z", "C:\\z"},
      {"\\z", "C:\\z"},
      {"D:\\a\\.\\b\\..\\c", "D:\\a\\c"},
      {"D:rel", "D:\\rel"},
      {"c:rel", "C:\\work\\rel"},
      {"sub\\", "C:\\work\\sub\\"},
      {"\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
      {"\\\\srv\\share\\..\\..", "\\\\srv\\share\\"},
      {"a/b", "C:\\work\\a\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filesystem::ResolvePath(c.name, "C:\\work"), c.full) << c.name;
}

TEST_F(SysUtilsTest, MatchesMaskIsCaseInsensitive) {
  EXPECT_TRUE(Filesystem::MatchesMask("CARD.CHI", "*.chi"));
  // The mask *.* also matches names without a dot, as in Windows. A mask has to cover the whole
  // name, so *.chi does not match x.chi.bak.
  EXPECT_TRUE(Filesystem::MatchesMask("noext", "*.*"));
  EXPECT_TRUE(Filesystem::MatchesMask("a1.txt", "a?.TXT"));
  EXPECT_FALSE(Filesystem::MatchesMask("a12.txt", "a?.txt"));
  EXPECT_FALSE(Filesystem::MatchesMask("x.chi.bak", "*.chi"));
  EXPECT_TRUE(Filesystem::MatchesMask("\xE9t\xE9.txt", "\xC9T\xC9.*"));
}

// ---- files ------------------------------------------------------------------------------

class SysUtilsFileTest : public SysUtilsTest {
 protected:
  rtltest::ScratchDir dir;
  void Touch(const std::string& rel, const std::string& content) {
    // A failed ASSERT in a helper leaves the helper but not the test that called it. f is gone
    // when Touch returns, before the caller looks at the file.
    auto f = Filesystem::Current().OpenFile(dir.Path(rel), Filesystem::OpenMode::Create, 0);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Write(content.data(), static_cast<int64_t>(content.size())),
              static_cast<int64_t>(content.size()));
  }
};

TEST_F(SysUtilsFileTest, DirectoriesAndFiles) {
  EXPECT_TRUE(ForceDirectories(dir.Path("Alpha\\Beta\\Gamma")));
  EXPECT_TRUE(DirectoryExists(dir.Path("ALPHA\\beta\\gamma")));
  EXPECT_TRUE(ForceDirectories(dir.Path("Alpha\\Beta\\Gamma\\")));  // already there
  EXPECT_FALSE(FileExists(dir.Path("Alpha\\Beta")));
  EXPECT_THROW(ForceDirectories(""), EInOutError);

  Touch("Alpha\\Card.CHI", "12345");
  EXPECT_TRUE(FileExists(dir.Path("alpha\\card.chi")));
  EXPECT_FALSE(DirectoryExists(dir.Path("Alpha\\Card.CHI")));
  EXPECT_GT(FileAge(dir.Path("Alpha\\Card.CHI")), 0);
  EXPECT_EQ(FileAge(dir.Path("Alpha\\none")), -1);
  EXPECT_TRUE(RenameFile(dir.Path("Alpha\\Card.CHI"), dir.Path("Alpha\\Moved.CHI")));
  EXPECT_FALSE(FileExists(dir.Path("Alpha\\Card.CHI")));
  EXPECT_TRUE(DeleteFile(dir.Path("Alpha\\Moved.CHI")));
  EXPECT_FALSE(FileExists(dir.Path("Alpha\\Moved.CHI")));
  EXPECT_FALSE(DeleteFile(dir.Path("Alpha\\Moved.CHI")));
  EXPECT_FALSE(DeleteFile(dir.Path("Alpha")));  // a directory is no file
  EXPECT_TRUE(RemoveDir(dir.Path("Alpha\\Beta\\Gamma")));
  EXPECT_FALSE(DirectoryExists(dir.Path("Alpha\\Beta\\Gamma")));
}

TEST_F(SysUtilsFileTest, FindFirstAndNext) {
  ASSERT_TRUE(ForceDirectories(dir.Path("Find\\Sub.chi")));
  Touch("Find\\one.CHI", "1");
  Touch("Find\\two.chi", "22");
  Touch("Find\\three.txt", "333");

  std::vector<std::string> names;
  TSearchRec rec;
  // The attribute mask decides what is reported: without faDirectory the matching directory
  // Sub.chi is passed over. FindFirst opens the search and FindNext continues it through rec, so
  // FindClose comes after the loop.
  int r = FindFirst(dir.Path("Find\\*.chi"), faAnyFile & ~faDirectory, rec);
  while (r == 0) {
    names.push_back(rec.Name);
    EXPECT_EQ(rec.Attr & faDirectory, 0);
    EXPECT_EQ(rec.Size, static_cast<int64_t>(rec.Name == "one.CHI" ? 1 : 2));
    EXPECT_NE(rec.Time, 0);
    r = FindNext(rec);
  }
  FindClose(rec);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one.CHI", "two.chi"}));

  // With faDirectory the sub-directory comes too.
  names.clear();
  r = FindFirst(dir.Path("Find\\*.chi"), faAnyFile, rec);
  for (; r == 0; r = FindNext(rec)) names.push_back(rec.Name);
  FindClose(rec);
  EXPECT_EQ(names.size(), 3u);

  // The results are Windows error codes: 2 for nothing found, which here includes a missing
  // directory, and 18 for no more files, also from FindNext after a FindFirst that failed.
  EXPECT_EQ(FindFirst(dir.Path("Find\\*.none"), faAnyFile, rec), 2);
  EXPECT_EQ(FindFirst(dir.Path("Missing\\*.*"), faAnyFile, rec), 2);
  EXPECT_EQ(FindNext(rec), 18);
}

TEST_F(SysUtilsFileTest, CurrentDirectory) {
  ASSERT_TRUE(ForceDirectories(dir.Path("Cur\\Inner")));
  EXPECT_TRUE(SetCurrentDir(dir.Path("cur")));
  EXPECT_TRUE(SameText(IncludeTrailingPathDelimiter(GetCurrentDir()), dir.Path("Cur\\")));
  Touch("Cur\\Inner\\f.txt", "x");
  EXPECT_TRUE(FileExists("inner\\F.TXT"));
  EXPECT_TRUE(SameText(ExpandFileName("Inner\\..\\g.txt"), dir.Path("Cur\\g.txt")));
  ChDir("Inner");
  EXPECT_TRUE(SameText(IncludeTrailingPathDelimiter(GetCurrentDir()), dir.Path("Cur\\Inner\\")));
  // ChDir raises where SetCurrentDir returns false. The last line steps out of Cur\Inner, so that
  // it is no longer the current directory when the test ends.
  EXPECT_THROW(ChDir(dir.Path("NoSuchDir")), EInOutError);
  EXPECT_FALSE(SetCurrentDir(dir.Path("NoSuchDir")));
  EXPECT_TRUE(SetCurrentDir(dir.Base()));
}

#ifndef _WIN32
// Natively, a name starting with one '/' is a host path: test data and
// temporary files are reached without a drive mapping.
TEST_F(SysUtilsTest, NativeHostPathsPassThrough) {
  // mkdtemp replaces the X characters in place, so it needs a writable array, not a string
  // literal.
  char tmpl[] = "/tmp/rtlhostXXXXXX";
  std::string host = mkdtemp(tmpl);
  Filesystem::SetCurrent(std::make_shared<Filesystem::NativeFileSystem>("/nonexistent-root"));
  EXPECT_TRUE(DirectoryExists(host));
  EXPECT_TRUE(ForceDirectories(host + "/a/b"));
  {
    auto f = Filesystem::Current().OpenFile(host + "/a/b/../x.png", Filesystem::OpenMode::Create, 0);
    ASSERT_TRUE(f);
  }
  EXPECT_TRUE(FileExists(host + "/a/x.png"));
  EXPECT_EQ(ExpandFileName(host + "/a/./b/.."), host + "/a");
  TSearchRec rec;
  ASSERT_EQ(FindFirst(host + "/a/*.PNG", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Name, "x.png");
  FindClose(rec);
  EXPECT_TRUE(SetCurrentDir(host + "/a"));
  EXPECT_EQ(GetCurrentDir(), host + "/a");
  EXPECT_TRUE(FileExists("x.png"));
  EXPECT_TRUE(DeleteFile("x.png"));
  // RemoveDir needs empty directories, so the tree goes from the innermost outwards, after the
  // file.
  EXPECT_TRUE(RemoveDir(host + "/a/b"));
  EXPECT_TRUE(RemoveDir(host + "/a"));
  EXPECT_TRUE(RemoveDir(host));
  Filesystem::SetCurrent(nullptr);
}
#endif

// ---- process ------------------------------------------------------------------------------

TEST_F(SysUtilsTest, CommandLine) {
  // The process's own command line comes back afterwards: later tests read it.
  std::vector<std::string> own;
  // Index 0 is the program and is not counted by ParamCount, hence the <= that saves ParamCount()
  // + 1 entries.
  for (int i = 0; i <= ParamCount(); ++i) own.push_back(ParamStr(i));
  // A run of blanks separates once, and quotes group text without starting a new argument: a"b c"d
  // becomes the single argument ab cd. Indexes outside the list, such as 4 and -1, give an empty
  // string.
  SetCommandLine(SplitCommandLine("C:\\prog\\Mirobex.exe  EXPORT \"C:\\My Dir\\x y\" a\"b c\"d"));
  EXPECT_EQ(ParamCount(), 3);
  EXPECT_EQ(ParamStr(0), "C:\\prog\\Mirobex.exe");
  EXPECT_EQ(ParamStr(1), "EXPORT");
  EXPECT_EQ(ParamStr(2), "C:\\My Dir\\x y");
  EXPECT_EQ(ParamStr(3), "ab cd");
  EXPECT_EQ(ParamStr(4), "");
  EXPECT_EQ(ParamStr(-1), "");
  SetCommandLine({});
  EXPECT_EQ(ParamCount(), 0);
  EXPECT_EQ(ParamStr(0), "");
  SetCommandLine(own);
}

TEST_F(SysUtilsTest, BeepGoesThroughTheSeam) {
  int beeps = 0;
  SetBeepHandler([&] { ++beeps; });
  Beep();
  Beep();
  EXPECT_EQ(beeps, 2);
  // The handler refers to the local beeps, so it has to be removed before the test returns.
  SetBeepHandler(nullptr);
}

class GermanLocale : public Locale {
 public:
  TFormatSettings FormatSettings() const override {
    TFormatSettings f;
    f.DecimalSeparator = ',';
    f.ThousandSeparator = '.';
    f.DateSeparator = '.';
    f.ShortDateFormat = "dd/mm/yyyy";
    // Indexed by month number, so 3 is March and not April.
    f.LongMonthNames[3] = "M\xE4rz";
    return f;
  }
  TSysLocale SysLocale() const override {
    TSysLocale s;
    s.DefaultLCID = 0x0407;
    s.PriLangID = 0x07;
    return s;
  }
};

TEST_F(SysUtilsTest, InjectedLocaleFillsTheGlobals) {
  SetLocale(std::make_shared<GermanLocale>());
  EXPECT_EQ(DecimalSeparator, ',');
  EXPECT_EQ(SysLocale.PriLangID, 0x07);
  EXPECT_EQ(FloatToStr(1234.5), "1234,5");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
  TDateTime v = EncodeDate(2026, 3, 5);
  EXPECT_EQ(DateTimeToStr(v), "05.03.2026");
  EXPECT_EQ(FormatDateTime("d. mmmm yyyy", v), "5. M\xE4rz 2026");
  // A caller may switch a global for a moment and restore it.
  char saved = DecimalSeparator;
  DecimalSeparator = '.';
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("6.5")), 6.5);
  DecimalSeparator = saved;
  // Loads the globals again from the injected locale, which is still in force after the temporary
  // change.
  GetFormatSettings();
  EXPECT_EQ(DecimalSeparator, ',');
}

}  // namespace

namespace {

// ---- resource strings and the version seam ------------------------------------------

TEST(ResourceStrings, InjectedTableAndMissingEntries) {
  // A missing id and a stored empty text both give an empty string, so LoadStr cannot tell them
  // apart. LoadResString answers a null record in the same way.
  auto table = std::make_shared<Sysutils::StringTableMap>();
  table->Add(58910, "Skin");
  table->Add(65523, "");
  table->Add(58910, "Skin \xE9");  // a second Add replaces
  Sysutils::SetStringTable(table);
  EXPECT_EQ(Sysutils::LoadStr(58910), "Skin \xE9");
  EXPECT_EQ(Sysutils::LoadStr(65523), "");
  EXPECT_EQ(Sysutils::LoadStr(1), "");
  EXPECT_EQ(Sysutils::LoadStr(-1), "");
  const Sysutils::TResStringRec rec{nullptr, 58910};
  EXPECT_EQ(Sysutils::LoadResString(&rec), "Skin \xE9");
  EXPECT_EQ(Sysutils::LoadResString(nullptr), "");

  // Shut-down drops the table.
  Sysutils::Finalization();
  EXPECT_NE(Sysutils::LoadStr(58910), "Skin \xE9");
}

TEST(VersionSeam, InjectedVersionFillsTheGlobalsUntilShutDown) {
  Sysutils::TOSVersion v;
  v.MajorVersion = 5;
  v.MinorVersion = 1;
  v.BuildNumber = 2600;
  v.CSDVersion = "Service Pack 3";
  Sysutils::SetOSVersion(&v);
  EXPECT_EQ(Sysutils::Win32Platform, Sysutils::VerPlatformWin32NT);
  EXPECT_EQ(Sysutils::Win32MajorVersion, 5);
  EXPECT_EQ(Sysutils::Win32MinorVersion, 1);
  EXPECT_EQ(Sysutils::Win32BuildNumber, 2600);
  EXPECT_EQ(Sysutils::Win32CSDVersion, "Service Pack 3");
  // The injected version survives Initialization but not Finalization, so the pair of calls below
  // goes back to the system's own version.
  Sysutils::Initialization();  // a restart keeps the injected version
  EXPECT_EQ(Sysutils::Win32MajorVersion, 5);

  Sysutils::Finalization();
  Sysutils::Initialization();
#ifndef _WIN32
  // Natively the system's version is what Wine reports.
  EXPECT_EQ(Sysutils::Win32MajorVersion, 6);
  EXPECT_EQ(Sysutils::Win32MinorVersion, 1);
#endif
  EXPECT_EQ(Sysutils::Win32Platform, Sysutils::VerPlatformWin32NT);
  // This test has no fixture, so it resets the locale globals itself after the restart.
  rtltest::UseFixedLocale();
}

}  // namespace

}  // namespace sysutils_test
