// The month calendar's decisions, free of windows: where each day of a month
// lies in the day grid, what each cell shows (day names, days, week
// numbers), which columns are weekend, the week number of a date, how the
// date moves by a month, a year or one of its elements, the groups of the
// year menu and the today button's caption. The locale's first day of the
// week and first-week rule come through a seam that tests set.
#pragma once

#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/core/sConst.h"

namespace Smonthcalendar {

// The user locale's LOCALE_IFIRSTDAYOFWEEK ('0' Monday .. '6' Sunday) and
// LOCALE_IFIRSTWEEKOFYEAR ('0': the week of 1 January is week 1).
struct TacWeekLocale {
  char FirstDayOfWeek = '6';
  char FirstWeekOfYear = '0';
};
using TacWeekLocaleSource = TacWeekLocale (*)();
// Null: en-US (Sunday, "0").
void SetWeekLocaleSource(TacWeekLocaleSource Source);
TacWeekLocale WeekLocale();

// 0 Monday .. 6 Sunday: StartOfWeek, or the locale's with dowLocaleDefault.
Integer FirstDayOf(TCalDayOfWeek StartOfWeek);
// The offset o (-5 .. 1) of the month's grid: day d lies in column
// (d - o) mod 7 + w, row (d - o) div 7 + 1.
Integer FirstDayOffset(Word Year, Word Month, Integer FirstDay);
struct TacCell {
  Integer Col = 0, Row = 0;
  friend bool operator==(const TacCell&, const TacCell&) = default;
};
TacCell CellOfDay(Integer Day, Integer Offset, bool ShowWeeks);
// The day number a day cell stands for (may be outside 1 .. the month).
Integer DayOfCell(Integer ACol, Integer ARow, Integer Offset, bool ShowWeeks);
// Week number minus one (0 stays 0).
Word WeekNum(TDateTime Date);
// The date whose week a row's week cell shows.
TDateTime WeekRowDate(Word Year, Word Month, Integer ARow, Integer Offset, bool ShowWeeks, Integer FirstDay);

struct TacCalendarFacts {
  Word Year = 0, Month = 0;
  Integer FirstDay = 0;  // 0 Monday .. 6 Sunday
  bool ShowWeeks = false;
};
// The cell's text; Text is left alone for rows below 6 of the week column,
// and a week cell of a row without a day of the month is empty.
void CellText(const TacCalendarFacts& F, Integer ACol, Integer ARow, std::string& Text,
              const std::string& WeeksTitle);
// The column holds a day of Weekends; the week-number column never does.
bool IsWeekendCol(Integer ACol, Integer FirstDay, bool ShowWeeks, const TDaysOfWeek& Weekends);

// The date one month on or back (Delta), its day kept where the month has it.
TDateTime ChangeMonthDate(TDateTime Date, Integer Delta);
// The date Delta years on, 29 February becoming 28.
TDateTime ChangeYearDate(TDateTime Date, Integer Delta);
// Element Index (1 year, 2 month, 3 day) of Date set to Value: false (and
// Result untouched) when the value is out of range or unchanged.
bool DateWithElement(TDateTime Date, Integer Index, Integer Value, TDateTime& Result);

// An entry of the year menu: a group of ten years or a year of its own.
struct TacYearEntry {
  std::string Caption;
  Integer First = 0, Last = 0;
  bool Group = false;
};
std::vector<TacYearEntry> YearMenuEntries(Integer Year);

// The today button's caption: the system's "Today:" text and the date, or
// the fixed text when the system has none.
std::string TodayCaption(const std::string& SystemToday, TDateTime Today);

}  // namespace Smonthcalendar
