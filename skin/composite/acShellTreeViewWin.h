// The shell tree view: the folders of the shell namespace below a root,
// filled as nodes expand, painted by the skinned tree view. Each node owns
// its TacShellFolder. It keeps a linked combo box and list view on its
// selected folder and follows them (without echoes, through its updating
// flag), and answers the shell context menu's command hooks.
#pragma once

#include "classlib/rtl/Win32.h"

#include <unordered_map>

#include "skin/composite/acShellCtrlsWin.h"
#include "skin/composite/sTreeViewWin.h"

using TacAddFolderEvent = Event<void(TObject* Sender, TacShellFolder* AFolder, bool& CanAdd)>;

class TacCustomShellTreeView : public TsTreeView, public IacShellCommandVerb, public IacShellTree {
  MX_CLASS(TacCustomShellTreeView, TsTreeView)
 public:
  explicit TacCustomShellTreeView(TComponent* AOwner);
  ~TacCustomShellTreeView() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void Invalidate() override;

  AnsiString GetPath();
  void SetPath(const AnsiString& Value);
  void SetPathFromID(PItemIDList ID) override;
  // What the linked views call: the same as SetPathFromID.
  void TreeUpdate(PItemIDList NewPath);
  TacShellFolder* SelectedFolder();
  TacShellFolder* GetFolder(Integer Index);
  void Refresh(TTreeNode* Node);
  void RootChanged();
  bool GetUpdating() override { return updating_; }
  TComponent* TreeComponent() override { return this; }

  // IacShellCommandVerb
  void ExecuteCommand(const AnsiString& Verb, bool& Handled) override;
  void CommandCompleted(const AnsiString& Verb, bool Succeeded) override;

  TacRoot Root() const { return root_; }
  void SetRoot(const TacRoot& Value) override;
  TacShellObjectTypes ObjectTypes() const { return objectTypes_; }
  virtual void SetObjectTypes(TacShellObjectTypes Value);
  bool UseShellImages() const { return useShellImages_; }
  void SetUseShellImages(bool Value);
  bool AutoRefresh() const { return autoRefresh_; }
  void SetAutoRefresh(bool Value);
  bool AutoContextMenus() const { return autoContextMenus_; }
  void SetAutoContextMenus(bool Value) { autoContextMenus_ = Value; }
  TacShowExtension ShowExt() const { return showExt_; }
  void SetShowExt(TacShowExtension Value) { showExt_ = Value; }
  IacShellView* ShellComboBox() const { return combo_; }
  void SetComboBox(IacShellView* Value);
  IacShellView* ShellListView() const { return list_; }
  void SetListView(IacShellView* Value);
  TacShellFolder* RootFolder() const { return rootFolder_; }
  TacShellChangeNotifier* Notifier() const { return notifier_; }

  TacAddFolderEvent OnAddFolder;

  // The item a node owns (null for none).
  static TacShellFolder* ItemOf(TTreeNode* Node) {
    return Node ? static_cast<TacShellFolder*>(Node->Data()) : nullptr;
  }

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void GetImageIndex(TTreeNode* Node) override;
  void GetSelectedIndex(TTreeNode* Node) override;
  virtual void WMDestroy(TMessage& Message);
  void DoContextPopup(TPoint MousePos, bool& Handled);
  void Edit(TTreeNode* Node, AnsiString& S) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Delete(TTreeNode* Node) override;
  bool CanChange(TTreeNode* Node) override;
  bool CanExpand(TTreeNode* Node) override;

  // Quiet: no message and no exception for a root that names no folder.
  void CreateRoot(bool Quiet = false);
  void PopulateNode(TTreeNode* Node);
  void InitNode(TTreeNode* Node, PItemIDList ID);
  TTreeNode* FolderExists(PItemIDList ID, TTreeNode* StartNode);
  TTreeNode* NodeFromAbsoluteID(TTreeNode* StartNode, PItemIDList ID);
  TTreeNode* NodeFromRelativeID(TTreeNode* ParentNode, PItemIDList ID);
  void ClearItems();

 private:
  void FreeNodeItem(TTreeNode* Node);
  // A node's shell icons are asked when the tree first shows it.
  void ImagesWhenShown(TTreeNode* Node, bool OpenFallsBack = true);
  void ApplyShownImages(TTreeNode* Node);
  void DeferredRefresh();
  void WMDeferredRefresh(TMessage& Message);
  void ApplyImages();
  void SetLink(TacViewLink<IacShellView>& Slot, IacShellView* Value);

  TacRoot root_ = "rfDesktop";
  TacRoot oldRoot_;
  TacShellFolder* rootFolder_ = nullptr;
  TacShellChangeNotifier* notifier_ = nullptr;
  TacShellObjectTypes objectTypes_{otFolders};
  bool useShellImages_ = true;
  bool autoRefresh_ = false;
  bool autoContextMenus_ = true;
  TacShowExtension showExt_ = seSystem;
  TacViewLink<IacShellView> combo_;
  TacViewLink<IacShellView> list_;
  bool updating_ = false;
  bool imageGuard_ = false;
  // Nodes whose closed and open icons are still to be asked, each with
  // whether an open icon 0 gives way to the closed one.
  std::unordered_map<TTreeNode*, bool> imagesPending_;
  bool applyingImages_ = false;
  bool creatingRoot_ = false;
  TTreeNode* changingNode_ = nullptr;
  AnsiString savedDir_;
  // A parent to refresh after a rename, once the label edit is over.
  PItemIDList pendingRefresh_ = nullptr;
};

class TsShellTreeView : public TacCustomShellTreeView {
  MX_CLASS(TsShellTreeView, TacCustomShellTreeView)
 public:
  explicit TsShellTreeView(TComponent* AOwner) : TacCustomShellTreeView(AOwner) {}
};

namespace Acshelltreeview {
// The tree's published properties.
void Initialization();
void Finalization();
}  // namespace Acshelltreeview
