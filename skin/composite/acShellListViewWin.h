// The shell list view: the items of one shell folder in a virtual
// (owner-data) skinned list view, with the shell's detail columns, masks,
// folders sorted first, navigation, the context menu's command hooks,
// renaming by label edit and a new-folder command. The rows are drawn by
// the system list view. It follows a linked tree and combo box.
#pragma once

#include "classlib/rtl/Win32.h"

#include <map>
#include <vector>

#include "skin/composite/acShellCtrlsWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/composite/sListViewWin.h"

class TacCustomShellListView : public TsCustomListView,
                               public IacShellCommandVerb,
                               public IacShellView,
                               public IacShellTreeFollower {
  MX_CLASS(TacCustomShellListView, TsCustomListView)
 public:
  explicit TacCustomShellListView(TComponent* AOwner);
  ~TacCustomShellListView() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  // The system list view draws the rows.
  void InitControl(bool Skinned) override;

  virtual void Populate();
  void Refresh();
  // The notifier's handler: the refresh comes later, from the list's queue.
  void DeferredRefresh();
  void Back();
  void MakeNewFolder();
  void SetPathFromID(PItemIDList ID) override;
  void TreeUpdate(PItemIDList NewPath) override;
  void SetRoot(const TacRoot& Value) override;
  void RootChanged();
  void SynchPaths();
  void EnumColumns();
  // Quiet: no message and no exception for a root that names no folder.
  void CreateRoot(bool Quiet = false);
  TacShellFolder* SelectedFolder();
  TacShellFolder* GetFolder(Integer Index);
  void EditText();
  bool GetUpdating() override { return updating_; }
  TComponent* ViewComponent() override { return this; }
  void SetTreeLink(IacShellTree* Tree) override;

  // IacShellCommandVerb
  void ExecuteCommand(const AnsiString& Verb, bool& Handled) override;
  void CommandCompleted(const AnsiString& Verb, bool Succeeded) override;

  TacRoot Root() const { return root_; }
  TacShellObjectTypes ObjectTypes() const { return objectTypes_; }
  void SetObjectTypes(TacShellObjectTypes Value);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  AnsiString Mask() const { return mask_; }
  void SetMask(const AnsiString& Value);
  TacShowExtension ShowExt() const { return showExt_; }
  void SetShowExt(TacShowExtension Value) { showExt_ = Value; }
  bool AutoNavigate = true;
  bool AutoContextMenus = true;
  bool AutoRefresh() const { return autoRefresh_; }
  void SetAutoRefresh(bool Value);
  IacShellTree* ShellTreeView() const { return tree_; }
  void SetTreeView(TacCustomShellTreeView* Value);
  IacShellView* ShellComboBox() const { return combo_; }
  void SetComboBox(IacShellView* Value);
  TacShellFolder* RootFolder() const { return rootFolder_; }
  Integer FolderCount() const { return Integer(folders_.size()); }
  TacShellChangeNotifier* Notifier() const { return notifier_; }

  TacAddFolderEvent OnAddFolder;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  bool OwnerDataFetch(TListItem* Item, TItemRequest Request) override;
  Integer OwnerDataFind(TItemFind Find, const AnsiString& FindString, const TPoint& FindPosition,
                        void* FindData, Integer StartIndex, TSearchDirection Direction, bool Wrap) override;
  void DblClick() override;
  void DoContextPopup(TPoint MousePos, bool& Handled);
  void Edit(TListItem* Item, AnsiString& S) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void ShowFolder(TacShellFolder* Item);

 private:
  void ClearFolders();
  bool NamesLeadCaptions() const;
  Integer RowImage(TacShellFolder* Item, bool Large);
  // A column of the shell's caption, format and width in characters; a date
  // column is wide enough for a date in the list's font.
  void AddColumn(const AnsiString& Caption, Integer Format, Integer Chars, bool Date = false);

  TacRoot root_ = "rfDesktop";
  TacRoot oldRoot_;
  TacShellFolder* rootFolder_ = nullptr;
  std::vector<TacShellFolder*> folders_;
  // Row by row with folders_: the shell's folder status, asked once.
  std::vector<bool> rowIsFolder_;
  // Type-ahead may pass over a file by its name in the folder.
  bool namesLeadCaptions_ = false;
  // The system's icon index by the icon's place (file, index, flags), small
  // and large, as the first item of that place was answered.
  std::map<AnsiString, Integer> iconsByPlace_[2];
  TacShellObjectTypes objectTypes_{otFolders, otNonFolders};
  AnsiString mask_;
  bool sorted_ = true;
  TacShowExtension showExt_ = seSystem;
  bool autoRefresh_ = false;
  bool rootByName_ = false;
  bool updating_ = false;
  HIMAGELIST smallImages_ = nullptr;
  HIMAGELIST largeImages_ = nullptr;
  TacShellChangeNotifier* notifier_ = nullptr;
  TacViewLink<IacShellTree> tree_;
  TacViewLink<IacShellView> combo_;
  AnsiString savedDir_;
};

class TsShellListView : public TacCustomShellListView {
  MX_CLASS(TsShellListView, TacCustomShellListView)
 public:
  explicit TsShellListView(TComponent* AOwner) : TacCustomShellListView(AOwner) {}
  void ReadState(TReader* Reader) override;

 private:
  // Set once a form file was first read into the list.
  bool readFromForm_ = false;
};

// Inside dialogs: a double click only reports.
class TsDlgShellListView : public TsShellListView {
  MX_CLASS(TsDlgShellListView, TsShellListView)
 public:
  explicit TsDlgShellListView(TComponent* AOwner) : TsShellListView(AOwner) {}

 protected:
  void DblClick() override;
};

namespace Acshelllistview {
void Initialization();
void Finalization();
}  // namespace Acshelllistview
