// List view and tree view: the comctl32 controls superclassed under our own
// class names, with their items kept as objects of ours (the window holds a
// pointer to each in its item data). Included by ComCtrls.h.
#pragma once

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/Controls.h"
#include "classlib/win/ImgList.h"

// ===========================================================================
// List view
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TSortType { stNone, stData, stText, stBoth };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum TItemChange { ctText, ctImage, ctState };
// Joined into a TItemRequest set, the form in which FetchVirtual and OwnerDataFetch are told which
// parts of a virtual row are wanted, so one fetch can ask for text and image together.
enum TItemRequestFlag { irText, irImage, irParam, irState, irIndent };
using TItemRequest = Set<TItemRequestFlag>;
enum TItemFind { ifData, ifPartialString, ifExactString, ifNearest };
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };

// Declared ahead because an item points to its list and its view, while these two in turn hold
// items.
class TCustomListView;
class TListItems;

// One row of a list view. Caption, image numbers and data pointer live in the object, so the
// getters written here read a field and do not ask the control; they answer the same with or
// without a window. The list and the view are friends and can reach the fields directly, so a
// change in what a field means has to be followed up in both.
class TListItem : public TPersistent {
  MX_CLASS(TListItem, TPersistent)
 public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;

  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& v);
  // Made on first use: most items of a big list never have any.
  TStrings* SubItems() const;
  void SetSubItems(TStrings* v);
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer v);
  Integer StateIndex() const { return stateIndex_; }
  void SetStateIndex(Integer v);
  // The image of sub-item Index (-1: none).
  Integer SubItemImages(Integer Index) const;
  void SetSubItemImages(Integer Index, Integer v);
  void* Data() const { return data_; }
  void SetData(void* v);
  bool Selected() const;
  void SetSelected(bool v);
  bool Focused() const;
  void SetFocused(bool v);
  bool Checked() const;
  void SetChecked(bool v);
  // Position in the list (owner data: the index it was fetched for).
  Integer Index() const;
  TRect DisplayRect(TDisplayCode Code) const;
  bool MakeVisible(bool PartialOK);
  bool EditCaption();
  void Update();
  void Delete();
  TListItems* Owner() const { return owner_; }
  TCustomListView* ListView() const;

 private:
  friend class TListItems;
  friend class TCustomListView;
  void SubItemsChanged(TObject*);
  bool StateBit(UINT Mask) const;
  void SetStateBit(UINT Mask, bool v);
  TListItems* owner_;
  AnsiString caption_;
  // Null until SubItems() makes the list. It is mutable because that method is const, so code that
  // reads the field directly has to allow for null.
  mutable TStringList* subItems_ = nullptr;
  Integer imageIndex_ = -1;
  Integer stateIndex_ = -1;
  std::vector<Integer> subItemImages_;
  // Belongs to the program. A void pointer does not tell what lies behind it, so no destructor can
  // be run through it here; whoever sets it also has to release it.
  void* data_ = nullptr;
  // Kept while the window is re-created, or while there is none.
  UINT state_ = 0;
  bool checked_ = false;
  bool deleting_ = false;
  // Rows count from 0, so -1 is no row at all. It is kept apart from index_ because a virtual item
  // stands in no vector where its place could be looked up.
  Integer virtualIndex_ = -1;
  // Where the list last saw the item; trusted only while the list holds it
  // there (TListItems::IndexOf).
  mutable Integer index_ = -1;
};

// The rows of one list view, in one of two forms. An ordinary list keeps an object per row in
// items_; with owner data there is just a count, and an item is filled on request. Code that walks
// items_ directly therefore sees nothing of a virtual list; Count and Item are the calls that
// serve both forms.
class TListItems : public TPersistent {
  MX_CLASS(TListItems, TPersistent)
 public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;
  TListItem* Add();
  TListItem* Insert(Integer Index);
  TListItem* AddItem(TListItem* Item, Integer Index = -1);
  void Delete(Integer Index);
  void Clear();
  // Owner data: the count the control shows; setting it is how a virtual
  // list gets its items.
  Integer Count() const;
  void SetCount(Integer v);
  // Out of range: EListError. Owner data: an item filled by OnData.
  TListItem* Item(Integer Index);
  // Goes through Item, so an index out of range raises EListError here too, and with owner data a
  // plain Items[i] can run the program's OnData handler.
  TListItem* operator[](Integer Index) { return Item(Index); }
  Integer IndexOf(const TListItem* Value) const;
  // Has to be matched by an EndUpdate, on the error path as well, or updateCount_ stays above
  // zero.
  void BeginUpdate();
  void EndUpdate();
  TCustomListView* Owner() const { return owner_; }
  void Assign(TPersistent* Source) override;
  // The items (captions, sub-items, images) are stored in the form as the
  // binary property "Data" of the list view's Items.
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TCustomListView;
  friend class TListItem;
  void InsertInWindow(TListItem* Item, Integer Index);
  // Reads what WriteItemData wrote. Forms already saved hold that layout, so the two methods have
  // to change together and the reader has to go on taking the old form.
  void ReadItemData(TStream& S);
  void WriteItemData(TStream& S);
  // Items from Index on have moved: their remembered places are renumbered
  // when next asked for.
  void Moved(Integer Index) { staleFrom_ = std::min(staleFrom_, Index); }
  TCustomListView* owner_;
  // The position in the vector is the row's index. An insertion or removal shifts the rows behind
  // it, which is what Moved is for: with staleFrom_ at 10, Moved(4) gives min(10, 4) = 4, and a
  // later Moved(7) leaves it at 4, because the rows from 4 on are in doubt already.
  std::vector<TListItem*> items_;
  // Items before it know their place.
  mutable Integer staleFrom_ = 0;
  // A virtual list has no objects that could be counted in items_, so its length is kept as a
  // number of its own.
  Integer virtualCount_ = 0;
  // A count and not a flag, so that pairs of BeginUpdate and EndUpdate can lie inside one another.
  Integer updateCount_ = 0;
};

enum TIconArrangement { iaTop, iaLeft };

// How the icon views lay out their items.
class TIconOptions : public TPersistent {
  MX_CLASS(TIconOptions, TPersistent)
 public:
  explicit TIconOptions(TCustomListView* AOwner) : owner_(AOwner) {}
  TIconArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(TIconArrangement v);
  bool AutoArrange() const { return autoArrange_; }
  void SetAutoArrange(bool v);
  bool WrapText() const { return wrapText_; }
  void SetWrapText(bool v);
  void Assign(TPersistent* Source) override;

 private:
  void Changed();
  TCustomListView* owner_;
  TIconArrangement arrangement_ = iaTop;
  bool autoArrange_ = false;
  bool wrapText_ = true;
};

// One column of the report view. Being a collection item it takes its collection in the
// constructor, and its place among the columns is its place in that collection.
class TListColumn : public TCollectionItem {
  MX_CLASS(TListColumn, TCollectionItem)
 public:
  explicit TListColumn(TCollection* Collection);
  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& v);
  Integer Width() const;
  void SetWidth(Integer v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  void Assign(TPersistent* Source) override;

 private:
  friend class TCustomListView;
  AnsiString caption_;
  Integer width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = false;
};

// The columns as a typed collection. The base class does the storing and counting; what is added
// here is the link to the view and the casts that spare callers their own.
class TListColumns : public TCollection {
  MX_CLASS(TListColumns, TCollection)
 public:
  explicit TListColumns(TCustomListView* AOwner);
  // The base makes the item and the cast does not check it, here or in Items. Both rest on the
  // constructor naming TListColumn as the item class of the collection.
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(Integer Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
  TCustomListView* Owner() const { return owner_; }
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  TCustomListView* owner_;
};

using TLVNotifyEvent = Event<void(TObject* Sender, TListItem* Item)>;
using TLVDeletedEvent = TLVNotifyEvent;
using TLVOwnerDataEvent = TLVNotifyEvent;
using TLVOwnerDataFindEvent =
    Event<void(TObject* Sender, TItemFind Find, const AnsiString& FindString, const TPoint& FindPosition,
               void* FindData, Integer StartIndex, TSearchDirection Direction, bool Wrap, Integer& Index)>;
using TLVOwnerDataHintEvent = Event<void(TObject* Sender, Integer StartIndex, Integer EndIndex)>;
using TLVColumnClickEvent = Event<void(TObject* Sender, TListColumn* Column)>;
using TLVCompareEvent =
    Event<void(TObject* Sender, TListItem* Item1, TListItem* Item2, Integer Data, Integer& Compare)>;
using TLVSelectItemEvent = Event<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = Event<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent = Event<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVEditingEvent = Event<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = Event<void(TObject* Sender, TListItem* Item, AnsiString& S)>;
using TLVCustomDrawEvent = Event<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    Event<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = Event<void(TCustomListView* Sender, TListItem* Item, Integer SubItem,
                                             TCustomDrawState State, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawEvent =
    Event<void(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawItemEvent =
    Event<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage,
               bool& DefaultDraw)>;
using TLVAdvancedCustomDrawSubItemEvent =
    Event<void(TCustomListView* Sender, TListItem* Item, Integer SubItem, TCustomDrawState State,
               TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVInfoTipEvent = Event<void(TObject* Sender, TListItem* Item, AnsiString& InfoTip)>;
using TLVDrawItemEvent =
    Event<void(TCustomListView* Sender, TListItem* Item, TRect Rect, TOwnerDrawState State)>;
using TLVMeasureItemEvent = Event<void(TCustomListView* Sender, Integer& Height)>;
// LVM_SORTITEMS comparison: the items' data pointers and the sort's data.
using TLVCompare = int(CALLBACK*)(LPARAM Item1, LPARAM Item2, LPARAM Data);

// The list view control. Properties are kept in fields, so they can be set before there is a
// window and outlive one that is rebuilt. What the control reports goes to its parent window,
// whose WMNotify sends it back to this object as CN_NOTIFY; CNNotify is thus the way in for
// selection, editing, drawing and requests for owner data. The protected virtual methods stand
// between those notifications and the events, for descendants to override.
class TCustomListView : public TWinControl {
  MX_CLASS(TCustomListView, TWinControl)
 public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;
  // Runs before the first destructor, while calls still reach the overrides of the most derived
  // class. TWinControl destroys the window at this stage, so the last notifications find a whole
  // object.
  void BeforeDestruction() override;

  TViewStyle ViewStyle() const { return viewStyle_; }
  virtual void SetViewStyle(TViewStyle v);
  TListItems* Items() const { return items_; }
  // Copies the contents and keeps our own list object: a pointer taken from Items() before the
  // call still points to the list in use, and v stays the caller's.
  void SetItems(TListItems* v) { items_->Assign(v); }
  TListColumns* Columns() const { return columns_; }
  void SetColumns(TListColumns* v) { columns_->Assign(v); }
  TListColumn* Column(Integer Index) const { return columns_->Items(Index); }
  bool OwnerData() const { return ownerData_; }
  void SetOwnerData(bool v);
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v);
  TCustomImageList* LargeImages() const { return largeImages_; }
  void SetLargeImages(TCustomImageList* v);
  TCustomImageList* SmallImages() const { return smallImages_; }
  void SetSmallImages(TCustomImageList* v);
  TCustomImageList* StateImages() const { return stateImages_; }
  void SetStateImages(TCustomImageList* v);
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool v);
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool v);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool v);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);
  bool FlatScrollBars() const { return flatScrollBars_; }
  void SetFlatScrollBars(bool v);
  bool FullDrag() const { return fullDrag_; }
  void SetFullDrag(bool v);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  bool ColumnClick() const { return columnClick_; }
  void SetColumnClick(bool v);
  bool ShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  Integer AllocBy() const { return allocBy_; }
  void SetAllocBy(Integer v);
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType v);
  TIconOptions* IconOptions() const { return iconOptions_; }
  void SetIconOptions(TIconOptions* v) { iconOptions_->Assign(v); }

  TListItem* Selected();
  void SetSelected(TListItem* v);
  Integer SelCount();
  Integer ItemIndex();
  void SetItemIndex(Integer v);
  TListItem* ItemFocused();
  void SetItemFocused(TListItem* v);
  TListItem* TopItem();
  Integer VisibleRowCount();
  TListItem* GetItemAt(Integer X, Integer Y);
  void Scroll(Integer DX, Integer DY);
  void Arrange(Integer Code = LVA_DEFAULT);
  bool IsEditing();
  // Sorts by OnCompare, or by caption when it is not set.
  bool AlphaSort();
  // Sorts with SortProc (null: as AlphaSort) given the items' Data... as
  // LVM_SORTITEMS gives them: the TListItem pointers.
  bool CustomSort(TLVCompare SortProc, LPARAM lParam);
  // When this canvas needs a device context of its own, TControlCanvas::CreateHandle asks for
  // Handle(), so drawing on it outside a paint can bring the window into being.
  TCanvas* Canvas() const { return canvas_; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Owner data hooks (virtual so descendants serve the items themselves).
  virtual bool OwnerDataFetch(TListItem* Item, TItemRequest Request);
  // Answers with its return value, where the OnDataFind event answers through its last parameter,
  // Index.
  virtual Integer OwnerDataFind(TItemFind Find, const AnsiString& FindString, const TPoint& FindPosition,
                                void* FindData, Integer StartIndex, TSearchDirection Direction, bool Wrap);
  virtual bool OwnerDataHint(Integer StartIndex, Integer EndIndex);

  TLVOwnerDataEvent OnData;
  TLVOwnerDataFindEvent OnDataFind;
  TLVOwnerDataHintEvent OnDataHint;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVSelectItemEvent OnSelectItem;
  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVDeletedEvent OnDeletion;
  TLVDeletedEvent OnInsert;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVNotifyEvent OnGetImageIndex;
  // Asked for an item's tip (the tip style is on when it is set as the
  // window is made).
  TLVInfoTipEvent OnInfoTip;
  TLVCustomDrawEvent OnCustomDraw;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
  TLVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TLVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;
  TLVAdvancedCustomDrawSubItemEvent OnAdvancedCustomDrawSubItem;
  TLVDrawItemEvent OnDrawItem;
  TLVMeasureItemEvent OnMeasureItem;

 protected:
  // The helper classes are friends because a change to an item, a column or an option has to be
  // passed on to the control through the private Apply and lookup methods below.
  friend class TListItems;
  friend class TListItem;
  friend class TListColumns;
  friend class TListColumn;
  friend class TIconOptions;
  // TWinControl::CreateWnd calls this just before the window is made, but TWinControl::ClientRect
  // also calls it to measure the frame of a control that has no window. So it may only fill Params
  // and must not count on a window following.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Called by TWinControl::DestroyHandle, also when the window is merely being rebuilt. It is the
  // last moment at which things that only the window knows, such as its selection, can be brought
  // back into the objects.
  void DestroyWnd() override;
  // The Can methods are asked before something happens and can refuse it by returning false; the
  // ones without Can are told once it has happened.
  virtual bool CanEdit(TListItem* Item);
  virtual void Edit(TListItem* Item, AnsiString& S);
  virtual bool CanChange(TListItem* Item, TItemChange Change);
  virtual void Change(TListItem* Item, TItemChange Change);
  virtual void ColClick(TListColumn* Column);
  virtual void Delete(TListItem* Item);
  virtual void InsertItem(TListItem* Item);
  virtual void DrawItem(TListItem* Item, TRect Rect, TOwnerDrawState State);
  virtual bool IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage);
  virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage Stage);
  virtual bool CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage);
  virtual bool CustomDrawSubItem(TListItem* Item, Integer SubItem, TCustomDrawState State,
                                 TCustomDrawStage Stage);
  // Reached through the parent: the control sends WM_NOTIFY to its parent window, and
  // TWinControl::WMNotify there passes it to the object of the sending window with CN_BASE added.
  void CNNotify(TMessage& M);
  void CNDrawItem(TMessage& M);
  // A measure request names the control by its ID and not by its window.
  // TWinControl::WMMeasureItem therefore compares childId_ of its children to find this object.
  void CNMeasureItem(TMessage& M);
  void WMPaint(TMessage& M);
  // Names the messages handled here. One that is not listed is looked for in the map of the parent
  // class, as TMessageDispatcher::DispatchFrom walks the maps upwards.
  MX_MESSAGE_MAP(MX_MSG(CN_NOTIFY, CNNotify), MX_MSG(CN_DRAWITEM, CNDrawItem),
                 MX_MSG(CN_MEASUREITEM, CNMeasureItem), MX_MSG(WM_PAINT, WMPaint))

 private:
  // The item of a window index: ours, or for owner data the fetched one.
  TListItem* ItemOf(Integer Index);
  // Turns the item data of a window item back into our object. This holds just for items whose
  // data was set to a TListItem pointer by this class.
  TListItem* ItemOfParam(LPARAM Param);
  TListItem* FetchVirtual(Integer Index, TItemRequest Request);
  void ApplyExStyle();
  void ApplyImageLists();
  void ApplyColumns();
  void ApplyColumn(Integer Index);
  // The control and items_ each keep an order of their own. LVM_SORTITEMS moves the control's rows
  // and knows nothing of the vector, so after a sort the two have to be brought together again or
  // an index would mean different rows in each.
  void ResyncOrder();
  void SortIfNeeded();
  void ImageListChange(TObject* Sender);
  // Header is the start of a larger display request record; the notification code in it tells
  // which one, and the answer is written back into that record.
  void DispInfo(NMHDR* Header);

  TListItems* items_;
  TListColumns* columns_;
  TIconOptions* iconOptions_;
  TControlCanvas* canvas_;
  TChangeLink* imageLink_;
  // One object for all virtual rows, with fetchedIndex_ telling which row it was filled for. It
  // can stand for a single row at a time, so a pointer to it should not be kept across a fetch of
  // another row.
  TListItem* virtualItem_;
  Integer fetchedIndex_ = -1;
  // The three image lists are components that others own and free. Notification with opRemove is
  // the moment to drop a pointer to one that goes, as TControl does for its popup menu.
  TCustomImageList* largeImages_ = nullptr;
  TCustomImageList* smallImages_ = nullptr;
  TCustomImageList* stateImages_ = nullptr;
  TViewStyle viewStyle_ = vsIcon;
  TSortType sortType_ = stNone;
  TBorderStyle borderStyle_ = bsSingle;
  Integer allocBy_ = 0;
  // Set for a virtual list: the program supplies the rows on request, and items_ holds no objects
  // for them.
  bool ownerData_ = false;
  bool ownerDraw_ = false;
  bool checkboxes_ = false;
  bool gridLines_ = false;
  bool rowSelect_ = false;
  bool hotTrack_ = false;
  bool flatScrollBars_ = false;
  bool fullDrag_ = false;
  bool multiSelect_ = false;
  bool readOnly_ = false;
  bool hideSelection_ = true;
  bool columnClick_ = true;
  bool showColumnHeaders_ = true;
  bool subItemImages_ = false;
  bool destroying_ = false;
  // While the window goes away: its deletion notices fire no events.
  bool quiet_ = false;
  Comctrls::TCustomDrawDispatcher customDraw_;
};

// The concrete list view. The behaviour is all in the base, so a control that differs can derive
// from TCustomListView without being a TListView.
class TListView : public TCustomListView {
  MX_CLASS(TListView, TCustomListView)
 public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};

// ===========================================================================
// Tree view
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TCustomTreeView;
class TTreeNodes;

// One node of a tree view. The shape of the tree is kept here, in parent_ and children_, beside
// the control's own items; walking it, as GetFirstChild or Count do, needs no window. A node with
// a null parent stands at the top level, in the roots_ of its TTreeNodes.
class TTreeNode : public TPersistent {
  MX_CLASS(TTreeNode, TPersistent)
 public:
  explicit TTreeNode(TTreeNodes* AOwner);
  ~TTreeNode() override;

  AnsiString Text() const { return text_; }
  void SetText(const AnsiString& v);
  void* Data() const { return data_; }
  // Stored and nothing more: the control is not told, and the node does not take over what the
  // pointer refers to.
  void SetData(void* v) { data_ = v; }
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer v);
  Integer SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(Integer v);
  Integer StateIndex() const { return stateIndex_; }
  void SetStateIndex(Integer v);
  Integer OverlayIndex() const { return overlayIndex_; }
  void SetOverlayIndex(Integer v);
  bool HasChildren() const;
  void SetHasChildren(bool v);
  bool Expanded() const;
  void SetExpanded(bool v);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool v);
  bool Focused() const;
  bool IsVisible() const;
  TTreeNode* Parent() const { return parent_; }
  // Direct children only. TTreeNodes::Count is the one that counts the nodes of the whole tree.
  Integer Count() const { return static_cast<Integer>(children_.size()); }
  // Out of range: EListError.
  TTreeNode* Item(Integer Index) const;
  Integer Index() const;
  Integer AbsoluteIndex() const;
  Integer Level() const;
  TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  TTreeNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // Depth first, as the tree lists its nodes.
  TTreeNode* GetNext() const;
  // The exact reverse of GetNext. With a top node A that has children B and C, followed by a top
  // node D, the order is A, B, C, D: the node before D is C, the last descendant of A, and not its
  // sibling A.
  TTreeNode* GetPrev() const;
  TTreeNode* GetNextVisible() const;
  void Delete();
  void DeleteChildren();
  void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  void MakeVisible();
  TRect DisplayRect(bool TextOnly) const;
  bool EditText();
  void EndEdit(bool Cancel);
  // Sorts the children of this node and by default goes no deeper. The methods of the same name on
  // the view default to the whole tree instead.
  bool AlphaSort(bool Recurse = false);
  bool CustomSort(PFNTVCOMPARE SortProc, LPARAM Data, bool Recurse = false);
  HTREEITEM ItemId() const { return item_; }
  TTreeNodes* Owner() const { return owner_; }
  TCustomTreeView* TreeView() const;
  bool Deleting() const { return deleting_; }

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  void UpdateItem(UINT Mask);
  TTreeNodes* owner_;
  TTreeNode* parent_ = nullptr;
  // The children in display order. Insertions, moves and sorts have to change this vector and the
  // control's items alike, because the navigation methods answer from the vector.
  std::vector<TTreeNode*> children_;
  // Null while the node has no item in a window. The handle belongs to one particular window, so
  // one taken from ItemId() is worthless once that window has been destroyed and built anew.
  HTREEITEM item_ = nullptr;
  AnsiString text_;
  void* data_ = nullptr;
  Integer imageIndex_ = -1;
  Integer selectedIndex_ = -1;
  Integer stateIndex_ = -1;
  Integer overlayIndex_ = -1;
  // Can be set apart from children_, so a node may claim children before there are any, to be
  // filled in when the user opens it.
  bool hasChildren_ = false;
  bool expanded_ = false;
  bool deleting_ = false;
};

// The nodes of one tree view. Only the top level is held here, in roots_; the rest hang from their
// parents' children_. The various Add and Insert methods differ in what the given node means,
// sibling or parent, and in the place taken relative to it, which AddNode receives as its Mode.
class TTreeNodes : public TPersistent {
  MX_CLASS(TTreeNodes, TPersistent)
 public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  ~TTreeNodes() override;
  TTreeNode* Add(TTreeNode* Sibling, const AnsiString& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const AnsiString& S);
  TTreeNode* AddChild(TTreeNode* Parent, const AnsiString& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const AnsiString& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const AnsiString& S);
  TTreeNode* Insert(TTreeNode* Sibling, const AnsiString& S);
  TTreeNode* InsertObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
  // All nodes.
  Integer Count() const;
  // By absolute index (depth first); out of range: EListError.
  TTreeNode* Item(Integer Index) const;
  // Same as Item, including EListError for an index out of range. The index counts depth first
  // over the whole tree, not along the top level.
  TTreeNode* operator[](Integer Index) const { return Item(Index); }
  TCustomTreeView* Owner() const { return owner_; }
  void Assign(TPersistent* Source) override;

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* AddNode(TTreeNode* Relative, const AnsiString& S, void* Ptr, TNodeAttachMode Mode);
  // Gives the vector itself, to be changed in place, and takes null for the top level. Thanks to
  // this, code that inserts, moves or removes a node needs no separate case for nodes without a
  // parent.
  std::vector<TTreeNode*>& Siblings(TTreeNode* Parent) { return Parent ? Parent->children_ : roots_; }
  void InsertInWindow(TTreeNode* Node);
  TCustomTreeView* owner_;
  std::vector<TTreeNode*> roots_;
  // Counts open BeginUpdate calls, so that they can nest.
  Integer updateCount_ = 0;
};

using TTVChangingEvent = Event<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = Event<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = Event<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = Event<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = Event<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = Event<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = Event<void(TObject* Sender, TTreeNode* Node, AnsiString& S)>;
using TTVCompareEvent =
    Event<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, Integer Data, Integer& Compare)>;
using TTVCustomDrawEvent = Event<void(TCustomTreeView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTVCustomDrawItemEvent =
    Event<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawEvent =
    Event<void(TCustomTreeView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawItemEvent =
    Event<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
               bool& PaintImages, bool& DefaultDraw)>;

// The tree view control, built like the list view: settings in fields, window notifications
// arriving by way of the parent as CN_NOTIFY, and virtual methods between those and the events.
// Removing a node is the delicate part, since the control sends notifications while it deletes
// items, and handlers of those may ask for further deletions; these are queued in pendingDeletes_.
class TCustomTreeView : public TWinControl {
  MX_CLASS(TCustomTreeView, TWinControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;
  void BeforeDestruction() override;

  TTreeNodes* Items() const { return items_; }
  void SetItems(TTreeNodes* v) { items_->Assign(v); }
  // Not a plain read of selected_, which stands in just while there is no window.
  TTreeNode* Selected();
  void SetSelected(TTreeNode* v);
  TTreeNode* TopItem();
  void SetTopItem(TTreeNode* v);
  bool ShowButtons() const { return showButtons_; }
  void SetShowButtons(bool v);
  bool ShowLines() const { return showLines_; }
  void SetShowLines(bool v);
  bool ShowRoot() const { return showRoot_; }
  void SetShowRoot(bool v);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool v);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool RightClickSelect() const { return rightClickSelect_; }
  // Stored and read when a click comes; unlike a setting that is a window style, it needs nothing
  // done to a window that already exists.
  void SetRightClickSelect(bool v) { rightClickSelect_ = v; }
  Integer Indent();
  void SetIndent(Integer v);
  Integer ChangeDelay() const { return changeDelay_; }
  // Also just stored, so a new delay counts from its next use.
  void SetChangeDelay(Integer v) { changeDelay_ = v; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TCustomImageList* StateImages() const { return stateImages_; }
  void SetStateImages(TCustomImageList* v);
  TTreeNode* GetNodeAt(Integer X, Integer Y);
  void FullExpand();
  void FullCollapse();
  bool AlphaSort(bool Recurse = true);
  bool CustomSort(PFNTVCOMPARE SortProc, LPARAM Data, bool Recurse = true);
  bool IsEditing();
  TCanvas* Canvas() const { return canvas_; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVChangedEvent OnDeletion;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVCompareEvent OnCompare;
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;
  TTVCustomDrawEvent OnCustomDraw;
  TTVCustomDrawItemEvent OnCustomDrawItem;
  TTVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;

 protected:
  friend class TTreeNodes;
  friend class TTreeNode;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // From here to GetSelectedIndex these are hooks for what happens in the control. Expand and
  // Collapse share their names with the commands on TTreeNode, but take a node and report, where
  // the commands take a flag and act.
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual void Delete(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  virtual void Edit(TTreeNode* Node, AnsiString& S);
  virtual void GetImageIndex(TTreeNode* Node);
  virtual void GetSelectedIndex(TTreeNode* Node);
  virtual bool IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage);
  virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage Stage);
  virtual bool CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                              bool& PaintImages);
  void CNNotify(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_NOTIFY, CNNotify))

 private:
  // The way back from a window item to our object, by the node pointer kept in the item's data.
  TTreeNode* NodeOf(HTREEITEM Item) const;
  void ApplyImageLists();
  void ImageListChange(TObject* Sender);
  void DispInfo(NMHDR* Header);
  // Deletion of Node's subtree: window first (its notifications see live
  // nodes), then the objects. Deletions asked for meanwhile wait their turn.
  void DeleteNode(TTreeNode* Node);
  // Works off the deletions that were put in pendingDeletes_ while another one was running.
  void DrainDeletions();
  void InsertSubtree(TTreeNode* Node);
  void RestoreExpanded(TTreeNode* Node);
  // Parent may be null for the top level, in keeping with TTreeNodes::Siblings. Data is handed on
  // to Proc as it is.
  void SortSiblings(TTreeNode* Parent, PFNTVCOMPARE Proc, LPARAM Data, bool Recurse);

  TTreeNodes* items_;
  TControlCanvas* canvas_;
  TChangeLink* imageLink_;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* stateImages_ = nullptr;
  TTreeNode* selected_ = nullptr;  // while there is no window
  TTreeNode* top_ = nullptr;
  bool showButtons_ = true;
  bool showLines_ = true;
  bool showRoot_ = true;
  bool hotTrack_ = false;
  bool rowSelect_ = false;
  bool hideSelection_ = true;
  bool readOnly_ = false;
  bool rightClickSelect_ = false;
  Integer indent_ = 19;
  Integer changeDelay_ = 0;
  TBorderStyle borderStyle_ = bsSingle;
  bool destroying_ = false;
  // While the window is built or taken down, or nodes move: no events.
  bool quiet_ = false;
  // A TVM_EXPAND of ours: the events come from Expand/Collapse.
  bool expandingByCode_ = false;
  // A depth and not a flag, because a deletion can be asked for from within the notifications of
  // another.
  Integer deletingDepth_ = 0;
  // Nodes waiting to be deleted. They are still live objects while they stand here, so a node must
  // not be queued and freed by another path as well.
  std::vector<TTreeNode*> pendingDeletes_;
  Comctrls::TCustomDrawDispatcher customDraw_;
};

// The concrete tree view, adding nothing to the base that other tree controls can derive from.
class TTreeView : public TCustomTreeView {
  MX_CLASS(TTreeView, TCustomTreeView)
 public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

namespace Comctrlsviews {
void Initialization();
void Finalization();
}  // namespace Comctrlsviews
