/*
 * Shows a shell folder and its subfolders as a tree in which a node's data owns a TacShellFolder,
 * and a node's children are listed when it is first expanded. A changed selection or root is
 * passed on to the linked list and combo box, while updating_ keeps their answers from starting
 * another round. Refreshes asked for by the notifier or after a rename are posted to the tree's
 * own window, because they delete nodes that may still be in use. Icons are looked up when the
 * tree asks for them to draw. Nodes do not outlive the window: they are dropped with it and built
 * again from root_ when it is made.
 */
#include "skin/composite/acShellTreeViewWin.h"

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/composite/sListViewWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acAlphaImageListWin.h"

using namespace Acshellctrls;
using Skincompositehelpers::THourGlass;

namespace {

// The parent folder's order of two nodes' items (low 16 bits, signed).
int CALLBACK CompareNodes(LPARAM A, LPARAM B, LPARAM Folder) {
  // CompareIDs puts its answer in the low word of the HRESULT, so 0xFFFF has to pass through short
  // to become -1 and place the first node ahead. Both IDs must be relative to the folder that
  // compares them.
  auto* a = TacCustomShellTreeView::ItemOf(reinterpret_cast<TTreeNode*>(A));
  auto* b = TacCustomShellTreeView::ItemOf(reinterpret_cast<TTreeNode*>(B));
  auto* f = reinterpret_cast<IShellFolder*>(Folder);
  if (!a || !b || !f) return 0;
  return short(HRESULT_CODE(f->CompareIDs(0, a->RelativeID(), b->RelativeID())));
}

// True for files and directories alike. A shell item whose name is no file system path counts as
// absent.
bool PathExists(const AnsiString& Path) {
  return !Path.empty() && GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// With right-click selection the node under the mouse becomes Selected(), which is where
// DoContextPopup gets its folder. The default registered for RightClickSelect has to match this
// value.
TacCustomShellTreeView::TacCustomShellTreeView(TComponent* AOwner) : TsTreeView(AOwner) {
  SetRightClickSelect(true);
}

TacCustomShellTreeView::~TacCustomShellTreeView() {
  // The notifier goes first, so no change event can reach a tree whose items are being freed.
  System::FreeAndNil(notifier_);
  for (Integer i = 0, n = Items()->Count(); i < n; ++i) FreeNodeItem(Items()->Item(i));
  // The root node has a TacShellFolder of its own, freed by the loop above; this one is a separate
  // object.
  delete rootFolder_;
  rootFolder_ = nullptr;
  // A rename may have left an ID here whose posted message did not arrive.
  DisposePIDL(pendingRefresh_);
}

// Frees what the tree keeps for a node, but not the node. Clearing the data makes a second call
// harmless, which matters because Delete calls this again for nodes already emptied elsewhere.
void TacCustomShellTreeView::FreeNodeItem(TTreeNode* Node) {
  if (!Node) return;
  // The map is keyed by address: a stale entry could be taken for that of a later node made at the
  // same place.
  imagesPending_.erase(Node);
  delete ItemOf(Node);
  Node->SetData(nullptr);
}

// Items are freed before the nodes go, while the nodes can still be reached by index. Both update
// locks are released on either way out, or the tree would stay frozen.
void TacCustomShellTreeView::ClearItems() {
  Items()->BeginUpdate();
  SkinData()->BeginUpdate();
  try {
    for (Integer i = 0, n = Items()->Count(); i < n; ++i) FreeNodeItem(Items()->Item(i));
    Items()->Clear();
  } catch (...) {
    SkinData()->EndUpdate(false);
    Items()->EndUpdate();
    throw;
  }
  SkinData()->EndUpdate(false);
  Items()->EndUpdate();
}

void TacCustomShellTreeView::Loaded() {
  TsTreeView::Loaded();
  // CreateRoot does nothing while csLoading is set, so the first root has to wait for the
  // inherited call to clear it.
  CreateRoot(true);
}

// Drops the link to a partner that is being destroyed. SetLink asked for this call through
// FreeNotification.
void TacCustomShellTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TsTreeView::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (combo_.Is(AComponent)) combo_ = nullptr;
  if (list_.Is(AComponent)) list_ = nullptr;
}

// Replaces the whole tree by one root node, expanded and selected. Quiet turns an unknown root
// into an empty tree; otherwise the error is raised, but not before a tree has been built from
// whatever rootFolder_ holds.
void TacCustomShellTreeView::CreateRoot(bool Quiet) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning) || DontFoldersGenerate)
    return;
  AnsiString error;
  if (Quiet) {
    // Loading or making the window: a root that names no folder is an empty
    // tree, and the Root the form gave stays.
    TacShellFolder* folder = RootFolderOrNull(root_);
    if (!folder) {
      ClearItems();
      delete rootFolder_;
      rootFolder_ = nullptr;
      return;
    }
    delete rootFolder_;
    rootFolder_ = folder;
  } else {
    try {
      rootFolder_ = RootFolderFromName(rootFolder_, oldRoot_, root_);
    } catch (const Exception& e) {
      error = e.Message();
    }
  }
  if (rootFolder_) {
    // Adding nodes may create the window, and CreateWnd would then start a second root inside this
    // one.
    creatingRoot_ = true;
    try {
      if (Items()->Count() > 0) ClearItems();
      // The node gets its own item, so ClearItems can free it while rootFolder_ stays for the next
      // build.
      auto* item = new TacShellFolder(nullptr, rootFolder_->AbsoluteID(), rootFolder_->ShellFolder());
      TTreeNode* node =
          Items()->AddObject(nullptr, GetDisplayName(DesktopFolder(), item->AbsoluteID(), 0, showExt_), item);
      if (useShellImages_) ImagesWhenShown(node, false);
      // This must precede Expand: CanExpand lists a node that claims children and has none yet.
      node->SetHasChildren(item->SubFolders());
      node->Expand(false);
      node->SetSelected(true);
      // Selecting the node can run CanChange, which replaces the notifier, so the path is set on
      // the one that exists afterwards.
      if (notifier_) notifier_->SetRoot(item->PathName());
    } catch (...) {
      creatingRoot_ = false;
      throw;
    }
    creatingRoot_ = false;
  }
  if (!error.empty()) throw Exception(error);
}

// Lists one level of children below the node. Names, icons and expand buttons come from InitNode,
// and the order from the parent folder.
void TacCustomShellTreeView::PopulateNode(TTreeNode* Node) {
  THourGlass cursor;
  Items()->BeginUpdate();
  try {
    TacShellFolder* item = ItemOf(Node);
    IShellFolder* folder = item ? item->ShellFolder() : nullptr;
    TacIntf<IEnumIDList> en;
    if (folder &&
        SUCCEEDED(folder->EnumObjects(Forms::Application ? Forms::Application->Handle() : nullptr,
                                      ObjectTypeFlags(objectTypes_), en.Out())) &&
        en) {
      PItemIDList id = nullptr;
      ULONG fetched = 0;
      // Next returns S_FALSE at the end of the list, so the test for S_OK ends the loop as well as
      // a failure does.
      while (en->Next(1, &id, &fetched) == S_OK && fetched == 1) {
        TTreeNode* child = Items()->AddChildObject(Node, "", nullptr);
        try {
          // InitNode may delete the child if OnAddFolder refuses it, so child must not be used
          // after this call. The loop owns the ID and frees it whether InitNode returns or throws.
          InitNode(child, id);
        } catch (...) {
          DisposePIDL(id);
          throw;
        }
        DisposePIDL(id);
        id = nullptr;
      }
      // Sorted once, after the children have their items, because CompareNodes answers 0 for a
      // node without one.
      Node->CustomSort(&CompareNodes, reinterpret_cast<LPARAM>(folder), false);
    }
  } catch (...) {
    // A folder that cannot be listed has no children.
  }
  Items()->EndUpdate();
}

// Turns an empty node into a shell item. ID is relative to the parent node's folder, so the parent
// must have its item first.
void TacCustomShellTreeView::InitNode(TTreeNode* Node, PItemIDList ID) {
  TacShellFolder* parent = ItemOf(Node->Parent());
  TacIntf<IShellFolder> folder;
  BindChildFolder(parent ? parent->ShellFolder() : nullptr, ID, nullptr, folder.Out());
  auto* item = new TacShellFolder(parent, ID, folder.Get());
  Node->SetData(item);
  Node->SetText(item->DisplayName(showExt_));
  if (useShellImages_) ImagesWhenShown(Node);
  Node->SetHasChildren(item->SubFolders());
  if (item->Properties().Contains(fpShared)) Node->SetOverlayIndex(0);
  // With files shown, a folder of three files and no subfolders must be expandable too, though
  // SubFolders alone would deny it.
  if (objectTypes_.Contains(otNonFolders) && item->ShellFolder())
    Node->SetHasChildren(FolderHasItems(item->ShellFolder(), ObjectTypeFlags(objectTypes_)));
  bool canAdd = true;
  // The handler is asked last, when the item is complete and can be judged. After a refusal the
  // node is gone.
  if (OnAddFolder) OnAddFolder(this, item, canAdd);
  if (!canAdd) {
    FreeNodeItem(Node);
    Node->Delete();
  }
}

// Fills a folder node just before it opens. At design time deeper nodes are let through without
// listing.
bool TacCustomShellTreeView::CanExpand(TTreeNode* Node) {
  bool result = TsTreeView::CanExpand(Node);
  if (ComponentState().Contains(csDesigning) && Node->Level() > 0) return true;
  if (result) {
    if (TacShellFolder* item = ItemOf(Node)) {
      if (item->IsFolder("", true)) {
        // A node that already has children is not listed again, so collapsing and reopening it
        // shows the earlier listing; Refresh is what renews it.
        if (Node->HasChildren() && Node->Count() == 0) PopulateNode(Node);
      } else {
        // Expanding a file is no request to show it: it is run unseen.
        const AnsiString path = item->PathName();
        Seams().ShellExecute(HandleAllocated() ? Handle() : nullptr, nullptr, path.c_str(), nullptr,
                             Sysutils::ExtractFilePath(path).c_str(), SW_HIDE);
      }
    }
  }
  // The expand button now follows the real count. A folder that promised children but listed none
  // loses its button and is not listed again on a later click.
  Node->SetHasChildren(Node->Count() > 0);
  return result;
}

// Builds a new node beside the old one, lists it, reopens what was open and then deletes the old
// branch. Selection and top node are remembered as copies of absolute IDs, since nodes and items
// may be deleted on the way.
void TacCustomShellTreeView::Refresh(TTreeNode* Node) {
  TacShellFolder* item = ItemOf(Node);
  if (!item || !item->ShellFolder()) return;
  THourGlass cursor;
  TTreeNode* top = TopItem();
  PItemIDList topID = ItemOf(top) ? PidlDuplicate(ItemOf(top)->AbsoluteID()) : nullptr;
  TTreeNode* sel = Selected();
  PItemIDList selID = ItemOf(sel) ? PidlDuplicate(ItemOf(sel)->AbsoluteID()) : nullptr;
  Items()->BeginUpdate();
  SkinData()->BeginUpdate();
  try {
    TTreeNode* fresh = Items()->InsertObject(Node, "", nullptr);
    auto* freshItem = new TacShellFolder(ItemOf(Node->Parent()), item->RelativeID(), item->ShellFolder());
    fresh->SetData(freshItem);
    PopulateNode(fresh);
    ImagesWhenShown(fresh, false);
    fresh->SetHasChildren(freshItem->SubFolders());
    fresh->SetText(freshItem->DisplayName(showExt_));
    const Integer level = Node->Level();
    // GetNext walks parents before children, so a branch ends at the first node that is not
    // deeper: from level 2, the levels 3, 4, 3 belong to it and the next 2 does not. The same
    // order lets Expand list a new parent before its open children are looked up in it.
    for (TTreeNode* n = Node; n && (n == Node || n->Level() > level); n = n->GetNext()) {
      if (!n->Expanded() || !ItemOf(n)) continue;
      if (TTreeNode* m = FolderExists(ItemOf(n)->AbsoluteID(), fresh)) m->Expand(false);
    }
    // The node's items go with it, each once.
    for (TTreeNode* n = Node; n && (n == Node || n->Level() > level); n = n->GetNext()) FreeNodeItem(n);
    Node->Delete();
    // A folder that has vanished is not found, and then the selection is left as the deletion made
    // it.
    if (TTreeNode* s = selID ? NodeFromAbsoluteID(Items()->GetFirstNode(), selID) : nullptr) SetSelected(s);
    if (TTreeNode* t = topID ? NodeFromAbsoluteID(Items()->GetFirstNode(), topID) : nullptr) SetTopItem(t);
  } catch (...) {
    SkinData()->EndUpdate(false);
    Items()->EndUpdate();
    DisposePIDL(topID);
    DisposePIDL(selID);
    throw;
  }
  SkinData()->EndUpdate(false);
  Items()->EndUpdate();
  DisposePIDL(topID);
  DisposePIDL(selID);
}

// Searches StartNode and the branch below it, among nodes already listed; nothing is expanded to
// find a match.
TTreeNode* TacCustomShellTreeView::FolderExists(PItemIDList ID, TTreeNode* StartNode) {
  if (!StartNode || !ID) return nullptr;
  const Integer level = StartNode->Level();
  for (TTreeNode* n = StartNode; n && (n == StartNode || n->Level() > level); n = n->GetNext())
    if (ItemOf(n) && PidlSame(ItemOf(n)->AbsoluteID(), ID)) return n;
  return nullptr;
}

// Unlike FolderExists this runs on to the end of the tree, past the branch of StartNode.
TTreeNode* TacCustomShellTreeView::NodeFromAbsoluteID(TTreeNode* StartNode, PItemIDList ID) {
  for (TTreeNode* n = StartNode; n && ID; n = n->GetNext())
    if (ItemOf(n) && PidlSame(ItemOf(n)->AbsoluteID(), ID)) return n;
  return nullptr;
}

// Looks at direct children alone. ID must be relative to ParentNode's folder, which does the
// comparing; a code of 0 means the same item.
TTreeNode* TacCustomShellTreeView::NodeFromRelativeID(TTreeNode* ParentNode, PItemIDList ID) {
  TacShellFolder* parent = ItemOf(ParentNode);
  if (!parent || !parent->ShellFolder() || !ID) return nullptr;
  for (TTreeNode* c = ParentNode->GetFirstChild(); c; c = c->GetNextSibling())
    if (ItemOf(c) && HRESULT_CODE(parent->ShellFolder()->CompareIDs(0, ItemOf(c)->RelativeID(), ID)) == 0)
      return c;
  return nullptr;
}

AnsiString TacCustomShellTreeView::GetPath() {
  TacShellFolder* f = SelectedFolder();
  return f ? f->PathName() : AnsiString();
}

// Makes the path absolute, has the desktop folder parse it into an ID and selects that. A path
// that does not parse raises an exception; during an update the ID is parsed but the selection
// stays.
void TacCustomShellTreeView::SetPath(const AnsiString& Value) {
  std::wstring w = Widen(Sysutils::ExpandFileName(Value));
  PItemIDList id = nullptr;
  ULONG eaten = 0;
  IShellFolder* d = DesktopFolder();
  if (!d || FAILED(d->ParseDisplayName(nullptr, nullptr, w.data(), &eaten, &id, nullptr)) || !id)
    throw Exception("Error Setting Path");
  try {
    if (!updating_) SetPathFromID(id);
  } catch (...) {
    DisposePIDL(id);
    throw;
  }
  DisposePIDL(id);
}

// Opens the tree down to an absolute ID, selects it and tells the partners. An ID outside the root
// changes no selection.
void TacCustomShellTreeView::SetPathFromID(PItemIDList ID) {
  if (updating_ || ComponentState().Contains(csLoading) || !ID) return;
  // Being there already ends the call, which also stops partners from sending the same folder back
  // and forth.
  if (SelectedFolder() && PidlSame(SelectedFolder()->AbsoluteID(), ID)) return;
  if (Items()->Count() == 0) return;
  updating_ = true;
  Items()->BeginUpdate();
  SkinData()->BeginUpdate();
  TacPidlList* ancestors = nullptr;
  try {
    TTreeNode* found = Items()->GetFirstNode();
    ancestors = PidlAncestors(ID);
    // Relies on ancestors coming outermost first. With the root at C:\Work and the target
    // C:\Work\A\B, the folders above Work are not found and are passed over; Work and then A are
    // expanded, which lists B for the search below.
    for (PItemIDList a : *ancestors) {
      if (TTreeNode* n = FolderExists(a, found)) {
        n->Expand(false);
        found = n;
      }
    }
    if (TTreeNode* target = FolderExists(ID, found)) {
      SetSelected(target);
      if (TacShellFolder* f = ItemOf(target)) {
        // CanChange keeps quiet while updating_ is set, so the partners are told here.
        if (list_) list_->TreeUpdate(f->AbsoluteID());
        if (combo_) combo_->TreeUpdate(f->AbsoluteID());
      }
    }
  } catch (...) {
    FreePidlList(ancestors);
    SkinData()->EndUpdate(false);
    Items()->EndUpdate();
    updating_ = false;
    throw;
  }
  FreePidlList(ancestors);
  SkinData()->EndUpdate(false);
  Items()->EndUpdate();
  updating_ = false;
}

void TacCustomShellTreeView::TreeUpdate(PItemIDList NewPath) {
  SetPathFromID(NewPath);
}

TacShellFolder* TacCustomShellTreeView::SelectedFolder() {
  return ItemOf(Selected());
}

TacShellFolder* TacCustomShellTreeView::GetFolder(Integer Index) {
  return Index >= 0 && Index < Items()->Count() ? ItemOf(Items()->Item(Index)) : nullptr;
}

// Runs before the selection moves, so it works with Node and not Selected(). It tells the partners
// about the coming folder and moves the change notifier to it.
bool TacCustomShellTreeView::CanChange(TTreeNode* Node) {
  const bool result = TsTreeView::CanChange(Node);
  if (result && !updating_ && Node) {
    // SetAutoRefresh(false) overwrites the member, so the setting is kept here and put back below.
    const bool autoRefresh = autoRefresh_;
    SetAutoRefresh(false);
    TacShellFolder* item = ItemOf(Node);
    // The partners show folders, so for a file they get the one that holds it.
    if (item && !item->IsFolder("", true)) item = item->Parent();
    if (item) {
      updating_ = true;
      try {
        if (combo_) combo_->TreeUpdate(item->AbsoluteID());
        if (list_) list_->TreeUpdate(item->AbsoluteID());
      } catch (...) {
        updating_ = false;
        throw;
      }
      updating_ = false;
    }
    // SetAutoRefresh watches this node in place of the root; Selected() would still be the old
    // one.
    changingNode_ = Node;
    SetAutoRefresh(autoRefresh);
    changingNode_ = nullptr;
  }
  return result;
}

// While updating_ is set the name is stored without a rebuild, so a partner passing the root back
// does not start it all over.
void TacCustomShellTreeView::SetRoot(const TacRoot& Value) {
  if (Sysutils::SameText(Value, root_)) return;
  oldRoot_ = root_;
  root_ = Value;
  if (!updating_) RootChanged();
}

// updating_ is held throughout, so selecting the new root node sends no TreeUpdate; the partners
// get SetRoot afterwards. If CreateRoot throws, they are not told.
void TacCustomShellTreeView::RootChanged() {
  updating_ = true;
  try {
    CreateRoot();
    if (combo_) combo_->SetRoot(root_);
    if (list_) list_->SetRoot(root_);
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TacCustomShellTreeView::SetObjectTypes(TacShellObjectTypes Value) {
  objectTypes_ = Value;
  // The types are applied when folders are listed, so existing nodes have to be listed anew.
  RootChanged();
}

// The null list is a mere trigger: WndProc catches the message and puts in the list that applies.
void TacCustomShellTreeView::ApplyImages() {
  if (HandleAllocated()) SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
}

void TacCustomShellTreeView::SetUseShellImages(bool Value) {
  useShellImages_ = Value;
  if (Value) EnsureStarted();
  ApplyImages();
}

// Replaces the notifier on each call. While loading or designing just the flag is stored.
void TacCustomShellTreeView::SetAutoRefresh(bool Value) {
  autoRefresh_ = Value;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) return;
  System::FreeAndNil(notifier_);
  if (!Value) return;
  notifier_ = new TacShellChangeNotifier(this);
  notifier_->SetSubComponent(true);
  notifier_->SetWatchSubTree(false);
  TacShellFolder* item = changingNode_ ? ItemOf(changingNode_) : rootFolder_;
  if (item) notifier_->SetRoot(item->PathName());
  notifier_->SetOnChange(System::MethodOf<&TacCustomShellTreeView::DeferredRefresh>(this));
}

// Refresh can change the selection, and CanChange then frees the notifier. Posting lets the
// notifier's event return first.
void TacCustomShellTreeView::DeferredRefresh() {
  if (HandleAllocated()) PostMessageA(Handle(), WM_DEFERREDREFRESH, 0, 0);
}

// Serves both partner slots. The old partner is released before the new one gets the root, the
// link back and the free notification.
void TacCustomShellTreeView::SetLink(TacViewLink<IacShellView>& Slot, IacShellView* Value) {
  if (Slot == Value) return;
  if (Slot) {
    if (auto* f = dynamic_cast<IacShellTreeFollower*>(Slot.Get())) f->SetTreeLink(nullptr);
    Slot->ViewComponent()->RemoveFreeNotification(this);
  }
  // Set before the partner is called, so one that answers by linking back stops at the first test.
  Slot = Value;
  if (!Value) return;
  Value->SetRoot(root_);
  if (auto* f = dynamic_cast<IacShellTreeFollower*>(Value)) f->SetTreeLink(this);
  Value->ViewComponent()->FreeNotification(this);
}

void TacCustomShellTreeView::SetComboBox(IacShellView* Value) {
  SetLink(combo_, Value);
}

void TacCustomShellTreeView::SetListView(IacShellView* Value) {
  SetLink(list_, Value);
}

void TacCustomShellTreeView::ExecuteCommand(const AnsiString& Verb, bool& Handled) {
  if (Sysutils::SameText(Verb, "rename") && Selected()) {
    Selected()->EditText();
    Handled = true;
  } else if (Sysutils::SameText(Verb, "open")) {
    char dir[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(MAX_PATH, dir);
    savedDir_ = dir;
    if (TacShellFolder* f = SelectedFolder())
      SetCurrentDirectoryA(Sysutils::ExtractFilePath(f->PathName()).c_str());
  }
}

// Brings the tree in line after a command that succeeded, and puts back the directory saved for
// open.
void TacCustomShellTreeView::CommandCompleted(const AnsiString& Verb, bool Succeeded) {
  TTreeNode* sel = Selected();
  if (!Succeeded || !sel) return;
  if (Sysutils::SameText(Verb, "delete")) {
    // Only when nothing is left there: a folder the shell kept stays.
    TacShellFolder* f = ItemOf(sel);
    if (f && !PathExists(f->PathName())) {
      const Integer level = sel->Level();
      for (TTreeNode* n = sel; n && (n == sel || n->Level() > level); n = n->GetNext()) FreeNodeItem(n);
      sel->Delete();
    }
  } else if (Sysutils::SameText(Verb, "paste")) {
    Refresh(sel);
  } else if (Sysutils::SameText(Verb, "open")) {
    SetCurrentDirectoryA(savedDir_.c_str());
  }
}

// Renames the shell item after a label edit. S goes back to the caller, so restoring the old text
// in it undoes the edit when the rename fails.
void TacCustomShellTreeView::Edit(TTreeNode* Node, AnsiString& S) {
  if (S.empty() || !Node) return;
  const AnsiString old = Node->Text();
  // The handler runs before the rename and may still change S.
  if (OnEdited) OnEdited(this, Node, S);
  TacShellFolder* item = ItemOf(Node);
  if (!item) return;
  bool ok = false;
  try {
    ok = item->Rename(Widen(S));
  } catch (...) {
    S = old;
    Controls::HandleCurrentException(this);
    return;
  }
  if (!ok) {
    S = old;
    return;
  }
  Node->SetText(S);
  // The parent is rebuilt once the label edit has let go of the node.
  if (TacShellFolder* p = ItemOf(Node->Parent())) {
    DisposePIDL(pendingRefresh_);
    // An ID is kept and not the node, which may be gone when the message arrives. A later rename
    // replaces a request still waiting.
    pendingRefresh_ = PidlDuplicate(p->AbsoluteID());
    if (HandleAllocated()) PostMessageA(Handle(), WM_DEFERREDREFRESH, 1, 0);
  }
}

void TacCustomShellTreeView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TsTreeView::MouseUp(Button, Shift, X, Y);
}

void TacCustomShellTreeView::Delete(TTreeNode* Node) {
  // Freed before the inherited call, so whatever that runs sees a node without data.
  FreeNodeItem(Node);
  TsTreeView::Delete(Node);
}

// Makes a note and asks the shell for nothing. OpenFallsBack lets the closed icon stand in when
// the open one comes back as 0.
void TacCustomShellTreeView::ImagesWhenShown(TTreeNode* Node, bool OpenFallsBack) {
  imagesPending_[Node] = OpenFallsBack;
}

// Each shell icon costs a few milliseconds, so a node of a thousand
// children would wait seconds for icons nobody sees: they are asked when the
// tree first asks for them to draw the node (its items take the callback
// index), kept on the node and on its item from then on.
void TacCustomShellTreeView::ApplyShownImages(TTreeNode* Node) {
  const auto pending = Node ? imagesPending_.find(Node) : imagesPending_.end();
  if (pending == imagesPending_.end()) return;
  const bool openFallsBack = pending->second;
  // Removed before the shell is asked, so a repeated request during the lookup finds nothing to
  // do.
  imagesPending_.erase(pending);
  TacShellFolder* item = ItemOf(Node);
  if (!item) return;
  // The window is asking for these values right now: nothing drawn before
  // used them, so nothing is to be painted again. An index set on the node
  // since it was made (none is -1) stays, as it would have over the icon.
  applyingImages_ = true;
  if (Node->ImageIndex() == -1) Node->SetImageIndex(item->ImageIndex(false, false));
  if (Node->SelectedIndex() == -1) {
    Node->SetSelectedIndex(item->ImageIndex(false, true));
    // With closed icon 3 and open icon 0, the selected node shows 3.
    if (openFallsBack && Node->SelectedIndex() == 0) Node->SetSelectedIndex(Node->ImageIndex());
  }
  applyingImages_ = false;
}

// Drawing asks for icons and setting them asks for drawing; dropping the call here breaks that
// circle.
void TacCustomShellTreeView::Invalidate() {
  if (!applyingImages_) TsTreeView::Invalidate();
}

void TacCustomShellTreeView::GetImageIndex(TTreeNode* Node) {
  ApplyShownImages(Node);
  // Without an image list the inherited event is not run.
  if (Images()) TsTreeView::GetImageIndex(Node);
}

void TacCustomShellTreeView::GetSelectedIndex(TTreeNode* Node) {
  ApplyShownImages(Node);
  if (Images()) TsTreeView::GetSelectedIndex(Node);
}

void TacCustomShellTreeView::CreateWnd() {
  TsTreeView::CreateWnd();
  // Nodes added before the window existed are discarded, since CreateRoot lists everything again.
  // If CreateRoot itself caused the window, it goes on adding its node.
  if (Items()->Count() > 0) ClearItems();
  ApplyImages();
  if (!creatingRoot_) CreateRoot(true);
}

void TacCustomShellTreeView::DestroyWnd() {
  ClearItems();
  TsTreeView::DestroyWnd();
}

// Frees the shell objects and lets go of the shared system image list, while the window still
// exists.
void TacCustomShellTreeView::WMDestroy(TMessage& Message) {
  delete rootFolder_;
  rootFolder_ = nullptr;
  ClearItems();
  if (useShellImages_ && SysSmallImageList && Images() == SysSmallImageList) {
    // Without the guard, a TVM_SETIMAGELIST sent by SetImages would be caught in WndProc, which
    // would put the system list straight back.
    imageGuard_ = true;
    SetImages(nullptr);
    imageGuard_ = false;
  }
  (void)Message;
}

// A popup menu of the tree's own that opens by itself takes precedence; Handled then stays false
// and the message goes on to the inherited code.
void TacCustomShellTreeView::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (!autoContextMenus_ || (PopupMenu() && PopupMenu()->AutoPopup())) return;
  InvokeContextMenu(this, SelectedFolder(), MousePos.X, MousePos.Y);
  Handled = true;
}

// WParam 1 refreshes the folder stored by Edit, any other value the selected node.
void TacCustomShellTreeView::WMDeferredRefresh(TMessage& Message) {
  if (Message.WParam == 1) {
    PItemIDList id = pendingRefresh_;
    // The ID is taken out before refreshing, so a new request made meanwhile is neither lost nor
    // freed here.
    pendingRefresh_ = nullptr;
    if (TTreeNode* n = NodeFromAbsoluteID(Items()->GetFirstNode(), id)) Refresh(n);
    DisposePIDL(id);
    return;
  }
  Refresh(Selected());
}

void TacCustomShellTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case TVM_SETIMAGELIST:
      if (!imageGuard_ && Message.WParam == TVSIL_NORMAL) {
        HIMAGELIST list = nullptr;
        // The tree's own Images win over the system list. With neither, a null list is sent on.
        if (Images()) {
          list = Images()->Handle();
        } else if (useShellImages_) {
          // The system's list becomes Images too: the image events run only with one.
          EnsureStarted();
          if (SysSmallImageList && !ComponentState().Contains(csDestroying)) SetImages(SysSmallImageList);
          list = SysSmallImages;
        }
        // The message is sent again with the chosen list; the guard lets that one through to the
        // control.
        imageGuard_ = true;
        Message.Result = HandleAllocated() ? SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                                                          reinterpret_cast<LPARAM>(list))
                                           : 0;
        imageGuard_ = false;
        return;
      }
      break;
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
      // While a shell context menu is open, its owner-drawn submenus rely on these messages to
      // fill and measure themselves.
      if (OpenContextMenu2) OpenContextMenu2->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    case WM_CONTEXTMENU: {
      // Screen coordinates are signed: on a monitor left of the main one 0xFF38 means -200, which
      // LOWORD alone would give as 65336.
      TPoint p{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
      // The keyboard sends -1, -1, so the menu opens below the selected node's text, or at the
      // corner when nothing is selected.
      if (p.X == -1 && p.Y == -1) {
        p = TPoint{0, 0};
        if (Selected()) {
          const TRect r = Selected()->DisplayRect(true);
          p = TPoint{r.Left, r.Bottom};
        }
      } else {
        p = ScreenToClient(p);
      }
      bool handled = false;
      try {
        DoContextPopup(p, handled);
      } catch (...) {
        Controls::HandleCurrentException(this);
        // Counted as handled, so a failed shell menu is not followed by another one.
        handled = true;
      }
      if (handled) {
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_NCPAINT:
      if (Svclutils::InAnimationProcess) return;
      break;
    case WM_DEFERREDREFRESH:
      try {
        WMDeferredRefresh(Message);
      } catch (...) {
        Controls::HandleCurrentException(this);
      }
      return;
    case WM_DESTROY:
      // Cleaned up first, then passed on to the inherited handler below.
      WMDestroy(Message);
      break;
    default:
      break;
  }
  TsTreeView::WndProc(Message);
}

namespace Acshelltreeview {

// Publishes the properties that form files store. The two partner links are stored as components
// and cast to IacShellView on the way in; a component without that interface clears the link.
void Initialization() {
  using T = TacCustomShellTreeView;
  // ObjectTypes, UseShellImages, AutoRefresh and ShowExt have no declared
  // default: they are always stored.
  Typinfo::Register<TsShellTreeView>()
      .Prop("Root", &T::Root, &T::SetRoot)
      .DefaultText("rfDesktop")
      .Prop("ObjectTypes", &T::ObjectTypes, &T::SetObjectTypes)
      .Prop("UseShellImages", &T::UseShellImages, &T::SetUseShellImages)
      .Prop("AutoRefresh", &T::AutoRefresh, &T::SetAutoRefresh)
      .Prop("AutoContextMenus", &T::AutoContextMenus, &T::SetAutoContextMenus)
      .Default(1)
      .Prop("ShowExt", &T::ShowExt, &T::SetShowExt)
      .Prop(
          "ShellComboBox", [](T* t) { return dynamic_cast<TsCustomComboBoxEx*>(t->ShellComboBox()); },
          [](T* t, TsCustomComboBoxEx* v) { t->SetComboBox(dynamic_cast<IacShellView*>(v)); })
      .Prop(
          "ShellListView", [](T* t) { return dynamic_cast<TsCustomListView*>(t->ShellListView()); },
          [](T* t, TsCustomListView* v) { t->SetListView(dynamic_cast<IacShellView*>(v)); })
      .Inherit("RightClickSelect")
      .Default(1)
      .Prop("OnAddFolder", &T::OnAddFolder);
}

void Finalization() {}

}  // namespace Acshelltreeview
