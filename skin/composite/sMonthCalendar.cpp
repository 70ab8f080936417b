/*
 * Works out what a month grid shows and how a date moves. The grid rests on one number, the offset
 * from FirstDayOffset: CellOfDay and DayOfCell use it to go both ways between days and cells, and
 * CellText adds the day names and week numbers. The functions that move a date check it with
 * Decode first and give no new date when the result would leave the years 1 to 9999.
 */
#include "skin/composite/sMonthCalendar.h"

#include <cmath>

#include "classlib/rtl/SysUtils.h"
#include "skin/composite/sDateUtils.h"

namespace Smonthcalendar {

namespace {

TacWeekLocaleSource weekSource = nullptr;

// Accepts 1 January 0001 (-693593) up to, but not including, 1 January 10000 (2958466); NaN and
// infinities fail too. On false the outputs keep their values.
bool Decode(TDateTime d, Word& y, Word& m, Word& day) {
  if (!std::isfinite(d) || d < -693593.0 || d >= 2958466.0) return false;
  Sysutils::DecodeDate(d, y, m, day);
  return true;
}

// ISO 8601: the week of the Thursday of the date's week.
Integer IsoWeek(TDateTime date) {
  const TDateTime day = std::floor(date);
  // DayOfWeek counts from Sunday as 1, so this gives 0 for Monday to 6 for Sunday. Friday 1
  // January 2021 gives 4; its Thursday is 31 December 2020, and 365 / 7 + 1 makes it week 53.
  const Integer dowMon0 = (Sysutils::DayOfWeek(day) + 5) % 7;
  const TDateTime thursday = day - dowMon0 + 3;
  Word y = 0, m = 0, d = 0;
  Decode(thursday, y, m, d);
  const TDateTime jan1 = Sysutils::EncodeDate(y, 1, 1);
  return Integer(thursday - jan1) / 7 + 1;
}

}  // namespace

void SetWeekLocaleSource(TacWeekLocaleSource Source) {
  weekSource = Source;
}

TacWeekLocale WeekLocale() {
  return weekSource ? weekSource() : TacWeekLocale{};
}

Integer FirstDayOf(TCalDayOfWeek StartOfWeek) {
  if (StartOfWeek != dowLocaleDefault) return Integer(StartOfWeek);
  // Anything but '0' to '6' falls back to Sunday.
  const Integer d = WeekLocale().FirstDayOfWeek - '0';
  return d >= 0 && d <= 6 ? d : 6;
}

Integer FirstDayOffset(Word Year, Word Month, Integer FirstDay) {
  const Integer dow = Sysutils::DayOfWeek(Sysutils::EncodeDate(Year, Month, 1));
  // With Monday first, a month starting on Monday (dow 2) gives 1, so day 1 lies in column 0. One
  // starting on Sunday (dow 1) gives 2, which would put day 1 before the grid; -5 puts it in
  // column 6 of row 1.
  const Integer o = 2 - ((dow - FirstDay + 6) % 7);
  return o == 2 ? -5 : o;
}

TacCell CellOfDay(Integer Day, Integer Offset, bool ShowWeeks) {
  return {(Day - Offset) % 7 + (ShowWeeks ? 1 : 0), (Day - Offset) / 7 + 1};
}

// The inverse of CellOfDay: with offset -2 and no week column, day 15 lies in column 3, row 3, and
// 3 - 2 + 21 - 7 is 15 again.
Integer DayOfCell(Integer ACol, Integer ARow, Integer Offset, bool ShowWeeks) {
  return ACol + Offset + 7 * ARow - (ShowWeeks ? 1 : 0) - 7;
}

Word WeekNum(TDateTime Date) {
  Integer week;
  // These weeks begin on Sunday, whatever day the grid starts with: if 1 January is a Saturday
  // (7), 2 January gives (1 + 6) / 7 + 1 = 2. Any other rule gets the ISO week.
  if (WeekLocale().FirstWeekOfYear == '0') {
    const TDateTime jan1 = Sysutils::EncodeDate(Sdateutils::ExtractYear(Date), 1, 1);
    week = (Integer(std::trunc(Date - jan1)) + Sysutils::DayOfWeek(jan1) - 1) / 7 + 1;
  } else {
    week = IsoWeek(Date);
  }
  return Word(week > 0 ? week - 1 : 0);
}

TDateTime WeekRowDate(Word Year, Word Month, Integer ARow, Integer Offset, bool ShowWeeks, Integer FirstDay) {
  const Integer w = ShowWeeks ? 1 : 0;
  // With the week column shown, row 1 takes its last day and later rows their second; a Monday
  // start moves both back by one. With offset -2 and Sunday first, row 3 holds 12 to 18 and gives
  // 13, a Monday.
  Integer d = ARow == 1 ? Offset - w + 7 : Offset + 7 * ARow - w - 5;
  if (FirstDay == 0) --d;
  const Integer len = Sdateutils::DaysPerMonth(Year, Month);
  if (d > len) {
    d -= len;
    return Month == 12 ? Sysutils::EncodeDate(Year + 1, 1, d) : Sysutils::EncodeDate(Year, Month + 1, d);
  }
  // A month starting on Sunday in a Monday grid has offset -5, so row 1 gives 0: the last day of
  // the month before.
  if (d <= 0) return Sysutils::EncodeDate(Year, Month, 1) - 1;
  return Sysutils::EncodeDate(Year, Month, d);
}

void CellText(const TacCalendarFacts& F, Integer ACol, Integer ARow, std::string& Text,
              const std::string& WeeksTitle) {
  const Integer w = F.ShowWeeks ? 1 : 0;
  const bool dayCol = w == 0 || ACol > 0;
  if (ARow == 0) {
    // ShortDayNames has Sunday at 1, so with Monday first the first day column reads entry 2.
    if (dayCol)
      Text = Sysutils::ShortDayNames[size_t((ACol + F.FirstDay - w + 1) % 7 + 1)];
    else
      Text = WeeksTitle;
    return;
  }
  const Integer o = FirstDayOffset(F.Year, F.Month, F.FirstDay);
  if (dayCol) {
    const Integer n = DayOfCell(ACol, ARow, o, F.ShowWeeks);
    Text = (n >= 1 && n <= Sdateutils::DaysPerMonth(F.Year, F.Month)) ? std::to_string(n) : std::string();
    return;
  }
  if (ARow > 6) return;
  // A row past the month's last day is no week of this month: no number.
  if (o + 7 * (ARow - 1) > Sdateutils::DaysPerMonth(F.Year, F.Month)) {
    Text.clear();
    return;
  }
  // WeekNum counts from 0, hence the one added back.
  Text = std::to_string(WeekNum(WeekRowDate(F.Year, F.Month, ARow, o, F.ShowWeeks, F.FirstDay)) + 1);
}

bool IsWeekendCol(Integer ACol, Integer FirstDay, bool ShowWeeks, const TDaysOfWeek& Weekends) {
  if (ShowWeeks && ACol == 0) return false;
  const Integer r = (ACol + FirstDay - (ShowWeeks ? 1 : 0)) % 7;
  if (r < 0) return false;
  return Weekends.Contains(TCalDayOfWeek(r));
}

TDateTime ChangeMonthDate(TDateTime Date, Integer Delta) {
  Word y = 0, m = 0, d = 0;
  if (!Decode(Date, y, m, d)) return Date;
  // Starting at the month's edge, one day is enough to cross it: 31 January steps to 1 February,
  // and the day is then cut to that month's length.
  TDateTime at = Delta <= 0 ? Sysutils::EncodeDate(y, m, 1)
                            : Sysutils::EncodeDate(y, m, Word(Sdateutils::DaysPerMonth(y, m)));
  at += Delta;
  Word ny = 0, nm = 0, nd = 0;
  if (!Decode(at, ny, nm, nd) || ny < 1 || ny > 9999) return Date;
  const Integer len = Sdateutils::DaysPerMonth(ny, nm);
  return Sysutils::EncodeDate(ny, nm, Word(d < len ? d : len));
}

TDateTime ChangeYearDate(TDateTime Date, Integer Delta) {
  Word y = 0, m = 0, d = 0;
  if (!Decode(Date, y, m, d)) return Date;
  const Integer ny = Integer(y) + Delta;
  if (ny < 1 || ny > 9999) return Date;
  if (m == 2 && d == 29 && !Sysutils::IsLeapYear(ny)) d = 28;
  // The fraction, the time of day, is carried over to the new year.
  return Sysutils::EncodeDate(ny, m, d) + (Date - std::floor(Date));
}

bool DateWithElement(TDateTime Date, Integer Index, Integer Value, TDateTime& Result) {
  if (Value < 1) return false;
  Word y = 0, m = 0, d = 0;
  if (!Decode(Date, y, m, d)) return false;
  switch (Index) {
    case 1:
      if (Value == y || Value > 9999) return false;
      y = Word(Value);
      break;
    case 2:
      if (Value > 12 || Value == m) return false;
      m = Word(Value);
      break;
    case 3:
      if (Value > Sdateutils::DaysPerMonth(y, m) || Value == d) return false;
      d = Word(Value);
      break;
    default:
      return false;
  }
  // The day of a longer month (or of 29 February) into a shorter one.
  if (d > Sdateutils::DaysPerMonth(y, m)) d = Word(Sdateutils::DaysPerMonth(y, m));
  Result = Sysutils::EncodeDate(y, m, d);
  return true;
}

std::vector<TacYearEntry> YearMenuEntries(Integer Year) {
  std::vector<TacYearEntry> v;
  auto group = [&](Integer first) {
    v.push_back({std::to_string(first) + ".." + std::to_string(first + 9), first, first + 9, true});
  };
  // For 2024 this gives the groups 1970..1979 to 2010..2019, the single years 2020 to 2029, then
  // 2030..2039 to 2060..2069, with no gap between them.
  for (Integer first = Year - 54; first <= Year - 14; first += 10) group(first);
  for (Integer y = Year - 4; y <= Year + 5; ++y) v.push_back({"  " + std::to_string(y), y, y, false});
  for (Integer first = Year + 6; first <= Year + 36; first += 10) group(first);
  return v;
}

std::string TodayCaption(const std::string& SystemToday, TDateTime Today) {
  // The system's text stays outside the format string, where its letters would be read as date
  // codes; the fixed text below is quoted for the same reason.
  if (!SystemToday.empty()) return SystemToday + Sysutils::FormatDateTime(" mmmm d, yyyy", Today);
  return Sysutils::FormatDateTime("'Today: ' mmmm d, yyyy", Today);
}

}  // namespace Smonthcalendar
