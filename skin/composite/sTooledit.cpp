/*
 * Works out the text and path rules behind the edits as plain functions on strings, numbers and
 * dates, with no window or stored state. DateFields cuts a date format into runs of D, M and Y,
 * and the year completion and click selection build on those runs. What needs the disk is passed
 * in as a function, as in FileDialogStart.
 */
#include "skin/composite/sTooledit.h"

#include <cmath>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/composite/sDateUtils.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sConst.h"

namespace Stooledit {

namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Pads with zeros on the left, then keeps the last n digits: Digits(2024, 2) gives "24" and
// Digits(7, 2) gives "07".
std::string Digits(Integer v, Integer n) {
  std::string s = std::to_string(v);
  while (Integer(s.size()) < n) s = "0" + s;
  return s.substr(s.size() - size_t(n));
}

}  // namespace

std::vector<TacDateField> DateFields(const std::string& DateFormat) {
  std::vector<TacDateField> v;
  for (size_t i = 0; i < DateFormat.size();) {
    const char c = Upper(DateFormat[i]);
    if (c != 'D' && c != 'M' && c != 'Y') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < DateFormat.size() && Upper(DateFormat[j]) == c) ++j;
    v.push_back({c, Integer(i), Integer(j - i)});
    i = j;
  }
  return v;
}

// With "DD/MM/YYYY" and 2024, "05/03/24  " has blanks at 8 and 9, so "20" goes before the typed
// "24". A blank in either of the first two year cells replaces the whole field instead.
std::string CompleteYear(const std::string& Text, const std::string& DateFormat, Integer CurrentYear) {
  std::string t = Text;
  for (const TacDateField& f : DateFields(DateFormat)) {
    if (f.Letter != 'Y') continue;
    const size_t p = size_t(f.Start);
    // A text that ends before the year field does is returned unchanged, which keeps the index
    // reads below inside it.
    if (t.size() < p + size_t(f.Length)) return t;
    auto blank = [&](size_t i) { return t[i] == ' '; };
    if (blank(p) || blank(p + 1)) {
      // Two digits of the current year in a two-digit field (the century
      // would read as a year of it).
      t.replace(p, size_t(f.Length), Digits(CurrentYear, f.Length));
    } else if (f.Length == 4 && (blank(p + 2) || blank(p + 3))) {
      t.replace(p, 4, Digits(CurrentYear / 100, 2) + t.substr(p, 2));
    }
    return t;
  }
  return t;
}

// For "DD/MM/YYYY" the starts are 0, 3 and 6, so cells 1 to 3 give the day, 4 to 6 the month and
// the rest the year. The next field's 0-based start equals the 1-based cell of the separator
// before it.
TacSelection FieldAtCell(const std::string& DateFormat, Integer Pos) {
  const std::vector<TacDateField> fields = DateFields(DateFormat);
  if (fields.empty()) return {};
  for (size_t i = 0; i + 1 < fields.size(); ++i) {
    // The field's cells and the separator after it.
    const Integer last = fields[i + 1].Start;
    if (Pos >= 1 && Pos <= last) return {fields[i].Start, fields[i].Length};
  }
  return {fields.back().Start, fields.back().Length};
}

// With digits 7 wide and separators 4, the right edges in "DD/MM/YYYY" run 7, 14, 18, so X = 15
// gives cell 3.
Integer CellAt(const std::string& DateFormat, Integer X, Integer DigitWidth, Integer SepWidth) {
  Integer right = 0;
  const Integer n = Integer(DateFormat.size());
  for (Integer i = 0; i < n; ++i) {
    const char c = Upper(DateFormat[size_t(i)]);
    right += (c == 'D' || c == 'M' || c == 'Y') ? DigitWidth : SepWidth;
    if (right > X) return i + 1;
  }
  return n + 1;
}

bool TextStored(const std::string& Text, char BlanksChar, char DateSeparator) {
  for (char c : Text)
    if (c != '0' && c != ' ' && c != BlanksChar && c != DateSeparator) return true;
  return false;
}

TDateTime StrToDateFmt(const std::string& DateFormat, const std::string& S) {
  TDateTime d = 0;
  if (!Sdateutils::InternalStrToDate(DateFormat, S, d))
    throw EConvertError(Sconst::acs_InvalidDate.empty() ? "Invalid date" : Sconst::acs_InvalidDate);
  return d;
}

// The cut to whole days touches the default alone; a date that was read is returned as it is.
TDateTime StrToDateFmtDef(const std::string& DateFormat, const std::string& S, TDateTime Default) {
  TDateTime d = 0;
  if (!Sdateutils::InternalStrToDate(DateFormat, S, d)) return std::trunc(Default);
  return d;
}

// File and directory edits ----------------------------------------------------

std::string DroppedFolder(const std::string& Name, bool IsFile) {
  return IsFile ? Sysutils::ExtractFileDir(Name) : Name;
}

std::string AddDroppedDir(const std::string& Text, const std::string& Folder, bool Multiple) {
  if (Multiple && !Text.empty()) return Text + ";" + Folder;
  return Folder;
}

std::string ConvertDirList(const std::string& Text, bool Multiple, const TacPathConvert& Convert) {
  if (!Multiple) return Convert(Text);
  std::string result;
  Integer pos = 1;
  while (pos <= Integer(Text.size())) {
    const std::string part = Convert(Acntutils::ExtractSubStr(Text, pos, ";"));
    // A part that converts to nothing brings no separator, so no doubled ";" comes from it.
    if (!result.empty() && !part.empty()) result += ";";
    result += part;
  }
  return result;
}

Integer DroppedNamesTaken(Integer Count, bool Multiple) {
  if (Count <= 0) return 0;
  return Multiple ? Count : 1;
}

TacFileDialogStart FileDialogStart(const std::string& Name, const TacDirExists& DirExists) {
  TacFileDialogStart s;
  if (!Acntutils::ValidFileName(Name)) return s;
  const std::string dir = Sysutils::ExtractFilePath(Name);
  if (DirExists(dir)) {
    s.SetInitialDir = true;
    s.InitialDir = dir;
  }
  const std::string file = Sysutils::ExtractFileName(Name);
  s.SetFileName = true;
  // The full name is passed on, not just its file part. SetFileName stays true with an empty
  // FileName, which makes the caller clear the dialog's old name.
  s.FileName = file.empty() || !Acntutils::ValidFileName(file) ? std::string() : Name;
  return s;
}

}  // namespace Stooledit
