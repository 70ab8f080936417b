/*
 * Shows a modal folder picker and hands back the chosen directory. TsPathDialog::Execute copies
 * its properties into a TacPathFormSettings; ShowPathForm builds a TPathDialogForm from it, lays
 * it out, fills the tree and runs it. While the form is up, the tree's change handler decides
 * whether OK and Create can be pressed, the root buttons give the tree another root, and Create
 * makes a folder and opens its label for renaming. On OK the tree's path goes back through
 * ShowPathForm to Execute, which stores it.
 */
#include "skin/composite/acPathDialogWin.h"

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sConst.h"
#include "skin/hooks/acScrollWin.h"

using namespace Acshellctrls;

namespace Acpathdialog {

TPathDialogForm* PathDialogForm = nullptr;
// The handle belongs to the system and is shared by the process, so nothing here may destroy it.
HIMAGELIST FLargeImages = nullptr;

namespace {

// A plain file has attributes but lacks the directory bit, so it gives false just like a missing
// path.
bool DirExists(const std::string& Dir) {
  if (Dir.empty()) return false;
  const DWORD a = GetFileAttributesA(Dir.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

void Initialization() {
  TPathDialogForm::RegisterClass();
  // The defaults repeat the initial values of the members in TsPathDialog; a change to one has to
  // be made in both places.
  Typinfo::Register<TsPathDialog>()
      .Prop("Path", &TsPathDialog::Path, &TsPathDialog::SetPath)
      .Prop("Root", &TsPathDialog::Root, &TsPathDialog::SetRoot)
      .DefaultText("rfDesktop")
      .Prop("Caption", &TsPathDialog::Caption, &TsPathDialog::SetCaption)
      .Prop("NoChangeDir", &TsPathDialog::NoChangeDir, &TsPathDialog::SetNoChangeDir)
      .Default(0)
      .Prop("ShowRootBtns", &TsPathDialog::ShowRootBtns, &TsPathDialog::SetShowRootBtns)
      .Default(0)
      .Prop("DialogOptions", &TsPathDialog::DialogOptions, &TsPathDialog::SetDialogOptions)
      .Default(TSelectDirOpts{sdAllowCreate, sdPerformCreate, sdPrompt}.Bits());
}

void Finalization() {
  PathDialogForm = nullptr;
}

}  // namespace Acpathdialog

using Skincompositehelpers::Bind;

// ----- the form

TPathDialogForm::TPathDialogForm(TComponent* AOwner) : TForm(AOwner) {}

TPathDialogForm::~TPathDialogForm() {
  if (Acpathdialog::PathDialogForm == this) Acpathdialog::PathDialogForm = nullptr;
  // Read with shared images, the list would keep the handle it made itself.
  if (ImageList1 && ImageList1->HandleAllocated() && ImageList1->Handle() != Acpathdialog::FLargeImages)
    ImageList1->SetShareImages(false);
}

void TPathDialogForm::RegisterClass() {
  // The handlers are registered under text names for the form resource to refer to, so a renamed
  // handler needs its text and the resource kept in step.
  Typinfo::Register<TPathDialogForm>()
      .Method<&TPathDialogForm::FormCreate>("FormCreate")
      .Method<&TPathDialogForm::sShellTreeView1Change>("sShellTreeView1Change")
      .Method<&TPathDialogForm::sBitBtn1Click>("sBitBtn1Click")
      .Method<&TPathDialogForm::sBitBtn2Click>("sBitBtn2Click")
      .Method<&TPathDialogForm::sBitBtn3Click>("sBitBtn3Click");
}

// Bind throws when a component is missing or of another class, so the other methods use these
// fields without null checks.
void TPathDialogForm::FormCreate(TObject*) {
  Bind(this, sLabel1, "sLabel1");
  Bind(this, sBitBtn1, "sBitBtn1");
  Bind(this, sBitBtn2, "sBitBtn2");
  Bind(this, sBitBtn3, "sBitBtn3");
  Bind(this, sShellTreeView1, "sShellTreeView1");
  Bind(this, sScrollBox1, "sScrollBox1");
  Bind(this, ImageList1, "ImageList1");
  sSkinProvider1 = System::Create<TsSkinProvider>(this);
  sSkinProvider1->SetName("sSkinProvider1");
  sSkinProvider1->SkinData->SetSkinSection("DIALOG");
  sSkinProvider1->GripMode = gmRightBottom;
  sSkinProvider1->SetShowAppIcon(false);
  TsBoundLabel* label = sShellTreeView1->BoundLabel();
  label->SetActive(true);
  label->SetText(" ");
  label->SetIndent(4);
  label->SetLayout(sclTopLeft);
  label->SetMaxWidth(0);
  sShellTreeView1->SetShowExt(seSystem);
  sShellTreeView1->SetObjectTypes(TacShellObjectTypes{otFolders, otHidden});
}

void TPathDialogForm::InitLngCaptions() {
  SetCaption(Sconst::acs_SelectDir);
  sLabel1->SetCaption(Sconst::acs_Root);
  sBitBtn1->SetCaption(Sconst::acs_MsgDlgOK);
  sBitBtn2->SetCaption(Sconst::acs_MsgDlgCancel);
  sBitBtn3->SetCaption(Sconst::acs_Create);
}

void TPathDialogForm::GenerateButtons() {
  sScrollBox1->SetColor(TColor(clAppWorkSpace));
  // The call is made for its return value, the system's large icon list; the icon index put into
  // info is not used.
  if (!Acpathdialog::FLargeImages) {
    SHFILEINFOA info{};
    Acpathdialog::FLargeImages = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
  }
  if (Acpathdialog::FLargeImages) {
    // Only the system's list is shared: the one the list made when it was
    // read goes.
    ImageList1->SetShareImages(false);
    ImageList1->SetHandle(Acpathdialog::FLargeImages);
    // Sharing must be on again once the system's handle is in, or the image list would destroy it
    // along with itself.
    ImageList1->SetShareImages(true);
  }
  IShellFolder* desktop = DesktopFolderItem() ? DesktopFolderItem()->ShellFolder() : nullptr;
  // Each newcomer starts below the ones before: top alignment keeps the order.
  Integer below = 0;
  // A folder the shell cannot locate is skipped before below grows, so no gap is left: four
  // buttons start at 0, 70, 140 and 210, and without the second one the rest start at 70 and 140.
  for (TacRootFolder f : {rfDesktop, rfMyComputer, rfPersonal, rfNetwork}) {
    PItemIDList id = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, nFolder[f], &id)) || !id) continue;
    auto* b = System::Create<TsSpeedButton>(sScrollBox1);
    b->SetParent(sScrollBox1);
    b->SetTop(below);
    b->SetHeight(70);
    below += 70;
    b->SetLayout(blGlyphTop);
    b->SetFlat(true);
    b->SkinData()->SetSkinSection("TOOLBUTTON");
    try {
      if (desktop) b->SetCaption(GetDisplayName(desktop, id, 0, seHide));
      TacShellFolder* root = CreateRootFromPIDL(id);
      // The index counts in the system's icon list, which is why ImageList1 has to hold that list
      // for the button to show the right picture.
      b->SetImageIndex(GetShellImage(root->AbsoluteID(), true, false));
      delete root;
    } catch (...) {
      // The id list is released on both ways out, here before the exception goes on.
      DisposePIDL(id);
      throw;
    }
    DisposePIDL(id);
    b->SetImages(ImageList1);
    // The tag carries the TacRootFolder value that BtnOnClick turns back into a root name.
    b->SetTag(f);
    b->SetAlign(alTop);
    b->OnClick = System::MethodOf<&TPathDialogForm::BtnOnClick>(this);
  }
}

void TPathDialogForm::BtnOnClick(TObject* Sender) {
  auto* b = dynamic_cast<TControl*>(Sender);
  if (!b || b->Tag() < 0 || b->Tag() >= kRootFolderCount) return;
  sShellTreeView1->SetRoot(RootFolderName(TacRootFolder(b->Tag())));
}

// ShowPathForm calls this after moving the controls and widening the form; with right anchors set
// earlier, the widening would move the buttons a second time.
void TPathDialogForm::UpdateAnchors() {
  DisableAlign();
  try {
    TAnchors a = sShellTreeView1->Anchors();
    a.Include(akRight);
    a.Include(akBottom);
    sShellTreeView1->SetAnchors(a);
    TAnchors s = sScrollBox1->Anchors();
    s.Include(akBottom);
    sScrollBox1->SetAnchors(s);
    sBitBtn1->SetAnchors(TAnchors{akRight, akBottom});
    sBitBtn2->SetAnchors(TAnchors{akRight, akBottom});
    sBitBtn3->SetAnchors(TAnchors{akLeft, akBottom});
    sShellTreeView1->RefreshScrolls();
  } catch (...) {
    // Each DisableAlign needs its EnableAlign, also when an anchor call throws, or the form would
    // stop aligning its controls.
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TPathDialogForm::sShellTreeView1Change(TObject*, TTreeNode*) {
  // A node without a directory on disk, such as a virtual shell folder, turns off both OK and
  // Create.
  const bool exists = Acpathdialog::DirExists(sShellTreeView1->GetPath());
  sBitBtn1->SetEnabled(exists);
  sBitBtn3->SetEnabled(exists);
}

void TPathDialogForm::sBitBtn1Click(TObject*) {
  if (!sShellTreeView1->IsEditing()) return;
  // The typed name stays; the dialog waits for the next OK.
  SendMessageA(sShellTreeView1->Handle(), TVM_ENDEDITLABELNOW, FALSE, 0);
  if (sShellTreeView1->CanFocus()) sShellTreeView1->SetFocus();
  SetModalResult(mrNone);
}

void TPathDialogForm::sBitBtn2Click(TObject*) {
  // Cancel during a label edit does not close the dialog: mrNone keeps the modal loop running.
  if (sShellTreeView1->IsEditing()) SetModalResult(mrNone);
}

void TPathDialogForm::sBitBtn3Click(TObject*) {
  TTreeNode* sel = sShellTreeView1->Selected();
  TacShellFolder* folder = TacCustomShellTreeView::ItemOf(sel);
  if (!folder) return;
  const std::string path =
      Acpathdialog::NewFolderPath(Acntutils::NormalDir(folder->PathName()), Acpathdialog::DirExists);
  if (!path.empty()) CreateDirectoryA(path.c_str(), nullptr);
  // Success is judged by the directory being there, not by CreateDirectoryA's result.
  if (path.empty() || !Acpathdialog::DirExists(path)) {
    Acntutils::ShowError("Directory " + path + " can`t be created!");
    return;
  }
  sShellTreeView1->Refresh(sel);
  sShellTreeView1->RefreshScrolls();
  if (sShellTreeView1->ScrollWnd()) Acsbutils::UpdateScrolls(sShellTreeView1->ScrollWnd(), true);
  // The selection is read again because the refresh may have replaced nodes; path is a separate
  // string and stays valid.
  sel = sShellTreeView1->Selected();
  if (!sel) return;
  for (TTreeNode* c = sel->GetFirstChild(); c; c = c->GetNextSibling()) {
    TacShellFolder* item = TacCustomShellTreeView::ItemOf(c);
    // The new node is found by its full path, since the refresh gives no pointer to it.
    if (!item || item->PathName() != path) continue;
    sShellTreeView1->SetSelected(c);
    if (sShellTreeView1->CanFocus()) sShellTreeView1->SetFocus();
    c->Expand(false);
    // This starts the label edit that the OK and Cancel handlers check for with IsEditing.
    c->EditText();
    sShellTreeView1->SetPath(path);
    break;
  }
}

// ----- the component

TsPathDialog::TsPathDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TsPathDialog::Execute() {
  const std::string start = Acpathdialog::StartFolder(path_, Acpathdialog::DirExists);
  // This changes the current directory of the whole process, before the dialog shows, and it is
  // not put back on Cancel.
  if (!noChangeDir_ && !start.empty()) SetCurrentDirectoryA(start.c_str());
  Acpathdialog::TacPathFormSettings s;
  s.Start = start;
  s.Root = root_;
  s.Caption = caption_;
  s.Options = dialogOptions_;
  s.ShowRootBtns = showRootBtns_;
  AnsiString chosen;
  // The program may free this component while the form is up.
  const System::TWeakObject self(this);
  // The weak reference is tested before any member is touched; up to here only locals were used.
  // On every false return path_ keeps its old value.
  if (!Acpathdialog::ShowPathForm(s, chosen) || !self.Get()) return false;
  // A folder gone while the dialog was open is no answer.
  if (chosen.empty() || !Acpathdialog::DirExists(chosen)) return false;
  path_ = chosen;
  return true;
}

bool Acpathdialog::ShowPathForm(const TacPathFormSettings& Settings, AnsiString& Path) {
  // The global never outlives the form, whatever way the dialog ends.
  struct FormGuard {
    TPathDialogForm* form = nullptr;
    ~FormGuard() {
      // Cleared before the form is freed, so nobody finds a half-destroyed form through the
      // global.
      PathDialogForm = nullptr;
      System::Free(form);
    }
  } guard;
  guard.form = Forms::Create<TPathDialogForm>(Forms::Application);
  TPathDialogForm* f = guard.form;
  PathDialogForm = f;
  f->InitLngCaptions();
  f->sBitBtn3->SetVisible(Settings.Options.Contains(sdAllowCreate));
  if (Settings.ShowRootBtns) {
    f->sScrollBox1->SetVisible(true);
    f->sLabel1->SetVisible(true);
    // Makes room for the button column: with a column 100 wide, the tree, OK and Cancel move right
    // by 104, and the form grows by 104 plus the frame width. Create stays where it is.
    const Integer shift = f->sScrollBox1->Width() + 4;
    f->sShellTreeView1->SetLeft(f->sShellTreeView1->Left() + shift);
    f->sBitBtn1->SetLeft(f->sBitBtn1->Left() + shift);
    f->sBitBtn2->SetLeft(f->sBitBtn2->Left() + shift);
    f->SetWidth(f->Width() + shift + GetSystemMetrics(SM_CXFRAME));
    f->GenerateButtons();
  } else {
    f->sScrollBox1->SetVisible(false);
    f->sLabel1->SetVisible(false);
  }
  f->UpdateAnchors();
  f->sShellTreeView1->BoundLabel()->SetText(Settings.Caption);
  // The tree's window first: making it later would rebuild the tree.
  f->sShellTreeView1->HandleNeeded();
  // The root comes before the path, because the start folder is looked for in the tree that this
  // root produces.
  f->sShellTreeView1->SetRoot(Settings.Root);
  if (!Settings.Start.empty())
    f->sShellTreeView1->SetPath(Settings.Start);
  else if (TTreeNode* first = f->sShellTreeView1->Items()->GetFirstNode())
    f->sShellTreeView1->SetSelected(first);
  if (f->ShowModal() != mrOk) return false;
  // The path is copied out while the form still exists; the guard frees it on return.
  Path = f->sShellTreeView1->GetPath();
  return true;
}
