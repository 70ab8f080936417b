// The date utilities against outside references: the calendar functions
// against C++20 <chrono> over the whole range, two-digit years with the
// clock at 2026, and date texts read by positions and freely.
#include "skin/composite/sDateUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "classlib/rtl/SysUtils.h"

namespace sdateutils_test {

using namespace Sdateutils;
namespace chr = std::chrono;

namespace dateutils {

// The run-time library's clock stopped at a date.
class FixedClock : public Sysutils::Clock {
 public:
  explicit FixedClock(TDateTime now) : now_(now) {}
  TDateTime Now() override { return now_; }
  uint32_t TickCount() override { return 0; }
  void Sleep(uint32_t) override {}

 private:
  TDateTime now_;
};

class ShortFormat : public Sysutils::Locale {
 public:
  ShortFormat(std::string fmt, char sep) : fmt_(std::move(fmt)), sep_(sep) {}
  Sysutils::TFormatSettings FormatSettings() const override {
    Sysutils::TFormatSettings f;
    f.ShortDateFormat = fmt_;
    f.DateSeparator = sep_;
    return f;
  }

 private:
  std::string fmt_;
  char sep_;
};

TDateTime Serial(chr::year_month_day ymd) {
  return double(chr::sys_days(ymd).time_since_epoch().count()) + 25569.0;
}

// The clock at 14 December 2026 and a locale of the test's choosing.
class DateTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    Sysutils::SetClock(std::make_shared<FixedClock>(Sysutils::EncodeDate(2026, 12, 14) + 0.5));
    UseLocale("dd/MM/yyyy", '/');
  }
  void TearDown() override {
    Sysutils::SetClock(nullptr);
    Sysutils::SetLocale(nullptr);
  }
  void UseLocale(const std::string& fmt, char sep) {
    Sysutils::SetLocale(std::make_shared<ShortFormat>(fmt, sep));
  }
};

}  // namespace dateutils
using dateutils::DateTexts;
using dateutils::Serial;

TEST(DateUtilsCalendar, DaysValidityAndPartsAgreeWithChronoOverEveryYear) {
  for (int y = 1; y <= 9999; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      const chr::year_month_day_last last{chr::year{y} / chr::month{m} / chr::last};
      const unsigned days = unsigned(last.day());
      ASSERT_EQ(DaysPerMonth(y, Integer(m)), Integer(days)) << y << "-" << m;
      for (unsigned d : {0u, 1u, days, days + 1}) {
        const bool ok = chr::year_month_day{chr::year{y}, chr::month{m}, chr::day{d}}.ok();
        ASSERT_EQ(IsValidDate(Word(y), Word(m), Word(d)), ok) << y << "-" << m << "-" << d;
      }
      const chr::year_month_day mid{chr::year{y}, chr::month{m}, chr::day{(days + 1) / 2}};
      // A time of day on it (before 1899 the fraction counts away from zero).
      const TDateTime s = Serial(mid);
      const TDateTime t = s >= 0 ? s + 0.75 : s - 0.75;
      ASSERT_EQ(ExtractYear(t), y);
      ASSERT_EQ(ExtractMonth(t), m);
      ASSERT_EQ(ExtractDay(t), (days + 1) / 2);
      ASSERT_EQ(GetKvartal(t), Integer((m - 1) / 3 + 1));
      ASSERT_DOUBLE_EQ(FirstDayOfCurrMonth(t), Serial(chr::year{y} / chr::month{m} / 1));
      if (y > 1 || m > 1) {
        const chr::year_month before = chr::year_month{chr::year{y}, chr::month{m}} - chr::months{1};
        ASSERT_DOUBLE_EQ(LastDayOfPrMonth(t), Serial(chr::year_month_day{before / chr::last}));
      }
    }
  }
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidDate(0, 1, 1));
  EXPECT_FALSE(IsValidDate(10000, 1, 1));
  EXPECT_FALSE(ValidDate(1e12));
  EXPECT_TRUE(ValidDate(Serial(chr::year{2024} / 2 / 29)));
}

TEST_F(DateTexts, TwoDigitYearsExpandIntoTheWindowAroundTheClock) {
  const struct {
    Integer in, out;
  } cases[] = {{5, 2005}, {65, 2065}, {66, 1966}, {70, 1970},
               {0, 2000}, {99, 1999}, {100, 100}, {2023, 2023}};
  for (const auto& c : cases) EXPECT_EQ(ExpandYear(c.in), c.out) << c.in;
  EXPECT_EQ(CurrentYear(), 2026);
}

TEST_F(DateTexts, DateOrderFormatsAndMasksFollowTheFirstDateLetter) {
  EXPECT_EQ(GetDateOrder("dd.MM.yyyy"), doDMY);
  EXPECT_EQ(GetDateOrder("yyyy-MM-dd"), doYMD);
  EXPECT_EQ(GetDateOrder("M/d/yyyy"), doMDY);
  EXPECT_EQ(GetDateOrder("hh:nn"), doDMY);
  EXPECT_EQ(DefDateMask(' ', true), "!99/99/9999;1; ");
  EXPECT_EQ(DefDateMask('_', false), "!99/99/99;1;_");
  EXPECT_EQ(DefDateFormat(true), "DD/MM/YYYY");
  UseLocale("yyyy-MM-dd", '-');
  EXPECT_EQ(DefDateFormat(true), "YYYY/MM/DD");
  EXPECT_EQ(DefDateFormat(false), "YY/MM/DD");
  EXPECT_EQ(DefDateMask(' ', true), "!9999/99/99;1; ");
  UseLocale("M/d/yyyy", '/');
  EXPECT_EQ(DefDateFormat(true), "MM/DD/YYYY");
  Initialization();
  EXPECT_TRUE(NormalYears);
  UseLocale("M/d/yy", '/');
  Initialization();
  EXPECT_FALSE(NormalYears);
}

TEST_F(DateTexts, TextsReadByPositionsThenFreely) {
  const struct {
    const char* format;
    const char* text;
    bool ok;
    int y, m, d;
  } cases[] = {
      {"DD/MM/YYYY", "25/12/2023", true, 2023, 12, 25},
      {"DD/MM/YYYY", "1/2/2023", true, 2023, 2, 1},       // shorter than its format: freely
      {"DD/MM/YYYY", "31/02/2023", false, 0, 0, 0},       // no such day
      {"DD/MM/YYYY", "12/05/    ", false, 0, 0, 0},       // the year left blank
      {"DD/MM/YYYY", "12/05/20x3", false, 0, 0, 0},       // an unreadable year
      {"DD/MM/YYYY", "25/12/2023 ", true, 2023, 12, 25},  // longer: freely only
      {"DD/MM/YYYY", "25/12/2023 x", false, 0, 0, 0},     // longer and not a date
      {"DD/MM/YYYY", "3/4", true, 2026, 4, 3},            // two numbers: this year
      {"DD/MM/YY", "25/12/23", true, 2023, 12, 25},
      {"DD/MM/YY", "25/12/70", true, 1970, 12, 25},
      {"MM/DD/YYYY", "12/25/2023", true, 2023, 12, 25},
      {"YYYY/MM/DD", "2023/12/25", true, 2023, 12, 25},
      {"DD MMM YYYY", "05 Mar 2024", true, 2024, 3, 5},  // a month name under MMM
  };
  for (const auto& c : cases) {
    TDateTime d = -1;
    const bool ok = InternalStrToDate(c.format, c.text, d);
    EXPECT_EQ(ok, c.ok) << c.format << " " << c.text;
    if (ok && c.ok) {
      EXPECT_DOUBLE_EQ(d, Sysutils::EncodeDate(c.y, c.m, c.d)) << c.text;
    }
  }
  TDateTime d = -1;
  EXPECT_TRUE(InternalStrToDate("DD/MM/YYYY", "", d));
  EXPECT_DOUBLE_EQ(d, NullDate);
}

TEST_F(DateTexts, ALongerTextNeverReadsByPositions) {
  Integer d = 0, m = 0, y = 0;
  ExtractMask("DD/MM/YYYY", "25/12/20233", 'd', 1, d, -1, 99);
  EXPECT_EQ(d, 99);
  // A day-month-year text in a month-first locale: by positions it is the
  // 25th of December; the same text freely would be month 25.
  UseLocale("M/d/yyyy", '/');
  EXPECT_TRUE(ScanDateStr("DD/MM/YYYY", "25/12/2023", d, m, y));
  Integer pos = 1;
  EXPECT_FALSE(ScanDate("25/12/2023", "MM/DD/YYYY", pos, y, m, d));
}

TEST_F(DateTexts, ScannersStopWhereTheirRulesSay) {
  Integer pos = 1, n = 0;
  EXPECT_TRUE(ScanNumber("  12345", 0, pos, n));
  EXPECT_EQ(n, 1234);  // at most four digits form a number
  EXPECT_EQ(pos, 7);
  pos = 1;
  EXPECT_FALSE(ScanNumber("  x", 0, pos, n));
  EXPECT_EQ(pos, 3);
  pos = 1;
  EXPECT_TRUE(ScanNumber("987", 2, pos, n));
  EXPECT_EQ(n, 98);
  pos = 1;
  EXPECT_TRUE(ScanChar("  /", pos, '/'));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(MonthFromName("dec", 3), 12);
  EXPECT_EQ(MonthFromName("Ju", 2), 6);
  EXPECT_EQ(MonthFromName("", 3), 0);
  EXPECT_EQ(MonthFromName("xyz", 3), 0);
}

}  // namespace sdateutils_test
