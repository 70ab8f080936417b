/*
 * Fills an extended combo box with shell folders and keeps its selection in step with a linked
 * tree and list view. CreateRoot resolves the root text, adds it as entry 0 and lets Init and
 * AddItems put sorted children below; SetPathFromID repeats that build, then inserts the folders
 * still needed down to the target. Entries hold bare TacShellFolder pointers, so a rebuild ends
 * the life of folders taken from them before. Change passes a choice to the linked views and
 * TreeUpdate takes theirs in, both held back while GetUpdating answers true.
 */
#include "skin/composite/acShellComboBoxWin.h"

#include <algorithm>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/core/Acntutils.h"
#include "skin/graphics/acAlphaImageListWin.h"

using namespace Acshellctrls;

namespace {

// Sets a flag for a scope, also when it is left by an exception.
struct TFlagScope {
  // The earlier value is kept rather than assumed false: a scope opened while the flag is already
  // set puts true back, so only the outermost one ends the busy state.
  explicit TFlagScope(bool& f) : flag(f), saved(f) { flag = true; }
  ~TFlagScope() { flag = saved; }
  bool& flag;
  bool saved;
};

// Keeps the item list in one update for a scope.
struct TItemsUpdate {
  explicit TItemsUpdate(TComboExItems* i) : items(i) { items->BeginUpdate(); }
  ~TItemsUpdate() { items->EndUpdate(); }
  TComboExItems* items;
};

}  // namespace

TacCustomShellComboBox::TacCustomShellComboBox(TComponent* AOwner) : TsCustomComboBoxEx(AOwner) {
  SetStyle(csExDropDownList);
}

TacCustomShellComboBox::~TacCustomShellComboBox() {
  for (Integer i = 0, n = ItemsEx()->Count(); i < n; ++i) {
    delete static_cast<TacShellFolder*>(ItemsEx()->Items(i)->Data());
    ItemsEx()->Items(i)->SetData(nullptr);
  }
  delete rootFolder_;
  rootFolder_ = nullptr;
  if (useShellImages_ && SysSmallImageList && Images() == SysSmallImageList) SetImages(nullptr);
}

void TacCustomShellComboBox::ReadState(TReader* Reader) {
  // Set before the base reads the properties, so that TreeUpdate does nothing and Change passes
  // nothing on until Loaded clears it.
  notLoaded_ = true;
  TsCustomComboBoxEx::ReadState(Reader);
}

void TacCustomShellComboBox::Loaded() {
  TsCustomComboBoxEx::Loaded();
  // Still busy here: a box read from a form builds its entries with its window.
  if (!GetUpdating()) CreateRoot(true);
  notLoaded_ = false;
}

void TacCustomShellComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TsCustomComboBoxEx::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (tree_.Is(AComponent)) tree_ = nullptr;
  if (list_.Is(AComponent)) list_ = nullptr;
}

void TacCustomShellComboBox::ClearItems() {
  TItemsUpdate update(ItemsEx());
  for (Integer i = 0, n = ItemsEx()->Count(); i < n; ++i) {
    delete static_cast<TacShellFolder*>(ItemsEx()->Items(i)->Data());
    ItemsEx()->Items(i)->SetData(nullptr);
  }
  ItemsEx()->Clear();
}

Integer TacCustomShellComboBox::GetShellImageIndex(TacShellFolder* AFolder) {
  return useShellImages_ && AFolder ? GetShellImage(AFolder->AbsoluteID(), false, false) : -1;
}

void TacCustomShellComboBox::AddEntry(Integer Position, TacShellFolder* Item) {
  TComboExItem* e = ItemsEx()->Insert(Position);
  e->SetData(Item);
  e->SetCaption(Item->DisplayName(seSystem));
  const Integer image = GetShellImageIndex(Item);
  e->SetImageIndex(image);
  e->SetSelectedImageIndex(image);
  e->SetIndent(Item->Level());
}

void TacCustomShellComboBox::CreateRoot(bool Quiet) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) return;
  ClearItems();
  {
    TItemsUpdate update(ItemsEx());
    delete rootFolder_;
    // Nulled before the lookup because RootFolderFromName may throw; the old pointer would
    // otherwise be deleted again by the next build or the destructor.
    rootFolder_ = nullptr;
    // Loading or making the window: a root that names no folder leaves the
    // box empty, and the Root the form gave stays.
    rootFolder_ = Quiet ? RootFolderOrNull(root_) : RootFolderFromName(nullptr, oldRoot_, root_);
    if (!rootFolder_) return;
    // The entry gets a folder object of its own: ClearItems deletes what the entries hold, while
    // rootFolder_ is deleted separately.
    auto* item = new TacShellFolder(nullptr, rootFolder_->AbsoluteID(), rootFolder_->ShellFolder());
    TComboExItem* e = ItemsEx()->Add();
    e->SetData(item);
    e->SetCaption(item->DisplayName(seSystem));
    e->SetImageIndex(GetShellImageIndex(item));
    e->SetSelectedImageIndex(GetShellImageIndex(item));
    e->SetOverlayImageIndex(-1);
    e->SetIndent(0);
    Init();
  }
  // Selected once the window has the entries.
  SetItemIndex(0);
  if (useShellImages_) {
    // Off and on again detaches the system list and attaches it anew, which sends its handle to
    // the control once more. With another image list assigned, both calls just send that one's
    // handle.
    SetUseShellImages(false);
    SetUseShellImages(true);
  }
}

void TacCustomShellComboBox::Init() {
  TItemsUpdate update(ItemsEx());
  if (ItemsEx()->Count() == 0) return;
  AddItems(0, GetFolder(0));
  if (root_ != "rfDesktop") return;
  PItemIDList computer = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, nFolder[rfMyComputer], &computer)) || !computer) return;
  const Integer at = IndexFromID(computer);
  DisposePIDL(computer);
  // The computer's children go right below it and push later entries down: with the computer at 3,
  // its first child lands at 4.
  if (at >= 0) AddItems(at, GetFolder(at));
}

void TacCustomShellComboBox::AddItems(Integer Index, TacShellFolder* ParentFolder) {
  IShellFolder* folder = ParentFolder ? ParentFolder->ShellFolder() : nullptr;
  if (!folder) return;
  TacIntf<IEnumIDList> en;
  // A folder that cannot be listed adds nothing.
  if (FAILED(folder->EnumObjects(nullptr, ObjectTypeFlags(objectTypes_), en.Out())) || !en) return;
  TItemsUpdate update(ItemsEx());
  std::vector<PItemIDList> ids;
  try {
    PItemIDList id = nullptr;
    ULONG fetched = 0;
    while (en->Next(1, &id, &fetched) == S_OK && fetched == 1) {
      ids.push_back(id);
      id = nullptr;
    }
    // CompareIDs returns its order as a signed 16-bit value in the low word of the result, so
    // 0xFFFF reads as -1 and puts a before b; the cast to short keeps that sign.
    std::stable_sort(ids.begin(), ids.end(), [folder](PItemIDList a, PItemIDList b) {
      return short(HRESULT_CODE(folder->CompareIDs(0, a, b))) < 0;
    });
    for (size_t i = 0; i < ids.size(); ++i) {
      TacShellFolder* item = InitItem(ParentFolder, ids[i]);
      // Each insert shifts what follows: for a parent at 0, three children take 1, 2 and 3, in
      // sorted order and ahead of the entries that were there.
      const Integer pos = Index + 1 + Integer(i);
      AddEntry(pos, item);
      if (OnGetImageIndex && useShellImages_) {
        Integer image = ItemsEx()->Items(pos)->ImageIndex();
        OnGetImageIndex(this, pos, image);
        ItemsEx()->Items(pos)->SetImageIndex(image);
      }
    }
  } catch (...) {
    for (PItemIDList p : ids) DisposePIDL(p);
    throw;
  }
  for (PItemIDList p : ids) DisposePIDL(p);
}

TacShellFolder* TacCustomShellComboBox::InitItem(TacShellFolder* ParentFolder, PItemIDList ID) {
  TacIntf<IShellFolder> folder;
  // ID must be relative to the parent, a single item as an enumeration yields it, not an absolute
  // list.
  BindChildFolder(ParentFolder ? ParentFolder->ShellFolder() : nullptr, ID, nullptr, folder.Out());
  return new TacShellFolder(ParentFolder, ID, folder.Get());
}

TacShellFolder* TacCustomShellComboBox::GetFolder(Integer Index) {
  const Integer n = ItemsEx()->Count();
  if (n == 0 || Index < 0) return nullptr;
  // With 5 entries an index of 9 gives entry 4, but a negative one gives null, so a missing
  // selection is not mistaken for an entry.
  if (Index >= n) Index = n - 1;
  return static_cast<TacShellFolder*>(ItemsEx()->Items(Index)->Data());
}

Integer TacCustomShellComboBox::IndexFromID(PItemIDList AbsoluteID) {
  IShellFolder* d = DesktopFolder();
  if (!d || !AbsoluteID) return -1;
  for (Integer i = ItemsEx()->Count() - 1; i >= 0; --i) {
    auto* item = static_cast<TacShellFolder*>(ItemsEx()->Items(i)->Data());
    if (!item) continue;
    // Absolute lists are relative to the desktop, so its folder does the comparing; a failed
    // comparison counts as no match.
    const HRESULT hr = d->CompareIDs(0, item->AbsoluteID(), AbsoluteID);
    if (SUCCEEDED(hr) && short(HRESULT_CODE(hr)) == 0) return i;
  }
  return -1;
}

Integer TacCustomShellComboBox::InsertChild(Integer ParentIndex, PItemIDList AbsoluteID) {
  PItemIDList last = PidlLastItem(AbsoluteID);
  TacShellFolder* item = nullptr;
  try {
    item = InitItem(GetFolder(ParentIndex), last);
  } catch (...) {
    DisposePIDL(last);
    throw;
  }
  DisposePIDL(last);
  AddEntry(ParentIndex + 1, item);
  return ParentIndex + 1;
}

void TacCustomShellComboBox::SetPathFromID(PItemIDList ID) {
  if (!ID) return;
  // The rebuild deletes the entries' folders, so ID must not point into one of them; Click passes
  // a copy for this reason.
  CreateRoot();
  TacPidlList* ancestors = PidlAncestors(ID);
  Integer found = -1;
  try {
    TItemsUpdate update(ItemsEx());
    // Looks for the deepest ancestor already listed. For computer, C:, A, B the ancestors are the
    // desktop, computer, C: and A; with C: found at k = 2, the loop below inserts A, and B follows
    // as ID itself.
    size_t k = ancestors->size();
    while (k > 0 && found < 0) found = IndexFromID((*ancestors)[--k]);
    if (found >= 0) {
      for (size_t j = k + 1; j < ancestors->size(); ++j) found = InsertChild(found, (*ancestors)[j]);
      // The target may already be listed as a child of the ancestor found, and must not appear
      // twice.
      if (IndexFromID(ID) < 0) InsertChild(found, ID);
    }
  } catch (...) {
    FreePidlList(ancestors);
    throw;
  }
  FreePidlList(ancestors);
  // Selected once the window has the entries.
  if (found >= 0) SetItemIndex(IndexFromID(ID));
}

AnsiString TacCustomShellComboBox::GetPath() {
  if (ItemIndex() < 0) return AnsiString();
  TacShellFolder* f = GetFolder(ItemIndex());
  if (!f) return AnsiString();
  const AnsiString p = f->PathName();
  return p.empty() ? p : AnsiString(Acntutils::NormalDir(p));
}

void TacCustomShellComboBox::SetPath(const AnsiString& Value) {
  const AnsiString path = Value == "." ? AnsiString(Acntutils::GetAppPath()) : Value;
  std::wstring w = Widen(Sysutils::ExpandFileName(path));
  PItemIDList id = nullptr;
  ULONG eaten = 0;
  IShellFolder* d = DesktopFolder();
  if (!d || FAILED(d->ParseDisplayName(nullptr, nullptr, w.data(), &eaten, &id, nullptr)) || !id)
    throw Exception(Sysutils::Format("Error setting path: \"%s\"", path));
  try {
    SetPathFromID(id);
  } catch (...) {
    DisposePIDL(id);
    throw;
  }
  DisposePIDL(id);
}

void TacCustomShellComboBox::TreeUpdate(PItemIDList NewPath) {
  if (GetUpdating() || !NewPath) return;
  if (TacShellFolder* f = ItemIndex() >= 0 ? GetFolder(ItemIndex()) : nullptr)
    if (PidlSame(f->AbsoluteID(), NewPath)) return;
  // Stops Change from sending the new selection back to the view it came from.
  TFlagScope busy(updating_);
  SetPathFromID(NewPath);
  if (OnChange) OnChange(this);
}

void TacCustomShellComboBox::Click() {
  if (ItemIndex() >= 0) {
    if (TacShellFolder* f = GetFolder(ItemIndex())) {
      TFlagScope busy(updating_);
      PItemIDList id = PidlDuplicate(f->AbsoluteID());
      try {
        SetPathFromID(id);
      } catch (...) {
        DisposePIDL(id);
        throw;
      }
      DisposePIDL(id);
    }
  }
  TsCustomComboBoxEx::Click();
}

void TacCustomShellComboBox::Change() {
  TsCustomComboBoxEx::Change();
  if (ItemIndex() < 0 || GetUpdating() || DroppedDown()) return;
  TacShellFolder* f = GetFolder(ItemIndex());
  if (!f) return;
  TFlagScope busy(updating_);
  // Both calls use f's list, so the entries must not be rebuilt between them: an echoed TreeUpdate
  // returns at once on the flag.
  if (tree_) tree_->SetPathFromID(f->AbsoluteID());
  if (list_) list_->TreeUpdate(f->AbsoluteID());
}

void TacCustomShellComboBox::SetRoot(const TacRoot& Value) {
  if (Sysutils::SameText(Value, root_)) return;
  oldRoot_ = root_;
  root_ = Value;
  RootChanged();
}

void TacCustomShellComboBox::RootChanged() {
  TFlagScope busy(updating_);
  // Needed although CreateRoot clears too: while loading or designing that one returns early, and
  // entries of the old root would remain.
  ClearItems();
  CreateRoot();
  if (tree_) tree_->SetRoot(root_);
  if (list_) list_->SetRoot(root_);
}

void TacCustomShellComboBox::SetObjectTypes(TacShellObjectTypes Value) {
  objectTypes_ = Value;
  RootChanged();
}

void TacCustomShellComboBox::SetUseShellImages(bool Value) {
  useShellImages_ = Value;
  HIMAGELIST list = nullptr;
  // An assigned image list other than the system one wins whatever Value is; only without it does
  // Value choose between attaching and detaching the system list.
  if (Images() && Images() != SysSmallImageList) {
    list = Images()->Handle();
  } else if (Value) {
    EnsureStarted();
    if (SysSmallImageList && Images() != SysSmallImageList) SetImages(SysSmallImageList);
    list = SysSmallImages;
  } else if (Images() && Images() == SysSmallImageList) {
    SetImages(nullptr);
  }
  // Before the window exists nothing is sent; CreateWnd calls this method again. A null list
  // removes the control's images.
  if (HandleAllocated()) SendMessageA(Handle(), CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
}

void TacCustomShellComboBox::SetShellTreeView(TacCustomShellTreeView* Value) {
  if (tree_ == static_cast<IacShellTree*>(Value)) return;
  if (tree_) {
    tree_->TreeComponent()->RemoveFreeNotification(this);
    if (auto* t = dynamic_cast<TacCustomShellTreeView*>(tree_.Get())) t->SetComboBox(nullptr);
    tree_ = nullptr;
  }
  if (!Value) return;
  Value->SetRoot(root_);
  Value->SetComboBox(this);
  tree_ = Value;
  Value->FreeNotification(this);
}

void TacCustomShellComboBox::SetShellListView(TacCustomShellListView* Value) {
  if (list_ == static_cast<IacShellView*>(Value)) return;
  if (list_) {
    list_->ViewComponent()->RemoveFreeNotification(this);
    if (auto* l = dynamic_cast<TacCustomShellListView*>(list_.Get())) l->SetComboBox(nullptr);
    list_ = nullptr;
  }
  if (!Value) return;
  Value->SetRoot(root_);
  Value->SetComboBox(this);
  list_ = Value;
  Value->FreeNotification(this);
}

void TacCustomShellComboBox::SetListLink(IacShellView* List) {
  // Unlike SetShellListView this calls neither SetRoot nor SetComboBox, so the two sides do not
  // keep calling each other.
  if (list_ == List) return;
  if (list_) list_->ViewComponent()->RemoveFreeNotification(this);
  list_ = List;
  if (List) List->ViewComponent()->FreeNotification(this);
}

void TacCustomShellComboBox::CreateWnd() {
  TsCustomComboBoxEx::CreateWnd();
  SetUseShellImages(useShellImages_);
  if (ItemsEx()->Count() == 0 && !GetUpdating()) CreateRoot(true);
}

void TacCustomShellComboBox::DestroyWnd() {
  // Leaves no entries behind, which is what makes CreateWnd build them again for a new window.
  ClearItems();
  TsCustomComboBoxEx::DestroyWnd();
}

namespace Acshellcombobox {

void Initialization() {
  using C = TacCustomShellComboBox;
  Typinfo::Register<C>();
  auto b = Typinfo::Register<TsShellComboBox>();
  // The extended combo box's set less its items, style and editing: the
  // shell combo box fills and fixes them itself.
  Publish::ComboBoxEx(b, {"Action", "Align", "Text", "ItemHeight", "ItemsEx", "ItemIndex", "Style", "StyleEx",
                          "OnBeginEdit", "OnCloseUp", "OnEndEdit", "OnSelect", "OnContextPopup"});
  Publish::Common(b, {"ImeMode"});
  // The default text and the 1 repeat the initial values of root_ and useShellImages_ and must
  // change with them. The getters cast from the interface, so a linked view of another class reads
  // as null.
  b.Prop("Root", &C::Root, &C::SetRoot)
      .DefaultText("rfDesktop")
      .Prop("UseShellImages", &C::UseShellImages, &C::SetUseShellImages)
      .Default(1)
      .Prop(
          "ShellTreeView", [](C* c) { return dynamic_cast<TacCustomShellTreeView*>(c->ShellTreeView()); },
          &C::SetShellTreeView)
      .Prop(
          "ShellListView", [](C* c) { return dynamic_cast<TacCustomShellListView*>(c->ShellListView()); },
          &C::SetShellListView)
      .Prop("OnGetImageIndex", &C::OnGetImageIndex);
}

void Finalization() {}

}  // namespace Acshellcombobox
