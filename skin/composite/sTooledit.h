// The date edit's decisions, free of windows: where the fields of its date
// format lie, how an incomplete year is completed on exit, which field a
// click selects, which cell of the text a point falls in, whether the text
// holds anything typed, and the date readers of the unit. The file and
// directory edits' rules on names: the folder a dropped name gives, how
// dropped folders join, the conversion of a folder list, where the file
// dialog starts.
#pragma once

#include <functional>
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

// The folder a dropped name gives the directory edit: a file's folder, a
// folder itself.
std::string DroppedFolder(const std::string& Name, bool IsFile);
// The directory edit's text after a dropped Folder: appended after ";" to a
// non-empty text when it holds several folders, else the folder alone.
std::string AddDroppedDir(const std::string& Text, const std::string& Folder, bool Multiple);
// Every folder of Text converted (long or short form): with Multiple the
// ";"-separated parts each, joined again with ";" where both sides hold
// something; else the whole text.
using TacPathConvert = std::function<std::string(const std::string&)>;
std::string ConvertDirList(const std::string& Text, bool Multiple, const TacPathConvert& Convert);
// How many of Count dropped names an edit takes: all when it holds several,
// else the first.
Integer DroppedNamesTaken(Integer Count, bool Multiple);

// Where the file dialog starts for the edit's Name: a valid name gives its
// existing folder as the start folder and itself as the dialog's name (none
// when its file part is empty); an invalid one changes nothing.
struct TacFileDialogStart {
  bool SetInitialDir = false;
  std::string InitialDir;
  bool SetFileName = false;
  std::string FileName;
  friend bool operator==(const TacFileDialogStart&, const TacFileDialogStart&) = default;
};
using TacDirExists = std::function<bool(const std::string&)>;
TacFileDialogStart FileDialogStart(const std::string& Name, const TacDirExists& DirExists);

}  // namespace Stooledit
