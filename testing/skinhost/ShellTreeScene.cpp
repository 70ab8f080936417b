// The scene "shelltree": a skinned shell tree rooted at a small folder tree
// of its own (three folders, one of them with a subfolder, and a file),
// expanded, with a folder selected. Its check: skinned, the root node's
// item is the folder, its three folders shown as children.
#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/Forms.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"

namespace Skinhost {

namespace {

std::string TreeFolder() {
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  return std::string(tmp) + "mx_shelltree_scene";
}

void MakeFolderTree(const std::string& root) {
  CreateDirectoryA(root.c_str(), nullptr);
  for (const char* d : {"\\Alpha", "\\Beta", "\\Beta\\Inner", "\\Gamma"})
    CreateDirectoryA((root + d).c_str(), nullptr);
  HANDLE f = CreateFileA((root + "\\note.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

TacCustomShellTreeView* FindTree(TForm* form) {
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* t = dynamic_cast<TacCustomShellTreeView*>(form->Controls(i))) return t;
  return nullptr;
}

void FillShellTree(TScene& scene, bool) {
  const std::string root = TreeFolder();
  MakeFolderTree(root);
  auto* tree = System::Create<TsShellTreeView>(scene.Form);
  tree->SetParent(scene.Form);
  tree->SetBounds(10, 10, 300, 320);
  tree->SetHideSelection(false);
  tree->SetRoot(root);
  tree->HandleNeeded();
  tree->SetPath(root + "\\Beta");
}

bool CheckShellTree(const TScene& scene) {
  TacCustomShellTreeView* tree = FindTree(scene.Form);
  if (!tree || !tree->SkinData()->Skinned()) return false;
  TTreeNode* top = tree->Items()->GetFirstNode();
  TacShellFolder* item = TacCustomShellTreeView::ItemOf(top);
  return item && _stricmp(item->PathName().c_str(), TreeFolder().c_str()) == 0 && top->Count() == 3 &&
         tree->SelectedFolder() && tree->Selected()->Text() == "Beta";
}

}  // namespace

void RegisterShellTreeScene() {
  static const TBorderIcons icons{biSystemMenu, biMinimize, biMaximize};
  RegisterScene({"shelltree", bsSizeable, icons, wsNormal, fsNormal}, FillShellTree, CheckShellTree);
}

}  // namespace Skinhost
