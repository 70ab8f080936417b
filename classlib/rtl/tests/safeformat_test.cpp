/*
 * Checks a formatter that never fails on a bad format: a conversion it cannot carry out is copied
 * to the output as written. The tests go from matching arguments through missing, mismatched and
 * malformed ones to size limits. Signature is tested apart, as it describes the arguments a format
 * expects without formatting anything. The last test feeds random formats and arguments and checks
 * only the length limit.
 */
#include <cstdint>
#include <random>
#include <string>

#include "classlib/rtl/SafeFormat.h"
#include "classlib/rtl/tests/RtlTestUtil.h"

using Safeformat::SafeFormat;

namespace {

class SafeFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { rtltest::UseFixedLocale(); }
};

TEST_F(SafeFormatTest, MatchingArgumentsFormatAsFormatDoes) {
  EXPECT_EQ(SafeFormat("%s:%08X", {"Label", 0x22}), "Label:00000022");
  EXPECT_EQ(SafeFormat("%d <-%s", 3, " 90 00"), "3 <- 90 00");
  EXPECT_EQ(SafeFormat("Fehler CardOs %04X", 0x6A82), "Fehler CardOs 6A82");
  // An explicit index picks the argument, so the string at 1 is printed before the number at 0.
  EXPECT_EQ(SafeFormat("%1:s-%0:d", {7, "x"}), "x-7");
  EXPECT_EQ(SafeFormat("%.1f%%", 99.94), "99.9%");
  EXPECT_EQ(SafeFormat("plain"), "plain");
}

TEST_F(SafeFormatTest, MissingArgumentsStayLiteral) {
  EXPECT_EQ(SafeFormat("%s and %s", {"a"}), "a and %s");
  EXPECT_EQ(SafeFormat("%d", {}), "%d");
  EXPECT_EQ(SafeFormat("%s%s%s%s", {}), "%s%s%s%s");
  EXPECT_EQ(SafeFormat("%5:s", {"only"}), "%5:s");
  EXPECT_EQ(SafeFormat("%*d", {5}), "%*d");  // the width took the only argument
}

TEST_F(SafeFormatTest, MismatchedTypesStayLiteral) {
  EXPECT_EQ(SafeFormat("%d", {"x"}), "%d");
  // Types are not converted for the caller: an integer does not satisfy %s, nor does it satisfy
  // %f.
  EXPECT_EQ(SafeFormat("%s", {5}), "%s");
  EXPECT_EQ(SafeFormat("%f", {5}), "%f");
  EXPECT_EQ(SafeFormat("%p", {"x"}), "%p");
  // A mismatch uses up its argument: later conversions keep their places.
  EXPECT_EQ(SafeFormat("%d %s", {"x", "y"}), "%d y");
  // The width must be an integer too; a string there leaves the whole conversion as text, although
  // 5 would suit the d.
  EXPECT_EQ(SafeFormat("%*d", {"w", 5}), "%*d");
}

TEST_F(SafeFormatTest, UnknownOrMalformedConversionsStayLiteral) {
  EXPECT_EQ(SafeFormat("%q %y", {1, 2}), "%q %y");
  EXPECT_EQ(SafeFormat("100%", {}), "100%");
  EXPECT_EQ(SafeFormat("%5", {1}), "%5");
  EXPECT_EQ(SafeFormat("%-", {1}), "%-");
  EXPECT_EQ(SafeFormat("%.", {1}), "%.");
  EXPECT_EQ(SafeFormat("%ld", {1}),
            "%l"
            "d");
  // The doubled percent sign is taken first and gives one, after which d is plain text and the
  // argument goes unused.
  EXPECT_EQ(SafeFormat("%%d", {1}), "%d");
}

TEST_F(SafeFormatTest, HugeWidthsAndOutputsAreBounded) {
  EXPECT_EQ(SafeFormat("%999999999d", {1}), "%999999999d");
  // The width is too large for any integer type, yet the conversion still uses up argument 1, so
  // the second one prints 2.
  EXPECT_EQ(SafeFormat("%99999999999999999999d|%d", {1, 2}), "%99999999999999999999d|2");
  EXPECT_EQ(SafeFormat("%.999999999s", {"abc"}), "%.999999999s");
  EXPECT_EQ(SafeFormat("%*d", {1000000000, 5}), "%*d");
  EXPECT_EQ(SafeFormat("%5000d", {1}), "%5000d");  // wider than the whole output may be
  // Each width of 4000 is accepted alone; together they make 8000 characters, which are cut to the
  // limit. An oversized width stays literal, whereas oversized output is truncated.
  std::string out = SafeFormat("%4000d%4000d", {1, 2});
  EXPECT_EQ(out.size(), Safeformat::kDefaultMaxLength);
  std::string longArg(100000, 'x');
  EXPECT_EQ(SafeFormat("%s", {longArg}).size(), Safeformat::kDefaultMaxLength);
  EXPECT_EQ(SafeFormat("%s%s", {"abc", "def"}, 4), "abcd");
  EXPECT_EQ(SafeFormat("%d", {123456}, 3), "123");
}

TEST_F(SafeFormatTest, SignatureOfAFormat) {
  std::string k;
  // One letter for each argument, in argument order and not in order of appearance: "%1:s %0:d"
  // gives "is". Each star adds an i before its conversion, so %*.*f gives "iif".
  ASSERT_TRUE(Safeformat::Signature("%s:%08X", k));
  EXPECT_EQ(k, "si");
  ASSERT_TRUE(Safeformat::Signature("%1:s %0:d %%", k));
  EXPECT_EQ(k, "is");
  ASSERT_TRUE(Safeformat::Signature("%*.*f %p %c", k));
  EXPECT_EQ(k, "iifpc");
  ASSERT_TRUE(Safeformat::Signature("none", k));
  EXPECT_EQ(k, "");
  EXPECT_FALSE(Safeformat::Signature("%0:s %0:d", k));  // one argument, two kinds
  EXPECT_FALSE(Safeformat::Signature("%q", k));
  EXPECT_FALSE(Safeformat::Signature("%1:d", k));  // position 0 never used
}

// Random formats against random arguments: never a crash, never more than
// the bound (the sanitizers watch the reads).
TEST_F(SafeFormatTest, RandomFormatsStayInBounds) {
  // The fixed seed repeats the same sequence in every run, so a failing format can be reproduced.
  std::mt19937 rng(12345);
  // The percent sign appears three times to make conversions more frequent; digits, star, colon
  // and point build widths, precisions and indexes.
  const std::string alphabet = "%%%sdxXufegnmpc.-*:0123456789 ab";
  for (int round = 0; round < 3000; ++round) {
    std::string f;
    int len = static_cast<int>(rng() % 24);
    for (int i = 0; i < len; ++i) f += alphabet[rng() % alphabet.size()];
    std::vector<Sysutils::TVarRec> args;
    int n = static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) {
      switch (rng() % 4) {
        case 0:
          args.emplace_back(static_cast<int>(rng()));
          break;
        case 1:
          args.emplace_back(std::string("str"));
          break;
        case 2:
          args.emplace_back(1.5);
          break;
        default:
          args.emplace_back(static_cast<const void*>(&f));
          break;
      }
    }
    // Limits run from 1 to 64, small enough for many outputs to reach them.
    size_t max = 1 + rng() % 64;
    std::string out = Safeformat::SafeFormatArgs(f, args.data(), args.size(), max);
    ASSERT_LE(out.size(), max) << f;
  }
}

}  // namespace
