/*
 * Wraps the Windows list view and tree view controls. Rows and nodes are objects owned by the
 * control object, and each window row holds its object's pointer in lParam, so a notification
 * leads straight back to the object. Text and images of list rows are asked for by callback while
 * painting. DestroyWnd saves what the window knows into the objects and CreateWnd replays it, with
 * quiet_ keeping that traffic from raising events. An owner-data list has one shared item instead,
 * refilled per row by OnData. CNNotify turns window messages into events; Initialization registers
 * the published types.
 */
#include "classlib/win/ComCtrlsViews.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>

#include "classlib/rtl/ByteOrder.h"
#include "classlib/rtl/Filer.h"
#include "classlib/win/PublishFamilies.h"

namespace {

// Exchanges the image list held in field, passed by reference so the caller's member changes. The
// old list drops both the change link and the free notification before the new one gets them. The
// early return keeps the same list from being registered twice. A null v just detaches, as the
// destructors do.
void SwapImages(TComponent* self, TChangeLink* link, TCustomImageList*& field, TCustomImageList* v) {
  if (field == v) return;
  if (field) {
    field->UnRegisterChanges(link);
    field->RemoveFreeNotification(self);
  }
  field = v;
  if (v) {
    v->RegisterChanges(link);
    v->FreeNotification(self);
  }
}

HIMAGELIST ImageHandle(TCustomImageList* l) {
  return l ? l->Handle() : nullptr;
}

// Text into a control's buffer, cut to its size, either character width.
void PutText(void* buf, int cap, bool wide, const AnsiString& s) {
  // cap counts characters of the buffer's own width and includes the ending zero, so a buffer of
  // no size takes nothing at all, not even the terminator.
  if (!buf || cap <= 0) return;
  if (wide) {
    auto* w = static_cast<wchar_t*>(buf);
    int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w, cap - 1);
    w[std::max(0, n)] = 0;
  } else {
    // One place is kept for the zero: with cap 5 and a text of 8 bytes, 4 bytes are copied and
    // buf[4] ends the string.
    const size_t n = std::min(s.size(), static_cast<size_t>(cap - 1));
    std::memcpy(buf, s.data(), n);
    static_cast<char*>(buf)[n] = 0;
  }
}

// Gives notification text back as ANSI, whichever width the message came in. A null pointer
// becomes an empty string, so callers that must tell a cancelled edit from an empty one test the
// pointer first.
AnsiString NotifyText(const void* p, bool wide) {
  if (!p) return "";
  if (!wide) return static_cast<const char*>(p);
  const auto* w = static_cast<const wchar_t*>(p);
  // Asking with length -1 counts the terminator too: "abc" gives 4, the buffer gets 4 bytes and
  // the resize below leaves 3. A failed call gives 0, which the two max calls turn into an empty
  // result.
  int n = WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(std::max(1, n)), '\0');
  WideCharToMultiByte(CP_ACP, 0, w, -1, s.data(), n, nullptr, nullptr);
  s.resize(static_cast<size_t>(std::max(0, n - 1)));
  return s;
}

// The item state bit of the focused item (not in every header set).
constexpr UINT kTvisFocused = 0x0001;

// Marked noreturn, which lets TTreeNodes::Item end with this call and no return statement after
// it.
[[noreturn]] void ListIndexError(Integer Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace

// ===========================================================================
// TListItem
TListItem::TListItem(TListItems* AOwner) : owner_(AOwner) {}

// The list is made on first use, so a row without sub-items carries none. Code that must not
// create it, such as DispInfo and WriteItemData, tests subItems_ directly. The const_cast is there
// because the change event needs a non-const item.
TStrings* TListItem::SubItems() const {
  if (!subItems_) {
    subItems_ = new TStringList;
    subItems_->OnChange = System::MethodOf<&TListItem::SubItemsChanged>(const_cast<TListItem*>(this));
  }
  return subItems_;
}

TListItem::~TListItem() {
  delete subItems_;
}

TCustomListView* TListItem::ListView() const {
  return owner_->owner_;
}

// An equal text returns early and costs neither a repaint nor a sort. Otherwise the sort at the
// end may move this item, so an index taken before the call can be out of date after it.
void TListItem::SetCaption(const AnsiString& v) {
  if (caption_ == v) return;
  caption_ = v;
  Update();
  ListView()->SortIfNeeded();
}

// The strings are copied into the item's own list instead of taking over the pointer, and that
// list's change event then repaints the row.
void TListItem::SetSubItems(TStrings* v) {
  SubItems()->Assign(v);
}

void TListItem::SubItemsChanged(TObject*) {
  Update();
}

void TListItem::SetImageIndex(Integer v) {
  if (imageIndex_ == v) return;
  imageIndex_ = v;
  Update();
}

void TListItem::SetStateIndex(Integer v) {
  if (stateIndex_ == v) return;
  stateIndex_ = v;
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (lv->HandleAllocated() && i >= 0) {
    // State images count from 1 in bits 12 to 15, with 0 for none. So v = -1 sends 0 and shows
    // nothing, while v = 2 sends 3 << 12 = 0x3000. The mask keeps selection and focus out of the
    // change.
    LVITEMA it{};
    it.stateMask = LVIS_STATEIMAGEMASK;
    it.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(v + 1));
    SendMessageA(lv->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
}

// The vector reaches only as far as the highest index ever set, so anything past its end counts as
// "no image" instead of an error.
Integer TListItem::SubItemImages(Integer Index) const {
  if (Index < 0 || Index >= static_cast<Integer>(subItemImages_.size())) return -1;
  return subItemImages_[static_cast<size_t>(Index)];
}

void TListItem::SetSubItemImages(Integer Index, Integer v) {
  if (Index < 0) ListIndexError(Index);
  // Gaps are filled with -1: setting index 3 on an empty vector makes four entries, the first
  // three without an image.
  if (Index >= static_cast<Integer>(subItemImages_.size()))
    subItemImages_.resize(static_cast<size_t>(Index) + 1, -1);
  subItemImages_[static_cast<size_t>(Index)] = v;
  TCustomListView* lv = ListView();
  // The control draws sub-item images only with the matching extended style. It is switched on at
  // the first such image, and the flag must be set before ApplyExStyle, which reads it.
  if (!lv->subItemImages_) {
    lv->subItemImages_ = true;
    lv->ApplyExStyle();
  }
  Update();
}

void TListItem::SetData(void* v) {
  data_ = v;
  ListView()->SortIfNeeded();
}

// With a window the control is asked, because the user may have changed the bit since it was last
// stored. Without one, or for an item not in the list, the copy in state_ answers; DestroyWnd
// refreshes that copy.
bool TListItem::StateBit(UINT Mask) const {
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (lv->HandleAllocated() && i >= 0)
    return (SendMessageA(lv->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(i), Mask) & Mask) != 0;
  return (state_ & Mask) != 0;
}

// The stored copy is written even when a window exists. With no window it is all there is, and
// InsertInWindow replays it when the row is created.
void TListItem::SetStateBit(UINT Mask, bool v) {
  state_ = v ? state_ | Mask : state_ & ~Mask;
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (lv->HandleAllocated() && i >= 0) {
    LVITEMA it{};
    it.stateMask = Mask;
    it.state = v ? Mask : 0;
    SendMessageA(lv->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
}

bool TListItem::Selected() const {
  return StateBit(LVIS_SELECTED);
}
void TListItem::SetSelected(bool v) {
  SetStateBit(LVIS_SELECTED, v);
}
bool TListItem::Focused() const {
  return StateBit(LVIS_FOCUSED);
}
void TListItem::SetFocused(bool v) {
  SetStateBit(LVIS_FOCUSED, v);
}

// Check boxes are state images: 1 is unchecked and 2 is checked. A state of 0x2000 shifted down by
// 12 gives 2, hence checked. Without a window checked_ holds the answer.
bool TListItem::Checked() const {
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (lv->HandleAllocated() && i >= 0)
    return ((SendMessageA(lv->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK) >>
             12) &
            0xF) == 2;
  return checked_;
}

void TListItem::SetChecked(bool v) {
  checked_ = v;
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (lv->HandleAllocated() && i >= 0) {
    LVITEMA it{};
    it.stateMask = LVIS_STATEIMAGEMASK;
    // The same numbering as in Checked: image 2 for a ticked box, 1 for an empty one. Sending 0
    // would take the box away altogether.
    it.state = INDEXTOSTATEIMAGEMASK(v ? 2u : 1u);
    SendMessageA(lv->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
}

// In an owner-data view this is the row the shared item was last filled for. Otherwise -1 means
// the item is not in the list, for instance while it is being built, and callers test for that
// before they send a message.
Integer TListItem::Index() const {
  if (ListView()->OwnerData()) return virtualIndex_;
  return owner_->IndexOf(this);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const {
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (!lv->HandleAllocated() || i < 0) return {};
  // Indexed by TDisplayCode, so the order here has to follow that enumeration.
  static const LONG codes[] = {LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS};
  RECT r{};
  // LVM_GETITEMRECT takes the wanted part of the row in the left field and then overwrites the
  // whole rectangle with the answer.
  r.left = codes[Code];
  SendMessageA(lv->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  return {r.left, r.top, r.right, r.bottom};
}

bool TListItem::MakeVisible(bool PartialOK) {
  const Integer i = Index();
  if (i < 0) return false;
  // A true PartialOK lets the control leave a partly visible row where it is; false makes it
  // scroll until the whole row shows.
  return SendMessageA(ListView()->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), PartialOK) != 0;
}

bool TListItem::EditCaption() {
  const Integer i = Index();
  if (i < 0) return false;
  TCustomListView* lv = ListView();
  // The list view must have the focus before it accepts a request to edit a label.
  if (lv->CanFocus()) lv->SetFocus();
  return SendMessageA(lv->Handle(), LVM_EDITLABELA, static_cast<WPARAM>(i), 0) != 0;
}

// Text and images are callbacks, so no value is pushed: repainting the row makes the control ask
// DispInfo again. Owner-data views are left out because an OnData handler sets properties of the
// shared item while a row is being fetched, and that must not call for another paint.
void TListItem::Update() {
  TCustomListView* lv = ListView();
  // Inside BeginUpdate/EndUpdate the whole list is redrawn at the end.
  if (!lv->HandleAllocated() || lv->OwnerData() || owner_->updateCount_ > 0) return;
  const Integer i = Index();
  if (i >= 0) SendMessageA(lv->Handle(), LVM_UPDATE, static_cast<WPARAM>(i), 0);
}

// The owner destroys the item in this call, so nothing may touch the object afterwards.
void TListItem::Delete() {
  const Integer i = Index();
  if (i >= 0) owner_->Delete(i);
}

// ===========================================================================
// TListItems
TListItems::TListItems(TCustomListView* AOwner) : owner_(AOwner) {}

// Runs after the view's window is gone, so the items are freed without a notification and without
// OnDeletion.
TListItems::~TListItems() {
  for (TListItem* i : items_) delete i;
}

Integer TListItems::Count() const {
  return owner_->OwnerData() ? virtualCount_ : static_cast<Integer>(items_.size());
}

// Has a meaning only in owner-data mode; elsewhere the count is the number of items and the call
// is ignored. Negative values become 0. The fetched row is forgotten, since a new count may well
// mean new data behind the same index.
void TListItems::SetCount(Integer v) {
  if (!owner_->OwnerData()) return;
  virtualCount_ = std::max(0, v);
  owner_->fetchedIndex_ = -1;
  if (owner_->HandleAllocated())
    SendMessageA(owner_->Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(virtualCount_), 0);
}

TListItem* TListItems::Add() {
  return Insert(static_cast<Integer>(items_.size()));
}

TListItem* TListItems::Insert(Integer Index) {
  return AddItem(nullptr, Index);
}

// Item is a template, not the object that goes in: a new item is made, its fields are copied and
// the caller keeps the original. Selection, focus and check state are not carried over. Add,
// Insert, Assign and form loading all come through here.
TListItem* TListItems::AddItem(TListItem* Item, Integer Index) {
  if (owner_->OwnerData()) throw EInvalidOperation("An owner-data list view takes no items: set Items.Count");
  const Integer n = static_cast<Integer>(items_.size());
  // An index out of range appends: with 3 items, both -1 and 7 become 3.
  if (Index < 0 || Index > n) Index = n;
  auto* item = new TListItem(this);
  if (Item) {
    item->caption_ = Item->caption_;
    // The new item is not in items_ yet, so the change events of this copy find Index -1 and send
    // nothing to the window.
    if (Item->subItems_) item->SubItems()->Assign(Item->subItems_);
    item->imageIndex_ = Item->imageIndex_;
    item->stateIndex_ = Item->stateIndex_;
    item->subItemImages_ = Item->subItemImages_;
    item->data_ = Item->data_;
  }
  // The list gets the item before the window does, because the window may send notifications
  // during the insert and they look rows up in items_. Moved follows every insert, erase and
  // reorder of items_, for IndexOf depends on it. OnInsert comes last, when list and window agree.
  items_.insert(items_.begin() + Index, item);
  Moved(Index);
  InsertInWindow(item, Index);
  owner_->InsertItem(item);
  return item;
}

// Creates one window row for an existing item. The row stores no text or image index, just
// callbacks and the item's pointer, so later changes need a repaint and no second copy of the
// data. CreateWnd uses it too, to fill a new window.
void TListItems::InsertInWindow(TListItem* Item, Integer Index) {
  if (!owner_->HandleAllocated()) return;
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
  it.iItem = Index;
  it.pszText = LPSTR_TEXTCALLBACKA;
  it.iImage = I_IMAGECALLBACK;
  it.lParam = reinterpret_cast<LPARAM>(Item);
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = Item->state_ & it.stateMask;
  // Check boxes and state images share the same bits, so with Checkboxes on the check state is
  // sent and StateIndex is left aside.
  if (owner_->Checkboxes()) {
    it.stateMask |= LVIS_STATEIMAGEMASK;
    it.state |= INDEXTOSTATEIMAGEMASK(Item->checked_ ? 2u : 1u);
  } else if (Item->stateIndex_ >= 0) {
    it.stateMask |= LVIS_STATEIMAGEMASK;
    it.state |= INDEXTOSTATEIMAGEMASK(static_cast<UINT>(Item->stateIndex_ + 1));
  }
  // The control returns the row it gave the item, and the follow-up state message must go to that
  // row.
  const auto at =
      static_cast<WPARAM>(SendMessageA(owner_->handle_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  if (it.stateMask & LVIS_STATEIMAGEMASK) {
    // The control may give a new item its own check state: ours wins.
    LVITEMA st{};
    st.stateMask = LVIS_STATEIMAGEMASK;
    st.state = it.state & LVIS_STATEIMAGEMASK;
    SendMessageA(owner_->handle_, LVM_SETITEMSTATE, at, reinterpret_cast<LPARAM>(&st));
  }
}

// Removes and destroys an item, raising OnDeletion once. The item stays in items_ while the
// handler runs, so its Index still works there. In owner-data mode there is no object to destroy
// and the count just drops by one.
void TListItems::Delete(Integer Index) {
  if (owner_->OwnerData()) {
    if (Index < 0 || Index >= virtualCount_) ListIndexError(Index);
    SetCount(virtualCount_ - 1);
    return;
  }
  if (Index < 0 || Index >= static_cast<Integer>(items_.size())) ListIndexError(Index);
  TListItem* item = items_[static_cast<size_t>(Index)];
  // An OnDeletion handler that deletes the same item again ends here; otherwise the object would
  // be freed twice.
  if (item->deleting_) return;
  item->deleting_ = true;
  // With a window, the control answers with LVN_DELETEITEM and CNNotify raises OnDeletion. Without
  // one, the event is raised directly. Index must mean the same row in the window as in items_,
  // which ResyncOrder keeps true after a sort.
  if (owner_->HandleAllocated())
    SendMessageA(owner_->handle_, LVM_DELETEITEM, static_cast<WPARAM>(Index), 0);  // OnDeletion
  else
    owner_->Delete(item);
  // The handler may have moved things: find the item again.
  const Integer at = IndexOf(item);
  if (at >= 0) {
    items_.erase(items_.begin() + at);
    Moved(at);
  }
  delete item;
}

void TListItems::Clear() {
  if (owner_->OwnerData()) {
    SetCount(0);
    return;
  }
  // Items go one at a time from the end, so each one is announced and the rows that remain keep
  // their indices. The update block saves a repaint per row.
  BeginUpdate();
  try {
    while (!items_.empty()) Delete(static_cast<Integer>(items_.size()) - 1);
  } catch (...) {
    // Also needed on failure: a missing EndUpdate would leave redrawing switched off and the sort
    // held back.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// In owner-data mode the result is the one shared item, and the next fetch of a different row
// overwrites it. Two rows therefore can't be held side by side through two calls.
TListItem* TListItems::Item(Integer Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  if (owner_->OwnerData()) return owner_->FetchVirtual(Index, {irText, irImage, irParam, irState, irIndent});
  return items_[static_cast<size_t>(Index)];
}

// index_ is a hint, trusted only if items_ really holds Value at that place. When the hint fails,
// entries from staleFrom_ on are renumbered and the hint is tried once more. After an insert at 1
// in a list of five, the first failed lookup renumbers the tail and later ones hit directly. A
// null gives -1.
Integer TListItems::IndexOf(const TListItem* Value) const {
  if (owner_->OwnerData()) return Value == owner_->virtualItem_ ? Value->virtualIndex_ : -1;
  if (!Value) return -1;
  const auto n = static_cast<Integer>(items_.size());
  auto holds = [&](Integer i) { return i >= 0 && i < n && items_[static_cast<size_t>(i)] == Value; };
  if (holds(Value->index_)) return Value->index_;
  // Renumbered once after a change, so a page of rows asks in constant time.
  for (Integer i = staleFrom_; i < n; ++i) items_[static_cast<size_t>(i)]->index_ = i;
  staleFrom_ = n;
  return holds(Value->index_) ? Value->index_ : -1;
}

// Calls nest, and just the outermost one switches redrawing off. While the count is above 0,
// TListItem::Update and SortIfNeeded stand back.
void TListItems::BeginUpdate() {
  if (updateCount_++ == 0 && owner_->HandleAllocated()) SendMessageA(owner_->handle_, WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the counter can't go below 0.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  if (owner_->HandleAllocated()) {
    SendMessageA(owner_->handle_, WM_SETREDRAW, TRUE, 0);
    owner_->Invalidate();
  }
  // One sort makes up for all those held back during the block. It must come after the counter has
  // reached 0, or SortIfNeeded would refuse again.
  owner_->SortIfNeeded();
}

void TListItems::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TListItems*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  for (TListItem* i : src->items_) AddItem(i);
  EndUpdate();
}

// Item data: count, then per item image index, state index, caption,
// sub-item count and per sub-item its text and image; integers 32-bit
// little-endian, texts as length and bytes.
namespace {

// Holds one decoded row until the whole block has proved valid. The value -1 stands for "no image"
// and "no state", as it does in the items.
struct StoredItem {
  Integer Image = -1, State = -1;
  AnsiString Caption;
  std::vector<std::pair<AnsiString, Integer>> Subs;
};

// A cursor over a block of bytes. Every read checks what is left before p_ moves, so p_ never
// passes the size and the subtractions from it can't wrap. Short or impossible data ends in
// EReadError.
class ItemDataReader {
 public:
  explicit ItemDataReader(std::vector<uint8_t> b) : b_(std::move(b)) {}
  Integer Int() {
    Need(4);
    const Integer v = static_cast<Integer>(Byteorder::Le32(b_.data() + p_));
    p_ += 4;
    return v;
  }
  // A count of things that take at least Each bytes each.
  std::size_t Count(std::size_t Each) {
    const Integer n = Int();
    // Dividing what is left avoids a multiplication that could overflow. With 40 bytes left and
    // Each = 16, a count above 2 is refused, so a damaged count can't ask for a huge allocation.
    if (n < 0 || static_cast<std::size_t>(n) > (b_.size() - p_) / Each) Bad();
    return static_cast<std::size_t>(n);
  }
  AnsiString Str() {
    // The length is checked as a count of one-byte things, so it can't reach past the end of the
    // data.
    const std::size_t n = Count(1);
    AnsiString s(reinterpret_cast<const char*>(b_.data() + p_), n);
    p_ += n;
    return s;
  }
  bool AtEnd() const { return p_ == b_.size(); }
  [[noreturn]] static void Bad() { throw EReadError("Invalid list item data"); }

 private:
  void Need(std::size_t n) const {
    if (b_.size() - p_ < n) Bad();
  }
  std::vector<uint8_t> b_;
  std::size_t p_ = 0;
};

// The counterpart of ItemDataReader::Str: a 32-bit length, then the bytes with no terminator.
void AppendStr(std::vector<uint8_t>& v, const AnsiString& s) {
  Byteorder::AppendLe32(v, static_cast<uint32_t>(s.size()));
  v.insert(v.end(), s.begin(), s.end());
}

}  // namespace

// The last argument tells the filer whether there is anything to write, so an empty list leaves no
// "Data" entry behind.
void TListItems::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Owner data items belong to the program, not to the form.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& S) { ReadItemData(S); }, [this](TStream& S) { WriteItemData(S); },
      !owner_->OwnerData() && !items_.empty());
}

// Replaces the items with those stored in the stream. Decoding comes first and the list is touched
// only after it, so bad data leaves the old items in place.
void TListItems::ReadItemData(TStream& S) {
  const Int64 size = S.Size() - S.Position();
  // A negative size counts as 0. An empty block isn't taken for an empty list: reading the count
  // then fails with EReadError.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(std::max<Int64>(size, 0)));
  if (!bytes.empty()) S.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  // All read and checked before the list changes.
  ItemDataReader r(std::move(bytes));
  // 16 bytes is the least an item can take: image, state, caption length and sub-item count, 4
  // bytes each.
  std::vector<StoredItem> items(r.Count(16));
  for (StoredItem& it : items) {
    it.Image = r.Int();
    it.State = r.Int();
    it.Caption = r.Str();
    // A sub-item takes at least 8 bytes: 4 for its text length and 4 for its image index.
    it.Subs.resize(r.Count(8));
    for (auto& sub : it.Subs) {
      sub.first = r.Str();
      sub.second = r.Int();
    }
  }
  // Bytes left over mean the data was not in this layout, so the block is refused as a whole.
  if (!r.AtEnd()) ItemDataReader::Bad();
  BeginUpdate();
  try {
    Clear();
    for (const StoredItem& it : items) {
      TListItem* item = Add();
      // The setters are used inside the update block, so they neither repaint nor sort row by row;
      // EndUpdate does both once.
      item->SetCaption(it.Caption);
      item->SetImageIndex(it.Image);
      item->SetStateIndex(it.State);
      for (const auto& sub : it.Subs) item->SubItems()->Add(sub.first);
      // Images of -1 are skipped, because SetSubItemImages would switch on the sub-item image
      // style even for a list that uses none.
      for (std::size_t i = 0; i < it.Subs.size(); ++i)
        if (it.Subs[i].second != -1) item->SetSubItemImages(static_cast<Integer>(i), it.Subs[i].second);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Writes what ReadItemData reads, in the same order. One item with caption "ab" and no sub-items
// takes 22 bytes: count 4, image 4, state 4, caption 4 + 2, sub-item count 4.
void TListItems::WriteItemData(TStream& S) {
  std::vector<uint8_t> v;
  Byteorder::AppendLe32(v, static_cast<uint32_t>(items_.size()));
  for (TListItem* it : items_) {
    Byteorder::AppendLe32(v, static_cast<uint32_t>(it->ImageIndex()));
    Byteorder::AppendLe32(v, static_cast<uint32_t>(it->StateIndex()));
    AppendStr(v, it->Caption());
    // subItems_ is read directly, since SubItems() would create an empty list for every row being
    // saved.
    const Integer subs = it->subItems_ ? it->subItems_->Count() : 0;
    Byteorder::AppendLe32(v, static_cast<uint32_t>(subs));
    for (Integer i = 0; i < subs; ++i) {
      AppendStr(v, it->subItems_->Strings(i));
      Byteorder::AppendLe32(v, static_cast<uint32_t>(it->SubItemImages(i)));
    }
  }
  // WriteBuffer takes its length as an Integer, so the size is checked before the cast could turn
  // it negative.
  if (v.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
    throw EWriteError("Too many list items");
  S.WriteBuffer(v.data(), static_cast<Integer>(v.size()));
}

// ===========================================================================
// Icon options
void TIconOptions::Changed() {
  // The icon options are window styles that CreateParams reads, so an existing window is made
  // anew. Without one, the next window simply picks them up.
  if (owner_->HandleAllocated()) owner_->RecreateWnd();
}
void TIconOptions::SetArrangement(TIconArrangement v) {
  if (arrangement_ == v) return;
  arrangement_ = v;
  Changed();
}
void TIconOptions::SetAutoArrange(bool v) {
  if (autoArrange_ == v) return;
  autoArrange_ = v;
  Changed();
}
void TIconOptions::SetWrapText(bool v) {
  if (wrapText_ == v) return;
  wrapText_ = v;
  Changed();
}
// The fields are set directly and Changed runs once; going through the three setters could
// recreate the window three times.
void TIconOptions::Assign(TPersistent* Source) {
  if (auto* o = dynamic_cast<TIconOptions*>(Source)) {
    arrangement_ = o->arrangement_;
    autoArrange_ = o->autoArrange_;
    wrapText_ = o->wrapText_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// ===========================================================================
// Columns
TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Changed(false) reports this one column, which brings TListColumns::Update to ApplyColumn and
// spares a rebuild of the whole header. The other setters work the same way.
void TListColumn::SetCaption(const AnsiString& v) {
  caption_ = v;
  Changed(false);
}

// The window is asked first, because the user may have dragged the column to another width. If it
// reports nothing above 0, or there is no window, the stored width answers.
Integer TListColumn::Width() const {
  auto* cols = dynamic_cast<TListColumns*>(Collection());
  if (cols && cols->Owner()->HandleAllocated()) {
    const Integer i = Index();
    const Integer w = static_cast<Integer>(
        SendMessageA(cols->Owner()->Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    if (w > 0) return w;
  }
  return width_;
}

void TListColumn::SetWidth(Integer v) {
  width_ = v;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment v) {
  alignment_ = v;
  Changed(false);
}

void TListColumn::SetAutoSize(bool v) {
  autoSize_ = v;
  Changed(false);
}

// Copies the fields and reports once, so the header is updated a single time for all four values.
void TListColumn::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TListColumn*>(Source)) {
    caption_ = c->caption_;
    width_ = c->width_;
    alignment_ = c->alignment_;
    autoSize_ = c->autoSize_;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

TListColumns::TListColumns(TCustomListView* AOwner)
    : TCollection(TListColumn::StaticClass()), owner_(AOwner) {}

TPersistent* TListColumns::GetOwner() {
  return owner_;
}

// A null Item means that the set itself changed, by an insert or a delete for instance, so all
// columns are rebuilt. A given Item means only its properties did.
void TListColumns::Update(TCollectionItem* Item) {
  if (Item)
    owner_->ApplyColumn(Item->Index());
  else
    owner_->ApplyColumns();
}

// ===========================================================================
// TCustomListView
TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(new TListItems(this)),
      columns_(new TListColumns(this)),
      iconOptions_(new TIconOptions(this)),
      canvas_(new TControlCanvas),
      imageLink_(new TChangeLink) {
  // The shared row for owner-data mode. It is not kept in items_, so the destructor has to free it
  // separately.
  virtualItem_ = new TListItem(items_);
  canvas_->SetControl(this);
  // One link serves all three image lists, so a change in any of them ends in the same
  // ImageListChange.
  imageLink_->OnChange = System::MethodOf<&TCustomListView::ImageListChange>(this);
  width_ = 250;
  height_ = 150;
  tabStop_ = true;
  color_ = clWindow;
  parentColor_ = false;
  brush_->SetColor(clWindow);
}

// The flag goes up before the base class starts its own work, so notifications arriving during
// destruction raise no item events and no sort is started.
void TCustomListView::BeforeDestruction() {
  destroying_ = true;
  TWinControl::BeforeDestruction();
}

TCustomListView::~TCustomListView() {
  destroying_ = true;
  // The window goes first: it must not ask for items that are gone.
  if (HandleAllocated()) DestroyHandle();
  // The lists may outlive this view, so each must drop the link and the notification before
  // imageLink_ is deleted; otherwise a later change would call a dead object.
  SwapImages(this, imageLink_, largeImages_, nullptr);
  SwapImages(this, imageLink_, smallImages_, nullptr);
  SwapImages(this, imageLink_, stateImages_, nullptr);
  delete items_;
  delete virtualItem_;
  delete columns_;
  delete iconOptions_;
  delete canvas_;
  delete imageLink_;
}

// Turns the properties into window styles. They are read when a window is created, which is why
// the setters of most of them recreate it.
void TCustomListView::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, WC_LISTVIEWA);
  // Indexed by TViewStyle, so the order must follow vsIcon, vsSmallIcon, vsList, vsReport.
  static const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // LVS_SHAREIMAGELISTS leaves the image lists to their own components; without it the control
  // would destroy them together with its window.
  P.Style |= views[viewStyle_] | LVS_SHAREIMAGELISTS | WS_CLIPCHILDREN;
  // Several properties are the reverse of their style bit: MultiSelect on means LVS_SINGLESEL off,
  // and the same goes for HideSelection, ColumnClick, ShowColumnHeaders and WrapText.
  if (!multiSelect_) P.Style |= LVS_SINGLESEL;
  if (!hideSelection_) P.Style |= LVS_SHOWSELALWAYS;
  if (!readOnly_) P.Style |= LVS_EDITLABELS;
  if (!columnClick_) P.Style |= LVS_NOSORTHEADER;
  if (!showColumnHeaders_) P.Style |= LVS_NOCOLUMNHEADER;
  if (ownerData_) P.Style |= LVS_OWNERDATA;
  if (ownerDraw_) P.Style |= LVS_OWNERDRAWFIXED;
  P.Style |= iconOptions_->Arrangement() == iaLeft ? LVS_ALIGNLEFT : LVS_ALIGNTOP;
  if (iconOptions_->AutoArrange()) P.Style |= LVS_AUTOARRANGE;
  if (!iconOptions_->WrapText()) P.Style |= LVS_NOLABELWRAP;
  if (borderStyle_ == bsSingle) P.ExStyle |= WS_EX_CLIENTEDGE;
  // Without these class styles a change of size no longer forces the whole client area to be
  // repainted.
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// Replays the stored state into a new window. quiet_ is up throughout, since the rows are new to
// the window but not to the program and must raise no change events.
void TCustomListView::CreateWnd() {
  quiet_ = true;
  try {
    TWinControl::CreateWnd();
    ApplyExStyle();
    ApplyImageLists();
    ApplyColumns();
    if (allocBy_ > 0 && !ownerData_)
      SendMessageA(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(allocBy_), 0);
    if (ownerData_) {
      // In owner-data mode this number is all the window gets; it creates the rows, and their
      // content is fetched when needed.
      SendMessageA(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(items_->virtualCount_), 0);
    } else {
      // For an ordinary list the message reserves memory and adds no rows. The loop then inserts
      // them in the order of items_, so window row i belongs to items_[i].
      SendMessageA(handle_, LVM_SETITEMCOUNT, items_->items_.size(), 0);
      for (size_t i = 0; i < items_->items_.size(); ++i)
        items_->InsertInWindow(items_->items_[i], static_cast<Integer>(i));
    }
  } catch (...) {
    // quiet_ has to come down on failure as well, or the view would raise no change or deletion
    // events from then on.
    quiet_ = false;
    throw;
  }
  quiet_ = false;
}

// Saves selection, focus and check marks into the items before the window goes, so the next
// CreateWnd can restore them. Owner-data rows have no objects to save into.
void TCustomListView::DestroyWnd() {
  if (handle_ && !ownerData_) {
    for (size_t i = 0; i < items_->items_.size(); ++i) {
      TListItem* it = items_->items_[i];
      const auto st = static_cast<UINT>(
          SendMessageA(handle_, LVM_GETITEMSTATE, i, LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK));
      // For a state of 0x2002, the low bits give selected, and 0x2002 >> 12 = 2 gives a ticked
      // box.
      it->state_ = st & (LVIS_SELECTED | LVIS_FOCUSED);
      if (checkboxes_) it->checked_ = ((st >> 12) & 0xF) == 2;
    }
  }
  // The window deletes its rows as it closes. quiet_ keeps that from raising OnDeletion, since the
  // items themselves live on.
  quiet_ = true;
  try {
    TWinControl::DestroyWnd();
  } catch (...) {
    quiet_ = false;
    throw;
  }
  quiet_ = false;
}

void TCustomListView::ApplyExStyle() {
  if (!handle_) return;
  DWORD ex = 0;
  if (checkboxes_) ex |= LVS_EX_CHECKBOXES;
  if (gridLines_) ex |= LVS_EX_GRIDLINES;
  if (rowSelect_) ex |= LVS_EX_FULLROWSELECT;
  if (hotTrack_) ex |= LVS_EX_TRACKSELECT;
  if (flatScrollBars_) ex |= LVS_EX_FLATSB;
  if (fullDrag_) ex |= LVS_EX_HEADERDRAGDROP;
  if (subItemImages_) ex |= LVS_EX_SUBITEMIMAGES;
  if (OnInfoTip) ex |= LVS_EX_INFOTIP;
  // The mask limits the message to the styles managed here: a bit in the mask but missing from ex
  // is switched off, and bits outside the mask stay as they are.
  const DWORD mask = LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT |
                     LVS_EX_FLATSB | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES | LVS_EX_INFOTIP;
  SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, ex);
}

void TCustomListView::ApplyImageLists() {
  if (!handle_) return;
  SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(ImageHandle(largeImages_)));
  SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ImageHandle(smallImages_)));
  // With check boxes on, the control uses the state image list for its own box pictures, so
  // StateImages must not replace it.
  if (!checkboxes_)
    SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(ImageHandle(stateImages_)));
}

// The lists are sent again and not just repainted, because a change in an image list may have
// given it a new handle.
void TCustomListView::ImageListChange(TObject*) {
  ApplyImageLists();
  Invalidate();
}

// Drops references to an image list that is being freed. The tests are separate and not chained
// with else, because one list may serve in more than one role.
void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == largeImages_) SetLargeImages(nullptr);
  if (AComponent == smallImages_) SetSmallImages(nullptr);
  if (AComponent == stateImages_) SetStateImages(nullptr);
}

// While the view is being destroyed the reference is still let go, but the window gets no further
// message. The other two image setters do the same.
void TCustomListView::SetLargeImages(TCustomImageList* v) {
  SwapImages(this, imageLink_, largeImages_, v);
  if (!destroying_) ApplyImageLists();
}
void TCustomListView::SetSmallImages(TCustomImageList* v) {
  SwapImages(this, imageLink_, smallImages_, v);
  if (!destroying_) ApplyImageLists();
}
void TCustomListView::SetStateImages(TCustomImageList* v) {
  SwapImages(this, imageLink_, stateImages_, v);
  if (!destroying_) ApplyImageLists();
}

void TCustomListView::ApplyColumns() {
  if (!handle_) return;
  HWND header = reinterpret_cast<HWND>(SendMessageA(handle_, LVM_GETHEADER, 0, 0));
  // Views without a header may give a null window here, which counts as no columns.
  Integer have = header ? static_cast<Integer>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  // Column 0 is deleted again and again, since the rest move down after each deletion.
  for (; have > 0; --have) SendMessageA(handle_, LVM_DELETECOLUMN, 0, 0);
  for (Integer i = 0; i < columns_->Count(); ++i) {
    TListColumn* c = columns_->Items(i);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    // Indexed by TAlignment, so the order is left, right, center.
    static const int fmts[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
    // The list view requires its first column to be left-aligned, so the column's own alignment is
    // used from the second one on.
    col.fmt = i == 0 ? LVCFMT_LEFT : fmts[c->alignment_];
    col.cx = c->width_;
    col.pszText = const_cast<char*>(c->caption_.c_str());
    col.iSubItem = i;
    SendMessageA(handle_, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    // Fits the column to its header text as well as its contents, so the title isn't cut off. It
    // must follow the insert, for the column has to exist.
    if (c->autoSize_)
      SendMessageA(handle_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), LVSCW_AUTOSIZE_USEHEADER);
  }
}

void TCustomListView::ApplyColumn(Integer Index) {
  if (!handle_) return;
  HWND header = reinterpret_cast<HWND>(SendMessageA(handle_, LVM_GETHEADER, 0, 0));
  const Integer have = header ? static_cast<Integer>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  // If the window and the collection don't have the same number of columns, an index could name
  // the wrong one, so everything is rebuilt instead.
  if (have != columns_->Count() || Index < 0 || Index >= have) {
    ApplyColumns();
    return;
  }
  TListColumn* c = columns_->Items(Index);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  static const int fmts[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  col.fmt = Index == 0 ? LVCFMT_LEFT : fmts[c->alignment_];
  col.cx = c->width_;
  col.pszText = const_cast<char*>(c->caption_.c_str());
  SendMessageA(handle_, LVM_SETCOLUMNA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&col));
  if (c->autoSize_)
    SendMessageA(handle_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(Index), LVSCW_AUTOSIZE_USEHEADER);
}

void TCustomListView::SetViewStyle(TViewStyle v) {
  if (viewStyle_ == v) return;
  viewStyle_ = v;
  if (handle_) {
    static const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
    // The old view bits must be cleared first because the values overlap. LVS_LIST is 3 and
    // LVS_REPORT is 1, so or-ing report onto list would give 3 and remain a list. The style
    // changes in place, which keeps rows and selection.
    SetWindowLongPtrA(handle_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | views[v]);
    Invalidate();
  }
}

// For properties that CreateParams turns into styles. Recreating the window applies them, with
// DestroyWnd and CreateWnd carrying the item state across. Without a window, storing the field is
// enough.
#define MX_LV_STYLE_SETTER(Name, field)     \
  void TCustomListView::Set##Name(bool v) { \
    if (field == v) return;                 \
    field = v;                              \
    if (handle_) RecreateWnd();             \
  }
void TCustomListView::SetOwnerData(bool v) {
  // A form listing items before OwnerData is refused as one listing them
  // after it, not left with items the view no longer shows.
  if (v && !ownerData_ && ComponentState().Contains(csLoading) && !items_->items_.empty())
    throw EInvalidOperation("An owner-data list view takes no items: set Items.Count");
  if (ownerData_ == v) return;
  ownerData_ = v;
  // LVS_OWNERDATA can't be switched on an existing window, so a new one is made.
  if (handle_) RecreateWnd();
}
MX_LV_STYLE_SETTER(OwnerDraw, ownerDraw_)
MX_LV_STYLE_SETTER(MultiSelect, multiSelect_)
MX_LV_STYLE_SETTER(ReadOnly, readOnly_)
MX_LV_STYLE_SETTER(HideSelection, hideSelection_)
MX_LV_STYLE_SETTER(ColumnClick, columnClick_)
MX_LV_STYLE_SETTER(ShowColumnHeaders, showColumnHeaders_)
#undef MX_LV_STYLE_SETTER

#define MX_LV_EX_SETTER(Name, field)        \
  void TCustomListView::Set##Name(bool v) { \
    if (field == v) return;                 \
    field = v;                              \
    ApplyExStyle();                         \
  }
MX_LV_EX_SETTER(GridLines, gridLines_)
MX_LV_EX_SETTER(RowSelect, rowSelect_)
MX_LV_EX_SETTER(HotTrack, hotTrack_)
MX_LV_EX_SETTER(FlatScrollBars, flatScrollBars_)
MX_LV_EX_SETTER(FullDrag, fullDrag_)
#undef MX_LV_EX_SETTER

void TCustomListView::SetCheckboxes(bool v) {
  if (checkboxes_ == v) return;
  checkboxes_ = v;
  // Check boxes change what the state image bits mean, so the rows are inserted afresh and
  // InsertInWindow chooses between check mark and StateIndex for each.
  if (handle_) RecreateWnd();
}

void TCustomListView::SetBorderStyle(TBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  if (handle_) RecreateWnd();
}

// A hint for the control to reserve memory ahead; it adds no rows. In owner-data mode the same
// message would set the real row count, so it isn't sent there.
void TCustomListView::SetAllocBy(Integer v) {
  allocBy_ = v;
  if (handle_ && !ownerData_ && v > 0) SendMessageA(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(v), 0);
}

void TCustomListView::SetSortType(TSortType v) {
  if (sortType_ == v) return;
  sortType_ = v;
  if (v != stNone) AlphaSort();
}

// Called after changes that can upset the order. It does nothing inside an update block, where
// EndUpdate makes up for it, nor in owner-data mode, where the program decides the order.
void TCustomListView::SortIfNeeded() {
  if ((sortType_ == stText || sortType_ == stBoth) && items_->updateCount_ == 0 && !ownerData_ &&
      !destroying_)
    AlphaSort();
}

TListItem* TCustomListView::ItemOfParam(LPARAM Param) {
  return reinterpret_cast<TListItem*>(Param);
}

// Loads a row into the shared item. fetchedIndex_ names the row it holds, or -1 for none, and
// asking for the same row again costs no second OnData. An index out of range gives null.
TListItem* TCustomListView::FetchVirtual(Integer Index, TItemRequest Request) {
  if (Index < 0 || Index >= items_->virtualCount_) return nullptr;
  if (fetchedIndex_ == Index) return virtualItem_;
  // Cleared before the handler runs, so that a row left half filled by an exception isn't taken
  // for a good one later.
  fetchedIndex_ = -1;
  TListItem* v = virtualItem_;
  v->caption_.clear();
  if (v->subItems_) {
    // The change event is taken off while the strings of the previous row are cleared, then put
    // back for the handler's own changes.
    v->subItems_->OnChange = nullptr;
    v->subItems_->Clear();
    v->subItems_->OnChange = System::MethodOf<&TListItem::SubItemsChanged>(v);
  }
  // Values of the previous row are reset, so whatever the handler leaves alone shows as empty
  // instead of as leftovers.
  v->imageIndex_ = -1;
  v->stateIndex_ = -1;
  v->data_ = nullptr;
  // Has to be set before the fetch: the handler reads Item.Index to learn which row it is to fill.
  v->virtualIndex_ = Index;
  OwnerDataFetch(v, Request);
  fetchedIndex_ = Index;
  return v;
}

// Finds the item of a window row, giving null for a bad index where Items.Item raises an error.
// The window's own lParam is preferred, because during a sort its order may be ahead of items_
// until ResyncOrder runs. The list is the fallback.
TListItem* TCustomListView::ItemOf(Integer Index) {
  if (ownerData_) return FetchVirtual(Index, {irText, irImage, irParam, irState, irIndent});
  if (Index < 0 || Index >= static_cast<Integer>(items_->items_.size())) return nullptr;
  if (handle_) {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = Index;
    if (SendMessageA(handle_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)) && it.lParam)
      return ItemOfParam(it.lParam);
  }
  return items_->items_[static_cast<size_t>(Index)];
}

// Gives the first selected row. Starting the search at -1 makes the control include row 0.
TListItem* TCustomListView::Selected() {
  if (!handle_) {
    for (TListItem* i : items_->items_)
      if (i->state_ & LVIS_SELECTED) return i;
    return nullptr;
  }
  const auto i =
      static_cast<Integer>(SendMessageA(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return i < 0 ? nullptr : ItemOf(i);
}

// Selects v alone and gives it the focus; null just clears the selection.
void TCustomListView::SetSelected(TListItem* v) {
  if (handle_) {
    LVITEMA it{};
    it.stateMask = LVIS_SELECTED;
    // Row -1 addresses all rows, and a state of 0 under the selection mask deselects them in one
    // message.
    SendMessageA(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
  } else {
    for (TListItem* i : items_->items_) i->state_ &= ~static_cast<UINT>(LVIS_SELECTED);
  }
  if (v) {
    v->SetSelected(true);
    v->SetFocused(true);
  }
}

Integer TCustomListView::SelCount() {
  if (!handle_) {
    return static_cast<Integer>(std::count_if(items_->items_.begin(), items_->items_.end(),
                                              [](TListItem* i) { return (i->state_ & LVIS_SELECTED) != 0; }));
  }
  return static_cast<Integer>(SendMessageA(handle_, LVM_GETSELECTEDCOUNT, 0, 0));
}

Integer TCustomListView::ItemIndex() {
  if (!handle_) {
    TListItem* s = Selected();
    return s ? s->Index() : -1;
  }
  return static_cast<Integer>(SendMessageA(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TCustomListView::SetItemIndex(Integer v) {
  // Items.Item raises an error for a bad index, so the range is tested first; an index outside it
  // clears the selection.
  SetSelected(v >= 0 && v < items_->Count() ? items_->Item(v) : nullptr);
}

TListItem* TCustomListView::ItemFocused() {
  if (!handle_) {
    for (TListItem* i : items_->items_)
      if (i->state_ & LVIS_FOCUSED) return i;
    return nullptr;
  }
  const auto i =
      static_cast<Integer>(SendMessageA(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  return i < 0 ? nullptr : ItemOf(i);
}

// The old item loses the focus first. Without a window each item keeps its own bit, and two could
// otherwise claim it at once.
void TCustomListView::SetItemFocused(TListItem* v) {
  if (TListItem* old = ItemFocused()) old->SetFocused(false);
  if (v) v->SetFocused(true);
}

TListItem* TCustomListView::TopItem() {
  if (!handle_) return nullptr;
  return ItemOf(static_cast<Integer>(SendMessageA(handle_, LVM_GETTOPINDEX, 0, 0)));
}

Integer TCustomListView::VisibleRowCount() {
  return static_cast<Integer>(SendMessageA(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
}

TListItem* TCustomListView::GetItemAt(Integer X, Integer Y) {
  LVHITTESTINFO hi{};
  hi.pt = POINT{X, Y};
  const auto i = static_cast<Integer>(SendMessageA(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
  // A hit test can land in empty space within the control; unless the point is on the icon, the
  // label or the state image, there is no item.
  if (i < 0 || !(hi.flags & LVHT_ONITEM)) return nullptr;
  return ItemOf(i);
}

void TCustomListView::Scroll(Integer DX, Integer DY) {
  SendMessageA(Handle(), LVM_SCROLL, static_cast<WPARAM>(DX), DY);
}

void TCustomListView::Arrange(Integer Code) {
  SendMessageA(Handle(), LVM_ARRANGE, static_cast<WPARAM>(Code), 0);
}

bool TCustomListView::IsEditing() {
  return handle_ && SendMessageA(handle_, LVM_GETEDITCONTROL, 0, 0) != 0;
}

namespace {

// Lives on the stack of CustomSort, which works because the sort message returns only when the
// sorting is done.
struct SortContext {
  TCustomListView* view;
  TLVCompareEvent* onCompare;
  TSortType type;
  LPARAM data;
};

// Compares two items by OnCompare if there is a handler, otherwise by data pointer for stData,
// otherwise by caption. Negative means a comes first.
int CALLBACK DefaultListViewSort(LPARAM a, LPARAM b, LPARAM ctx) {
  auto* c = reinterpret_cast<SortContext*>(ctx);
  auto* i1 = reinterpret_cast<TListItem*>(a);
  auto* i2 = reinterpret_cast<TListItem*>(b);
  try {
    if (*c->onCompare) {
      Integer r = 0;
      (*c->onCompare)(c->view, i1, i2, static_cast<Integer>(c->data), r);
      return r;
    }
  } catch (...) {
    // This can run inside the control's own sort, which a C++ exception must not cross. The error
    // is reported here and the pair counts as equal.
    Controls::HandleCurrentException(c->view);
    return 0;
  }
  if (c->type == stData) {
    // The pointers are compared and not subtracted, because their difference might not fit into an
    // int.
    const auto d1 = reinterpret_cast<uintptr_t>(i1->Data()), d2 = reinterpret_cast<uintptr_t>(i2->Data());
    return d1 < d2 ? -1 : d1 > d2 ? 1 : 0;
  }
  return lstrcmpA(i1->Caption().c_str(), i2->Caption().c_str());
}

}  // namespace

bool TCustomListView::AlphaSort() {
  return CustomSort(nullptr, 0);
}

// Sorts the rows with SortProc or, if that is null, with the default order. With a window the
// control sorts and items_ follows; without one items_ is sorted directly. Owner-data views return
// false, as they have no items to move.
bool TCustomListView::CustomSort(TLVCompare SortProc, LPARAM lParam) {
  if (ownerData_) return false;
  SortContext ctx{this, &OnCompare, sortType_, lParam};
  PFNLVCOMPARE proc = SortProc ? SortProc : DefaultListViewSort;
  // A caller's procedure gets its own lParam untouched, while the default one needs the context
  // with view, event and sort type.
  const LPARAM data = SortProc ? lParam : reinterpret_cast<LPARAM>(&ctx);
  if (!handle_) {
    // Both ways hand the procedure item pointers, which is also what the rows hold in lParam, so
    // one comparison serves with and without a window. Equal items keep their order.
    std::stable_sort(items_->items_.begin(), items_->items_.end(), [&](TListItem* a, TListItem* b) {
      return proc(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), data) < 0;
    });
    items_->Moved(0);
    return true;
  }
  const bool ok =
      SendMessageA(handle_, LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(proc)) != 0;
  ResyncOrder();
  return ok;
}

// Copies the window's order back after it has sorted, restoring the rule that items_[i] is window
// row i. Deleting and updating by index depend on that.
void TCustomListView::ResyncOrder() {
  if (!handle_ || ownerData_) return;
  for (size_t i = 0; i < items_->items_.size(); ++i) {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = static_cast<int>(i);
    if (SendMessageA(handle_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)) && it.lParam)
      items_->items_[i] = ItemOfParam(it.lParam);
  }
  items_->Moved(0);
}

bool TCustomListView::OwnerDataFetch(TListItem* Item, TItemRequest) {
  if (!OnData) return false;
  OnData(this, Item);
  return true;
}

Integer TCustomListView::OwnerDataFind(TItemFind Find, const AnsiString& FindString,
                                       const TPoint& FindPosition, void* FindData, Integer StartIndex,
                                       TSearchDirection Direction, bool Wrap) {
  Integer index = -1;
  if (OnDataFind)
    OnDataFind(this, Find, FindString, FindPosition, FindData, StartIndex, Direction, Wrap, index);
  // Without a handler the answer stays -1, which tells the control that nothing was found.
  return index;
}

bool TCustomListView::OwnerDataHint(Integer StartIndex, Integer EndIndex) {
  if (!OnDataHint) return false;
  OnDataHint(this, StartIndex, EndIndex);
  return true;
}

// With no handler the answer is yes; a handler can turn it to no. CanChange works alike.
bool TCustomListView::CanEdit(TListItem* Item) {
  bool allow = true;
  if (OnEditing) OnEditing(this, Item, allow);
  return allow;
}
// S is passed by reference, so the handler can alter the text before CNNotify stores it.
void TCustomListView::Edit(TListItem* Item, AnsiString& S) {
  if (OnEdited) OnEdited(this, Item, S);
}
bool TCustomListView::CanChange(TListItem* Item, TItemChange Change) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Item, Change, allow);
  return allow;
}
void TCustomListView::Change(TListItem* Item, TItemChange Change) {
  if (OnChange) OnChange(this, Item, Change);
}
void TCustomListView::ColClick(TListColumn* Column) {
  if (OnColumnClick) OnColumnClick(this, Column);
}
// Raises the event and nothing more; TListItems::Delete destroys the item.
void TCustomListView::Delete(TListItem* Item) {
  if (OnDeletion) OnDeletion(this, Item);
}
void TCustomListView::InsertItem(TListItem* Item) {
  if (OnInsert) OnInsert(this, Item);
}

// A handler replaces the drawing entirely. Otherwise the row is filled and its caption written in
// the highlight or normal colors. The canvas must already have a device context, which CNDrawItem
// lends it.
void TCustomListView::DrawItem(TListItem* Item, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Item, Rect, State);
    return;
  }
  canvas_->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : color_);
  canvas_->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : font_->Color());
  canvas_->FillRect(Rect);
  if (Item) canvas_->TextOut(Rect.Left + 2, Rect.Top, Item->Caption());
}

// Tells whether any handler wants this target and stage. The plain events exist for the stage
// before painting, while the advanced ones are offered every stage.
bool TCustomListView::IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage) {
  switch (Target) {
    case dtControl:
      return static_cast<bool>(OnAdvancedCustomDraw) ||
             (Stage == cdPrePaint && static_cast<bool>(OnCustomDraw));
    case dtItem:
      return static_cast<bool>(OnAdvancedCustomDrawItem) ||
             (Stage == cdPrePaint && static_cast<bool>(OnCustomDrawItem));
    case dtSubItem:
      return static_cast<bool>(OnAdvancedCustomDrawSubItem) ||
             (Stage == cdPrePaint && static_cast<bool>(OnCustomDrawSubItem));
  }
  return false;
}

// dd starts as true, meaning that the control does its own drawing too. The plain event is asked
// first; if it sets dd to false, the advanced one isn't called. Items and sub-items follow the
// same pattern.
bool TCustomListView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage) {
  bool dd = true;
  if (Stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, ARect, dd);
  if (dd && OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, ARect, Stage, dd);
  return dd;
}

bool TCustomListView::CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage) {
  bool dd = true;
  if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Item, State, dd);
  if (dd && OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, Item, State, Stage, dd);
  return dd;
}

bool TCustomListView::CustomDrawSubItem(TListItem* Item, Integer SubItem, TCustomDrawState State,
                                        TCustomDrawStage Stage) {
  bool dd = true;
  if (Stage == cdPrePaint && OnCustomDrawSubItem) OnCustomDrawSubItem(this, Item, SubItem, State, dd);
  if (dd && OnAdvancedCustomDrawSubItem) OnAdvancedCustomDrawSubItem(this, Item, SubItem, State, Stage, dd);
  return dd;
}

// Supplies the text, image and state the control asks for while painting a row.
void TCustomListView::DispInfo(NMHDR* h) {
  const bool wide = h->code == LVN_GETDISPINFOW;
  // The ANSI and wide structures differ only in the type of the text pointer, so one layout serves
  // both and wide decides how the text is written.
  auto& it = reinterpret_cast<NMLVDISPINFOA*>(h)->item;
  TListItem* item = nullptr;
  if (ownerData_) {
    TItemRequest req;
    if (it.mask & LVIF_TEXT) req.Include(irText);
    if (it.mask & LVIF_IMAGE) req.Include(irImage);
    if (it.mask & LVIF_PARAM) req.Include(irParam);
    if (it.mask & LVIF_STATE) req.Include(irState);
    if (it.mask & LVIF_INDENT) req.Include(irIndent);
    try {
      item = FetchVirtual(it.iItem, req);
    } catch (...) {
      // The row shows empty; the list stays usable.
      fetchedIndex_ = -1;
      if (it.mask & LVIF_TEXT) PutText(it.pszText, it.cchTextMax, wide, "");
      Controls::HandleCurrentException(this);
      return;
    }
  } else {
    // Ordinary rows carry their item in lParam, so no lookup is needed unless it is empty.
    item = ItemOfParam(it.lParam);
    if (!item) item = ItemOf(it.iItem);
  }
  if (!item) {
    // The control still reads the buffer when no item was found, so it is given an empty text.
    if (it.mask & LVIF_TEXT) PutText(it.pszText, it.cchTextMax, wide, "");
    return;
  }
  if (it.mask & LVIF_TEXT) {
    AnsiString text;
    // Column 0 shows the caption and column n shows sub-item n - 1. Column 2 thus asks for
    // sub-item 1 and stays empty if there is just one.
    if (it.iSubItem == 0)
      text = item->caption_;
    else if (item->subItems_ && it.iSubItem - 1 < item->subItems_->Count())
      text = item->subItems_->Get(it.iSubItem - 1);
    PutText(it.pszText, it.cchTextMax, wide, text);
  }
  if ((it.mask & LVIF_IMAGE) && it.iSubItem == 0) {
    // The handler may set ImageIndex on the item, so the field is read after the call.
    if (OnGetImageIndex) OnGetImageIndex(this, item);
    it.iImage = item->imageIndex_;
  } else if (it.mask & LVIF_IMAGE) {
    it.iImage = item->SubItemImages(it.iSubItem - 1);
  }
  if (ownerData_ && (it.mask & LVIF_STATE) && item->stateIndex_ >= 0) {
    it.state |= INDEXTOSTATEIMAGEMASK(static_cast<UINT>(item->stateIndex_ + 1));
    it.stateMask |= LVIS_STATEIMAGEMASK;
  }
}

// Dispatches the control's notifications. quiet_ and destroying_ hold back the item events while a
// window is being filled or closed. Note the sense of M.Result: for changes and label edits, TRUE
// refuses.
void TCustomListView::CNNotify(TMessage& M) {
  auto* h = reinterpret_cast<NMHDR*>(M.LParam);
  switch (h->code) {
    case LVN_GETDISPINFOA:
    case LVN_GETDISPINFOW:
      DispInfo(h);
      break;
    case LVN_ODCACHEHINT: {
      auto* c = reinterpret_cast<NMLVCACHEHINT*>(h);
      const Integer last = items_->virtualCount_ - 1;
      // The hint may reach past the last row and is cut to the rows that exist. With 10 rows, 5 to
      // 14 becomes 5 to 9 and a hint starting at 12 is dropped. With no rows last is -1, so
      // nothing passes.
      if (c->iFrom <= last) OwnerDataHint(std::max(0, c->iFrom), std::min(c->iTo, last));
      break;
    }
    case LVN_ODFINDITEMA:
    case LVN_ODFINDITEMW: {
      auto* f = reinterpret_cast<NMLVFINDITEMA*>(h);
      const bool wide = h->code == LVN_ODFINDITEMW;
      const UINT fl = f->lvfi.flags;
      // The partial flag is tested before the plain string flag because both can be set together,
      // and then partial is what was meant.
      TItemFind find = (fl & LVFI_PARAM)     ? ifData
                       : (fl & LVFI_PARTIAL) ? ifPartialString
                       : (fl & LVFI_STRING)  ? ifExactString
                                             : ifNearest;
      TSearchDirection dir = sdAll;
      switch (f->lvfi.vkDirection) {
        case VK_LEFT:
          dir = sdLeft;
          break;
        case VK_RIGHT:
          dir = sdRight;
          break;
        case VK_UP:
          dir = sdAbove;
          break;
        case VK_DOWN:
          dir = sdBelow;
          break;
        default:
          break;
      }
      // The text pointer is meaningful only for text searches, so it is read just for those.
      const AnsiString text =
          (fl & (LVFI_STRING | LVFI_PARTIAL)) ? NotifyText(f->lvfi.psz, wide) : AnsiString();
      const Integer r =
          OwnerDataFind(find, text, TPoint{f->lvfi.pt.x, f->lvfi.pt.y},
                        reinterpret_cast<void*>(f->lvfi.lParam), f->iStart, dir, (fl & LVFI_WRAP) != 0);
      // An index outside the current count is turned into "not found", so the control is never
      // sent to a row that doesn't exist.
      M.Result = r >= 0 && r < items_->virtualCount_ ? r : -1;
      break;
    }
    case LVN_GETINFOTIPA:
    case LVN_GETINFOTIPW: {
      if (!OnInfoTip) break;
      auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(h);
      TListItem* item = nullptr;
      try {
        item = ItemOf(tip->iItem);
      } catch (...) {
        fetchedIndex_ = -1;
        Controls::HandleCurrentException(this);
      }
      if (!item) break;
      AnsiString text;
      OnInfoTip(this, item, text);
      PutText(tip->pszText, tip->cchTextMax, h->code == LVN_GETINFOTIPW, text);
      break;
    }
    case LVN_COLUMNCLICK: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
      if (nm->iSubItem >= 0 && nm->iSubItem < columns_->Count()) ColClick(columns_->Items(nm->iSubItem));
      break;
    }
    case LVN_DELETEITEM:
      if (!quiet_ && !destroying_ && !ownerData_) {
        // The place where OnDeletion is raised for a view with a window, set off by the delete
        // message in TListItems::Delete.
        if (TListItem* item = ItemOfParam(reinterpret_cast<NMLISTVIEW*>(h)->lParam)) Delete(item);
      }
      break;
    case LVN_DELETEALLITEMS:
      // Item by item, so each deletion is announced, unless the window goes.
      M.Result = quiet_ || destroying_ ? TRUE : FALSE;
      break;
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED: {
      if (quiet_ || destroying_) break;
      auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
      // One notification is reported as one kind of change: text goes first, then image, and
      // everything else counts as state.
      const TItemChange change = (nm->uChanged & LVIF_TEXT)    ? ctText
                                 : (nm->uChanged & LVIF_IMAGE) ? ctImage
                                                               : ctState;
      TListItem* item = nullptr;
      try {
        // A change that covers all rows comes with index -1, and the events then get a null item.
        item = nm->iItem >= 0 ? ItemOf(nm->iItem) : nullptr;
      } catch (...) {
        fetchedIndex_ = -1;
        Controls::HandleCurrentException(this);
        break;
      }
      if (h->code == LVN_ITEMCHANGING) {
        M.Result = CanChange(item, change) ? FALSE : TRUE;
      } else {
        Change(item, change);
        // The exclusive or picks out the bits that flipped. Going from 0x2 to 0x3 flips just the
        // focus bit, so OnSelectItem stays quiet; from 0x0 to 0x3 it is raised.
        if (change == ctState && ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED) && OnSelectItem)
          OnSelectItem(this, item, (nm->uNewState & LVIS_SELECTED) != 0);
      }
      break;
    }
    case LVN_BEGINLABELEDITA:
    case LVN_BEGINLABELEDITW: {
      auto& it = reinterpret_cast<NMLVDISPINFOA*>(h)->item;
      // lParam holds an item pointer only in ordinary lists; owner-data rows are looked up by
      // their index.
      TListItem* item = ownerData_ ? ItemOf(it.iItem) : ItemOfParam(it.lParam);
      if (!item) item = ItemOf(it.iItem);
      M.Result = readOnly_ || !CanEdit(item) ? TRUE : FALSE;
      break;
    }
    case LVN_ENDLABELEDITA:
    case LVN_ENDLABELEDITW: {
      auto& it = reinterpret_cast<NMLVDISPINFOA*>(h)->item;
      // FALSE tells the control not to keep the typed text. The item stores it below, and the row
      // shows it through the callback.
      M.Result = FALSE;
      if (!it.pszText) break;  // cancelled
      TListItem* item = ownerData_ ? ItemOf(it.iItem) : ItemOfParam(it.lParam);
      if (!item) item = ItemOf(it.iItem);
      if (!item) break;
      AnsiString s = NotifyText(it.pszText, h->code == LVN_ENDLABELEDITW);
      Edit(item, s);
      // Our items show their caption through the text callback: keep that.
      if (!ownerData_) item->SetCaption(s);
      break;
    }
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
      Comctrls::TCustomDrawHandlers handlers;
      handlers.IsCustomDrawn = [this](TCustomDrawTarget t, TCustomDrawStage s) {
        return IsCustomDrawn(t, s);
      };
      handlers.Control = [this](const TRect& r, TCustomDrawStage s) { return CustomDraw(r, s); };
      handlers.Item = [this, cd](NMCUSTOMDRAW& c, TCustomDrawTarget target, TCustomDrawState state,
                                 TCustomDrawStage stage, LRESULT&) {
        TListItem* item = nullptr;
        try {
          item = ItemOf(static_cast<Integer>(c.dwItemSpec));
        } catch (...) {
          fetchedIndex_ = -1;
          Controls::HandleCurrentException(this);
        }
        // Returning true leaves the row to the control's own drawing.
        if (!item) return true;
        // Remembers the canvas colors around the handler. If it changed either one, both are
        // passed to the control, so setting the font or brush color is enough to recolor a row
        // that the control draws itself.
        const TColor f0 = canvas_->Font()->Color(), b0 = canvas_->Brush()->Color();
        const bool dd = target == dtItem ? CustomDrawItem(item, state, stage)
                                         : CustomDrawSubItem(item, cd->iSubItem, state, stage);
        if (canvas_->Font()->Color() != f0 || canvas_->Brush()->Color() != b0) {
          cd->clrText = static_cast<COLORREF>(Graphics::ColorToRGB(canvas_->Font()->Color()));
          cd->clrTextBk = static_cast<COLORREF>(Graphics::ColorToRGB(canvas_->Brush()->Color()));
        }
        return dd;
      };
      M.Result = customDraw_.Notify(cd->nmcd, canvas_, font_, brush_, handlers);
      break;
    }
    default:
      MX_INHERITED(M);
      break;
  }
}

void TCustomListView::CNDrawItem(TMessage& M) {
  auto* ds = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
  TListItem* item = nullptr;
  try {
    item = ItemOf(static_cast<Integer>(ds->itemID));
  } catch (...) {
    fetchedIndex_ = -1;
    throw;
  }
  const TOwnerDrawState state = TOwnerDrawState::FromBits(ds->itemState & 0xFFFF);
  // The canvas borrows the device context from the message. The handle is set before font and
  // brush, and both handle and lock are given back on either way out, since the context is not
  // valid after the message.
  canvas_->Lock();
  canvas_->SetHandle(ds->hDC);
  canvas_->SetFont(font_);
  canvas_->SetBrush(brush_);
  try {
    DrawItem(item, TRect{ds->rcItem.left, ds->rcItem.top, ds->rcItem.right, ds->rcItem.bottom}, state);
  } catch (...) {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    throw;
  }
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
  M.Result = TRUE;
}

void TCustomListView::CNMeasureItem(TMessage& M) {
  auto* ms = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
  // Starts from the height the control proposes, so it stays unchanged without a handler. The
  // result is held to at least 1.
  Integer h = static_cast<Integer>(ms->itemHeight);
  if (OnMeasureItem) OnMeasureItem(this, h);
  ms->itemHeight = static_cast<UINT>(std::max(1, h));
  M.Result = TRUE;
}

void TCustomListView::WMPaint(TMessage& M) {
  // A new paint asks the owner data afresh.
  fetchedIndex_ = -1;
  MX_INHERITED(M);
}

// ===========================================================================
// TTreeNode
TTreeNode::TTreeNode(TTreeNodes* AOwner) : owner_(AOwner) {}

// Frees the subtree below. It doesn't touch the parent's list or the window, so DeleteNode takes
// the node out of both first.
TTreeNode::~TTreeNode() {
  for (TTreeNode* c : children_) delete c;
}

TCustomTreeView* TTreeNode::TreeView() const {
  return owner_->owner_;
}

// Pushes the node's values into its window item. All fields are filled in, and Mask decides which
// ones the control takes. A node without an item needs nothing, since InsertInWindow sends the
// same values later.
void TTreeNode::UpdateItem(UINT Mask) {
  TCustomTreeView* tv = TreeView();
  if (!tv->HandleAllocated() || !item_) return;
  TVITEMA it{};
  it.mask = Mask | TVIF_HANDLE;
  it.hItem = item_;
  it.pszText = const_cast<char*>(text_.c_str());
  it.iImage = I_IMAGECALLBACK;
  it.iSelectedImage = I_IMAGECALLBACK;
  it.cChildren = HasChildren() ? 1 : 0;
  if (Mask & TVIF_STATE) {
    it.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
    // Both indices are shifted by one so that -1 means none. StateIndex 1 and OverlayIndex 0 give
    // (2 << 12) | (1 << 8) = 0x2100.
    it.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(stateIndex_ + 1)) |
               INDEXTOOVERLAYMASK(static_cast<UINT>(overlayIndex_ + 1));
  }
  SendMessageA(tv->Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
}

// Unlike the list view, the tree control keeps its own copy of the text, so each change has to be
// sent.
void TTreeNode::SetText(const AnsiString& v) {
  text_ = v;
  UpdateItem(TVIF_TEXT);
}

// Image indices are callbacks, so a repaint is enough to make the control ask DispInfo for the new
// one. The selected image works the same way.
void TTreeNode::SetImageIndex(Integer v) {
  imageIndex_ = v;
  if (TreeView()->HandleAllocated()) TreeView()->Invalidate();
}

void TTreeNode::SetSelectedIndex(Integer v) {
  selectedIndex_ = v;
  if (TreeView()->HandleAllocated()) TreeView()->Invalidate();
}

void TTreeNode::SetStateIndex(Integer v) {
  stateIndex_ = v;
  UpdateItem(TVIF_STATE);
}

void TTreeNode::SetOverlayIndex(Integer v) {
  overlayIndex_ = v;
  UpdateItem(TVIF_STATE);
}

// hasChildren_ can be true while there are no children yet. The node then shows a button, and an
// OnExpanding handler can add the children when it is first opened.
bool TTreeNode::HasChildren() const {
  return hasChildren_ || !children_.empty();
}

void TTreeNode::SetHasChildren(bool v) {
  hasChildren_ = v;
  UpdateItem(TVIF_CHILDREN);
}

bool TTreeNode::Expanded() const {
  TCustomTreeView* tv = TreeView();
  if (tv->HandleAllocated() && item_)
    return (SendMessageA(tv->handle_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_), TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
  return expanded_;
}

void TTreeNode::SetExpanded(bool v) {
  if (v)
    Expand(false);
  else
    Collapse(false);
}

// Raises OnExpanding and OnExpanded itself, once each, with or without a window. A node that is
// already open or has no children is left alone, but Recurse still goes down.
void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (!Expanded() && HasChildren() && tv->CanExpand(this)) {
    expanded_ = true;
    if (tv->HandleAllocated() && item_) {
      // Tells CNNotify to ignore the control's own expand notifications, which would otherwise
      // raise the events a second time.
      tv->expandingByCode_ = true;
      SendMessageA(tv->handle_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item_));
      tv->expandingByCode_ = false;
    }
    tv->Expand(this);
  }
  // The loop runs over a copy of the list, because the handlers called on the way may add nodes to
  // children_.
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(children_)) c->Expand(true);
}

// Mirrors Expand. With Recurse the node itself closes first and its descendants after it.
void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (Expanded() && tv->CanCollapse(this)) {
    expanded_ = false;
    if (tv->HandleAllocated() && item_) {
      tv->expandingByCode_ = true;
      SendMessageA(tv->handle_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item_));
      tv->expandingByCode_ = false;
    }
    tv->Collapse(this);
  }
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(children_)) c->Collapse(true);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* tv = TreeView();
  if (tv->HandleAllocated() && item_)
    return (SendMessageA(tv->handle_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_), TVIS_SELECTED) &
            TVIS_SELECTED) != 0;
  return tv->selected_ == this;
}

// Setting false clears the selection only if this node has it, so another node's selection isn't
// lost.
void TTreeNode::SetSelected(bool v) {
  TCustomTreeView* tv = TreeView();
  if (v)
    tv->SetSelected(this);
  else if (tv->Selected() == this)
    tv->SetSelected(nullptr);
}

bool TTreeNode::Focused() const {
  TCustomTreeView* tv = TreeView();
  if (tv->HandleAllocated() && item_)
    return (SendMessageA(tv->handle_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_), kTvisFocused) &
            kTvisFocused) != 0;
  return false;
}

// True when all ancestors are open. Whether the node is scrolled into view plays no part.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->Expanded()) return false;
  return true;
}

TTreeNode* TTreeNode::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return children_[static_cast<size_t>(Index)];
}

// Position among the siblings, found by a linear search; -1 if the node is in neither list.
Integer TTreeNode::Index() const {
  const auto& s = parent_ ? parent_->children_ : owner_->roots_;
  auto pos = std::find(s.begin(), s.end(), this);
  return pos == s.end() ? -1 : static_cast<Integer>(pos - s.begin());
}

// Counts the nodes before this one in tree order by walking back to the start, so the cost grows
// with the position.
Integer TTreeNode::AbsoluteIndex() const {
  Integer n = 0;
  for (const TTreeNode* p = GetPrev(); p; p = p->GetPrev()) ++n;
  return n;
}

Integer TTreeNode::Level() const {
  Integer n = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++n;
  return n;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& s = parent_ ? parent_->children_ : owner_->roots_;
  const Integer i = Index();
  return i >= 0 && i + 1 < static_cast<Integer>(s.size()) ? s[static_cast<size_t>(i + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& s = parent_ ? parent_->children_ : owner_->roots_;
  const Integer i = Index();
  return i > 0 ? s[static_cast<size_t>(i - 1)] : nullptr;
}

// Walks depth first: the first child, otherwise the next sibling of the node or of its nearest
// ancestor that has one. If A holds B and D, and B holds C, the order is A, B, C, D, and from C
// the step goes up to B and over to D.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

// The reverse of GetNext: the last, deepest descendant of the previous sibling, or the parent if
// there is no such sibling. In the same tree D leads to C and B leads to A.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* s = GetPrevSibling();
  if (!s) return parent_;
  while (!s->children_.empty()) s = s->children_.back();
  return s;
}

// Like GetNext, but children of a closed node are passed over.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (!children_.empty() && Expanded()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

// May be put off: when called while another deletion runs, the node stays until that one is done.
void TTreeNode::Delete() {
  TreeView()->DeleteNode(this);
}

void TTreeNode::DeleteChildren() {
  // A copy is needed because each deletion takes a node out of children_.
  for (TTreeNode* c : std::vector<TTreeNode*>(children_)) c->Delete();
  hasChildren_ = false;
  UpdateItem(TVIF_CHILDREN);
}

// Moves the node with its whole subtree. The window items are deleted and inserted again while the
// node objects stay, so pointers held by the program remain valid. The modes mean the same as in
// AddNode.
void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  // Looks for this node among Destination and its ancestors; such a move would cut the subtree off
  // from the roots in a closed ring.
  for (TTreeNode* p = Destination; p; p = p->parent_)
    if (p == this) throw EInvalidOperation("A node cannot move into itself");
  TCustomTreeView* tv = TreeView();
  const bool wasSelected = tv->Selected() == this;
  const bool hadWindow = tv->HandleAllocated() && item_;
  if (hadWindow) {
    // Remember what the window knows, then take the subtree out quietly.
    std::function<void(TTreeNode*)> save = [&](TTreeNode* n) {
      // Has to happen before the window items go, because Expanded asks the window as long as
      // item_ is set.
      n->expanded_ = n->Expanded();
      for (TTreeNode* c : n->children_) save(c);
    };
    save(this);
    // Without this the control's delete notifications would raise OnDeletion for nodes that are
    // only moving.
    tv->quiet_ = true;
    SendMessageA(tv->handle_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item_));
    tv->quiet_ = false;
    std::function<void(TTreeNode*)> clear = [&](TTreeNode* n) {
      // The old handles are dead now. With item_ null the nodes answer from their stored fields
      // until they are inserted again.
      n->item_ = nullptr;
      for (TTreeNode* c : n->children_) clear(c);
    };
    clear(this);
  }
  TTreeNode* oldParent = parent_;
  auto& from = owner_->Siblings(parent_);
  from.erase(std::find(from.begin(), from.end(), this));
  // A parent left without children loses its button.
  if (oldParent && oldParent->children_.empty()) {
    oldParent->hasChildren_ = false;
    oldParent->UpdateItem(TVIF_CHILDREN);
  }
  TTreeNode* newParent = nullptr;
  // pos is worked out after the node has left its old place. Moving A before C in A, B, C leaves
  // B, C first, where C has index 1, and the result is B, A, C.
  size_t pos = 0;
  switch (Mode) {
    case naAdd:
    case naAddFirst:
      newParent = Destination ? Destination->parent_ : nullptr;
      pos = Mode == naAdd ? owner_->Siblings(newParent).size() : 0;
      break;
    case naAddChild:
    case naAddChildFirst:
      newParent = Destination;
      pos = Mode == naAddChild ? owner_->Siblings(newParent).size() : 0;
      break;
    case naInsert:
      newParent = Destination ? Destination->parent_ : nullptr;
      pos = Destination ? static_cast<size_t>(Destination->Index()) : owner_->Siblings(newParent).size();
      break;
  }
  auto& to = owner_->Siblings(newParent);
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(std::min(pos, to.size())), this);
  parent_ = newParent;
  if (newParent) newParent->hasChildren_ = true;
  if (tv->HandleAllocated()) {
    // Still quiet, because nothing has changed for the program but the place. The items must be in
    // the window before they can be expanded, and before the selection can return to this node.
    tv->quiet_ = true;
    tv->InsertSubtree(this);
    tv->RestoreExpanded(this);
    if (newParent) newParent->UpdateItem(TVIF_CHILDREN);
    if (wasSelected) tv->SetSelected(this);
    tv->quiet_ = false;
  }
}

void TTreeNode::MakeVisible() {
  TCustomTreeView* tv = TreeView();
  if (tv->HandleAllocated() && item_)
    SendMessageA(tv->handle_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_));
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* tv = TreeView();
  if (!tv->HandleAllocated() || !item_) return {};
  RECT r{};
  // The item goes in where the rectangle comes out.
  HTREEITEM item = item_;
  std::memcpy(&r, &item, sizeof item);
  // The control refuses for an item inside a closed branch; the result is then an empty rectangle.
  if (!SendMessageA(tv->handle_, TVM_GETITEMRECT, TextOnly, reinterpret_cast<LPARAM>(&r))) return {};
  return {r.left, r.top, r.right, r.bottom};
}

bool TTreeNode::EditText() {
  TCustomTreeView* tv = TreeView();
  if (!item_) return false;
  // The tree must have the focus before it accepts a request to edit a label.
  if (tv->CanFocus()) tv->SetFocus();
  return SendMessageA(tv->Handle(), TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item_)) != 0;
}

void TTreeNode::EndEdit(bool Cancel) {
  TCustomTreeView* tv = TreeView();
  if (tv->HandleAllocated()) SendMessageA(tv->handle_, TVM_ENDEDITLABELNOW, Cancel, 0);
}

bool TTreeNode::AlphaSort(bool Recurse) {
  return CustomSort(nullptr, 0, Recurse);
}

bool TTreeNode::CustomSort(PFNTVCOMPARE SortProc, LPARAM Data, bool Recurse) {
  TreeView()->SortSiblings(this, SortProc, Data, Recurse);
  return true;
}

// ===========================================================================
// TTreeNodes
TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : owner_(AOwner) {}

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* n : roots_) delete n;
}

// All the Add and Insert forms end here. naAdd and naAddFirst place the node at the end or start
// of Relative's own siblings, the child modes do so among its children, and naInsert goes right
// before Relative. A null Relative means the top level.
TTreeNode* TTreeNodes::AddNode(TTreeNode* Relative, const AnsiString& S, void* Ptr, TNodeAttachMode Mode) {
  if (Relative && Relative->owner_ != this) throw EInvalidOperation("The node belongs to another tree");
  TTreeNode* parent = nullptr;
  size_t pos = 0;
  switch (Mode) {
    case naAdd:
    case naAddFirst:
      parent = Relative ? Relative->parent_ : nullptr;
      pos = Mode == naAdd ? Siblings(parent).size() : 0;
      break;
    case naAddChild:
    case naAddChildFirst:
      parent = Relative;
      pos = Mode == naAddChild ? Siblings(parent).size() : 0;
      break;
    case naInsert:
      parent = Relative ? Relative->parent_ : nullptr;
      pos = Relative ? static_cast<size_t>(Relative->Index()) : Siblings(parent).size();
      break;
  }
  auto* node = new TTreeNode(this);
  node->text_ = S;
  node->data_ = Ptr;
  node->parent_ = parent;
  auto& s = Siblings(parent);
  // The node must be in its sibling list before InsertInWindow, which finds the place in the
  // window through the previous sibling.
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(pos), node);
  InsertInWindow(node);
  // The first child gives the parent its button; further children change nothing there.
  if (parent && parent->children_.size() == 1) {
    parent->hasChildren_ = true;
    parent->UpdateItem(TVIF_CHILDREN);
  }
  return node;
}

void TTreeNodes::InsertInWindow(TTreeNode* Node) {
  TCustomTreeView* tv = owner_;
  // A child can't be inserted under a parent the window doesn't know yet.
  if (!tv->HandleAllocated() || (Node->parent_ && !Node->parent_->item_)) return;
  TVINSERTSTRUCTA is{};
  is.hParent = Node->parent_ ? Node->parent_->item_ : TVI_ROOT;
  TTreeNode* prev = Node->GetPrevSibling();
  // Places the item right after its previous sibling, or first if there is none, which keeps the
  // window in the order of the node lists.
  is.hInsertAfter = prev && prev->item_ ? prev->item_ : TVI_FIRST;
  TVITEMA& it = is.item;
  it.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
  it.pszText = const_cast<char*>(Node->text_.c_str());
  // The pointer that NodeOf and the notifications read back to get from a window item to its node.
  it.lParam = reinterpret_cast<LPARAM>(Node);
  it.iImage = I_IMAGECALLBACK;
  it.iSelectedImage = I_IMAGECALLBACK;
  it.cChildren = Node->HasChildren() ? 1 : 0;
  it.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
  it.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(Node->stateIndex_ + 1)) |
             INDEXTOOVERLAYMASK(static_cast<UINT>(Node->overlayIndex_ + 1));
  Node->item_ = reinterpret_cast<HTREEITEM>(
      SendMessageA(tv->handle_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is)));
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const AnsiString& S) {
  return AddNode(Sibling, S, nullptr, naAdd);
}
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr) {
  return AddNode(Sibling, S, Ptr, naAdd);
}
TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const AnsiString& S) {
  return AddNode(Sibling, S, nullptr, naAddFirst);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const AnsiString& S) {
  return AddNode(Parent, S, nullptr, naAddChild);
}
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const AnsiString& S, void* Ptr) {
  return AddNode(Parent, S, Ptr, naAddChild);
}
TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const AnsiString& S) {
  return AddNode(Parent, S, nullptr, naAddChildFirst);
}
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const AnsiString& S) {
  return AddNode(Sibling, S, nullptr, naInsert);
}
TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr) {
  return AddNode(Sibling, S, Ptr, naInsert);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) Node->Delete();
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!roots_.empty()) {
    TTreeNode* n = roots_.back();
    // The size tells whether the deletion really took place. During another deletion the node is
    // merely queued, and without this test the loop would run forever.
    const size_t before = roots_.size();
    n->Delete();
    if (roots_.size() == before) break;  // deletion waits for the one under way
  }
  EndUpdate();
}

void TTreeNodes::BeginUpdate() {
  if (updateCount_++ == 0 && owner_->HandleAllocated()) SendMessageA(owner_->handle_, WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  if (owner_->HandleAllocated()) {
    SendMessageA(owner_->handle_, WM_SETREDRAW, TRUE, 0);
    owner_->Invalidate();
  }
}

// Walks the whole tree, as no total is kept.
Integer TTreeNodes::Count() const {
  Integer n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

// Counts from the first node on each call. To visit all nodes, GetNext is much cheaper than going
// by index.
TTreeNode* TTreeNodes::Item(Integer Index) const {
  if (Index >= 0) {
    Integer i = 0;
    for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++i)
      if (i == Index) return p;
  }
  ListIndexError(Index);
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TTreeNodes*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  // Copies a node and then its children, since each child needs the new parent to attach to. The
  // data pointers are copied as they are, so both trees then refer to the same data.
  std::function<void(TTreeNode*, TTreeNode*)> copy = [&](TTreeNode* from, TTreeNode* parent) {
    TTreeNode* n = AddChildObject(parent, from->text_, from->data_);
    n->imageIndex_ = from->imageIndex_;
    n->selectedIndex_ = from->selectedIndex_;
    n->stateIndex_ = from->stateIndex_;
    n->overlayIndex_ = from->overlayIndex_;
    n->hasChildren_ = from->hasChildren_;
    for (TTreeNode* c : from->children_) copy(c, n);
  };
  for (TTreeNode* r : src->roots_) copy(r, nullptr);
  EndUpdate();
}

// ===========================================================================
// TCustomTreeView
TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(new TTreeNodes(this)),
      canvas_(new TControlCanvas),
      imageLink_(new TChangeLink) {
  canvas_->SetControl(this);
  imageLink_->OnChange = System::MethodOf<&TCustomTreeView::ImageListChange>(this);
  width_ = 121;
  height_ = 97;
  tabStop_ = true;
  color_ = clWindow;
  parentColor_ = false;
  brush_->SetColor(clWindow);
}

void TCustomTreeView::BeforeDestruction() {
  destroying_ = true;
  TWinControl::BeforeDestruction();
}

TCustomTreeView::~TCustomTreeView() {
  destroying_ = true;
  // Closing the window runs DestroyWnd, which walks the nodes to save and clear them, so it must
  // come before items_ is deleted.
  if (HandleAllocated()) DestroyHandle();
  SwapImages(this, imageLink_, images_, nullptr);
  SwapImages(this, imageLink_, stateImages_, nullptr);
  delete items_;
  delete canvas_;
  delete imageLink_;
}

void TCustomTreeView::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, WC_TREEVIEWA);
  if (showButtons_) P.Style |= TVS_HASBUTTONS;
  if (showLines_) P.Style |= TVS_HASLINES;
  if (showRoot_) P.Style |= TVS_LINESATROOT;
  if (hotTrack_) P.Style |= TVS_TRACKSELECT;
  if (rowSelect_) P.Style |= TVS_FULLROWSELECT;
  if (!hideSelection_) P.Style |= TVS_SHOWSELALWAYS;
  if (!readOnly_) P.Style |= TVS_EDITLABELS;
  if (borderStyle_ == bsSingle) P.ExStyle |= WS_EX_CLIENTEDGE;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// Parents go in before their children, which need the parent's window item to attach to.
void TCustomTreeView::InsertSubtree(TTreeNode* Node) {
  items_->InsertInWindow(Node);
  for (TTreeNode* c : Node->children_) InsertSubtree(c);
}

void TCustomTreeView::RestoreExpanded(TTreeNode* Node) {
  for (TTreeNode* c : Node->children_) RestoreExpanded(c);
  // Branches are opened only after their children are in the window, for the control doesn't open
  // an item that has none there. The flag keeps the events quiet.
  if (Node->expanded_ && Node->item_ && Node->HasChildren()) {
    expandingByCode_ = true;
    SendMessageA(handle_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Node->item_));
    expandingByCode_ = false;
  }
}

// Rebuilds the window from the nodes in three passes: insert everything, reopen the branches,
// select. The selection comes last because the node must already have an item. quiet_ mutes the
// events, as the program sees no change.
void TCustomTreeView::CreateWnd() {
  quiet_ = true;
  try {
    TWinControl::CreateWnd();
    SendMessageA(handle_, TVM_SETINDENT, static_cast<WPARAM>(indent_), 0);
    ApplyImageLists();
    for (TTreeNode* r : items_->roots_) InsertSubtree(r);
    for (TTreeNode* r : items_->roots_) RestoreExpanded(r);
    if (selected_ && selected_->item_)
      SendMessageA(handle_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected_->item_));
  } catch (...) {
    quiet_ = false;
    throw;
  }
  quiet_ = false;
}

// Saves open branches, indent and selection while the window can still be asked.
void TCustomTreeView::DestroyWnd() {
  if (handle_) {
    std::function<void(TTreeNode*)> save = [&](TTreeNode* n) {
      n->expanded_ = n->Expanded();
      for (TTreeNode* c : n->children_) save(c);
    };
    for (TTreeNode* r : items_->roots_) save(r);
    indent_ = Indent();
    selected_ = Selected();
  }
  quiet_ = true;
  try {
    TWinControl::DestroyWnd();
  } catch (...) {
    quiet_ = false;
    throw;
  }
  quiet_ = false;
  // The handles died with the window. A null item_ is what makes the nodes use their stored values
  // from here on.
  std::function<void(TTreeNode*)> clear = [&](TTreeNode* n) {
    n->item_ = nullptr;
    for (TTreeNode* c : n->children_) clear(c);
  };
  for (TTreeNode* r : items_->roots_) clear(r);
}

void TCustomTreeView::ApplyImageLists() {
  if (!handle_) return;
  SendMessageA(handle_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(ImageHandle(images_)));
  SendMessageA(handle_, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(ImageHandle(stateImages_)));
}

void TCustomTreeView::ImageListChange(TObject*) {
  ApplyImageLists();
  Invalidate();
}

void TCustomTreeView::SetImages(TCustomImageList* v) {
  SwapImages(this, imageLink_, images_, v);
  if (!destroying_) ApplyImageLists();
}

void TCustomTreeView::SetStateImages(TCustomImageList* v) {
  SwapImages(this, imageLink_, stateImages_, v);
  if (!destroying_) ApplyImageLists();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == images_) SetImages(nullptr);
  if (AComponent == stateImages_) SetStateImages(nullptr);
}

// These styles take effect through a new window. DestroyWnd and CreateWnd carry open branches and
// selection over, so a setter doesn't reset the tree.
#define MX_TV_STYLE_SETTER(Name, field)     \
  void TCustomTreeView::Set##Name(bool v) { \
    if (field == v) return;                 \
    field = v;                              \
    if (handle_) RecreateWnd();             \
  }
MX_TV_STYLE_SETTER(ShowButtons, showButtons_)
MX_TV_STYLE_SETTER(ShowLines, showLines_)
MX_TV_STYLE_SETTER(ShowRoot, showRoot_)
MX_TV_STYLE_SETTER(HotTrack, hotTrack_)
MX_TV_STYLE_SETTER(RowSelect, rowSelect_)
MX_TV_STYLE_SETTER(HideSelection, hideSelection_)
MX_TV_STYLE_SETTER(ReadOnly, readOnly_)
#undef MX_TV_STYLE_SETTER

void TCustomTreeView::SetBorderStyle(TBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  if (handle_) RecreateWnd();
}

Integer TCustomTreeView::Indent() {
  if (handle_) return static_cast<Integer>(SendMessageA(handle_, TVM_GETINDENT, 0, 0));
  return indent_;
}

void TCustomTreeView::SetIndent(Integer v) {
  indent_ = v;
  if (handle_) SendMessageA(handle_, TVM_SETINDENT, static_cast<WPARAM>(v), 0);
}

// Gets from a window item to its node through lParam. A null item, no window or a failed request
// all give null.
TTreeNode* TCustomTreeView::NodeOf(HTREEITEM Item) const {
  if (!Item || !handle_) return nullptr;
  TVITEMA it{};
  it.mask = TVIF_PARAM | TVIF_HANDLE;
  it.hItem = Item;
  if (!SendMessageA(handle_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<TTreeNode*>(it.lParam);
}

TTreeNode* TCustomTreeView::Selected() {
  TTreeNode* n = selected_;
  if (handle_) n = NodeOf(reinterpret_cast<HTREEITEM>(SendMessageA(handle_, TVM_GETNEXTITEM, TVGN_CARET, 0)));
  // A node on its way out is no longer the selection.
  return n && !n->deleting_ ? n : nullptr;
}

// Without a window selected_ is the selection and CreateWnd applies it later. With one, Selected
// asks the control, so a change refused by OnChanging isn't reported as made.
void TCustomTreeView::SetSelected(TTreeNode* v) {
  selected_ = v;
  if (handle_)
    SendMessageA(handle_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(v ? v->item_ : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() {
  if (!handle_) return top_;
  return NodeOf(reinterpret_cast<HTREEITEM>(SendMessageA(handle_, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::SetTopItem(TTreeNode* v) {
  top_ = v;
  if (handle_ && v && v->item_)
    SendMessageA(handle_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(v->item_));
}

TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y) {
  TVHITTESTINFO hi{};
  hi.pt = POINT{X, Y};
  auto item =
      reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
  // Points on the button, the indent or the empty area beside the label count as no node.
  if (!item || !(hi.flags & TVHT_ONITEM)) return nullptr;
  return NodeOf(item);
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* r : std::vector<TTreeNode*>(items_->roots_)) r->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* r : std::vector<TTreeNode*>(items_->roots_)) r->Collapse(true);
}

bool TCustomTreeView::IsEditing() {
  return handle_ && SendMessageA(handle_, TVM_GETEDITCONTROL, 0, 0) != 0;
}

bool TCustomTreeView::AlphaSort(bool Recurse) {
  SortSiblings(nullptr, nullptr, 0, Recurse);
  return true;
}

bool TCustomTreeView::CustomSort(PFNTVCOMPARE SortProc, LPARAM Data, bool Recurse) {
  SortSiblings(nullptr, SortProc, Data, Recurse);
  return true;
}

namespace {

// The order was settled beforehand, so two positions are subtracted. Both are small and not
// negative, and the difference can't overflow.
int CALLBACK ByPosition(LPARAM a, LPARAM b, LPARAM map) {
  auto& m = *reinterpret_cast<std::unordered_map<TTreeNode*, int>*>(map);
  return m[reinterpret_cast<TTreeNode*>(a)] - m[reinterpret_cast<TTreeNode*>(b)];
}

}  // namespace

// Sorts the children of Parent, or the roots for null. The node list is sorted first and the
// window then merely copies that order, so Proc and OnCompare aren't run inside the control's own
// sort.
void TCustomTreeView::SortSiblings(TTreeNode* Parent, PFNTVCOMPARE Proc, LPARAM Data, bool Recurse) {
  auto& v = items_->Siblings(Parent);
  auto less = [&](TTreeNode* a, TTreeNode* b) {
    // Proc goes before OnCompare, and the text decides if neither is given, without regard to
    // case. The list view's default comparison does regard it.
    if (Proc) return Proc(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), Data) < 0;
    if (OnCompare) {
      Integer r = 0;
      OnCompare(this, a, b, static_cast<Integer>(Data), r);
      return r < 0;
    }
    return lstrcmpiA(a->text_.c_str(), b->text_.c_str()) < 0;
  };
  std::stable_sort(v.begin(), v.end(), less);
  if (handle_ && (!Parent || Parent->item_)) {
    // The window takes the order just computed.
    std::unordered_map<TTreeNode*, int> pos;
    for (size_t i = 0; i < v.size(); ++i) pos[v[i]] = static_cast<int>(i);
    TVSORTCB sc{};
    sc.hParent = Parent ? Parent->item_ : TVI_ROOT;
    sc.lpfnCompare = ByPosition;
    sc.lParam = reinterpret_cast<LPARAM>(&pos);
    // The map is a local variable, which is enough because the message returns after the sort is
    // finished.
    SendMessageA(handle_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sc));
  }
  if (Recurse)
    for (TTreeNode* c : v) SortSiblings(c, Proc, Data, true);
}

namespace {

// The root itself counts as inside. A null n gives false, so selected_ and top_ can be passed
// without a test.
bool InSubtree(const TTreeNode* n, const TTreeNode* root) {
  for (; n; n = n->Parent())
    if (n == root) return true;
  return false;
}

}  // namespace

// Removes a node and its subtree in a fixed order: mark, announce, unlink, forget every stored
// pointer to it, free. Requests made by handlers meanwhile are queued and served afterwards.
void TCustomTreeView::DeleteNode(TTreeNode* Node) {
  if (!Node || Node->deleting_) return;
  if (deletingDepth_ > 0) {
    // A handler deletes while a deletion runs: after it, in turn.
    if (std::find(pendingDeletes_.begin(), pendingDeletes_.end(), Node) == pendingDeletes_.end())
      pendingDeletes_.push_back(Node);
    return;
  }
  ++deletingDepth_;
  // The whole subtree is marked before the first event, so a handler that deletes one of these
  // nodes changes nothing, and Selected no longer reports them.
  std::function<void(TTreeNode*)> mark = [&](TTreeNode* n) {
    n->deleting_ = true;
    for (TTreeNode* c : n->children_) mark(c);
  };
  mark(Node);
  if (handle_ && Node->item_) {
    // The window announces each item (OnDeletion) and moves the selection.
    SendMessageA(handle_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->item_));
  } else if (!destroying_) {
    std::function<void(TTreeNode*)> announce = [&](TTreeNode* n) {
      for (TTreeNode* c : n->children_) announce(c);
      // A failing handler is reported and the deletion goes on; stopping here would leave the
      // subtree marked but still in the tree.
      try {
        Delete(n);
      } catch (...) {
        Controls::HandleCurrentException(this);
      }
    };
    announce(Node);
  }
  TTreeNode* parent = Node->parent_;
  auto& s = items_->Siblings(parent);
  s.erase(std::find(s.begin(), s.end(), Node));
  if (parent && parent->children_.empty()) {
    parent->hasChildren_ = false;
    parent->UpdateItem(TVIF_CHILDREN);
  }
  // These pointers must not outlive the nodes. The tests follow the parent links, so they have to
  // run before the delete.
  if (InSubtree(selected_, Node)) selected_ = nullptr;
  if (InSubtree(top_, Node)) top_ = nullptr;
  // Queued nodes that lie inside this subtree are freed with it, so their requests are dropped.
  pendingDeletes_.erase(std::remove_if(pendingDeletes_.begin(), pendingDeletes_.end(),
                                       [Node](TTreeNode* p) { return InSubtree(p, Node); }),
                        pendingDeletes_.end());
  delete Node;
  // The depth goes down before the queue is served; with it still above 0 the requests would just
  // be queued again.
  --deletingDepth_;
  DrainDeletions();
}

// Serves the queue first come, first served. A request leaves the queue before it runs, since
// DeleteNode itself changes the queue and calls back here.
void TCustomTreeView::DrainDeletions() {
  while (deletingDepth_ == 0 && !pendingDeletes_.empty()) {
    TTreeNode* n = pendingDeletes_.front();
    pendingDeletes_.erase(pendingDeletes_.begin());
    DeleteNode(n);
  }
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}
void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}
bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}
void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}
bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}
void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}
void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}
bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  bool allow = true;
  if (OnEditing) OnEditing(this, Node, allow);
  return allow;
}
void TCustomTreeView::Edit(TTreeNode* Node, AnsiString& S) {
  if (OnEdited) OnEdited(this, Node, S);
}
void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node);
}
void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
}

bool TCustomTreeView::IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage) {
  switch (Target) {
    case dtControl:
      return static_cast<bool>(OnAdvancedCustomDraw) ||
             (Stage == cdPrePaint && static_cast<bool>(OnCustomDraw));
    case dtItem:
      return static_cast<bool>(OnAdvancedCustomDrawItem) ||
             (Stage == cdPrePaint && static_cast<bool>(OnCustomDrawItem));
    // The tree has no sub-items, so any other target is left to the control.
    default:
      return false;
  }
}

bool TCustomTreeView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage) {
  bool dd = true;
  if (Stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, ARect, dd);
  if (dd && OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, ARect, Stage, dd);
  return dd;
}

bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                                     bool& PaintImages) {
  bool dd = true;
  if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Node, State, dd);
  if (dd && OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, Node, State, Stage, PaintImages, dd);
  return dd;
}

// Answers the control's questions about a node while it paints.
void TCustomTreeView::DispInfo(NMHDR* h) {
  auto& it = reinterpret_cast<NMTVDISPINFOA*>(h)->item;
  auto* node = reinterpret_cast<TTreeNode*>(it.lParam);
  if (!node) node = NodeOf(it.hItem);
  if (!node) return;
  if (it.mask & TVIF_IMAGE) {
    // The handler may set the index on the node, so the field is read after the call. The selected
    // image below follows the same order.
    GetImageIndex(node);
    it.iImage = node->imageIndex_;
  }
  if (it.mask & TVIF_SELECTEDIMAGE) {
    GetSelectedIndex(node);
    it.iSelectedImage = node->selectedIndex_;
  }
  if (it.mask & TVIF_TEXT) PutText(it.pszText, it.cchTextMax, h->code == TVN_GETDISPINFOW, node->text_);
  if (it.mask & TVIF_CHILDREN) it.cChildren = node->HasChildren() ? 1 : 0;
}

// Dispatches the tree's notifications. quiet_ and destroying_ mute deletion, selection and
// expansion events while a window is filled, closed or a node moves. As in the list view, TRUE in
// M.Result refuses the action.
void TCustomTreeView::CNNotify(TMessage& M) {
  auto* h = reinterpret_cast<NMHDR*>(M.LParam);
  auto nodeNew = [h]() {
    return reinterpret_cast<TTreeNode*>(reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.lParam);
  };
  auto nodeOld = [h]() {
    return reinterpret_cast<TTreeNode*>(reinterpret_cast<NMTREEVIEWA*>(h)->itemOld.lParam);
  };
  switch (h->code) {
    case TVN_GETDISPINFOA:
    case TVN_GETDISPINFOW:
      DispInfo(h);
      break;
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW:
      if (!quiet_ && !destroying_)
        if (TTreeNode* n = nodeOld()) Delete(n);
      break;
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGINGW:
      if (quiet_ || destroying_) break;
      M.Result = CanChange(nodeNew()) ? FALSE : TRUE;
      break;
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
      if (quiet_ || destroying_) break;
      selected_ = nodeNew();
      // While a node is being deleted the selection may pass through marked nodes; the handler
      // gets null for those.
      Change(nodeNew() && !nodeNew()->deleting_ ? nodeNew() : nullptr);
      break;
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
      // Here the user is opening or closing a branch. When code does it, TTreeNode::Expand and
      // Collapse raise the events themselves.
      if (quiet_ || destroying_ || expandingByCode_) break;
      TTreeNode* n = nodeNew();
      if (!n) break;
      const UINT action = reinterpret_cast<NMTREEVIEWA*>(h)->action;
      const bool ok = (action & TVE_EXPAND) ? CanExpand(n) : (action & TVE_COLLAPSE) ? CanCollapse(n) : true;
      M.Result = ok ? FALSE : TRUE;
      break;
    }
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW: {
      if (quiet_ || destroying_ || expandingByCode_) break;
      TTreeNode* n = nodeNew();
      if (!n) break;
      const UINT action = reinterpret_cast<NMTREEVIEWA*>(h)->action;
      n->expanded_ = (action & TVE_EXPAND) != 0;
      if (action & TVE_EXPAND)
        Expand(n);
      else if (action & TVE_COLLAPSE)
        Collapse(n);
      break;
    }
    case TVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITW: {
      auto* n = reinterpret_cast<TTreeNode*>(reinterpret_cast<NMTVDISPINFOA*>(h)->item.lParam);
      M.Result = readOnly_ || !n || !CanEdit(n) ? TRUE : FALSE;
      break;
    }
    case TVN_ENDLABELEDITA:
    case TVN_ENDLABELEDITW: {
      auto& it = reinterpret_cast<NMTVDISPINFOA*>(h)->item;
      // FALSE keeps the control from taking the typed text as it stands. SetText sends it after
      // the handler has had the chance to alter it.
      M.Result = FALSE;
      auto* n = reinterpret_cast<TTreeNode*>(it.lParam);
      // A null text means that the edit was cancelled.
      if (!it.pszText || !n) break;
      AnsiString s = NotifyText(it.pszText, h->code == TVN_ENDLABELEDITW);
      Edit(n, s);
      n->SetText(s);
      break;
    }
    case NM_RCLICK:
      if (rightClickSelect_) {
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(handle_, &p);
        // The node is selected before the inherited handling, so whatever follows the click
        // already sees the new selection. A click beside the nodes leaves the selection alone.
        if (TTreeNode* n = GetNodeAt(p.x, p.y)) SetSelected(n);
      }
      MX_INHERITED(M);
      break;
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
      Comctrls::TCustomDrawHandlers handlers;
      handlers.IsCustomDrawn = [this](TCustomDrawTarget t, TCustomDrawStage s) {
        return IsCustomDrawn(t, s);
      };
      handlers.Control = [this](const TRect& r, TCustomDrawStage s) { return CustomDraw(r, s); };
      handlers.Item = [this, cd](NMCUSTOMDRAW& c, TCustomDrawTarget, TCustomDrawState state,
                                 TCustomDrawStage stage, LRESULT&) {
        auto* n = reinterpret_cast<TTreeNode*>(c.lItemlParam);
        // Nodes being deleted are left to the control's own drawing and don't reach the handlers.
        if (!n || n->deleting_) return true;
        const TColor f0 = canvas_->Font()->Color(), b0 = canvas_->Brush()->Color();
        bool paintImages = true;
        const bool dd = CustomDrawItem(n, state, stage, paintImages);
        // As in the list view, a color the handler set on the canvas is passed on to the control
        // for its own drawing.
        if (canvas_->Font()->Color() != f0 || canvas_->Brush()->Color() != b0) {
          cd->clrText = static_cast<COLORREF>(Graphics::ColorToRGB(canvas_->Font()->Color()));
          cd->clrTextBk = static_cast<COLORREF>(Graphics::ColorToRGB(canvas_->Brush()->Color()));
        }
        return dd;
      };
      M.Result = customDraw_.Notify(cd->nmcd, canvas_, font_, brush_, handlers);
      break;
    }
    default:
      MX_INHERITED(M);
      break;
  }
}

// ===========================================================================
namespace Comctrlsviews {

// Registers the classes, enumerations and properties under the names used for them. Enumeration
// names are listed in the order of their values, and each Default belongs to the Prop just before
// it.
void Initialization() {
  Typinfo::RegisterEnum<TViewStyle>("TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"});
  Typinfo::RegisterEnum<TSortType>("TSortType", {"stNone", "stData", "stText", "stBoth"});
  Typinfo::Register<TListColumn>()
      .Prop("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment)
      .Default(taLeftJustify)
      .Prop("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize)
      .Default(0)
      .Prop("Caption", &TListColumn::Caption, &TListColumn::SetCaption)
      .Prop(
          "Width", [](TListColumn* c) { return c->Width(); }, &TListColumn::SetWidth)
      .Default(50);
  Typinfo::Register<TListColumns>();
  Typinfo::RegisterEnum<TIconArrangement>("TIconArrangement", {"iaTop", "iaLeft"});
  Typinfo::Register<TIconOptions>()
      .Prop("Arrangement", &TIconOptions::Arrangement, &TIconOptions::SetArrangement)
      .Default(iaTop)
      .Prop("AutoArrange", &TIconOptions::AutoArrange, &TIconOptions::SetAutoArrange)
      .Default(0)
      .Prop("WrapText", &TIconOptions::WrapText, &TIconOptions::SetWrapText)
      .Default(1);
  Typinfo::Register<TListItems>();
  Typinfo::Register<TCustomListView>();
  {
    // The concrete control is registered apart from its base class, and the shared publishing
    // routine then adds its properties to the entry; the tree view below does the same.
    auto l = Typinfo::Register<TListView>();
    Publish::ListView(l);
  }
  Typinfo::Register<TTreeNodes>();
  Typinfo::Register<TCustomTreeView>();
  {
    auto t = Typinfo::Register<TTreeView>();
    Publish::TreeView(t);
  }
}

void Finalization() {}

}  // namespace Comctrlsviews
