// Free functions on dates (days since 30 December 1899) for the date edit
// and the month calendar: the date order of a short date format, default
// display formats and edit masks, a forgiving reader of date texts, the
// expansion of two-digit years and small calendar functions. They depend on
// their arguments, the run-time library's locale globals and its clock
// (Sysutils::Now), both of which tests set.
#pragma once

#include <string>

#include "classlib/rtl/System.h"
#include "skin/core/sConst.h"

namespace Sdateutils {

// The empty date of every date control.
inline constexpr TDateTime NullDate = 0;
// The locale's short date format shows four-digit years (set at start-up).
extern bool NormalYears;

// The first of the letters D, M, Y (any case); doDMY when there is none.
TDateOrder GetDateOrder(const std::string& DateFormat);
// "MM/DD/YYYY", "DD/MM/YY" ... in the order of the locale's short format.
std::string DefDateFormat(bool FourDigitYear);
// "!99/99/9999;1;" and its kin, the blank character appended.
std::string DefDateMask(char BlanksChar, bool FourDigitYear);

Integer DaysPerMonth(Integer AYear, Integer AMonth);
bool IsValidDate(Word Y, Word M, Word D);
bool ValidDate(TDateTime ADate);
Word ExtractDay(TDateTime ADate);
Word ExtractMonth(TDateTime ADate);
Word ExtractYear(TDateTime ADate);
Integer GetKvartal(TDateTime ADate);
TDateTime FirstDayOfCurrMonth(TDateTime ADate);
TDateTime LastDayOfPrMonth(TDateTime ADate);
// The clock's year.
Word CurrentYear();
// A year below 100 into the hundred years that start 60 before now.
Integer ExpandYear(Integer AYear);

// "" is NullDate; otherwise by the format's positions, then freely.
bool InternalStrToDate(const std::string& DateFormat, const std::string& S, TDateTime& Date);
bool ScanDateStr(const std::string& Format, const std::string& S, Integer& D, Integer& M, Integer& Y);
// The characters of S under the run of Ch in Format, read as a number (or a
// month name when Cnt > 1): Blank when they are all blanks, -1 when they do
// not read, Default when S is longer than Format or Format lacks the run.
void ExtractMask(const std::string& Format, const std::string& S, char Ch, Integer Cnt, Integer& I,
                 Integer Blank, Integer Default);
bool ScanDate(const std::string& S, const std::string& DateFormat, Integer& Pos, Integer& Y, Integer& M,
              Integer& D);
// 1..12 for a long month name's first MaxLen characters, 0 for none.
Integer MonthFromName(const std::string& S, Integer MaxLen);
// Positions are 1-based.
bool ScanNumber(const std::string& S, Integer MaxLength, Integer& Pos, Integer& Number);
bool ScanChar(const std::string& S, Integer& Pos, char Ch);
void ScanBlanks(const std::string& S, Integer& Pos);

// NormalYears from the locale's short date format.
void Initialization();
void Finalization();

}  // namespace Sdateutils
