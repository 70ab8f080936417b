// The shell combo box under Wine: the protocol's message sequences (those of
// the extended combo box it is built on), a box made in code that builds
// its entries with its window, the desktop root with the drives under the
// computer, a root that cannot be listed, and the box linked with a shell
// tree and list over a temporary folder tree, each following the others
// without echoes.
#include "skin/composite/acShellComboBoxWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/core/Acntutils.h"
#include "testing/skintest/ComboExSeqRows.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/SkinWinTest.h"

namespace shellcombowin_test {

using namespace Acshellctrls;

struct TChanges : TObject {
  int count = 0;
  void Hit(TObject*) { ++count; }
};

class ShellComboSeqTest : public skintest::CtlSeqTest {};

// The extended combo box's rows; focused with a selected entry, its inner
// combo also tells the parent (CBN_SETFOCUS) through the box.
std::vector<skintest::CtlExpected> WithEntries(std::vector<skintest::CtlExpected> rows) {
  using namespace skintest::ctlseq;
  for (auto& r : rows)
    if (std::string(r.what) == "focus")
      r.out.insert(r.out.end(), {CtlAny(WM_COMMAND, kS | kD), AncAny(WM_COMMAND), ParAny(WM_COMMAND, kS)});
  return rows;
}

TEST_F(ShellComboSeqTest, AnswersAsTheExtendedComboBox) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsShellComboBox>>, true, WithEntries(ctlseqtest::Skinned()),
       WithEntries(ctlseqtest::Unskinned()), nullptr, Rect(20, 20, 165, 42));
}

class ShellComboBox : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    root = skintest::TempDir("shellcombo");
    for (const char* d :
         {"\\Beta", "\\alpha", "\\alpha\\one", "\\alpha\\one\\two", "\\alpha\\one\\two\\three"})
      CreateDirectoryA((root + d).c_str(), nullptr);
  }
  Acntutils::TacMessageSink sinkBefore = Acntutils::MessageSink();
  void TearDown() override {
    // The sink the units set at start-up (the skinned boxes) stays for the next tests.
    Acntutils::SetMessageSink(sinkBefore);
    ActestFormTest::TearDown();
  }
  TsShellComboBox* Make(const std::string& r) {
    auto* c = System::Create<TsShellComboBox>(form);
    c->SetParent(form);
    c->SetBounds(10, 10, 260, 22);
    c->SetRoot(r);
    c->HandleNeeded();
    return c;
  }
  // Caption and indent of each entry.
  static std::vector<std::pair<std::string, int>> Entries(TacCustomShellComboBox* c) {
    std::vector<std::pair<std::string, int>> r;
    for (Integer i = 0; i < c->ItemsEx()->Count(); ++i)
      r.emplace_back(c->ItemsEx()->Items(i)->Caption(), c->ItemsEx()->Items(i)->Indent());
    return r;
  }
  static PItemIDList Parse(const std::string& path) {
    PItemIDList id = nullptr;
    ULONG eaten = 0;
    std::wstring w(path.begin(), path.end());
    DesktopFolderItem()->ShellFolder()->ParseDisplayName(nullptr, nullptr, w.data(), &eaten, &id, nullptr);
    return id;
  }
  static bool Same(const std::string& a, const std::string& b) { return Sysutils::SameText(a, b); }
  std::string root;
};

TEST_F(ShellComboBox, MadeInCodeIsNotBusyAndFillsWithItsWindow) {
  auto* c = System::Create<TsShellComboBox>(form);
  EXPECT_FALSE(c->GetUpdating());
  c->SetParent(form);
  c->HandleNeeded();
  // The desktop root with its entries, without any root change.
  ASSERT_GT(c->ItemsEx()->Count(), 1);
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(c->ItemsEx()->Items(0)->Indent(), 0);
  EXPECT_EQ(c->Style(), csExDropDownList);
  // The computer's drives sit right below its entry, one level deeper.
  PItemIDList computer = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer)));
  const Integer at = c->IndexFromID(computer);
  DisposePIDL(computer);
  ASSERT_GT(at, 0);
  EXPECT_EQ(c->ItemsEx()->Items(at)->Indent(), 1);
  ASSERT_LT(at + 1, c->ItemsEx()->Count());
  EXPECT_EQ(c->ItemsEx()->Items(at + 1)->Indent(), 2);
  EXPECT_EQ(c->GetFolder(at + 1)->Parent(), c->GetFolder(at));
  // A box told of a linked view's folder follows it.
  PItemIDList id = Parse(root);
  c->TreeUpdate(id);
  DisposePIDL(id);
  EXPECT_TRUE(Same(c->GetPath(), root + "\\"));
}

TEST_F(ShellComboBox, PathRootEntriesAndChainFourLevelsDown) {
  TsShellComboBox* c = Make(root);
  // A path root: its folders in the shell's order, no drives.
  EXPECT_EQ(Entries(c), (std::vector<std::pair<std::string, int>>{
                            {Sysutils::ExtractFileName(root), 0}, {"alpha", 1}, {"Beta", 1}}));
  const std::string deep = root + "\\alpha\\one\\two\\three";
  c->SetPath(deep);
  EXPECT_EQ(Entries(c), (std::vector<std::pair<std::string, int>>{{Sysutils::ExtractFileName(root), 0},
                                                                  {"alpha", 1},
                                                                  {"one", 2},
                                                                  {"two", 3},
                                                                  {"three", 4},
                                                                  {"Beta", 1}}));
  EXPECT_EQ(c->ItemIndex(), 4);
  EXPECT_TRUE(Same(c->GetPath(), deep + "\\"));
  // Back up to a child of the root: the chain goes.
  c->SetPath(root + "\\Beta");
  EXPECT_EQ(c->ItemsEx()->Count(), 3);
  EXPECT_EQ(c->ItemIndex(), 2);
  // "." is the program's folder.
  c->SetRoot("rfDesktop");
  c->SetPath(".");
  EXPECT_TRUE(Same(c->GetPath(), Acntutils::NormalDir(Acntutils::GetAppPath())));
  EXPECT_THROW(c->SetPath(root + "\\no such\\folder"), Exception);
}

TEST_F(ShellComboBox, RootThatCannotBeListedHasOnlyItsEntry) {
  // Wine's printers folder does not enumerate.
  TsShellComboBox* c = Make("rfPrinters");
  EXPECT_EQ(c->ItemsEx()->Count(), 1);
  EXPECT_EQ(c->ItemIndex(), 0);
}

TEST_F(ShellComboBox, LinkedWithTreeAndListEachFollowsWithoutEchoes) {
  TsShellComboBox* c = Make(root);
  auto* tree = System::Create<TsShellTreeView>(form);
  tree->SetParent(form);
  tree->SetBounds(10, 40, 200, 150);
  tree->HandleNeeded();
  auto* list = System::Create<TsShellListView>(form);
  list->SetParent(form);
  list->SetBounds(220, 40, 200, 150);
  list->HandleNeeded();
  TChanges counter;
  int& changes = counter.count;
  c->OnChange = System::MethodOf<&TChanges::Hit>(&counter);
  c->SetShellTreeView(tree);
  c->SetShellListView(list);
  tree->SetListView(list);
  // Both take the box's root.
  EXPECT_EQ(tree->Root(), root);
  EXPECT_EQ(list->Root(), root);
  EXPECT_EQ(tree->ShellComboBox(), static_cast<IacShellView*>(c));
  EXPECT_EQ(list->ShellComboBox(), static_cast<IacShellView*>(c));
  changes = 0;

  // The tree moves: the box and the list follow, the box tells its OnChange once.
  const std::string deep = root + "\\alpha\\one\\two";
  tree->SetPath(deep);
  EXPECT_TRUE(Same(c->GetPath(), deep + "\\"));
  EXPECT_EQ(changes, 1);
  ASSERT_NE(list->RootFolder(), nullptr);
  EXPECT_TRUE(Same(list->RootFolder()->PathName(), deep));

  // The user picks an entry of the box: the tree and the list follow, and
  // nothing comes back to the box.
  const Integer beta = c->ItemsEx()->Count() - 1;
  ASSERT_EQ(c->ItemsEx()->Items(beta)->Caption(), "Beta");
  changes = 0;
  SendMessageA(c->ComboHandle(), CB_SETCURSEL, WPARAM(beta), 0);
  // What the box tells its parent when the user picks an entry.
  SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(c->Handle()));
  EXPECT_TRUE(Same(c->GetPath(), root + "\\Beta\\"));
  EXPECT_TRUE(Same(tree->GetPath(), root + "\\Beta"));
  EXPECT_TRUE(Same(list->RootFolder()->PathName(), root + "\\Beta"));
  EXPECT_EQ(changes, 1);                // its own change only
  EXPECT_EQ(c->ItemsEx()->Count(), 3);  // the chain to "two" is gone

  // A root change goes round once and ends on every view.
  c->SetRoot(root + "\\alpha");
  EXPECT_TRUE(Same(tree->Root(), root + "\\alpha"));
  EXPECT_TRUE(Same(list->Root(), root + "\\alpha"));
  EXPECT_EQ(Entries(c), (std::vector<std::pair<std::string, int>>{{"alpha", 0}, {"one", 1}}));

  // Freed views are unlinked.
  System::Free(tree);
  EXPECT_EQ(c->ShellTreeView(), nullptr);
  System::Free(list);
  EXPECT_EQ(c->ShellListView(), nullptr);
}

}  // namespace shellcombowin_test
