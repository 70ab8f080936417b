/*
 * Implements the base of a component library: pointer lists, persistent objects, component
 * ownership, collections and a registry of classes by name. A TComponent owns the components in
 * its list, frees them with itself, and spreads insert and remove notifications down the tree;
 * free notifications link components that have different owners. Collection items join their
 * TCollection in the constructor and are announced in AfterConstruction, with updateCount_ holding
 * back Update calls. The Create functions build objects through factories found in Typinfo's class
 * data, so a class needs its entry there first.
 */
#include "classlib/rtl/Classes.h"

#include <algorithm>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/TypInfo.h"

namespace {

// Folds ASCII letters alone, so 'a' (97) becomes 'A' (65) and other bytes stay as they are,
// whatever the locale.
unsigned char Fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// ASCII letters, digits and underscore, not starting with a digit: "Edit1" passes, "1Edit" and the
// empty string do not.
bool IsValidIdent(const std::string& s) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (s.empty() || !alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

[[noreturn]] void ListIndexError(Integer index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// While these are null, ReadState and WriteState do nothing; SetStreamingProcs fills them.
Classes::TReadDataProc g_readData = nullptr;
Classes::TWriteDataProc g_writeData = nullptr;

std::vector<TClass>& ClassList() {
  // A local static is built at the first call, so a registration made during static initialization
  // finds the list ready.
  static std::vector<TClass> list;
  return list;
}

}  // namespace

// ===========================================================================
// TList

void TList::IndexError(Integer index) { ListIndexError(index); }

void* TList::Get(Integer index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)];
}

void TList::Put(Integer index, void* item) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_[static_cast<std::size_t>(index)] = item;
}

Integer TList::Add(void* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TList::Insert(Integer index, void* item) {
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, item);
}

void TList::Delete(Integer index) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_.erase(items_.begin() + index);
}

Integer TList::IndexOf(void* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<Integer>(it - items_.begin());
}

// Takes out the first match; later duplicates stay. Returns the index the item had, or -1.
Integer TList::Remove(void* item) {
  Integer i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

// A null result means not found, but also comes back when a stored null was asked for and removed.
void* TList::Extract(void* item) {
  Integer i = IndexOf(item);
  if (i < 0) return nullptr;
  Delete(i);
  return item;
}

void TList::Exchange(Integer index1, Integer index2) {
  if (index1 < 0 || index1 >= Count()) IndexError(index1);
  if (index2 < 0 || index2 >= Count()) IndexError(index2);
  std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TList::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  // Both indexes are checked before the erase, so a throw leaves the list as it was. newIndex is
  // the final position: Move(0, 2) on a, b, c, d gives b, c, a, d.
  if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
  void* item = Get(curIndex);
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, item);
}

void TList::Clear() {
  items_.clear();
  items_.shrink_to_fit();
}

// Growing fills with null; shrinking drops pointers without freeing what they point to.
void TList::SetCount(Integer n) {
  if (n < 0) throw EListError("List count out of bounds (" + std::to_string(n) + ")");
  items_.resize(static_cast<std::size_t>(n), nullptr);
}

void TList::SetCapacity(Integer n) {
  if (n < Count()) throw EListError("List capacity out of bounds (" + std::to_string(n) + ")");
  items_.reserve(static_cast<std::size_t>(n));
}

// Stable merge sort that stays within bounds whatever the compare function
// answers (an inconsistent compare gives some order, never a crash).
void TList::Sort(TListSortCompare compare) {
  if (!compare || items_.size() < 2) return;
  std::vector<void*> tmp(items_.size());
  std::size_t n = items_.size();
  // Merges sorted runs of width 1, 2, 4 and so on. With n = 5, the last pass merges items 0 to 3
  // with item 4; a run without a partner has mid == hi and is simply copied.
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      // The right item is taken when strictly smaller, so equal items keep their order.
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = compare(items_[j], items_[i]) < 0 ? items_[j++] : items_[i++];
      while (i < mid) tmp[k++] = items_[i++];
      while (j < hi) tmp[k++] = items_[j++];
    }
    // Each finished pass lands in items_. If compare throws midway, items_ still holds every
    // pointer once, in the order of the last full pass.
    items_.swap(tmp);
  }
}

// ===========================================================================
// TPersistent

void TPersistent::Assign(TPersistent* Source) {
  // The target asks the source to do the copying. A class that handles neither Assign nor AssignTo
  // for the pair ends in the EAssignError of the base AssignTo.
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EAssignError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EAssignError("Cannot assign a " + ClassName() + " to a " +
                     (Dest ? Dest->ClassName() : AnsiString("nil")));
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() { return nullptr; }

// Builds the path from the outermost owner inwards: an owner path "Form1" and class "TFont" give
// "Form1.TFont". An owner with an empty path adds nothing.
AnsiString TPersistent::GetNamePath() {
  AnsiString result = ClassName();
  TPersistent* owner = GetOwner();
  if (owner) {
    AnsiString s = owner->GetNamePath();
    if (!s.empty()) result = s + "." + result;
  }
  return result;
}

// ===========================================================================
// TComponent

TComponent::TComponent(TComponent* AOwner) {
  // The owner's Notification runs here, before derived constructors have run, so a handler of
  // opInsert sees an object that is just a TComponent so far.
  if (AOwner) AOwner->InsertComponent(this);
}

// The order matters: the whole subtree is marked first, linked components then drop their
// references, owned ones are freed, and the owner is told last. owner_ is already null when the
// owner itself is doing the freeing.
TComponent::~TComponent() {
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
  if (!state_.Contains(csDestroying)) Destroying();
}

void TComponent::Destroying() {
  if (state_.Contains(csDestroying)) return;
  // Set before going down, so a repeated call on this component stops at the test above.
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::RemoveFreeNotifications() {
  // Unlink before notifying, so a Notification override that does not pass
  // the call on cannot make this loop spin.
  while (!freeNotifies_.empty()) {
    TComponent* c = freeNotifies_.back();
    freeNotifies_.pop_back();
    // Cuts the return link too; otherwise c would later notify a component that is gone.
    c->RemoveNotification(this);
    c->Notification(this, opRemove);
  }
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* instance = components_.back();
    // Components with the flag leave through RemoveComponent, so this component and the siblings
    // hear opRemove; others are unlinked silently. Either way the instance is out of the list with
    // a null owner_ before it is freed, so the loop advances and its destructor does not come back
    // here.
    if (instance->state_.Contains(csFreeNotification))
      RemoveComponent(instance);
    else
      Remove(instance);
    System::Free(instance);
  }
}

void TComponent::SetName(const AnsiString& NewName) {
  // Compares exactly, so a change of case from "edit1" to "Edit1" goes on; ValidateRename lets it
  // pass because the two are the same text. name_ changes after the checks, so a throw keeps the
  // old name.
  if (name_ == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (owner_)
    owner_->ValidateRename(this, name_, NewName);
  else
    ValidateRename(nullptr, name_, NewName);
  name_ = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName,
                                const AnsiString& NewName) const {
  // With no AComponent, as for a component without owner, there are no siblings to clash with. An
  // empty name may occur many times.
  if (AComponent && !NewName.empty() && !SameText(CurName, NewName)) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent)
      throw EComponentError("A component named " + NewName + " already exists");
  }
}

TComponent* TComponent::Components(Integer index) const {
  if (index < 0 || index >= ComponentCount()) ListIndexError(index);
  return components_[static_cast<std::size_t>(index)];
}

Integer TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& list = owner_->components_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

// Out-of-range positions are clamped, not refused: with 3 components, index 10 becomes 2. The
// value is the final position after the move.
void TComponent::SetComponentIndex(Integer index) {
  if (!owner_) return;
  Integer cur = ComponentIndex();
  if (cur < 0) return;
  auto& list = owner_->components_;
  Integer count = static_cast<Integer>(list.size());
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  if (index == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, this);
}

// Searches direct children, ignoring case. An empty name finds nothing, though unnamed components
// may be there.
TComponent* TComponent::FindComponent(const AnsiString& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, AName)) return c;
  return nullptr;
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent)
    style_.Include(csSubComponent);
  else
    style_.Exclude(csSubComponent);
}

void TComponent::SetTransient(bool IsTransient) {
  if (IsTransient)
    style_.Include(csTransient);
  else
    style_.Exclude(csTransient);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ == this) return;
  // Owning oneself or an owner up the chain would free twice.
  for (const TComponent* c = this; c; c = c->owner_)
    if (c == AComponent) throw EComponentError("A component cannot own itself or its owner");
  // The checks come before the old owner lets go, so a refused component stays where it was.
  if (!AComponent->name_.empty() && FindComponent(AComponent->name_))
    throw EComponentError("A component named " + AComponent->name_ + " already exists");
  if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
  Insert(AComponent);
  if (state_.Contains(csDesigning)) AComponent->SetDesigning(true);
  // The component is already in the list, so it receives the notice of its own insertion as well.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ != this) return;
  // Sent while the component is still in the list, so it and its siblings can react before the
  // link to the owner is cut.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  components_.push_back(AComponent);
  AComponent->owner_ = this;
}

// Unlinks without any notification; RemoveComponent is the announcing way.
void TComponent::Remove(TComponent* AComponent) {
  AComponent->owner_ = nullptr;
  auto it = std::find(components_.begin(), components_.end(), AComponent);
  if (it != components_.end()) components_.erase(it);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // A component on its way out would never send its opRemove: no link.
  if (state_.Contains(csDestroying) || AComponent->state_.Contains(csDestroying)) return;
  // Components with the same owner need no entry, as the owner's Notification reaches both.
  // Otherwise the link is stored on both sides: A adds B and calls B, B adds A and calls A, and A
  // finds B already listed, which ends the recursion.
  if (!owner_ || AComponent->owner_ != owner_) {
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end()) {
      freeNotifies_.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  // Tells DestroyComponents to announce this component's removal, also when the shared owner made
  // a list entry unnecessary.
  state_.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent);
  if (it != freeNotifies_.end()) freeNotifies_.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // The removed component needs no further notice from here, so the link goes in both directions.
  // An override that does not call this base loses that and the pass to owned components.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Last to first; a notified component may free others on the way.
  Integer i = ComponentCount() - 1;
  while (i >= 0) {
    components_[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
    --i;
    // If a handler at i = 4 leaves 2 components, i drops to 3 and is then pulled back to 1.
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

void TComponent::ReadState(TReader* Reader) {
  if (g_readData) g_readData(Reader, this);
}

void TComponent::DefineProperties(TFiler* Filer) {
  // The lambdas below capture this, so a filer must not call them after the component is gone.
  TPersistent::DefineProperties(Filer);
  // A component that publishes Left and Top never gets here for them: the
  // published property is found first, and its design position stays 0.
  Filer->DefineProperty(
      "Left", [this](TReader* Reader) { designLeft_ = Reader->ReadInteger(); },
      [this](TWriter* Writer) { Writer->WriteInteger(designLeft_); }, designLeft_ != 0);
  Filer->DefineProperty(
      "Top", [this](TReader* Reader) { designTop_ = Reader->ReadInteger(); },
      [this](TWriter* Writer) { Writer->WriteInteger(designTop_); }, designTop_ != 0);
}

void TComponent::WriteState(TWriter* Writer) {
  if (g_writeData) g_writeData(Writer, this);
}

void TComponent::UpdateState(TComponentStateItem item, bool on) {
  if (on)
    state_.Include(item);
  else
    state_.Exclude(item);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  UpdateState(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : components_) c->SetDesigning(Value, true);
}

namespace Classes {

// Replaces both hooks together; passing null switches that direction off.
void SetStreamingProcs(TReadDataProc read, TWriteDataProc write) {
  g_readData = read;
  g_writeData = write;
}

}  // namespace Classes

// ===========================================================================
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) {
  if (Collection) {
    // Joins silently: the collection hears of it in AfterConstruction, when
    // the whole item exists.
    Collection->items_.push_back(this);
    collection_ = Collection;
    // Ids are handed out on joining and not taken from the position, so moving an item keeps its
    // id.
    id_ = Collection->nextId_++;
  }
}

// Silent exit for an item still in its collection, such as one deleted after a failed
// AfterConstruction. One that left through BeforeDestruction has a null collection_ here.
TCollectionItem::~TCollectionItem() {
  if (collection_) {
    auto& items = collection_->items_;
    auto it = std::find(items.begin(), items.end(), this);
    if (it != items.end()) items.erase(it);
    collection_ = nullptr;
  }
}

void TCollectionItem::AfterConstruction() {
  if (collection_) {
    // The class can be checked now but not in the constructor, where the object would still count
    // as a plain TCollectionItem. A misfit is taken out directly, since it was never announced.
    if (!InheritsFrom(collection_->itemClass_)) {
      TCollection* c = collection_;
      auto it = std::find(c->items_.begin(), c->items_.end(), this);
      if (it != c->items_.end()) c->items_.erase(it);
      collection_ = nullptr;
      throw EInvalidOperation("Invalid item class " + ClassName() + " for collection");
    }
    collection_->Added(this);
  }
}

// Leaves while the derived object is still whole, so Notify and Update handlers can use it.
void TCollectionItem::BeforeDestruction() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (collection_ == Value) return;
  if (collection_) collection_->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const {
  if (!collection_) return -1;
  auto& items = collection_->items_;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<Integer>(it - items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
  Integer cur = Index();
  if (cur >= 0 && cur != Value) {
    // MoveItem raises EListError for a position out of range, unlike SetComponentIndex, which
    // clamps.
    collection_->MoveItem(cur, Value);
    Changed(true);
  }
}

void TCollectionItem::Changed(bool AllItems) {
  // A null argument to Update means the whole collection may have changed.
  if (collection_ && collection_->updateCount_ == 0) collection_->Update(AllItems ? nullptr : this);
}

AnsiString TCollectionItem::GetDisplayName() { return ClassName(); }

void TCollectionItem::SetDisplayName(const AnsiString&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() { return collection_; }

AnsiString TCollectionItem::GetNamePath() {
  if (!collection_) return ClassName();
  // Gives a path such as "Form1.Columns[2]".
  return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

// ===========================================================================
// TCollection

TCollection::TCollection(TClass ItemClass) : itemClass_(ItemClass) {}

TCollection::~TCollection() {
  // Items leave without announcements: the collection is half gone.
  updateCount_ = 1;
  while (!items_.empty()) {
    // The item is cut loose before it is freed, so its SetCollection(nullptr) finds nothing to
    // leave and does not touch this collection.
    TCollectionItem* item = items_.back();
    items_.pop_back();
    item->collection_ = nullptr;
    System::Free(item);
  }
}

TCollectionItem* TCollection::CreateItem() {
  const Typinfo::TClassData* data = Typinfo::GetClassData(itemClass_);
  if (!data || !data->ItemFactory)
    throw EInvalidOperation(std::string("No factory for collection item class ") +
                            (itemClass_ ? itemClass_->Name : "nil"));
  TCollectionItem* item = data->ItemFactory(this);
  try {
    // The factory's constructor has already put the item in the list. If this throws, deleting the
    // item takes it out again through its destructor.
    item->AfterConstruction();
  } catch (...) {
    delete item;
    throw;
  }
  return item;
}

TCollectionItem* TCollection::Add() { return CreateItem(); }

TCollectionItem* TCollection::Insert(Integer Index) {
  // Checked against the count before the new item, so Index == Count() appends. With 3 items,
  // Insert(1) adds at 3 and then moves to 1; outside BeginUpdate that means two Update calls.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = Items(Index);
  // cnDeleting comes first, while the item is complete and still in the list; the cnExtracting of
  // RemoveItem is a separate notice.
  Notify(item, cnDeleting);
  System::Free(item);
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  try {
    while (!items_.empty()) System::Free(items_.back());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return items_[static_cast<std::size_t>(Index)];
}

// Copies the contents of Value into the existing item; the item itself is not replaced and Value
// stays with its owner.
void TCollection::SetItem(Integer Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : items_)
    if (item->id_ == ID) return item;
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TCollection*>(Source)) {
    // Without this test Clear would empty the source before it is copied.
    if (src == this) return;
    BeginUpdate();
    try {
      // Clear's own BeginUpdate and EndUpdate take the count from 1 to 2 and back, so Update waits
      // for the EndUpdate below.
      Clear();
      for (Integer i = 0; i < src->Count(); ++i) Add()->Assign(src->Items(i));
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  // Nested calls must pair up: the last EndUpdate brings the count to 0 and lets Update run once
  // for the whole batch.
  if (updateCount_ > 0) --updateCount_;
  Changed();
}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::SetItemName(TCollectionItem*) {}

void TCollection::ItemChanged(TCollectionItem* Item) {
  if (updateCount_ == 0) Update(Item);
}

AnsiString TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  AnsiString s = owner->GetNamePath();
  if (s.empty()) return ClassName();
  // The name of the owner's property that holds this collection.
  for (Typinfo::PPropInfo p : Typinfo::GetPropList(owner))
    if (p->Kind() == Typinfo::tkClass && p->GetObj && p->GetObj(owner) == this)
      return s + "." + p->Name;
  return s + "." + ClassName();
}

// The name is set before the notice, and Update comes last, so handlers see a named item.
void TCollection::Added(TCollectionItem* Item) {
  SetItemName(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::InsertItem(TCollectionItem* Item) {
  // Checked before anything changes, so a refused item does not enter the list.
  if (!Item->InheritsFrom(itemClass_))
    throw EInvalidOperation("Invalid item class " + Item->ClassName() + " for collection");
  items_.push_back(Item);
  Item->collection_ = this;
  Item->id_ = nextId_++;
  Added(Item);
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Sent first, while the item still has its index and collection.
  Notify(Item, cnExtracting);
  auto it = std::find(items_.begin(), items_.end(), Item);
  if (it != items_.end()) items_.erase(it);
  Item->collection_ = nullptr;
  Changed();
}

// To is the final position and is checked here; From is not, so callers must pass a valid index,
// as SetIndex does with Index().
void TCollection::MoveItem(Integer From, Integer To) {
  if (To < 0 || To >= Count()) ListIndexError(To);
  TCollectionItem* item = items_[static_cast<std::size_t>(From)];
  items_.erase(items_.begin() + From);
  items_.insert(items_.begin() + To, item);
}

// ===========================================================================
// Class registry

namespace Classes {

void RegisterClass(TClass AClass) {
  if (!AClass) return;
  for (TClass c : ClassList()) {
    // Registering the same class again does nothing. A different class with an equal name,
    // ignoring case, is refused because GetClass could find just one of them.
    if (c == AClass) return;
    if (SameText(c->Name, AClass->Name))
      throw EFilerError(std::string("A class named ") + AClass->Name + " already exists");
  }
  ClassList().push_back(AClass);
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
  auto& list = ClassList();
  list.erase(std::remove(list.begin(), list.end(), AClass), list.end());
}

void UnRegisterAllClasses() { ClassList().clear(); }

// Returns null for an unknown name, where FindClass raises EClassNotFound.
TClass GetClass(const AnsiString& ClassName) {
  for (TClass c : ClassList())
    if (SameText(c->Name, ClassName)) return c;
  return nullptr;
}

TClass FindClass(const AnsiString& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) throw EClassNotFound("Class " + ClassName + " not found");
  return c;
}

namespace {
// Completes a freshly built object, or frees it and passes the exception on, so callers get a
// finished object or none.
template <class T>
T* Constructed(T* obj) {
  try {
    obj->AfterConstruction();
  } catch (...) {
    System::Free(obj);
    throw;
  }
  return obj;
}
}  // namespace

TComponent* CreateComponent(TClass AClass, TComponent* AOwner) {
  const Typinfo::TClassData* data = Typinfo::GetClassData(AClass);
  if (!data || !data->ComponentFactory)
    throw EComponentError(std::string("Cannot create a component of class ") +
                          (AClass ? AClass->Name : "nil"));
  // On failure the free also takes the component out of its owner, through the TComponent
  // destructor.
  return Constructed(data->ComponentFactory(AOwner));
}

TCollectionItem* CreateCollectionItem(TClass AClass, TCollection* ACollection) {
  const Typinfo::TClassData* data = Typinfo::GetClassData(AClass);
  if (!data || !data->ItemFactory)
    throw EInvalidOperation(std::string("Cannot create a collection item of class ") +
                            (AClass ? AClass->Name : "nil"));
  // As in TCollection::CreateItem, but the class comes from the caller; AfterConstruction refuses
  // one that does not fit the collection's item class.
  TCollectionItem* item = data->ItemFactory(ACollection);
  try {
    item->AfterConstruction();
  } catch (...) {
    delete item;
    throw;
  }
  return item;
}

TObject* CreateObject(TClass AClass) {
  const Typinfo::TClassData* data = Typinfo::GetClassData(AClass);
  if (!data || !data->ObjectFactory)
    throw EInvalidOperation(std::string("Cannot create an object of class ") +
                            (AClass ? AClass->Name : "nil"));
  return Constructed(data->ObjectFactory());
}

// Must run before the Create functions are used for these classes, since they look them up in
// Typinfo. This is separate from the name list that RegisterClass fills.
void Initialization() {
  Typinfo::Register<TObject>();
  Typinfo::Register<TPersistent>();
  Typinfo::Register<TList>();
  Typinfo::Register<TComponent>()
      .Prop("Name", &TComponent::Name, &TComponent::SetName)
      .Stored(false)
      .Prop("Tag", &TComponent::Tag, &TComponent::SetTag)
      .Default(0);
  Typinfo::Register<TCollectionItem>();
  Typinfo::Register<TCollection>();
  Typinfo::Register<TOwnedCollection>();
}

// Empties Typinfo's registry; the list behind GetClass is cleared by UnRegisterAllClasses.
void Finalization() { Typinfo::ClearRegistry(); }

}  // namespace Classes
