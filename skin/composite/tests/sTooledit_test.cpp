// The date edit's decisions: year completion on exit and the field a click
// selects, for day-, month- and year-first formats, two- and four-digit
// years; the text-stored rule and the readers' failure. The file and
// directory edits' rules on dropped names and where the file dialog starts.
#include "skin/composite/sTooledit.h"

#include <gtest/gtest.h>

#include <cctype>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"

namespace stooledit_test {

using namespace Stooledit;

TEST(DateEditCompletion, TheYearIsCompletedWhereTheFormatPutsIt) {
  const struct {
    const char* format;
    const char* text;
    const char* completed;
  } cases[] = {
      {"DD/MM/YYYY", "12/05/    ", "12/05/2026"},  // blank: this year
      {"DD/MM/YYYY", "12/05/2   ", "12/05/2026"},  // one digit: as blank
      {"DD/MM/YYYY", "12/05/23  ", "12/05/2023"},  // two digits: this century
      {"DD/MM/YYYY", "12/05/1999", "12/05/1999"},
      {"DD/MM/YY", "12/05/  ", "12/05/26"},  // two-digit field: its last two
      {"DD/MM/YY", "12/05/97", "12/05/97"},
      {"MM/DD/YYYY", "05/12/    ", "05/12/2026"},
      {"YYYY/MM/DD", "    /05/12", "2026/05/12"},  // year first: the day stays
      {"YYYY/MM/DD", "23  /05/12", "2023/05/12"},
      {"YY/MM/DD", "  /05/12", "26/05/12"},
      {"DD/MM/YYYY", "12/05", "12/05"},  // too short to hold a year
  };
  for (const auto& c : cases) EXPECT_EQ(CompleteYear(c.text, c.format, 2026), c.completed) << c.text;
}

TEST(DateEditCompletion, CompletedTextsReadAsTheirDates) {
  Sysutils::SetLocale(nullptr);
  EXPECT_DOUBLE_EQ(StrToDateFmt("DD/MM/YY", CompleteYear("12/05/  ", "DD/MM/YY", 2026)),
                   Sysutils::EncodeDate(2026, 5, 12));
  EXPECT_DOUBLE_EQ(StrToDateFmt("YYYY/MM/DD", CompleteYear("    /05/12", "YYYY/MM/DD", 2026)),
                   Sysutils::EncodeDate(2026, 5, 12));
  EXPECT_THROW(StrToDateFmt("DD/MM/YYYY", "31/02/2023"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToDateFmtDef("DD/MM/YYYY", "31/02/2023", 45000.75), 45000.0);
}

TEST(DateEditClick, AClickSelectsTheFieldOfItsCell) {
  const struct {
    const char* format;
    Integer pos;
    TacSelection sel;
  } cases[] = {
      {"DD/MM/YYYY", 1, {0, 2}}, {"DD/MM/YYYY", 3, {0, 2}},  {"DD/MM/YYYY", 4, {3, 2}},
      {"DD/MM/YYYY", 6, {3, 2}}, {"DD/MM/YYYY", 7, {6, 4}},  {"DD/MM/YYYY", 11, {6, 4}},
      {"YYYY/MM/DD", 2, {0, 4}}, {"YYYY/MM/DD", 5, {0, 4}},  {"YYYY/MM/DD", 6, {5, 2}},
      {"YYYY/MM/DD", 9, {8, 2}}, {"YYYY/MM/DD", 11, {8, 2}}, {"DD/MM/YY", 9, {6, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldAtCell(c.format, c.pos), c.sel) << c.format << " " << c.pos;
  // Digits 7 wide, separators 3: "DD/MM/YYYY" ends at 8 * 7 + 2 * 3 = 62.
  EXPECT_EQ(CellAt("DD/MM/YYYY", 0, 7, 3), 1);
  EXPECT_EQ(CellAt("DD/MM/YYYY", 14, 7, 3), 3);
  EXPECT_EQ(CellAt("DD/MM/YYYY", 16, 7, 3), 3);
  EXPECT_EQ(CellAt("DD/MM/YYYY", 17, 7, 3), 4);
  EXPECT_EQ(CellAt("DD/MM/YYYY", 61, 7, 3), 10);
  EXPECT_EQ(CellAt("DD/MM/YYYY", 62, 7, 3), 11);
}

TEST(DateEditText, StoredOnlyWithSomethingTyped) {
  EXPECT_FALSE(TextStored("  /  /    ", ' ', '/'));
  EXPECT_FALSE(TextStored("00/00/0000", '_', '/'));
  EXPECT_FALSE(TextStored("__.__.____", '_', '.'));
  EXPECT_TRUE(TextStored("1 /  /    ", ' ', '/'));
}

// The file and directory edits' rules on names.
TEST(DirectoryEditNames, ADroppedFileGivesItsFolderAFolderItself) {
  EXPECT_EQ(DroppedFolder("C:\\data\\cards\\a.chi", true), "C:\\data\\cards");
  EXPECT_EQ(DroppedFolder("C:\\a.chi", true), "C:\\");
  EXPECT_EQ(DroppedFolder("C:\\data\\cards", false), "C:\\data\\cards");
}

TEST(DirectoryEditNames, DroppedFoldersJoinOnlyWhenSeveralAreHeld) {
  const struct {
    const char* text;
    bool multiple;
    const char* after;
  } cases[] = {
      {"", false, "C:\\b"},
      {"C:\\a", false, "C:\\b"},  // replaced
      {"", true, "C:\\b"},        // no leading ";"
      {"C:\\a", true, "C:\\a;C:\\b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.multiple ? " multiple" : ""));
    EXPECT_EQ(AddDroppedDir(c.text, "C:\\b", c.multiple), c.after);
  }
}

TEST(DirectoryEditNames, AFolderListIsConvertedPartByPart) {
  // Upper case stands for the long form; "gone" converts to nothing.
  const TacPathConvert convert = [](const std::string& s) {
    if (s == "gone") return std::string();
    std::string u = s;
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
  };
  const struct {
    const char* text;
    bool multiple;
    const char* converted;
  } cases[] = {
      {"a;b", false, "A;B"},                             // one folder: the text whole
      {"a;b", true, "A;B"},  {"a;gone;b", true, "A;B"},  // a part that converts to nothing leaves no ";;"
      {"gone;b", true, "B"},                             // nor a leading ";"
      {"a;", true, "A"},     {";a", true, "A"},         {"", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConvertDirList(c.text, c.multiple, convert), c.converted);
  }
}

TEST(FileEditNames, OnlyTheFirstDroppedNameUnlessSeveralAreHeld) {
  EXPECT_EQ(DroppedNamesTaken(0, false), 0);
  EXPECT_EQ(DroppedNamesTaken(0, true), 0);
  EXPECT_EQ(DroppedNamesTaken(3, false), 1);
  EXPECT_EQ(DroppedNamesTaken(3, true), 3);
}

TEST(FileEditNames, TheDialogStartsInTheNamesFolder) {
  const TacDirExists exists = [](const std::string& d) { return d == "C:\\data\\"; };
  const struct {
    const char* name;
    TacFileDialogStart start;
  } cases[] = {
      {"C:\\data\\a.chi", {true, "C:\\data\\", true, "C:\\data\\a.chi"}},
      {"C:\\gone\\a.chi", {false, "", true, "C:\\gone\\a.chi"}},  // the folder is not there
      {"C:\\data\\", {true, "C:\\data\\", true, ""}},             // no file part: no name
      {"a.chi", {false, "", true, "a.chi"}},
      {"C:\\data\\a?.chi", {}},  // not a file name: the dialog keeps its own
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileDialogStart(c.name, exists), c.start);
  }
}

}  // namespace stooledit_test
