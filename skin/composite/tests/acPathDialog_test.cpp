// The path dialog's start folder and the name its Create button picks,
// against a set of folders that exist.
#include "skin/composite/acPathDialog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

Acpathdialog::TacDirExists Existing(std::set<std::string> dirs) {
  return [dirs](const std::string& d) { return dirs.count(d) > 0; };
}

TEST(PathDialog, StartFolder) {
  const auto exists = Existing({"C:\\work", "."});
  struct Case {
    const char* path;
    const char* start;
  } cases[] = {
      {"C:\\work", "C:\\work"},
      {"C:\\gone", ""},  // missing: the root's first node instead
      {".", ""},         // "." is no folder to start on, even where it exists
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Acpathdialog::StartFolder(c.path, exists), c.start) << c.path;
}

TEST(PathDialog, NewFolderTakesTheSmallestFreeNumber) {
  struct Case {
    std::set<std::string> present;
    const char* made;
  } cases[] = {
      {{}, "C:\\p\\New folder1"},
      {{"C:\\p\\New folder1"}, "C:\\p\\New folder2"},
      {{"C:\\p\\New folder1", "C:\\p\\New folder2"}, "C:\\p\\New folder3"},
      // A gap is filled first.
      {{"C:\\p\\New folder1", "C:\\p\\New folder3"}, "C:\\p\\New folder2"},
      // Neither a bare "New folder" nor the list view's "New Folder(2)" counts.
      {{"C:\\p\\New folder", "C:\\p\\New Folder(2)"}, "C:\\p\\New folder1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Acpathdialog::NewFolderPath("C:\\p\\", Existing(c.present)), c.made);
}

}  // namespace
