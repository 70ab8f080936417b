// The shell tree over a temporary folder tree under Wine, linked to fakes
// of the combo box and list view: the root and its sorted folders, a path
// four levels down, the linked views kept on the selection without echoes,
// root changes passed on, an unusable root, rename by label edit (and a
// refused one), the context menu's command hooks, files shown with
// otNonFolders and opened visibly, and the refresh a change brings.
#include "skin/composite/acShellTreeViewWin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/composite/acShellComboBoxWin.h"
#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/tests/TaskAllocSpy.h"
#include "skin/core/Acntutils.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/skintest/UpperSceneCheck.h"

namespace shelltreewin_test {

using namespace Acshellctrls;

void Touch(const std::string& name) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

std::string PathOf(PItemIDList id) {
  char p[MAX_PATH] = {};
  SHGetPathFromIDListA(id, p);
  return p;
}

// A linked view that records what reaches it and echoes every update back
// to the tree, as a real view's own change would.
class TFakeView : public TComponent, public IacShellView, public IacShellTreeFollower {
  MX_CLASS(TFakeView, TComponent)
 public:
  explicit TFakeView(TComponent* AOwner) : TComponent(AOwner) {}
  TComponent* ViewComponent() override { return this; }
  void TreeUpdate(PItemIDList NewPath) override {
    updates.push_back(PathOf(NewPath));
    if (tree && !updating) {
      updating = true;
      tree->SetPathFromID(NewPath);
      updating = false;
    }
  }
  void SetRoot(const TacRoot& Value) override { roots.push_back(Value); }
  void SetPathFromID(PItemIDList ID) override { TreeUpdate(ID); }
  bool GetUpdating() override { return updating; }
  void SetTreeLink(IacShellTree* Tree) override { tree = Tree; }

  std::vector<std::string> updates;
  std::vector<std::string> roots;
  IacShellTree* tree = nullptr;
  bool updating = false;
};

struct TExecuted {
  static inline std::vector<std::string> files;
  static inline std::vector<INT> shows;
  static HINSTANCE Run(HWND, LPCSTR, LPCSTR File, LPCSTR, LPCSTR, INT Show) {
    files.push_back(File ? File : "");
    shows.push_back(Show);
    return reinterpret_cast<HINSTANCE>(33);
  }
};

struct TErrors : TObject {
  std::vector<std::string> texts;
  void Caught(TObject*, const Exception& E) { texts.push_back(E.Message()); }
};

class ShellTreeView : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    saved = Seams();
    root = skintest::TempDir("shelltree");
    for (const char* d : {"\\Beta", "\\alpha", "\\Gamma", "\\alpha\\one", "\\alpha\\one\\two",
                          "\\alpha\\one\\two\\three", "\\files"})
      CreateDirectoryA((root + d).c_str(), nullptr);
    Touch(root + "\\files\\x.txt");
    Touch(root + "\\top.txt");
  }
  Acntutils::TacMessageSink sinkBefore = Acntutils::MessageSink();
  void TearDown() override {
    Seams() = saved;
    // The sink the units set at start-up (the skinned boxes) stays for the next tests.
    Acntutils::SetMessageSink(sinkBefore);
    ActestFormTest::TearDown();
  }
  TsShellTreeView* Make() {
    auto* t = System::Create<TsShellTreeView>(form);
    t->SetParent(form);
    t->SetBounds(10, 10, 260, 170);
    t->SetRoot(root);
    t->HandleNeeded();
    return t;
  }
  static std::vector<std::string> Texts(TTreeNode* parent) {
    std::vector<std::string> r;
    for (TTreeNode* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) r.push_back(c->Text());
    return r;
  }
  static TTreeNode* Child(TTreeNode* parent, const std::string& text) {
    for (TTreeNode* c = parent->GetFirstChild(); c; c = c->GetNextSibling())
      if (c->Text() == text) return c;
    return nullptr;
  }
  bool Same(const std::string& a, const std::string& b) { return Sysutils::SameText(a, b); }
  std::string root;
  TacShellSeams saved;
};

TEST_F(ShellTreeView, RootNodeAndItsFolders) {
  TsShellTreeView* t = Make();
  TTreeNode* top = t->Items()->GetFirstNode();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetNextSibling(), nullptr);
  EXPECT_TRUE(Same(TacCustomShellTreeView::ItemOf(top)->PathName(), root));
  EXPECT_TRUE(top->Expanded());
  EXPECT_EQ(t->Selected(), top);
  // Folders only, in the shell's order (names without regard to case).
  EXPECT_EQ(Texts(top), (std::vector<std::string>{"alpha", "Beta", "files", "Gamma"}));
  EXPECT_TRUE(Child(top, "alpha")->HasChildren());
  // Expanding settles what the shell only guessed.
  for (const char* name : {"Beta", "files"}) {
    TTreeNode* n = Child(top, name);
    n->Expand(false);
    EXPECT_EQ(n->Count(), 0) << name;
    EXPECT_FALSE(n->HasChildren()) << name;
  }
  EXPECT_TRUE(Same(t->GetPath(), root));
  // The system's list is the tree's Images too, so the image events run.
  EXPECT_EQ(t->Images(), static_cast<TCustomImageList*>(SysSmallImageList));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(t->Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0)),
            SysSmallImages);
  struct TAsked {
    int images = 0, selected = 0;
    void Image(TObject*, TTreeNode*) { ++images; }
    void Selected(TObject*, TTreeNode*) { ++selected; }
  } asked;
  t->OnGetImageIndex = System::MethodOf<&TAsked::Image>(&asked);
  t->OnGetSelectedIndex = System::MethodOf<&TAsked::Selected>(&asked);
  form->Show();
  UpdateWindow(t->Handle());
  EXPECT_GT(asked.images, 0);
  EXPECT_GT(asked.selected, 0);
  t->OnGetImageIndex = nullptr;
  t->OnGetSelectedIndex = nullptr;
}

TEST_F(ShellTreeView, NonFoldersShownAndRunUnseen) {
  Seams().ShellExecute = &TExecuted::Run;
  TExecuted::files.clear();
  TExecuted::shows.clear();
  TsShellTreeView* t = Make();
  t->SetObjectTypes({otFolders, otNonFolders});
  TTreeNode* top = t->Items()->GetFirstNode();
  TTreeNode* files = Child(top, "files");
  ASSERT_NE(files, nullptr);
  EXPECT_TRUE(files->HasChildren());
  files->Expand(false);
  ASSERT_EQ(Texts(files), (std::vector<std::string>{"x.txt"}));
  // A node whose item is not a folder opens instead of expanding.
  files->GetFirstChild()->SetHasChildren(true);
  files->GetFirstChild()->Expand(false);
  ASSERT_EQ(TExecuted::files.size(), 1u);
  EXPECT_TRUE(Same(TExecuted::files[0], root + "\\files\\x.txt"));
  EXPECT_EQ(TExecuted::shows[0], SW_HIDE);
}

TEST_F(ShellTreeView, PathFourLevelsDownAndLinkedViews) {
  TsShellTreeView* t = Make();
  auto* combo = System::Create<TFakeView>(form);
  auto* list = System::Create<TFakeView>(form);
  t->SetComboBox(combo);
  t->SetListView(list);
  EXPECT_EQ(combo->roots, (std::vector<std::string>{root}));
  EXPECT_EQ(combo->tree, static_cast<IacShellTree*>(t));

  const std::string deep = root + "\\alpha\\one\\two\\three";
  t->SetPath(deep);
  ASSERT_NE(t->Selected(), nullptr);
  EXPECT_EQ(t->Selected()->Text(), "three");
  EXPECT_EQ(t->Selected()->Level(), 4);
  EXPECT_TRUE(Same(t->GetPath(), deep));
  // Each view told once; its echo does not come back round.
  ASSERT_EQ(list->updates.size(), 1u);
  ASSERT_EQ(combo->updates.size(), 1u);
  EXPECT_TRUE(Same(list->updates[0], deep));

  // The user's selection reaches both.
  TTreeNode* beta = Child(t->Items()->GetFirstNode(), "Beta");
  t->SetSelected(beta);
  ASSERT_EQ(combo->updates.size(), 2u);
  EXPECT_TRUE(Same(combo->updates[1], root + "\\Beta"));
  EXPECT_EQ(t->Selected(), beta);

  // A view's change moves the tree.
  PItemIDList id = nullptr;
  ULONG eaten = 0;
  std::wstring w(deep.begin(), deep.end());
  DesktopFolderItem()->ShellFolder()->ParseDisplayName(nullptr, nullptr, w.data(), &eaten, &id, nullptr);
  t->TreeUpdate(id);
  DisposePIDL(id);
  EXPECT_EQ(t->Selected()->Text(), "three");

  // A new root goes to both; an unlinked view hears nothing more.
  t->SetListView(nullptr);
  EXPECT_EQ(list->tree, nullptr);
  t->SetRoot(root + "\\alpha");
  EXPECT_EQ(combo->roots.back(), root + "\\alpha");
  EXPECT_EQ(list->roots.size(), 1u);
  EXPECT_EQ(t->Items()->GetFirstNode()->Text(), "alpha");
  // A freed view is unlinked.
  delete combo;
  EXPECT_EQ(t->ShellComboBox(), nullptr);
}

TEST_F(ShellTreeView, UnusableRootKeepsTheOldOne) {
  std::vector<std::string> shown;
  Acntutils::SetMessageSink([&](const std::string& text, Acntutils::TacMsgKind, int) {
    shown.push_back(text);
    return 1;
  });
  TsShellTreeView* t = Make();
  const std::string bad = root + "\\nowhere";
  t->SetRoot(bad);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Error Setting Path : " + bad);
  EXPECT_EQ(t->Root(), root);
  EXPECT_TRUE(Same(TacCustomShellTreeView::ItemOf(t->Items()->GetFirstNode())->PathName(), root));
  EXPECT_THROW(t->SetPath(root + "\\nowhere\\deeper"), Exception);
}

// A form whose shell views name a folder that is not there loads without a
// message and without an error: the views stay empty, keep the Root the
// form gave (and save it), and make their windows again without a message.
// A root the program sets afterwards fills them.
TEST_F(ShellTreeView, AMissingRootLoadsEmptyWithoutAMessage) {
  std::vector<std::string> shown;
  Acntutils::SetMessageSink([&](const std::string& text, Acntutils::TacMsgKind, int) {
    shown.push_back(text);
    return 1;
  });
  const std::string bad = root + "\\nowhere";
  std::string text = "object F: TForm\n";
  for (const char* view : {"T: TsShellTreeView", "L: TsShellListView", "C: TsShellComboBox"})
    text += std::string(" object ") + view + "\n  Root = '" + bad + "'\n end\n";
  text += "end\n";
  TForm* f = Forms::Create<TForm>(nullptr);
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader reader(bin.data(), bin.size());
  ASSERT_NO_THROW(reader.ReadRootComponent(f));
  auto* t = dynamic_cast<TsShellTreeView*>(f->FindComponent("T"));
  auto* l = dynamic_cast<TsShellListView*>(f->FindComponent("L"));
  auto* c = dynamic_cast<TsShellComboBox*>(f->FindComponent("C"));
  ASSERT_TRUE(t && l && c);
  for (TWinControl* w : std::initializer_list<TWinControl*>{t, l, c}) {
    ASSERT_NO_THROW(w->HandleNeeded());
    ASSERT_NO_THROW(w->RecreateWnd());
    ASSERT_NO_THROW(w->HandleNeeded());
  }
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_EQ(t->Items()->Count(), 0);
  EXPECT_EQ(l->Items()->Count(), 0);
  EXPECT_EQ(c->ItemsEx()->Count(), 0);
  EXPECT_EQ(t->Root(), bad);
  EXPECT_EQ(l->Root(), bad);
  EXPECT_EQ(c->Root(), bad);
  TWriter w;
  w.WriteRootComponent(f);
  const std::string saved = Formstream::ObjectBinaryToText(w.Data());
  size_t kept = 0;
  for (size_t at = saved.find(bad); at != std::string::npos; at = saved.find(bad, at + 1)) ++kept;
  EXPECT_EQ(kept, 3u) << saved;
  t->SetRoot(root);
  EXPECT_TRUE(Same(TacCustomShellTreeView::ItemOf(t->Items()->GetFirstNode())->PathName(), root));
  EXPECT_TRUE(shown.empty());
  System::Free(f);
}

TEST_F(ShellTreeView, RenameByLabelEdit) {
  TsShellTreeView* t = Make();
  form->Show();
  TTreeNode* gamma = Child(t->Items()->GetFirstNode(), "Gamma");
  ASSERT_NE(gamma, nullptr);
  auto edit = [&](TTreeNode* node, const char* text) {
    t->SetFocus();
    ASSERT_TRUE(node->EditText());
    HWND e = reinterpret_cast<HWND>(SendMessageA(t->Handle(), TVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(e, nullptr);
    SetWindowTextA(e, text);
    SendMessageA(t->Handle(), TVM_ENDEDITLABELNOW, FALSE, 0);
    skintest::Pump();
  };
  edit(gamma, "Delta");
  EXPECT_NE(GetFileAttributesA((root + "\\Delta").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA((root + "\\Gamma").c_str()), INVALID_FILE_ATTRIBUTES);
  TTreeNode* delta = Child(t->Items()->GetFirstNode(), "Delta");
  ASSERT_NE(delta, nullptr) << "the parent refreshed with the new name";
  EXPECT_TRUE(Same(TacCustomShellTreeView::ItemOf(delta)->PathName(), root + "\\Delta"));

  // Onto an existing folder: refused, the old text stays.
  TErrors errors;
  Forms::Application->OnException = System::MethodOf<&TErrors::Caught>(&errors);
  edit(delta, "Beta");
  Forms::Application->OnException = nullptr;
  // (Wine's tree may end the edit twice: once for the end, once as the
  // edit loses focus.)
  ASSERT_FALSE(errors.texts.empty());
  for (const auto& e : errors.texts) EXPECT_EQ(e, "Rename to Beta failed");
  EXPECT_EQ(delta->Text(), "Delta");
  EXPECT_NE(GetFileAttributesA((root + "\\Delta").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ShellTreeView, CommandHooks) {
  TsShellTreeView* t = Make();
  form->Show();
  IacShellCommandVerb* verbs = t;
  TTreeNode* top = t->Items()->GetFirstNode();

  // rename: a label edit, handled here.
  t->SetSelected(Child(top, "Beta"));
  bool handled = false;
  verbs->ExecuteCommand("Rename", handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(t->IsEditing());
  SendMessageA(t->Handle(), TVM_ENDEDITLABELNOW, TRUE, 0);

  // open: the shell's, in the item's folder; the old directory comes back.
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  handled = false;
  verbs->ExecuteCommand("open", handled);
  EXPECT_FALSE(handled);
  char during[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, during);
  EXPECT_TRUE(
      Same(Sysutils::IncludeTrailingPathDelimiter(during), Sysutils::IncludeTrailingPathDelimiter(root)));
  verbs->CommandCompleted("open", true);
  char after[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(after, before);

  // delete: the node goes only when its folder went.
  verbs->CommandCompleted("delete", true);
  EXPECT_NE(Child(top, "Beta"), nullptr) << "the folder is still there";
  RemoveDirectoryA((root + "\\Beta").c_str());
  verbs->CommandCompleted("delete", false);
  EXPECT_NE(Child(top, "Beta"), nullptr) << "not when the command failed";
  verbs->CommandCompleted("delete", true);
  EXPECT_EQ(Child(top, "Beta"), nullptr);

  // paste: the selected folder re-read.
  t->SetSelected(top);
  CreateDirectoryA((root + "\\Pasted").c_str(), nullptr);
  verbs->CommandCompleted("paste", true);
  top = t->Items()->GetFirstNode();
  EXPECT_EQ(Texts(top), (std::vector<std::string>{"alpha", "files", "Gamma", "Pasted"}));
  EXPECT_EQ(t->Selected(), top);
}

TEST_F(ShellTreeView, RefreshKeepsExpandedNodesAndSelection) {
  TsShellTreeView* t = Make();
  t->SetPath(root + "\\alpha\\one\\two");
  CreateDirectoryA((root + "\\alpha\\extra").c_str(), nullptr);
  TTreeNode* alpha = Child(t->Items()->GetFirstNode(), "alpha");
  t->Refresh(alpha);
  alpha = Child(t->Items()->GetFirstNode(), "alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(Texts(alpha), (std::vector<std::string>{"extra", "one"}));
  EXPECT_TRUE(alpha->Expanded());
  EXPECT_TRUE(Child(alpha, "one")->Expanded());
  ASSERT_NE(t->Selected(), nullptr);
  EXPECT_EQ(t->Selected()->Text(), "two");
}

TEST_F(ShellTreeView, AutoRefreshShowsANewFolder) {
  TsShellTreeView* t = Make();
  t->SetAutoRefresh(true);
  ASSERT_NE(t->Notifier(), nullptr);
  ASSERT_TRUE(skintest::PumpUntil([&] { return t->Notifier()->Thread()->Running(); }, 2000));
  CreateDirectoryA((root + "\\Fresh").c_str(), nullptr);
  EXPECT_TRUE(
      skintest::PumpUntil([&] { return Child(t->Items()->GetFirstNode(), "Fresh") != nullptr; }, 2000));
  t->SetAutoRefresh(false);
  EXPECT_EQ(t->Notifier(), nullptr);
}

TEST_F(ShellTreeView, NothingBuiltWhileFoldersAreNotGenerated) {
  DontFoldersGenerate = true;
  TsShellTreeView* t = Make();
  DontFoldersGenerate = false;
  EXPECT_EQ(t->Items()->Count(), 0);
  EXPECT_EQ(t->SelectedFolder(), nullptr);
  EXPECT_EQ(t->GetPath(), "");
}

}  // namespace shelltreewin_test

// The shell tree answers the protocol as the skinned tree view it is built
// on: the tree view's own table, on a tree of the desktop's folders.
namespace treeviewseq_test {
std::vector<skintest::CtlExpected> Skinned();
std::vector<skintest::CtlExpected> Unskinned();
}  // namespace treeviewseq_test

namespace shelltreewin_test {

class ShellTreeSeqTest : public skintest::CtlSeqTest {};

TEST_F(ShellTreeSeqTest, TreeViewTable) {
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsShellTreeView>>, true, treeviewseq_test::Skinned(),
       treeviewseq_test::Unskinned(), nullptr, Rect(20, 20, 160, 120));
}

TEST_F(ShellTreeView, ListsBalancedOverNavigations) {
  const std::string deep = root + "\\alpha\\one\\two\\three";
  {
    // Once first: the shell's own caches fill.
    TsShellTreeView* warm = Make();
    warm->SetPath(deep);
    delete warm;
  }
  shellspy::TTaskAllocSpy spy;
  ASSERT_HRESULT_SUCCEEDED(CoRegisterMallocSpy(&spy));
  TsShellTreeView* t = Make();
  for (int i = 0; i < 100; ++i) {
    t->SetRoot(i % 2 ? root + "\\alpha" : root);
    t->SetPath(deep);
  }
  delete t;
  skintest::Pump();
  const size_t made = spy.Made;
  const size_t left = spy.Live.size();
  CoRevokeMallocSpy();
  EXPECT_GT(made, 1000u);
  EXPECT_EQ(left, 0u) << "of " << made << " blocks";
}

TEST(ShellTreeScene, ComesUpSkinnedAndLeavesNothing) {
  skintest::ExpectSceneSkinnedAndLeavingNothing("shelltree");
}

}  // namespace shelltreewin_test
