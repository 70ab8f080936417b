// The small Variant: assignment from each type, the conversions, Null and
// Empty, dates from strings in the locale's order, and EOleSysError.
#include <gtest/gtest.h>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/Variants.h"

namespace variants_test {

using namespace Variants;

namespace {

TEST(Variant, TypesAndConversions) {
  Variant e;
  EXPECT_TRUE(VarIsEmpty(e));
  EXPECT_TRUE(VarIsClear(e));
  EXPECT_FALSE(VarIsNull(e));
  EXPECT_EQ(VarToStr(e), "");
  Variant n = Null();
  EXPECT_TRUE(VarIsNull(n));
  EXPECT_TRUE(VarIsClear(n));
  EXPECT_EQ(VarToStr(n), "");
  EXPECT_EQ(VarToStrDef(n, "none"), "none");
  // The fallback text stands in for Null only: an Empty variant still gives the empty string,
  // although VarIsClear holds for both.
  EXPECT_EQ(VarToStrDef(e, "none"), "");

  Variant i = 42;
  EXPECT_EQ(VarType(i), varInteger);
  EXPECT_EQ(VarToStr(i), "42");
  EXPECT_EQ(i.AsDouble(), 42.0);
  EXPECT_EQ(VarType(Variant(static_cast<std::int32_t>(7))), varInteger);
  // 4000000000 is above the 32-bit signed limit of 2147483647, so an unsigned value has to widen
  // to varInt64 or it would come back negative.
  EXPECT_EQ(VarType(Variant(static_cast<unsigned>(4000000000u))), varInt64);
  EXPECT_EQ(Variant(static_cast<unsigned>(4000000000u)).AsInt64(), 4000000000LL);
  Variant big = Int64(1) << 40;
  EXPECT_EQ(VarType(big), varInt64);
  // 2 to the power 40 does not fit an Integer, and the conversion must throw rather than drop the
  // high bits.
  EXPECT_THROW(big.AsInteger(), EVariantTypeCastError);
  Variant d = 2.5;
  EXPECT_EQ(VarType(d), varDouble);
  EXPECT_EQ(VarToStr(d), "2.5");
  EXPECT_EQ(d.AsInteger(), 2);  // half to even
  Variant s = "17";
  EXPECT_EQ(VarType(s), varString);
  EXPECT_EQ(s.AsInteger(), 17);
  EXPECT_EQ(Variant("2.75").AsDouble(), 2.75);
  EXPECT_THROW(Variant("seventeen").AsInteger(), EVariantTypeCastError);
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_EQ(VarToStr(Variant(true)), "True");
  AnsiString text = Variant(AnsiString("via AnsiString"));
  EXPECT_EQ(text, "via AnsiString");
  EXPECT_TRUE(Variant(3) == Variant(3.0));
  EXPECT_TRUE(Variant("3") == Variant(3));
  EXPECT_FALSE(Null() == Unassigned());
  // Caught by hand because the message is checked too; FAIL stops the test from passing when
  // nothing is thrown.
  try {
    n.AsDouble();
    FAIL();
  } catch (const EVariantTypeCastError& x) {
    EXPECT_EQ(x.Message(), "Could not convert variant of type (Null) into type (Double)");
  }
}

TEST(Variant, VarToDateTime) {
  // The date is the whole part and the time the fraction: 13:05:09 is 47109 of 86400 seconds,
  // about 0.5452 of a day.
  TDateTime when = Sysutils::EncodeDate(2024, 2, 29) + Sysutils::EncodeTime(13, 5, 9, 0);
  Variant v = VarFromDateTime(when);
  EXPECT_EQ(VarType(v), varDate);
  EXPECT_DOUBLE_EQ(VarToDateTime(v), when);
  // A number is taken as the day count itself, so 45000.25 keeps its quarter day, 06:00.
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant(45000)), 45000.0);
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant(45000.25)), 45000.25);
  EXPECT_THROW(VarToDateTime(Null()), EVariantTypeCastError);
  EXPECT_THROW(VarToDateTime(Variant()), EVariantTypeCastError);

  // Strings in the short date format's order and separators.
  auto saveFormat = Sysutils::ShortDateFormat;
  // Both format settings are globals that other tests read, so they are put back at the end.
  auto saveSep = Sysutils::DateSeparator;
  Sysutils::ShortDateFormat = "M/d/yyyy";
  Sysutils::DateSeparator = '/';
  // 1:05:09 PM must become hour 13 to equal the 24-hour form on the next line.
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("2/29/2024 1:05:09 PM")), when);
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("2/29/2024 13:05:09")), when);
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("2/29/2024")), Sysutils::EncodeDate(2024, 2, 29));
  Sysutils::ShortDateFormat = "dd.MM.yyyy";
  Sysutils::DateSeparator = '.';
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("29.02.2024 13:05:09")), when);
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant(VarToStr(v))), when);  // the text a date variant gives
  // Among these are a day February lacks, a date without a year, hour 25 and an unknown half-day
  // marker; a bad part must fail the whole conversion.
  for (const char* bad : {"30.02.2024", "29.02", "29.02.2024 25:00", "29.02.2024 1:00 XM", "", "x"})
    EXPECT_THROW(VarToDateTime(Variant(bad)), EVariantTypeCastError) << bad;
  Sysutils::ShortDateFormat = saveFormat;
  Sysutils::DateSeparator = saveSep;
}

TEST(OleSysError, CodeAndText) {
  EOleSysError e("", static_cast<int32_t>(0x80004005u));
  // The cast makes this code negative as an int32_t, yet the message shows its bit pattern as
  // eight hex digits.
  EXPECT_EQ(e.ErrorCode(), static_cast<int32_t>(0x80004005u));
  EXPECT_EQ(e.Message(), "OLE error 80004005");
  EXPECT_STREQ(e.ClassName(), "EOleSysError");
  EOleSysError named("Unspecified error", 5);
  EXPECT_EQ(named.Message(), "Unspecified error");
  try {
    throw named;
  } catch (const EOleError& x) {
    // Catching by reference keeps the thrown object whole, so ClassName still answers for the
    // derived class.
    EXPECT_STREQ(x.ClassName(), "EOleSysError");
  }
}

}  // namespace

}  // namespace variants_test
