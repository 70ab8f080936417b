/*
 * Reads date texts in two passes and supplies the calendar arithmetic around them.
 * InternalStrToDate hands a text to ScanDateStr, which picks day, month and year by their places
 * in the format through ExtractMask and, if that gives no valid date, starts over with ScanDate,
 * which takes numbers between separators. Both passes widen short years with ExpandYear and check
 * the result with IsValidDate. The scanners share a 1-based position that each moves forward.
 */
#include "skin/composite/sDateUtils.h"

#include <cmath>

#include "classlib/rtl/SysUtils.h"

namespace Sdateutils {

bool NormalYears = true;

namespace {

// February stands at 28; DaysPerMonth adds the leap day.
constexpr Integer kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The bounds are 1 January 0001 and the end of 31 December 9999; the upper one is exclusive so
// that a time of day on the last date still decodes. Infinities and NaN are turned away before
// DecodeDate sees them.
bool Decode(TDateTime d, Word& y, Word& m, Word& day) {
  if (!std::isfinite(d) || d < -693593.0 || d >= 2958466.0) return false;
  Sysutils::DecodeDate(d, y, m, day);
  return true;
}

Word Part(TDateTime d, int which) {
  Word y = 0, m = 0, day = 0;
  if (!Decode(d, y, m, day)) return 0;
  return which == 0 ? y : which == 1 ? m : day;
}

}  // namespace

TDateOrder GetDateOrder(const std::string& DateFormat) {
  for (char c : DateFormat) {
    switch (Upper(c)) {
      case 'D':
        return doDMY;
      case 'M':
        return doMDY;
      case 'Y':
        return doYMD;
      default:
        break;
    }
  }
  return doDMY;
}

std::string DefDateFormat(bool FourDigitYear) {
  switch (GetDateOrder(Sysutils::ShortDateFormat)) {
    case doMDY:
      return FourDigitYear ? "MM/DD/YYYY" : "MM/DD/YY";
    case doYMD:
      return FourDigitYear ? "YYYY/MM/DD" : "YY/MM/DD";
    default:
      return FourDigitYear ? "DD/MM/YYYY" : "DD/MM/YY";
  }
}

std::string DefDateMask(char BlanksChar, bool FourDigitYear) {
  std::string m;
  // With two-digit years all three orders have the same 99/99/99 shape, so the order matters only
  // for four digits.
  if (!FourDigitYear)
    m = "!99/99/99;1;";
  else if (GetDateOrder(Sysutils::ShortDateFormat) == doYMD)
    m = "!9999/99/99;1;";
  else
    m = "!99/99/9999;1;";
  return m + BlanksChar;
}

// A month outside 1..12 gives 0, which also keeps the table index in range.
Integer DaysPerMonth(Integer AYear, Integer AMonth) {
  if (AMonth < 1 || AMonth > 12) return 0;
  Integer r = kMonthDays[AMonth - 1];
  if (AMonth == 2 && Sysutils::IsLeapYear(AYear)) ++r;
  return r;
}

bool IsValidDate(Word Y, Word M, Word D) {
  return Y >= 1 && Y <= 9999 && M >= 1 && M <= 12 && D >= 1 && D <= DaysPerMonth(Y, M);
}

bool ValidDate(TDateTime ADate) {
  Word y = 0, m = 0, d = 0;
  return Decode(ADate, y, m, d) && IsValidDate(y, m, d);
}

Word ExtractDay(TDateTime ADate) {
  return Part(ADate, 2);
}

Word ExtractMonth(TDateTime ADate) {
  return Part(ADate, 1);
}

Word ExtractYear(TDateTime ADate) {
  return Part(ADate, 0);
}

Integer GetKvartal(TDateTime ADate) {
  // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
  return (ExtractMonth(ADate) - 1) / 3 + 1;
}

TDateTime FirstDayOfCurrMonth(TDateTime ADate) {
  Word y = 0, m = 0, d = 0;
  if (!Decode(ADate, y, m, d)) return NullDate;
  return Sysutils::EncodeDate(y, m, 1);
}

TDateTime LastDayOfPrMonth(TDateTime ADate) {
  // One day is 1.0, so 15 March 2024 goes to 1 March and then back to 29 February.
  return FirstDayOfCurrMonth(ADate) - 1;
}

Word CurrentYear() {
  return ExtractYear(Sysutils::Now());
}

Integer ExpandYear(Integer AYear) {
  if (AYear >= 100) return AYear;
  // With the clock in 2024, n is 1964: 70 becomes 1970 and stays, while 30 becomes 1930, falls
  // below n and moves on to 2030.
  const Integer n = Integer(CurrentYear()) - 60;
  AYear += (n / 100) * 100;
  if (AYear < n) AYear += 100;
  return AYear;
}

Integer MonthFromName(const std::string& S, Integer MaxLen) {
  if (S.empty() || MaxLen <= 0) return 0;
  const std::string head = S.substr(0, size_t(MaxLen));
  // The first match wins, so with English names "Ma" gives 3 (March), not 5.
  for (Integer m = 1; m <= 12; ++m) {
    const std::string& name = Sysutils::LongMonthNames[size_t(m)];
    if (!name.empty() && Sysutils::AnsiCompareText(name.substr(0, size_t(MaxLen)), head) == 0) return m;
  }
  return 0;
}

void ExtractMask(const std::string& Format, const std::string& S, char Ch, Integer Cnt, Integer& I,
                 Integer Blank, Integer Default) {
  I = Default;
  Ch = Upper(Ch);
  Integer L = Integer(Format.size());
  if (Integer(S.size()) < L) L = Integer(S.size());
  if (Integer(S.size()) > Integer(Format.size())) return;
  std::string upper;
  for (char c : Format) upper += Upper(c);
  // Cnt is only the shortest run to look for; the loop below reads the whole run, so Cnt 1 still
  // takes all four digits under YYYY.
  const size_t at = upper.find(std::string(size_t(Cnt > 0 ? Cnt : 1), Ch));
  if (at == std::string::npos) return;
  Integer J = Integer(at) + 1;
  std::string got;
  if (Integer(Format.size()) >= Cnt && Integer(Format.size()) >= J && Format.size() < 20) {
    // L stops the read at the end of a text shorter than the format.
    while (J <= Integer(Format.size()) && upper[size_t(J - 1)] == Ch && J <= L && got.size() < 20) {
      const char c = S[size_t(J - 1)];
      if (c != ' ') got += c;
      ++J;
    }
  }
  if (got.empty()) {
    I = Blank;
  } else if (Cnt > 1) {
    I = MonthFromName(got, Integer(got.size()));
    if (I == 0) I = -1;
  } else {
    I = Sysutils::StrToIntDef(got, -1);
  }
}

bool ScanDateStr(const std::string& Format, const std::string& S, Integer& D, Integer& M, Integer& Y) {
  ExtractMask(Format, S, 'm', 3, M, -1, 0);
  // M is 0 only when no month name could be looked up, as with a format without MMM; a blank or
  // unreadable name gives -1 and is not retried as a number.
  if (M == 0) ExtractMask(Format, S, 'm', 1, M, -1, 0);
  ExtractMask(Format, S, 'd', 1, D, -1, 1);
  ExtractMask(Format, S, 'y', 1, Y, -1, CurrentYear());
  // A blank or unreadable year fails here rather than becoming a year of
  // the last century.
  if (Y >= 0) Y = ExpandYear(Y);
  if (M > 0 && D > 0 && Y > 0 && IsValidDate(Word(Y), Word(M), Word(D))) return true;
  // In DD/MM/YYYY order "5/1/24" ends here: the day's two places hold "5/", which is no number.
  // With '/' as separator ScanDate then reads 5, 1 and 24.
  Integer pos = 1;
  return ScanDate(S, Format, pos, Y, M, D);
}

bool InternalStrToDate(const std::string& DateFormat, const std::string& S, TDateTime& Date) {
  if (S.empty()) {
    Date = NullDate;
    return true;
  }
  Integer d = 0, m = 0, y = 0;
  if (!ScanDateStr(DateFormat, S, d, m, y)) return false;
  return Sysutils::TryEncodeDate(y, m, d, Date);
}

void ScanBlanks(const std::string& S, Integer& Pos) {
  Integer i = Pos;
  while (i <= Integer(S.size()) && S[size_t(i - 1)] == ' ') ++i;
  Pos = i;
}

bool ScanChar(const std::string& S, Integer& Pos, char Ch) {
  // The blanks stay skipped even when Ch does not follow.
  ScanBlanks(S, Pos);
  if (Pos <= Integer(S.size()) && S[size_t(Pos - 1)] == Ch) {
    ++Pos;
    return true;
  }
  return false;
}

bool ScanNumber(const std::string& S, Integer MaxLength, Integer& Pos, Integer& Number) {
  ScanBlanks(S, Pos);
  Integer i = Pos, n = 0, read = 0;
  // Stopping once n reaches 1000 keeps the result to 9999 at most: "20245" reads as 2024 and
  // leaves the 5.
  while (i <= Integer(S.size()) && S[size_t(i - 1)] >= '0' && S[size_t(i - 1)] <= '9' &&
         (MaxLength <= 0 || read < MaxLength) && n < 1000) {
    n = n * 10 + (S[size_t(i - 1)] - '0');
    ++i;
    ++read;
  }
  if (read == 0) return false;
  Pos = i;
  Number = n;
  return true;
}

bool ScanDate(const std::string& S, const std::string& DateFormat, Integer& Pos, Integer& Y, Integer& M,
              Integer& D) {
  Y = M = D = 0;
  const TDateOrder order = GetDateOrder(DateFormat);
  const char sep = Sysutils::DateSeparator;
  Integer n1 = 0, n2 = 0, n3 = 0;
  if (!ScanNumber(S, 0, Pos, n1) || !ScanChar(S, Pos, sep) || !ScanNumber(S, 0, Pos, n2)) return false;
  if (ScanChar(S, Pos, sep)) {
    if (!ScanNumber(S, 0, Pos, n3)) return false;
    switch (order) {
      case doMDY:
        Y = n3, M = n1, D = n2;
        break;
      case doDMY:
        Y = n3, M = n2, D = n1;
        break;
      case doYMD:
        Y = n1, M = n2, D = n3;
        break;
    }
    Y = ExpandYear(Y);
  } else {
    // Two numbers are day and month of the clock's year; a year-first order reads them as month,
    // then day.
    Y = CurrentYear();
    if (order == doDMY)
      D = n1, M = n2;
    else
      M = n1, D = n2;
  }
  // A closing separator is allowed after three numbers; after two, it has already called for a
  // third.
  ScanChar(S, Pos, sep);
  ScanBlanks(S, Pos);
  // The ranges are tested before the casts to Word, which would otherwise wrap, and text left over
  // after the date makes it fail.
  return Y >= 0 && Y <= 0xFFFF && M >= 0 && M <= 0xFFFF && D >= 0 && D <= 0xFFFF &&
         IsValidDate(Word(Y), Word(M), Word(D)) && Pos > Integer(S.size());
}

void Initialization() {
  NormalYears = Sysutils::UpperCase(Sysutils::ShortDateFormat).find("YYYY") != std::string::npos;
}

void Finalization() {}

}  // namespace Sdateutils
