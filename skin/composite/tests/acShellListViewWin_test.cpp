// The shell list view over a temporary folder tree under Wine: folders
// first, masks of two words, the new-folder names, type-ahead with and
// without wrapping, Back at the desktop, the fallback report columns, the
// list and tree following each other, and the names and icons the items
// keep following a rename.
#include "skin/composite/acShellListViewWin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/composite/acShellComboBoxWin.h"
#include "testing/skintest/SkinWinTest.h"

namespace shelllistwin_test {

using namespace Acshellctrls;

void Touch(const std::string& name) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

class ShellListView : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    saved = Seams();
    root = skintest::TempDir("shelllist");
    for (const char* d : {"\\zeta", "\\Alpha"}) CreateDirectoryA((root + d).c_str(), nullptr);
    for (const char* f : {"\\b.txt", "\\a.DAT", "\\c.bin", "\\readme"}) Touch(root + f);
  }
  void TearDown() override {
    Seams() = saved;
    ActestFormTest::TearDown();
  }
  TsShellListView* Make() {
    auto* l = System::Create<TsShellListView>(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 270, 170);
    l->SetRoot(root);
    l->HandleNeeded();
    return l;
  }
  static std::vector<std::string> Names(TacCustomShellListView* l) {
    std::vector<std::string> r;
    for (Integer i = 0; i < l->FolderCount(); ++i) r.push_back(l->GetFolder(i)->DisplayName(seShow));
    return r;
  }
  std::string root;
  TacShellSeams saved;
};

TEST_F(ShellListView, FoldersFirstAndMasks) {
  TsShellListView* l = Make();
  EXPECT_EQ(Names(l), (std::vector<std::string>{"Alpha", "zeta", "a.DAT", "b.txt", "c.bin", "readme"}));
  EXPECT_EQ(l->Items()->Count(), 6);
  const struct {
    const char* mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.TXT;*.dat", {"Alpha", "zeta", "a.DAT", "b.txt"}},
      {"readme", {"Alpha", "zeta", "readme"}},
      {"read", {"Alpha", "zeta"}},
      {"*.b*n", {"Alpha", "zeta", "c.bin"}},
      {"", {"Alpha", "zeta", "a.DAT", "b.txt", "c.bin", "readme"}},
  };
  for (const auto& c : cases) {
    l->SetMask(c.mask);
    EXPECT_EQ(Names(l), c.names) << c.mask;
  }
}

TEST_F(ShellListView, NewFolderNames) {
  TsShellListView* l = Make();
  form->Show();
  CreateDirectoryA((root + "\\New Folder").c_str(), nullptr);
  l->Refresh();
  l->MakeNewFolder();
  EXPECT_NE(GetFileAttributesA((root + "\\New Folder(2)").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(l->SelectedFolder(), nullptr);
  EXPECT_EQ(l->SelectedFolder()->DisplayName(seShow), "New Folder(2)");
  EXPECT_TRUE(l->IsEditing());
  SendMessageA(l->Handle(), LVM_CANCELEDITLABEL, 0, 0);
  l->MakeNewFolder();
  EXPECT_NE(GetFileAttributesA((root + "\\New Folder(3)").c_str()), INVALID_FILE_ATTRIBUTES);
  SendMessageA(l->Handle(), LVM_CANCELEDITLABEL, 0, 0);
}

TEST_F(ShellListView, TypeAheadWraps) {
  TsShellListView* l = Make();
  auto find = [&](const char* text, int after, bool wrap) {
    LVFINDINFOA fi{};
    fi.flags = LVFI_PARTIAL | LVFI_STRING | (wrap ? LVFI_WRAP : 0);
    fi.psz = text;
    return int(SendMessageA(l->Handle(), LVM_FINDITEMA, WPARAM(after), reinterpret_cast<LPARAM>(&fi)));
  };
  EXPECT_EQ(find("re", -1, false), 5) << "the last row is reached";
  EXPECT_EQ(find("AL", 2, true), 0) << "wrapping round to the first row";
  EXPECT_EQ(find("AL", 2, false), -1);
  EXPECT_EQ(find("x", -1, true), -1);
}

TEST_F(ShellListView, BackStaysAtTheDesktop) {
  TsShellListView* l = Make();
  l->Back();
  EXPECT_TRUE(Sysutils::SameText(l->RootFolder()->PathName(),
                                 Sysutils::ExcludeTrailingPathDelimiter(Sysutils::ExtractFilePath(root))));
  l->SetRoot("rfDesktop");
  l->Back();
  EXPECT_EQ(PidlItemCount(l->RootFolder()->AbsoluteID()), 0);
}

TEST_F(ShellListView, FallbackReportColumns) {
  Seams().WithholdDetailInterfaces = true;
  TsShellListView* l = Make();
  l->SetViewStyle(vsReport);
  std::vector<std::string> captions;
  for (Integer i = 0; i < l->Columns()->Count(); ++i) captions.push_back(l->Columns()->Items(i)->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Name", "Size", "Type", "Modified"}));
  EXPECT_EQ(l->RootFolder()->OwnerWindow(), l->Handle());  // the root item binds for the list
  char text[64] = {};
  LVITEMA it{};
  it.iSubItem = 1;
  it.pszText = text;
  it.cchTextMax = sizeof text;
  SendMessageA(l->Handle(), LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(text, "-1") << "a folder's size";
}

TEST_F(ShellListView, FollowsTheTreeAndLeadsIt) {
  TsShellListView* l = Make();
  auto* t = System::Create<TsShellTreeView>(form);
  t->SetParent(form);
  t->SetBounds(10, 190, 200, 100);
  t->HandleNeeded();
  l->SetTreeView(t);
  EXPECT_EQ(t->Root(), root);
  EXPECT_EQ(t->ShellListView(), static_cast<IacShellView*>(l));
  TTreeNode* alphaNode = nullptr;
  for (TTreeNode* c = t->Items()->GetFirstNode()->GetFirstChild(); c; c = c->GetNextSibling())
    if (c->Text() == "Alpha") alphaNode = c;
  ASSERT_NE(alphaNode, nullptr);
  t->SetSelected(alphaNode);
  EXPECT_TRUE(Sysutils::SameText(l->RootFolder()->PathName(), root + "\\Alpha"));
  l->Back();
  EXPECT_EQ(t->Selected(), t->Items()->GetFirstNode());
}

// The items keep their names and icons once asked; a rename, made through
// the item (as the label edit does) or on the disk and followed by the
// refresh a change report runs, shows the new name in type-ahead (and, once
// refreshed, in the row), and the icon the system gives the new name.
TEST_F(ShellListView, KeptNamesAndIconsFollowARename) {
  TsShellListView* l = Make();
  auto rowOf = [&](const std::string& name) {
    for (Integer i = 0; i < l->FolderCount(); ++i)
      if (l->GetFolder(i)->DisplayName(seShow) == name) return int(i);
    return -1;
  };
  auto rowText = [&](int row) {
    char text[MAX_PATH] = {};
    LVITEMA it{};
    it.pszText = text;
    it.cchTextMax = sizeof text;
    SendMessageA(l->Handle(), LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&it));
    return std::string(text);
  };
  auto find = [&](const char* text) {
    LVFINDINFOA fi{};
    fi.flags = LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP;
    fi.psz = text;
    return int(SendMessageA(l->Handle(), LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&fi)));
  };
  const struct {
    const char* from;
    const char* to;
    bool onDisk;  // else through the item
  } cases[] = {
      {"b.txt", "q.bmp", false},
      {"c.bin", "r.txt", true},
      {"q.bmp", "s.exe", true},
  };
  for (const auto& c : cases) {
    const int before = rowOf(c.from);
    ASSERT_GE(before, 0) << c.from;
    // Asked once so that the item keeps them.
    EXPECT_EQ(rowText(before), c.from);
    l->GetFolder(before)->ImageIndex(false);
    if (c.onDisk) {
      ASSERT_TRUE(MoveFileA((root + "\\" + c.from).c_str(), (root + "\\" + c.to).c_str())) << c.to;
      l->Refresh();
    } else {
      // As the list's label edit does.
      ASSERT_TRUE(l->GetFolder(before)->Rename(std::wstring(c.to, c.to + std::strlen(c.to))));
      l->Items()->Item(before)->Update();
    }
    const int row = rowOf(c.to);
    ASSERT_GE(row, 0) << c.to;
    EXPECT_EQ(rowOf(c.from), -1) << c.from;
    if (c.onDisk) {
      EXPECT_EQ(rowText(row), c.to);
    }
    EXPECT_EQ(find(c.to), row) << c.to;
    EXPECT_EQ(l->GetFolder(row)->ImageIndex(false),
              GetShellImage(l->GetFolder(row)->AbsoluteID(), false, false))
        << c.to;
  }
}

// The list links a combo box to itself both ways; the link goes both ways
// again when either side drops it or is freed.
TEST_F(ShellListView, ComboBoxLinkGoesBothWays) {
  TsShellListView* l = Make();
  auto* c = System::Create<TsShellComboBox>(form);
  c->SetParent(form);
  l->SetComboBox(c);
  EXPECT_EQ(c->ShellListView(), static_cast<IacShellView*>(l));
  EXPECT_EQ(c->Root(), l->Root());
  l->SetComboBox(nullptr);
  EXPECT_EQ(c->ShellListView(), nullptr);
  l->SetComboBox(c);
  System::Free(l);
  EXPECT_EQ(c->ShellListView(), nullptr);
}

// A listing that fails leaves AutoRefresh as it was.
TEST_F(ShellListView, AutoRefreshStaysOnWhenTheListingThrows) {
  TsShellListView* l = Make();
  l->SetAutoRefresh(true);
  struct TRefuse {
    void Add(TObject*, TacShellFolder*, bool&) { throw Exception("refused"); }
  } refuse;
  l->OnAddFolder = System::MethodOf<&TRefuse::Add>(&refuse);
  EXPECT_THROW(l->SetObjectTypes({otFolders}), Exception);
  l->OnAddFolder = nullptr;
  EXPECT_TRUE(l->AutoRefresh());
}

// With AutoRefresh a change on disk shows in the list by itself: the
// notifier's report only asks for the refresh, which frees and remakes the
// notifier later, outside the report (run inside it, the refresh would wait
// for the notifier's thread while that thread waits for the report).
TEST_F(ShellListView, AutoRefreshShowsARenameOnDisk) {
  TsShellListView* l = Make();
  l->SetAutoRefresh(true);
  auto has = [&](const char* name) {
    for (Integer i = 0; i < l->FolderCount(); ++i)
      if (l->GetFolder(i)->DisplayName(seShow) == name) return true;
    return false;
  };
  const struct {
    const char* from;
    const char* to;
  } renames[] = {{"b.txt", "t.txt"}, {"t.txt", "u.txt"}};
  for (const auto& r : renames) {
    ASSERT_TRUE(l->Notifier());
    ASSERT_TRUE(skintest::PumpUntil([&] { return l->Notifier() && l->Notifier()->Thread()->Watching(); }))
        << r.to;
    ASSERT_TRUE(MoveFileA((root + "\\" + r.from).c_str(), (root + "\\" + r.to).c_str())) << r.to;
    EXPECT_TRUE(skintest::PumpUntil([&] { return has(r.to) && !has(r.from); }, 10000)) << r.to;
  }
}

}  // namespace shelllistwin_test
