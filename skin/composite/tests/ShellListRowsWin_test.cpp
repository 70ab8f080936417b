// The shell list's rows as the list view reads them under Wine: a rename
// by label edit shows in the row at once (name, icon and details), the
// type-ahead answers as a scan of the captions would, and a listed folder
// has its own folder bound where a file has none.
#include "skin/composite/acShellListViewWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "testing/skintest/SkinWinTest.h"

namespace shelllistrowswin_test {

using namespace Acshellctrls;

void Touch(const std::string& name) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

class ShellListRows : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    saved = Seams();
    root = skintest::TempDir("shellrows");
    for (const char* d : {"\\Beta", "\\gamma"}) CreateDirectoryA((root + d).c_str(), nullptr);
    for (const char* f : {"\\alpha.txt", "\\Alpine.dat", "\\b.txt", "\\bb.log", "\\delta", "\\g.ini"})
      Touch(root + f);
  }
  void TearDown() override {
    Seams() = saved;
    ActestFormTest::TearDown();
  }
  TsShellListView* Make() {
    auto* l = System::Create<TsShellListView>(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 400, 200);
    l->SetRoot(root);
    l->HandleNeeded();
    return l;
  }
  // Through the list view, as its painting and other programs read it.
  static std::string RowText(TsShellListView* l, int row, int column = 0) {
    char text[MAX_PATH] = {};
    LVITEMA it{};
    it.iSubItem = column;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    SendMessageA(l->Handle(), LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&it));
    return text;
  }
  static int RowImage(TsShellListView* l, int row) {
    LVITEMA it{};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    SendMessageA(l->Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    return it.iImage;
  }
  static int RowOf(TsShellListView* l, const std::string& caption) {
    for (Integer i = 0; i < l->FolderCount(); ++i)
      if (RowText(l, int(i)) == caption) return int(i);
    return -1;
  }
  std::string root;
  TacShellSeams saved;
};

// The label edit ends in the list view's own edit box (Enter), and the row
// is read back before anything repaints it.
TEST_F(ShellListRows, LabelEditShowsTheNewNameAtOnce) {
  Seams().WithholdDetailInterfaces = true;  // the Type column: the extension
  TsShellListView* l = Make();
  l->SetViewStyle(vsReport);
  form->Show();
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"b.txt", "q.bmp"}, {"q.bmp", "Queen.txt"}, {"delta", "delta.ini"}};
  for (const auto& c : cases) {
    const int row = RowOf(l, c.from);
    ASSERT_GE(row, 0) << c.from;
    EXPECT_EQ(RowText(l, row), c.from);
    const HWND edit = reinterpret_cast<HWND>(SendMessageA(l->Handle(), LVM_EDITLABELA, WPARAM(row), 0));
    ASSERT_TRUE(edit) << c.from;
    SetWindowTextA(edit, c.to);
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_NE(GetFileAttributesA((root + "\\" + c.to).c_str()), INVALID_FILE_ATTRIBUTES) << c.to;
    EXPECT_EQ(RowText(l, row), c.to) << "the row, read before a repaint";
    EXPECT_EQ(RowText(l, row, 2), Sysutils::ExtractFileExt(c.to)) << c.to;
    EXPECT_EQ(RowImage(l, row), GetShellImage(l->GetFolder(row)->AbsoluteID(), false, false)) << c.to;
    skintest::PumpUntil([] { return false; }, 50);
    EXPECT_EQ(RowText(l, row), c.to) << "the row, repainted";
  }
}

// Files may be passed over by their names in the folder; the answer stays
// the first row (from the start, wrapping) whose caption starts with the
// text, for each extension rule, after renames made through the item.
TEST_F(ShellListRows, TypeAheadAnswersAsTheCaptionsDo) {
  TsShellListView* l = Make();
  auto find = [&](const std::string& text, int after) {
    LVFINDINFOA fi{};
    fi.flags = LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP;
    fi.psz = text.c_str();
    return int(SendMessageA(l->Handle(), LVM_FINDITEMA, WPARAM(after), reinterpret_cast<LPARAM>(&fi)));
  };
  // Wine's list view starts the owner's search at the row it was given.
  auto scan = [&](const std::string& text, int after) {
    const AnsiString want = Sysutils::AnsiUpperCase(text);
    const int n = int(l->FolderCount());
    for (int k = 0; k < n; ++k) {
      const int row = (std::max(after, 0) + k) % n;
      if (Sysutils::AnsiUpperCase(l->GetFolder(row)->DisplayName(l->ShowExt()))
              .compare(0, want.size(), want) == 0)
        return row;
    }
    return -1;
  };
  const char* const texts[] = {"a",    "AL", "alp",    "alpha.", "alpha.t", "alpine.DAT", "b", "bb.",
                               "beta", "d",  "delta.", "g",      "G.I",     "gam",        "q", ""};
  const TacShowExtension modes[] = {seSystem, seShow, seHide};
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      // Renamed through the item: its name in the folder follows.
      l->SetShowExt(seSystem);
      const int row = RowOf(l, "bb.log");
      ASSERT_GE(row, 0);
      ASSERT_TRUE(l->GetFolder(row)->Rename(L"quince.log"));
    }
    for (TacShowExtension mode : modes) {
      l->SetShowExt(mode);
      for (const char* t : texts)
        for (int after : {-1, 0, 2, 5})
          EXPECT_EQ(find(t, after), scan(t, after))
              << "'" << t << "' after row " << after << ", mode " << int(mode) << ", round " << round;
    }
  }
}

// Rows of one icon share the index the first of them was given: every
// row still shows what the system answers for it, small and large.
TEST_F(ShellListRows, RowIconsAreTheSystemsOwn) {
  for (const char* f : {"\\c.txt", "\\p.bmp", "\\q.bmp", "\\run.exe", "\\go.exe", "\\s.lnk"}) Touch(root + f);
  TsShellListView* l = Make();
  for (TViewStyle style : {vsReport, vsIcon}) {
    l->SetViewStyle(style);
    for (Integer i = 0; i < l->FolderCount(); ++i)
      EXPECT_EQ(RowImage(l, int(i)), GetShellImage(l->GetFolder(i)->AbsoluteID(), style == vsIcon, false))
          << l->GetFolder(i)->DisplayName() << ", view " << int(style);
  }
}

TEST_F(ShellListRows, OnlyFoldersHaveAFolderBound) {
  TsShellListView* l = Make();
  ASSERT_EQ(l->FolderCount(), 8);
  for (Integer i = 0; i < l->FolderCount(); ++i) {
    TacShellFolder* f = l->GetFolder(i);
    EXPECT_EQ(f->ShellFolder() != nullptr, f->IsFolder("", true)) << f->DisplayName();
  }
  TacIntf<IEnumIDList> en;
  ASSERT_TRUE(SUCCEEDED(l->GetFolder(0)->ShellFolder()->EnumObjects(nullptr, SHCONTF_NONFOLDERS, en.Out())));
}

}  // namespace shelllistrowswin_test
