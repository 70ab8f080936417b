// The date edit's decisions, free of windows: where the fields of its date
// format lie, how an incomplete year is completed on exit, which field a
// click selects, which cell of the text a point falls in, whether the text
// holds anything typed, and the date readers of the unit.
#pragma once

#include <string>
#include <vector>

#include "classlib/rtl/System.h"

namespace Stooledit {

// A run of one date letter in a format: its first character (0-based) and
// length.
struct TacDateField {
  char Letter = 0;  // 'D', 'M' or 'Y'
  Integer Start = 0, Length = 0;
  friend bool operator==(const TacDateField&, const TacDateField&) = default;
};
// The fields of a format ("DD/MM/YYYY", "YYYY/MM/DD", ...) in their order.
std::vector<TacDateField> DateFields(const std::string& DateFormat);

// The text on exit with its year completed from the current year: a blank
// year takes the current year (its last two digits in a two-digit field),
// two typed digits of a four-digit year take the current century before
// them. The year field is found in the format, wherever it stands.
std::string CompleteYear(const std::string& Text, const std::string& DateFormat, Integer CurrentYear);

// The field a click at cell Pos (1-based, from CaretPos) selects: a field
// with the separator after it; a position past the last field selects that.
struct TacSelection {
  Integer Start = 0, Length = 0;
  friend bool operator==(const TacSelection&, const TacSelection&) = default;
};
TacSelection FieldAtCell(const std::string& DateFormat, Integer Pos);
// The first cell (1-based) whose right edge lies beyond X: separator cells
// as wide as SepWidth, the others DigitWidth; past the last cell, one more.
Integer CellAt(const std::string& DateFormat, Integer X, Integer DigitWidth, Integer SepWidth);

// The text holds a character other than "0", " ", the blank character and
// the date separator.
bool TextStored(const std::string& Text, char BlanksChar, char DateSeparator);

// The date of S read through Format; EConvertError "Invalid date" when it
// does not read.
TDateTime StrToDateFmt(const std::string& DateFormat, const std::string& S);
// ... or the whole days of Default.
TDateTime StrToDateFmtDef(const std::string& DateFormat, const std::string& S, TDateTime Default);

}  // namespace Stooledit
