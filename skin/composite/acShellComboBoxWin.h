// The shell combo box: a drop-down list of shell folders (the root, its
// children, the computer's drives under a desktop root, and the chain down
// to the chosen folder), each entry indented by its depth with its small
// shell icon, painted by the skinned extended combo box. Each entry owns its
// TacShellFolder. It follows a linked tree and list view and drives them,
// without echoes through its updating flag.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/composite/acShellCtrlsWin.h"
#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/controls/sComboBoxesWin.h"

using TacGetImageIndexEvent = Event<void(TObject* Sender, Integer Index, Integer& ImageIndex)>;

class TacCustomShellComboBox : public TsCustomComboBoxEx, public IacShellView, public IacShellTreeFollower {
  MX_CLASS(TacCustomShellComboBox, TsCustomComboBoxEx)
 public:
  explicit TacCustomShellComboBox(TComponent* AOwner);
  ~TacCustomShellComboBox() override;
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  AnsiString GetPath();
  void SetPath(const AnsiString& Value);
  void SetPathFromID(PItemIDList ID) override;
  void TreeUpdate(PItemIDList NewPath) override;
  // An index past the last entry means the last entry.
  TacShellFolder* GetFolder(Integer Index);
  Integer IndexFromID(PItemIDList AbsoluteID);
  TacShellFolder* InitItem(TacShellFolder* ParentFolder, PItemIDList ID);
  void AddItems(Integer Index, TacShellFolder* ParentFolder);
  virtual void Init();
  // Quiet: no message and no exception for a root that names no folder.
  void CreateRoot(bool Quiet = false);
  void ClearItems();
  void RootChanged();
  Integer GetShellImageIndex(TacShellFolder* AFolder);
  bool GetUpdating() override { return updating_ || notLoaded_; }
  TComponent* ViewComponent() override { return this; }
  void SetTreeLink(IacShellTree* Tree) override { tree_ = Tree; }

  TacRoot Root() const { return root_; }
  void SetRoot(const TacRoot& Value) override;
  TacShellObjectTypes ObjectTypes() const { return objectTypes_; }
  virtual void SetObjectTypes(TacShellObjectTypes Value);
  bool UseShellImages() const { return useShellImages_; }
  void SetUseShellImages(bool Value);
  IacShellTree* ShellTreeView() const { return tree_; }
  void SetShellTreeView(TacCustomShellTreeView* Value);
  IacShellView* ShellListView() const { return list_; }
  void SetShellListView(TacCustomShellListView* Value);
  // The list's side of the link the list made (no further calls back).
  void SetListLink(IacShellView* List);
  void ListLinked(IacShellView* List) override { SetListLink(List); }
  TacShellFolder* RootFolder() const { return rootFolder_; }

  TacGetImageIndexEvent OnGetImageIndex;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void Click() override;
  void Change() override;

 private:
  // Inserts the folder of AbsoluteID as a child of the entry at ParentIndex,
  // right after it; the new entry's index.
  Integer InsertChild(Integer ParentIndex, PItemIDList AbsoluteID);
  void AddEntry(Integer Position, TacShellFolder* Item);

  TacRoot root_ = "rfDesktop";
  TacRoot oldRoot_;
  TacShellFolder* rootFolder_ = nullptr;
  TacShellObjectTypes objectTypes_{otFolders};
  bool useShellImages_ = true;
  bool updating_ = false;
  // Only while read from a form: linked controls wait for Loaded.
  bool notLoaded_ = false;
  TacViewLink<IacShellTree> tree_;
  TacViewLink<IacShellView> list_;
};

class TsShellComboBox : public TacCustomShellComboBox {
  MX_CLASS(TsShellComboBox, TacCustomShellComboBox)
 public:
  explicit TsShellComboBox(TComponent* AOwner) : TacCustomShellComboBox(AOwner) {}
};

namespace Acshellcombobox {
// The combo box's published properties.
void Initialization();
void Finalization();
}  // namespace Acshellcombobox
