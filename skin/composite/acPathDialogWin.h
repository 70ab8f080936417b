// The skinned folder selection dialog: TPathDialogForm (a shell folder tree,
// OK, Cancel and Create buttons and an optional column of special-folder
// buttons, read from its form resource) and TsPathDialog, which shows it
// modally and answers the chosen folder.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/FileCtrl.h"
#include "classlib/win/Forms.h"
#include "skin/composite/acPathDialog.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sScrollBoxWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acAlphaImageListWin.h"

class TPathDialogForm : public TForm {
  MX_CLASS(TPathDialogForm, TForm)
 public:
  explicit TPathDialogForm(TComponent* AOwner);
  ~TPathDialogForm() override;
  static void RegisterClass();

  // From the resource.
  TsLabel* sLabel1 = nullptr;
  TsBitBtn* sBitBtn1 = nullptr;
  TsBitBtn* sBitBtn2 = nullptr;
  TsBitBtn* sBitBtn3 = nullptr;
  TsShellTreeView* sShellTreeView1 = nullptr;
  TsScrollBox* sScrollBox1 = nullptr;
  TsAlphaImageList* ImageList1 = nullptr;
  // Made with the form: the provider has no stream form.
  TsSkinProvider* sSkinProvider1 = nullptr;

  void InitLngCaptions();
  void GenerateButtons();
  void BtnOnClick(TObject* Sender);
  void UpdateAnchors();

  void FormCreate(TObject* Sender);
  void sShellTreeView1Change(TObject* Sender, TTreeNode* Node);
  void sBitBtn1Click(TObject* Sender);
  void sBitBtn2Click(TObject* Sender);
  void sBitBtn3Click(TObject* Sender);
};

class TsPathDialog : public TComponent {
  MX_CLASS(TsPathDialog, TComponent)
 public:
  explicit TsPathDialog(TComponent* AOwner);

  virtual bool Execute();

  AnsiString Path() const { return path_; }
  void SetPath(const AnsiString& Value) { path_ = Value; }
  TacRoot Root() const { return root_; }
  void SetRoot(const TacRoot& Value) { root_ = Value; }
  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& Value) { caption_ = Value; }
  bool NoChangeDir() const { return noChangeDir_; }
  void SetNoChangeDir(bool Value) { noChangeDir_ = Value; }
  bool ShowRootBtns() const { return showRootBtns_; }
  void SetShowRootBtns(bool Value) { showRootBtns_ = Value; }
  TSelectDirOpts DialogOptions() const { return dialogOptions_; }
  void SetDialogOptions(TSelectDirOpts Value) { dialogOptions_ = Value; }

 private:
  AnsiString path_;
  TacRoot root_ = "rfDesktop";
  AnsiString caption_;
  bool noChangeDir_ = false;
  bool showRootBtns_ = false;
  TSelectDirOpts dialogOptions_{sdAllowCreate, sdPerformCreate, sdPrompt};
};

namespace Acpathdialog {
// What the form is shown with, by the dialog component and by the
// directory edit alike.
struct TacPathFormSettings {
  AnsiString Start;  // an existing folder shown first; empty: the root's first node
  TacRoot Root = "rfDesktop";
  AnsiString Caption;  // the tree's label
  TSelectDirOpts Options{sdAllowCreate, sdPerformCreate, sdPrompt};
  bool ShowRootBtns = false;
};
// Makes the form, shows it modally and frees it: true on OK, with the
// tree's path in Path.
bool ShowPathForm(const TacPathFormSettings& Settings, AnsiString& Path);
// The form while it is shown, else null.
extern TPathDialogForm* PathDialogForm;
// The system's large icon list, fetched once (0 until needed).
extern HIMAGELIST FLargeImages;
// Registers the form class and the dialog's published properties.
void Initialization();
void Finalization();
}  // namespace Acpathdialog
