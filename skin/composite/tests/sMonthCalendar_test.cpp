// The month calendar's decisions against outside references: the cells of
// the first and last day of every month 1900-2100 for every first day of
// the week against <chrono>'s weekday, ISO week numbers against glibc's
// strftime("%V"), the "0" rule against a direct count; month, year and
// element steps; the year menu's groups; the today caption.
#include "skin/composite/sMonthCalendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "classlib/rtl/SysUtils.h"
#include "skin/composite/sDateUtils.h"

namespace smonthcalendar_test {

using namespace Smonthcalendar;
namespace chr = std::chrono;

namespace monthcal {

// The first character is the first day of the week, counted from Monday as 0, and the second picks
// the rule for week 1. The pair '0', '2' has to give the ISO numbering, in step with strftime's
// %V.
TacWeekLocale isoMonday() {
  return {'0', '2'};
}
// Sunday is day 6 in the Monday-based count, and the rule '0' makes the week holding 1 January
// week 1.
TacWeekLocale usSunday() {
  return {'6', '0'};
}

// 25569 is the TDateTime serial of 1 January 1970, the day from which sys_days counts. So 1
// January 1900, at -25567 days, becomes 2.0, without going through EncodeDate.
TDateTime Serial(chr::sys_days d) {
  return double(d.time_since_epoch().count()) + 25569.0;
}

TDateTime D(int y, int m, int d) {
  return Sysutils::EncodeDate(y, m, d);
}

class WeekRules : public ::testing::Test {
 protected:
  // The week source is set through a free function and would outlast the test. TearDown also runs
  // after a failed ASSERT, so the next test does not inherit it.
  void TearDown() override { SetWeekLocaleSource(nullptr); }
};

}  // namespace monthcal
using monthcal::D;
using monthcal::Serial;
using monthcal::WeekRules;

TEST(MonthCalendarGrid, FirstAndLastDayCellsAgreeWithChronoForEveryFirstDay) {
  for (int y = 1900; y <= 2100; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      const chr::sys_days first{chr::year{y} / chr::month{m} / 1};
      const chr::sys_days last{chr::year{y} / chr::month{m} / chr::last};
      // The difference of the two dates leaves out one end, hence the 1: January gives 30 + 1 =
      // 31.
      const int len = int((last - first).count()) + 1;
      // Monday 0 .. Sunday 6, as the calendar counts its first day.
      const int wd1 = int(chr::weekday{first}.iso_encoding()) - 1;
      const int wdl = int(chr::weekday{last}.iso_encoding()) - 1;
      for (int firstDay = 0; firstDay <= 6; ++firstDay) {
        for (bool weeks : {false, true}) {
          // The week column, when shown, takes column 0 and moves each day one column to the
          // right.
          const int w = weeks ? 1 : 0;
          const Integer o = FirstDayOffset(Word(y), Word(m), firstDay);
          // The range holds seven values, one for each column in which the first of the month can
          // fall.
          ASSERT_GE(o, -5);
          ASSERT_LE(o, 1);
          // Adding 7 keeps the left side of % from going negative. A month starting on Tuesday (1)
          // with Sunday first (6) gives (1 - 6 + 7) % 7 = 2.
          const int col1 = (wd1 - firstDay + 7) % 7;
          ASSERT_EQ(CellOfDay(1, o, weeks), (TacCell{col1 + w, 1})) << y << "-" << m << " first " << firstDay;
          // Row 0 holds the day names, so days start in row 1. With Monday first, August 2026
          // starts in column 5 and has 31 days: 1 + (5 + 30) / 7 = row 6.
          const TacCell lastCell{(wdl - firstDay + 7) % 7 + w, 1 + (col1 + len - 1) / 7};
          ASSERT_EQ(CellOfDay(len, o, weeks), lastCell) << y << "-" << m << " first " << firstDay;
          // The way back from cell to day has to undo CellOfDay, with and without the week column.
          ASSERT_EQ(DayOfCell(lastCell.Col, lastCell.Row, o, weeks), len);
        }
      }
    }
  }
}

TEST_F(WeekRules, IsoWeeksAgreeWithStrftimeForEveryDay1900To2100) {
  SetWeekLocaleSource(monthcal::isoMonday);
  for (chr::sys_days d{chr::year{1900} / 1 / 1}; d <= chr::sys_days{chr::year{2100} / 12 / 31};
       d += chr::days{1}) {
    const chr::year_month_day ymd{d};
    std::tm tm{};
    tm.tm_year = int(ymd.year()) - 1900;
    tm.tm_mon = int(unsigned(ymd.month())) - 1;
    tm.tm_mday = int(unsigned(ymd.day()));
    // strftime works out %V from the year, weekday and day of the year and does not normalise the
    // struct, so both fields are filled by hand. tm_yday counts from 0.
    tm.tm_wday = int(chr::weekday{d}.c_encoding());
    tm.tm_yday = int((d - chr::sys_days{ymd.year() / 1 / 1}).count());
    char buf[8];
    std::strftime(buf, sizeof buf, "%V", &tm);
    // WeekNum counts from 0, while %V counts from 01.
    ASSERT_EQ(WeekNum(Serial(d)) + 1, std::atoi(buf))
        << int(ymd.year()) << "-" << unsigned(ymd.month()) << "-" << unsigned(ymd.day());
  }
}

TEST_F(WeekRules, TheZeroRuleCountsWeeksFromTheWeekOfFirstJanuary) {
  SetWeekLocaleSource(monthcal::usSunday);
  for (int y = 1990; y <= 2030; ++y) {
    const chr::sys_days jan1{chr::year{y} / 1 / 1};
    // Weeks begin on Sunday; the week holding 1 January is week 1.
    const chr::sys_days week1Sunday = jan1 - chr::days{chr::weekday{jan1}.c_encoding()};
    for (chr::sys_days d = jan1; d <= chr::sys_days{chr::year{y} / 12 / 31}; d += chr::days{1}) {
      // 1 January 2026 is a Thursday, so week 1 began on 28 December 2025. 3 January gives 6 / 7 +
      // 1 = 1 and 4 January gives 2. The count does not restart in late December: the 31st gives
      // 368 / 7 + 1 = 53.
      const int expected = int((d - week1Sunday).count()) / 7 + 1;
      ASSERT_EQ(WeekNum(Serial(d)) + 1, expected);
    }
    EXPECT_EQ(WeekNum(Serial(jan1)), 0);
  }
}

TEST_F(WeekRules, CellTextsShowDayNamesDaysAndTheWeekOfEachRow) {
  SetWeekLocaleSource(monthcal::isoMonday);
  // December 2026 starts on a Tuesday; Monday first, week column shown.
  TacCalendarFacts f{2026, 12, 0, true};
  std::string t = "unchanged";
  CellText(f, 1, 0, t, "#/w");
  EXPECT_EQ(t, "Mon");
  CellText(f, 7, 0, t, "#/w");
  EXPECT_EQ(t, "Sun");
  // The corner above the week numbers takes the text passed as the last argument.
  CellText(f, 0, 0, t, "#/w");
  EXPECT_EQ(t, "#/w");
  CellText(f, 1, 1, t, "#/w");
  EXPECT_EQ(t, "");  // 30 November
  CellText(f, 2, 1, t, "#/w");
  EXPECT_EQ(t, "1");
  CellText(f, 4, 5, t, "#/w");
  EXPECT_EQ(t, "31");
  // December's days end in row 5: row 6 holds none of them and no week.
  // August 2026 starts on a Saturday and ends on a Monday, in row 6.
  const struct {
    TacCalendarFacts f;
    const char* weeks[6];
  } months[] = {{f, {"49", "50", "51", "52", "53", ""}},
                {{2026, 8, 0, true}, {"31", "32", "33", "34", "35", "36"}},
                {{2026, 12, 6, true}, {"49", "50", "51", "52", "53", ""}}};
  for (const auto& m : months) {
    // The numbering rule comes from the source and not from the facts, so the source has to change
    // along with each case's first day.
    SetWeekLocaleSource(m.f.FirstDay == 0 ? monthcal::isoMonday : monthcal::usSunday);
    for (int row = 1; row <= 6; ++row) {
      // A leftover text shows that the empty week of row 6 is really written, not just left alone.
      t = "stale";
      CellText(m.f, 0, row, t, "#/w");
      EXPECT_EQ(t, m.weeks[row - 1]) << m.f.Month << " row " << row;
    }
  }
  // The last case of the loop left the Sunday source in place.
  SetWeekLocaleSource(monthcal::isoMonday);
  t = "kept";
  // Row 7 lies below the grid, and there the text stays as it was.
  CellText(f, 0, 7, t, "#/w");
  EXPECT_EQ(t, "kept");
  // Sunday first without weeks: the first column is Sunday's.
  TacCalendarFacts us{2026, 12, 6, false};
  CellText(us, 0, 0, t, "");
  EXPECT_EQ(t, "Sun");
  CellText(us, 2, 1, t, "");
  EXPECT_EQ(t, "1");
}

TEST(MonthCalendarGrid, WeekendColumnsFollowTheFirstDayAndNeverTheWeekColumn) {
  const TDaysOfWeek sunday{dowSunday};
  const TDaysOfWeek satSun{dowSaturday, dowSunday};
  const struct {
    Integer col, firstDay;
    bool weeks;
    TDaysOfWeek ends;
    bool weekend;
  } cases[] = {
      {6, 0, false, sunday, true},
      {0, 6, false, sunday, true},
      {1, 6, false, sunday, false},
      {7, 0, true, sunday, true},
      {1, 6, true, sunday, true},
      // Week starting Monday would name Sunday for the week column.
      {0, 0, true, sunday, false},
      {0, 6, true, satSun, false},
      {0, 1, true, TDaysOfWeek{dowMonday}, false},
      {5, 0, false, satSun, true},
  };
  // With the week column shown, a day's column is one too high: column 7 with Monday first is (7 -
  // 1 + 0) % 7 = 6, Sunday. Column 0 put through the same sum would name the day before the first
  // one, so it needs its own refusal.
  for (const auto& c : cases)
    EXPECT_EQ(IsWeekendCol(c.col, c.firstDay, c.weeks, c.ends), c.weekend) << c.col << " " << c.firstDay;
}

TEST(MonthCalendarSteps, MonthAndYearStepsKeepTheDayWhereTheMonthHasIt) {
  const struct {
    TDateTime from;
    int delta;
    bool year;
    TDateTime to;
  } cases[] = {
      {D(2023, 1, 31), 1, false, D(2023, 2, 28)},  {D(2024, 1, 31), 1, false, D(2024, 2, 29)},
      {D(2023, 3, 31), -1, false, D(2023, 2, 28)}, {D(2024, 3, 31), -1, false, D(2024, 2, 29)},
      {D(2023, 12, 15), 1, false, D(2024, 1, 15)}, {D(2024, 1, 15), -1, false, D(2023, 12, 15)},
      {D(2024, 2, 29), 1, true, D(2025, 2, 28)},   {D(2024, 2, 29), -4, true, D(2020, 2, 29)},
      {D(9999, 6, 1), 1, true, D(9999, 6, 1)},
  };
  for (const auto& c : cases) {
    // A day the target month lacks becomes that month's last day, and a step past year 9999
    // returns the date unchanged.
    const TDateTime got = c.year ? ChangeYearDate(c.from, c.delta) : ChangeMonthDate(c.from, c.delta);
    EXPECT_DOUBLE_EQ(got, c.to) << c.from << " " << c.delta;
  }
}

TEST(MonthCalendarSteps, SetDateElementIgnoresWhatIsOutOfRangeOrUnchanged) {
  const struct {
    TDateTime from;
    // Index 1 is the year, 2 the month and 3 the day. A day the month lacks is refused, but a new
    // month or year shortens the day: 31 January with month 4 gives 30 April.
    Integer index, value;
    bool changes;
    TDateTime to;
  } cases[] = {
      {D(2026, 4, 10), 2, 13, false, 0},
      {D(2026, 4, 10), 1, 0, false, 0},
      {D(2026, 4, 10), 3, 31, false, 0},
      {D(2026, 4, 10), 3, 10, false, 0},
      {D(2026, 4, 10), 1, 10000, false, 0},
      {D(2026, 4, 10), 4, 1, false, 0},
      {D(2026, 4, 10), 3, 30, true, D(2026, 4, 30)},
      {D(2026, 1, 31), 2, 4, true, D(2026, 4, 30)},
      {D(2024, 2, 29), 1, 2023, true, D(2023, 2, 28)},
      {D(2024, 2, 29), 1, 2028, true, D(2028, 2, 29)},
  };
  for (const auto& c : cases) {
    TDateTime r = -1;
    EXPECT_EQ(DateWithElement(c.from, c.index, c.value, r), c.changes) << c.index << " " << c.value;
    // For a refused change the table's 0 is only a filler, and r is not checked.
    if (c.changes) {
      EXPECT_DOUBLE_EQ(r, c.to);
    }
  }
}

TEST(MonthCalendarMenu, YearMenuGroupsAroundTheYear) {
  const auto v = YearMenuEntries(2026);
  // Five ten-year groups, ten single years from 2022 to 2031, then four more groups: 1972 to 2071
  // without a gap.
  ASSERT_EQ(v.size(), 5u + 10u + 4u);
  EXPECT_EQ(v[0].Caption, "1972..1981");
  EXPECT_TRUE(v[0].Group);
  EXPECT_EQ(v[4].Caption, "2012..2021");
  EXPECT_EQ(v[5].Caption, "  2022");
  EXPECT_FALSE(v[5].Group);
  EXPECT_EQ(v[14].Caption, "  2031");
  EXPECT_EQ(v[15].Caption, "2032..2041");
  EXPECT_EQ(v[18].Caption, "2062..2071");
  EXPECT_EQ(v[18].First, 2062);
  EXPECT_EQ(v[18].Last, 2071);
}

TEST(MonthCalendarToday, CaptionWithTheSystemTextOrTheFixedOne) {
  const TDateTime t = D(2026, 12, 14);
  EXPECT_EQ(TodayCaption("Today:", t), "Today: December 14, 2026");
  // The fixed caption has two spaces before the date, where a given text is followed by one.
  EXPECT_EQ(TodayCaption("", t), "Today:  December 14, 2026");
}

}  // namespace smonthcalendar_test
