// The scenes of the shell views and the edits that choose files, each over
// a small folder tree of its own in the temporary folder (three folders,
// one of them with a subfolder, and two files):
// - "shelllist": a shell list view in report view, a file selected. Its
//   check: skinned, showing the folder, its folders first, columns made;
// - "shelllinked": a shell combo box above a shell tree and a shell list,
//   linked, the tree moved into a subfolder. Its check: all three skinned,
//   the box and the list followed the tree;
// - "pathdialog": the path dialog's form beside the scene's form, as the
//   dialog component fills it, with the special-folder buttons. Its check:
//   the form shown with its provider, the tree on the chosen folder, OK and
//   Create enabled;
// - "fileedits": a file name edit and a directory edit holding names of
//   the tree. Its check: both skinned with their buttons, their texts kept.
#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/composite/acPathDialogWin.h"
#include "skin/composite/acShellComboBoxWin.h"
#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/composite/sTooleditWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"

namespace Skinhost {

namespace {

std::string SceneFolder() {
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  return std::string(tmp) + "mx_shell_scenes";
}

void Touch(const std::string& name) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

// The tree the scenes show; made again by every scene (nothing when there).
std::string MakeTree() {
  const std::string root = SceneFolder();
  CreateDirectoryA(root.c_str(), nullptr);
  for (const char* d : {"\\Alpha", "\\Beta", "\\Beta\\Inner", "\\Gamma"})
    CreateDirectoryA((root + d).c_str(), nullptr);
  for (const char* f : {"\\note.txt", "\\Beta\\plan.txt"}) Touch(root + f);
  return root;
}

bool SamePath(const AnsiString& a, const std::string& b) {
  return Sysutils::SameText(Sysutils::ExcludeTrailingPathDelimiter(a), b);
}

template <class T>
T* Find(TComponent* owner, const char* name) {
  return dynamic_cast<T*>(owner->FindComponent(name));
}

// ----- shelllist

void FillList(TScene& scene, bool) {
  const std::string root = MakeTree();
  auto* l = System::Create<TsShellListView>(scene.Form);
  l->SetName("ShellList");
  l->SetParent(scene.Form);
  l->SetBounds(10, 10, 520, 300);
  l->SetViewStyle(vsReport);
  l->SetRoot(root);
  l->HandleNeeded();
  for (Integer i = 0; i < l->FolderCount(); ++i)
    if (l->GetFolder(i)->DisplayName(seShow) == "note.txt") l->SetItemIndex(i);
}

bool CheckList(const TScene& scene) {
  auto* l = Find<TsShellListView>(scene.Form, "ShellList");
  if (!l || !l->SkinData()->Skinned() || !l->RootFolder()) return false;
  if (!SamePath(l->RootFolder()->PathName(), SceneFolder()) || l->FolderCount() != 4) return false;
  for (Integer i = 0; i < 3; ++i)
    if (!l->GetFolder(i)->IsFolder("", true)) return false;
  TacShellFolder* sel = l->SelectedFolder();
  return l->Columns()->Count() > 1 && sel && sel->DisplayName(seShow) == "note.txt";
}

// ----- shelllinked

void FillLinked(TScene& scene, bool) {
  const std::string root = MakeTree();
  auto* c = System::Create<TsShellComboBox>(scene.Form);
  c->SetName("ShellCombo");
  c->SetParent(scene.Form);
  c->SetBounds(10, 10, 520, 24);
  c->SetRoot(root);
  c->HandleNeeded();
  auto* t = System::Create<TsShellTreeView>(scene.Form);
  t->SetName("ShellTree");
  t->SetParent(scene.Form);
  t->SetBounds(10, 44, 200, 280);
  t->SetHideSelection(false);
  t->HandleNeeded();
  auto* l = System::Create<TsShellListView>(scene.Form);
  l->SetName("ShellList");
  l->SetParent(scene.Form);
  l->SetBounds(220, 44, 310, 280);
  l->HandleNeeded();
  c->SetShellTreeView(t);
  c->SetShellListView(l);
  t->SetListView(l);
  t->SetPath(root + "\\Beta");
}

bool CheckLinked(const TScene& scene) {
  auto* c = Find<TsShellComboBox>(scene.Form, "ShellCombo");
  auto* t = Find<TsShellTreeView>(scene.Form, "ShellTree");
  auto* l = Find<TsShellListView>(scene.Form, "ShellList");
  if (!c || !t || !l) return false;
  if (!c->SkinData()->Skinned() || !t->SkinData()->Skinned() || !l->SkinData()->Skinned()) return false;
  const std::string beta = SceneFolder() + "\\Beta";
  return SamePath(t->GetPath(), beta) && SamePath(c->GetPath(), beta) && l->RootFolder() &&
         SamePath(l->RootFolder()->PathName(), beta) && l->FolderCount() == 2;
}

// ----- pathdialog

void FillPathDialog(TScene& scene, bool) {
  const std::string root = MakeTree();
  auto* f = Forms::Create<TPathDialogForm>(scene.Form);
  f->SetName("PathDialogForm");
  f->InitLngCaptions();
  // The special-folder buttons' column, as the component shows it.
  f->sScrollBox1->SetVisible(true);
  f->sLabel1->SetVisible(true);
  const Integer shift = f->sScrollBox1->Width() + 4;
  for (TControl* c : {static_cast<TControl*>(f->sShellTreeView1), static_cast<TControl*>(f->sBitBtn1),
                      static_cast<TControl*>(f->sBitBtn2)})
    c->SetLeft(c->Left() + shift);
  f->SetWidth(f->Width() + shift + GetSystemMetrics(SM_CXFRAME));
  f->GenerateButtons();
  f->UpdateAnchors();
  f->sShellTreeView1->BoundLabel()->SetText("Folders");
  f->sShellTreeView1->HandleNeeded();
  f->sShellTreeView1->SetRoot(root);
  f->sShellTreeView1->SetPath(root + "\\Beta");
  f->SetLeft(scene.Form->Left() + scene.Form->Width() + 8);
  f->SetTop(scene.Form->Top());
  f->sSkinProvider1->PrepareForm();
  f->Show();
}

bool CheckPathDialog(const TScene& scene) {
  auto* f = Find<TPathDialogForm>(scene.Form, "PathDialogForm");
  if (!f || !f->sSkinProvider1 || !IsWindowVisible(f->Handle())) return false;
  return f->sShellTreeView1->SkinData()->Skinned() &&
         SamePath(f->sShellTreeView1->GetPath(), SceneFolder() + "\\Beta") && f->sBitBtn1->Enabled() &&
         f->sBitBtn3->Enabled() && f->sScrollBox1->ControlCount() == 4;
}

// ----- fileedits

void FillFileEdits(TScene& scene, bool) {
  const std::string root = MakeTree();
  auto* fe = System::Create<TsFilenameEdit>(scene.Form);
  fe->SetName("FileEdit");
  fe->SetParent(scene.Form);
  fe->SetBounds(20, 20, 300, 21);
  fe->SetFileName(root + "\\note.txt");
  auto* de = System::Create<TsDirectoryEdit>(scene.Form);
  de->SetName("DirEdit");
  de->SetParent(scene.Form);
  de->SetBounds(20, 60, 300, 21);
  de->SetRoot(root);
  de->SetText(root + "\\Beta");
}

bool CheckFileEdits(const TScene& scene) {
  auto* fe = Find<TsFilenameEdit>(scene.Form, "FileEdit");
  auto* de = Find<TsDirectoryEdit>(scene.Form, "DirEdit");
  if (!fe || !de) return false;
  for (TsFileDirEdit* e : {static_cast<TsFileDirEdit*>(fe), static_cast<TsFileDirEdit*>(de)})
    if (!e->SkinData()->Skinned() || !e->Button()->Visible()) return false;
  return fe->GetFileName() == SceneFolder() + "\\note.txt" && de->Text() == SceneFolder() + "\\Beta";
}

}  // namespace

void RegisterShellScene() {
  const TBorderIcons icons{biSystemMenu, biMinimize, biMaximize};
  RegisterScene({"shelllist", bsSizeable, icons, wsNormal, fsNormal}, FillList, CheckList);
  RegisterScene({"shelllinked", bsSizeable, icons, wsNormal, fsNormal}, FillLinked, CheckLinked);
  RegisterScene({"pathdialog", bsSizeable, icons, wsNormal, fsNormal}, FillPathDialog, CheckPathDialog);
  RegisterScene({"fileedits", bsSizeable, icons, wsNormal, fsNormal}, FillFileEdits, CheckFileEdits);
}

}  // namespace Skinhost
