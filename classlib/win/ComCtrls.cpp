/*
 * Wraps the Windows common controls (tabs and pages, status bar, tool bar, up-down, extended combo
 * box, progress bar, cool bar) as window classes. Fields hold a control's state while it has no
 * window; CreateParams and CreateWnd turn them into styles and messages when one is made. Setters
 * store the value, then either message the window or, where the control takes the value as a
 * creation style, recreate it. Reflected CN messages come back as virtual calls and events. Pages
 * and tool buttons join their container through SetParent, and the container numbers them by
 * position, so changing its list rebuilds the control's items.
 */
#include "classlib/win/ComCtrls.h"

#include <algorithm>
#include <utility>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/PublishFamilies.h"

// ---------------------------------------------------------------------------
namespace {
TRect ToTRect(const RECT& r) {
  return TRect{r.left, r.top, r.right, r.bottom};
}
// A null list gives a null handle, which the image list messages take as a request to remove the
// list they had.
HIMAGELIST ImageListHandle(TCustomImageList* l) {
  return l ? l->Handle() : nullptr;
}
// Lends a DRAWITEMSTRUCT's DC to a canvas with the control's font and brush.
class DrawItemLoan {
 public:
  // The canvas is locked before it gets the DC, and font and brush are assigned afterwards, so
  // drawing starts from the control's own look whatever an earlier handler left on the canvas.
  DrawItemLoan(TCanvas* canvas, HDC dc, TFont* font, TBrush* brush) : canvas_(canvas) {
    canvas_->Lock();
    canvas_->SetHandle(dc);
    canvas_->Font()->Assign(font);
    canvas_->Brush()->Assign(brush);
  }
  // Undoes the constructor in reverse: the DC belongs to the notification and must be off the
  // canvas before another user can lock it.
  ~DrawItemLoan() {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
  }
  // A copy would detach the DC and unlock the canvas a second time.
  DrawItemLoan(const DrawItemLoan&) = delete;
  DrawItemLoan& operator=(const DrawItemLoan&) = delete;

 private:
  // Borrowed from the control, which frees it in its own destructor.
  TCanvas* canvas_;
};
}  // namespace

// ---------------------------------------------------------------------------
void TTabStrings::CheckIndex(Integer Index) const {
  // Valid indexes run from 0 to GetCount() - 1: with three tabs, 2 passes and 3 raises. Insert has
  // its own test because it also accepts the position just past the end.
  if (Index < 0 || Index >= GetCount())
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}
AnsiString TTabStrings::Get(Integer Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].first;
}
TObject* TTabStrings::GetObject(Integer Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].second;
}
// The object lives in items_ alone and the tab does not show it, so no message goes to the window.
void TTabStrings::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  items_[static_cast<size_t>(Index)].second = AObject;
}
// Replaces the text and keeps the tab's object; the list is changed first because UpdateTab reads
// the text from it.
void TTabStrings::Put(Integer Index, const AnsiString& S) {
  CheckIndex(Index);
  items_[static_cast<size_t>(Index)].first = S;
  control_->UpdateTab(Index);
}
// An Index equal to GetCount() appends. The new string starts with a null object.
void TTabStrings::Insert(Integer Index, const AnsiString& S) {
  if (Index < 0 || Index > GetCount())
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  items_.insert(items_.begin() + Index, {S, nullptr});
  // With a window the control tracks its own selection through the insertion, so tabIndex_ is
  // adjusted by hand only in the branches below, where no window exists.
  if (HWND h = control_->handle_) {
    TCITEMA ti{};
    ti.mask = TCIF_TEXT | TCIF_IMAGE;
    ti.pszText = const_cast<char*>(S.c_str());
    // This virtual call can run the program's OnGetImageIndex handler, so the new string is
    // already in the list by now.
    ti.iImage = control_->GetImageIndex(Index);
    SendMessageA(h, TCM_INSERTITEMA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&ti));
    control_->Realign();
  } else if (control_->tabIndex_ < 0) {
    // As the control does: the first tab is selected.
    if (GetCount() == 1) control_->tabIndex_ = 0;
  } else if (Index <= control_->tabIndex_) {
    // The selected tab moved one place to the right: with tab 1 selected, an insertion at 0 makes
    // it tab 2, while one at 2 leaves it at 1.
    ++control_->tabIndex_;
  }
}
void TTabStrings::Delete(Integer Index) {
  CheckIndex(Index);
  items_.erase(items_.begin() + Index);
  if (HWND h = control_->handle_) {
    SendMessageA(h, TCM_DELETEITEM, static_cast<WPARAM>(Index), 0);
    control_->Realign();
  } else if (control_->tabIndex_ >= GetCount()) {
    // Keeps the stored selection within the list: with three tabs and the last one selected,
    // deleting leaves two and the index drops from 2 to 1. Deleting the only tab gives -1, no
    // selection.
    control_->tabIndex_ = GetCount() - 1;
  }
}
// The stored selection is reset whether or not a window exists, so a window made later does not
// start from an index into the old list.
void TTabStrings::Clear() {
  items_.clear();
  if (HWND h = control_->handle_) {
    SendMessageA(h, TCM_DELETEALLITEMS, 0, 0);
    control_->Realign();
  }
  control_->tabIndex_ = -1;
}

// The strings, the canvas and the change link are owned here and freed in the destructor. The
// strings get a pointer back to the control, through which they reach its window and its stored
// selection.
TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TWinControl(AOwner),
      tabs_(new TTabStrings(this)),
      canvas_(new TControlCanvas),
      imageLink_(new TChangeLink) {
  canvas_->SetControl(this);
  // The link is what an image list calls when its pictures change; SetImages registers it with the
  // list in use.
  imageLink_->OnChange = System::MethodOf<&TCustomTabControl::ImageListChange>(this);
  controlStyle_ = {csAcceptsControls, csDoubleClicks};
  width_ = 289;
  height_ = 193;
  tabStop_ = true;
}
// The window goes first, while the strings and the canvas that its last messages may need still
// exist.
TCustomTabControl::~TCustomTabControl() {
  if (handle_) DestroyHandle();
  delete imageLink_;
  delete canvas_;
  delete tabs_;
}
void TCustomTabControl::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  // The window class must be registered before CreateSubClass looks it up, so this comes first in
  // each CreateParams here that wraps a common control.
  Comctrls::InitCommonControls();
  CreateSubClass(P, WC_TABCONTROLA);
  P.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  switch (tabPosition_) {
    case tpBottom:
      P.Style |= TCS_BOTTOM;
      break;
    case tpLeft:
      P.Style |= TCS_VERTICAL;
      break;
    case tpRight:
      P.Style |= TCS_VERTICAL | TCS_RIGHT;
      break;
    default:
      break;
  }
  // Flat buttons are a variant of the button style, so tsFlatButtons gets both TCS_BUTTONS and
  // TCS_FLATBUTTONS.
  if (style_ != tsTabs) P.Style |= TCS_BUTTONS;
  if (style_ == tsFlatButtons) P.Style |= TCS_FLATBUTTONS;
  // Tabs on the left or right only exist in several rows.
  if (multiLine_ || tabPosition_ == tpLeft || tabPosition_ == tpRight) P.Style |= TCS_MULTILINE;
  if (hotTrack_) P.Style |= TCS_HOTTRACK;
  if (ownerDraw_) P.Style |= TCS_OWNERDRAWFIXED;
  // A width of 0 leaves each tab as wide as its text. SetTabWidth relies on this test when it
  // decides whether a new window is needed.
  if (tabWidth_ > 0) P.Style |= TCS_FIXEDWIDTH;
  // Without these class styles Windows does not repaint the whole window at each size change,
  // which would flicker.
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}
// The image list and tab size go in before the tabs, so the control measures them with both known.
// UpdateTabs then selects the tab kept in tabIndex_.
void TCustomTabControl::CreateWnd() {
  TWinControl::CreateWnd();
  if (images_) SendMessageA(handle_, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->Handle()));
  ApplyTabSize();
  UpdateTabs();
}
// The selection is read while the window can still answer. CreateWnd puts it back, so a setter
// that recreates the window does not lose the user's tab.
void TCustomTabControl::DestroyWnd() {
  tabIndex_ = TabIndex();
  TWinControl::DestroyWnd();
}
// Rebuilds the window's tabs from the string list and restores the selection. TCM_SETCURSEL sends
// no change notification, so no OnChanging or OnChange comes from here.
void TCustomTabControl::UpdateTabs() {
  if (!handle_) return;
  Integer current = tabIndex_;
  SendMessageA(handle_, TCM_DELETEALLITEMS, 0, 0);
  for (Integer i = 0; i < tabs_->GetCount(); ++i) {
    TCITEMA ti{};
    ti.mask = TCIF_TEXT | TCIF_IMAGE;
    ti.pszText = const_cast<char*>(tabs_->items_[static_cast<size_t>(i)].first.c_str());
    ti.iImage = GetImageIndex(i);
    SendMessageA(handle_, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti));
  }
  // The list may have become shorter: a stored index of 4 with three tabs selects tab 2, and with
  // no tabs the result is -1, which selects nothing.
  if (current >= tabs_->GetCount()) current = tabs_->GetCount() - 1;
  SendMessageA(handle_, TCM_SETCURSEL, static_cast<WPARAM>(current), 0);
  Realign();
}
// Sends one tab's text and image again. Index is not checked here when a window exists; callers
// pass one they have checked or computed from the list. The realign is needed since a longer text
// can change the rows and so the display area.
void TCustomTabControl::UpdateTab(Integer Index) {
  if (!handle_) return;
  TCITEMA ti{};
  ti.mask = TCIF_TEXT | TCIF_IMAGE;
  ti.pszText = const_cast<char*>(tabs_->items_[static_cast<size_t>(Index)].first.c_str());
  ti.iImage = GetImageIndex(Index);
  SendMessageA(handle_, TCM_SETITEMA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&ti));
  Realign();
}
// With both sizes at 0 nothing is sent and the control keeps its own measure. If one is set, the
// other goes as 0: a width of 80 alone is sent as 80 and 0.
void TCustomTabControl::ApplyTabSize() {
  if (!handle_ || (tabWidth_ <= 0 && tabHeight_ <= 0)) return;
  SendMessageA(handle_, TCM_SETITEMSIZE, 0, MAKELPARAM(std::max(0, tabWidth_), std::max(0, tabHeight_)));
  Realign();
}
// Three sources in order: an index still waiting for loading to end, the stored one while there is
// no window, and otherwise the window itself, which knows what the user clicked.
Integer TCustomTabControl::TabIndex() {
  if (loadedTabIndex_) return *loadedTabIndex_;
  if (!handle_) return tabIndex_;
  return static_cast<Integer>(SendMessageA(handle_, TCM_GETCURSEL, 0, 0));
}
// The index read from a form can come before its tabs, so it is applied once the form is complete.
// The inherited call has to come first: while csLoading is set, SetTabIndex would only put the
// value off again.
void TCustomTabControl::Loaded() {
  TWinControl::Loaded();
  if (const std::optional<Integer> v = std::exchange(loadedTabIndex_, std::nullopt)) SetTabIndex(*v);
}
// An index outside the list selects no tab rather than raising: with three tabs, 3 becomes -1.
// While loading, the value is kept unchecked, as the tabs may not be there yet. No change event is
// fired.
void TCustomTabControl::SetTabIndex(Integer v) {
  if (ComponentState().Contains(csLoading)) {
    loadedTabIndex_ = v;
    return;
  }
  // A value set now replaces one that was still waiting, which TabIndex would otherwise go on
  // reporting.
  loadedTabIndex_.reset();
  if (v < -1 || v >= tabs_->GetCount()) v = -1;
  tabIndex_ = v;
  if (handle_) SendMessageA(handle_, TCM_SETCURSEL, static_cast<WPARAM>(v), 0);
}
// The position reaches the control as window styles set in CreateParams, so a change takes a new
// window. The same holds for the style, multi-line, hot-track and owner-draw setters that follow.
void TCustomTabControl::SetTabPosition(TTabPosition v) {
  if (tabPosition_ == v) return;
  tabPosition_ = v;
  RecreateWnd();
}
void TCustomTabControl::SetStyle(TTabStyle v) {
  if (style_ == v) return;
  style_ = v;
  RecreateWnd();
}
void TCustomTabControl::SetMultiLine(bool v) {
  if (multiLine_ == v) return;
  multiLine_ = v;
  RecreateWnd();
}
void TCustomTabControl::SetHotTrack(bool v) {
  if (hotTrack_ == v) return;
  hotTrack_ = v;
  RecreateWnd();
}
void TCustomTabControl::SetOwnerDraw(bool v) {
  if (ownerDraw_ == v) return;
  ownerDraw_ = v;
  RecreateWnd();
}
void TCustomTabControl::SetTabHeight(Integer v) {
  v = std::max(0, v);
  if (tabHeight_ == v) return;
  tabHeight_ = v;
  // ApplyTabSize sends nothing when both sizes are 0, so it cannot bring back the control's own
  // height; a new window starts with it.
  if (handle_ && v == 0)
    RecreateWnd();
  else
    ApplyTabSize();
}
void TCustomTabControl::SetTabWidth(Integer v) {
  v = std::max(0, v);
  if (tabWidth_ == v) return;
  // TCS_FIXEDWIDTH depends on whether the width is above 0 and is set when the window is made.
  // Going from 80 to 100 needs a message only; going from 80 to 0, or back, needs a new window.
  bool fixed = tabWidth_ > 0;
  tabWidth_ = v;
  if (handle_ && (fixed != (v > 0)))
    RecreateWnd();
  else
    ApplyTabSize();
}
// Leaves the old list completely before joining the new one, so neither its changes nor its
// destruction are reported here any more. The tabs are sent again, as their image numbers now
// refer to another list.
void TCustomTabControl::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  if (images_) {
    images_->UnRegisterChanges(imageLink_);
    images_->RemoveFreeNotification(this);
  }
  images_ = v;
  if (images_) {
    images_->RegisterChanges(imageLink_);
    images_->FreeNotification(this);
  }
  if (handle_) {
    SendMessageA(handle_, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageListHandle(images_)));
    UpdateTabs();
  }
}
// A change can give the image list a new handle, so the handle is sent again and not just the tabs
// repainted.
void TCustomTabControl::ImageListChange(TObject*) {
  if (handle_) {
    SendMessageA(handle_, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageListHandle(images_)));
    Invalidate();
  }
}
void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The list is being destroyed: going through SetImages drops the pointer and also takes the
  // handle out of the window.
  if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}
// Gives -1 when the point, in client coordinates, is on no tab.
Integer TCustomTabControl::IndexOfTabAt(Integer X, Integer Y) {
  TCHITTESTINFO hi{};
  hi.pt = POINT{X, Y};
  return static_cast<Integer>(SendMessageA(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
}
// An index the control does not know gives an empty rectangle instead of an error.
TRect TCustomTabControl::TabRect(Integer Index) {
  RECT r{};
  if (!SendMessageA(Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r)))
    return TRect{0, 0, 0, 0};
  return ToTRect(r);
}
TRect TCustomTabControl::DisplayRect() {
  RECT r{};
  ::GetClientRect(Handle(), &r);
  // FALSE asks for the conversion from the whole window to the area inside the tabs, where pages
  // and child controls go.
  SendMessageA(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  // A control smaller than its tabs would give a rectangle with negative size; it is made empty
  // instead, since the result is used for alignment.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return ToTRect(r);
}
// Child controls are aligned inside the tabs' display area. The test uses the stored handle, so
// aligning does not itself bring a window into being; without one the rectangle passes on
// unchanged.
void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  if (handle_) Rect = DisplayRect();
  TWinControl::AdjustClientRect(Rect);
}
// Allowed unless a handler says otherwise; CNNotify turns a refusal into the answer that stops the
// control's selection change.
bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}
void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}
void TCustomTabControl::DrawTab(Integer TabIndex, const TRect& Rect, bool Active) {
  if (OnDrawTab)
    OnDrawTab(this, TabIndex, Rect, Active);
  else
    canvas_->FillRect(Rect);
}
// By default tab 0 shows image 0, tab 1 image 1, and so on. The handler receives that number and
// may replace it.
Integer TCustomTabControl::GetImageIndex(Integer TabIndex) {
  Integer index = TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}
void TCustomTabControl::CNNotify(TMessage& M) {
  const auto* h = reinterpret_cast<const NMHDR*>(M.LParam);
  switch (h->code) {
    case TCN_SELCHANGING:
      // The control's answer is the other way round: a nonzero result keeps the old tab.
      M.Result = CanChange() ? 0 : 1;
      break;
    case TCN_SELCHANGE:
      // The stored index is brought up to date before Change, so an OnChange handler and the page
      // control's override both see the new tab.
      tabIndex_ = TabIndex();
      Change();
      break;
    default:
      MX_INHERITED(M);
      break;
  }
}
// The inner block ends the canvas loan as soon as the tab is drawn, before the message returns and
// its DC stops being ours to use.
void TCustomTabControl::CNDrawItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
  {
    DrawItemLoan loan(canvas_, d->hDC, font_, brush_);
    DrawTab(static_cast<Integer>(d->itemID), ToTRect(d->rcItem), (d->itemState & ODS_SELECTED) != 0);
  }
  M.Result = 1;
}
// A new size can move tabs to other rows, which changes the display area, so the children are
// aligned again. A new font does the same below.
void TCustomTabControl::WMSize(TMessage& M) {
  MX_INHERITED(M);
  Realign();
}
void TCustomTabControl::CMFontChanged(TMessage& M) {
  MX_INHERITED(M);
  Realign();
}
// Scales the tab size by M/D along with the control: a width of 80 at 120/96 becomes 100. A size
// of 0 stays 0, so the automatic measure survives. Equal values or a zero divisor change nothing.
void TCustomTabControl::ChangeScale(Integer M, Integer D) {
  if (M != D && D != 0) {
    tabWidth_ = MulDiv(tabWidth_, M, D);
    tabHeight_ = MulDiv(tabHeight_, M, D);
    ApplyTabSize();
  }
  TWinControl::ChangeScale(M, D);
}

// ---------------------------------------------------------------------------
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  align_ = alClient;
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // A page starts hidden; ShowPage makes it visible when it becomes the active one, so new pages
  // do not cover each other.
  visible_ = false;
  width_ = 200;
  height_ = 100;
  color_ = clBtnFace;
  brush_->SetColor(clBtnFace);
}
TTabSheet::~TTabSheet() {
  // When the page control goes first, its destructor has already cleared this pointer, so the page
  // does not call into an object that is half gone.
  if (pageControl_) pageControl_->RemovePage(this);
}
void TTabSheet::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.Style |= WS_CLIPCHILDREN;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}
// Belonging to a page control and having it as parent are one relation here, so the work is left
// to SetParent.
void TTabSheet::SetPageControl(TPageControl* v) {
  if (pageControl_ == v) return;
  SetParent(v);
}
// The page leaves its old page control before the parent changes and enters the new one
// afterwards, because InsertPage may show the page at once and that needs the new parent. A parent
// that is no page control leaves pageControl_ null.
void TTabSheet::SetParent(TWinControl* AParent) {
  auto* pc = dynamic_cast<TPageControl*>(AParent);
  if (pageControl_ && pageControl_ != pc) pageControl_->RemovePage(this);
  TWinControl::SetParent(AParent);
  if (pc && pageControl_ != pc) pc->InsertPage(this);
}
// The position among all pages, hidden tabs included; compare TabIndex, which counts the visible
// ones.
Integer TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& p = pageControl_->pages_;
  return static_cast<Integer>(std::find(p.begin(), p.end(), this) - p.begin());
}
void TTabSheet::SetPageIndex(Integer v) {
  if (pageControl_) pageControl_->MovePage(this, v);
}
// Counts the visible tabs before this page. With pages A, B and C where B's tab is hidden, C has
// PageIndex 2 but TabIndex 1. A page with a hidden tab, or without a page control, has -1.
Integer TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  Integer n = 0;
  for (TTabSheet* p : pageControl_->pages_) {
    if (p == this) return n;
    if (p->tabVisible_) ++n;
  }
  return -1;
}
// Hiding a tab shifts the numbers of the tabs after it, so the whole strip is rebuilt. The page
// itself is neither shown nor hidden here.
void TTabSheet::SetTabVisible(bool v) {
  if (tabVisible_ == v) return;
  tabVisible_ = v;
  if (pageControl_) pageControl_->UpdatePageTabs();
}
void TTabSheet::SetImageIndex(Integer v) {
  if (imageIndex_ == v) return;
  imageIndex_ = v;
  // The test for tabVisible_ matters: a hidden tab has index -1, which UpdateTab would use
  // unchecked.
  if (pageControl_ && tabVisible_) pageControl_->UpdateTab(TabIndex());
}
void TTabSheet::SetHighlighted(bool v) {
  highlighted_ = v;
  if (pageControl_ && pageControl_->handle_ && tabVisible_)
    SendMessageA(pageControl_->handle_, TCM_HIGHLIGHTITEM, static_cast<WPARAM>(TabIndex()), MAKELPARAM(v, 0));
}
// The tab's text is a copy in the page control's string list, so that copy is changed before the
// window is told. A page with a hidden tab has no copy; UpdatePageTabs takes its text when the tab
// is shown.
void TTabSheet::CMTextChanged(TMessage& M) {
  MX_INHERITED(M);
  if (pageControl_ && tabVisible_) {
    Integer i = TabIndex();
    pageControl_->tabs_->items_[static_cast<size_t>(i)].first = GetText();
    pageControl_->UpdateTab(i);
  }
}

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  // Leaves out csAcceptsControls, which the plain tab control has: other controls go onto the
  // pages.
  controlStyle_ = {csDoubleClicks};
}
TPageControl::~TPageControl() {
  // The pages outlive this part of the object (the control frees them).
  destroying_ = true;
  // With the back pointers cleared, a page that is destroyed later finds no page control and does
  // not call RemovePage.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}
TTabSheet* TPageControl::Pages(Integer Index) const {
  if (Index < 0 || Index >= PageCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return pages_[static_cast<size_t>(Index)];
}
Integer TPageControl::ActivePageIndex() const {
  return activePage_ ? activePage_->PageIndex() : -1;
}
// An index out of range deactivates all pages rather than raising, unlike Pages.
void TPageControl::SetActivePageIndex(Integer v) {
  SetActivePage(v >= 0 && v < PageCount() ? pages_[static_cast<size_t>(v)] : nullptr);
}
// A page of another page control is ignored. The page is shown first, then its tab selected; a
// page whose tab is hidden is shown with no tab selected. Neither OnChanging nor OnChange is
// fired; SelectNextPage adds those.
void TPageControl::SetActivePage(TTabSheet* v) {
  if (v && v->pageControl_ != this) return;
  ShowPage(v);
  SetTabIndex(v ? v->TabIndex() : -1);
}
// The new page is brought to the front and shown before the old one is hidden, so the area is not
// bare in between. A null Page only hides the old one.
void TPageControl::ShowPage(TTabSheet* Page) {
  if (Page == activePage_) return;
  TTabSheet* old = activePage_;
  activePage_ = Page;
  if (Page) {
    Page->BringToFront();
    Page->SetVisible(true);
  }
  if (old && old != Page) old->SetVisible(false);
}
// The inverse of TTabSheet::TabIndex: only visible tabs advance the counter. With pages A, B and C
// and B's tab hidden, tab 1 gives C. A number beyond the visible tabs gives null.
TTabSheet* TPageControl::PageForTab(Integer TabIndex) const {
  if (TabIndex < 0) return nullptr;
  Integer n = 0;
  for (TTabSheet* p : pages_)
    if (p->tabVisible_ && n++ == TabIndex) return p;
  return nullptr;
}
// With no tab selected the current page stays: it may be one whose tab is hidden, put there by
// SetActivePage.
void TPageControl::UpdateActivePage() {
  Integer i = TabIndex();
  if (i >= 0) ShowPage(PageForTab(i));
}
bool TPageControl::CanChange() {
  return TCustomTabControl::CanChange();
}
// The page is switched before the inherited call fires OnChange, so a handler already finds the
// new active page.
void TPageControl::Change() {
  UpdateActivePage();
  TCustomTabControl::Change();
}
// The starting value is the page's own image number, since tab numbers shift when tabs are hidden;
// a handler still has the last word.
Integer TPageControl::GetImageIndex(Integer TabIndex) {
  TTabSheet* p = PageForTab(TabIndex);
  Integer index = p ? p->imageIndex_ : TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}
// Fills the string list directly, past Insert, so the window is not messaged page by page;
// UpdateTabs then sends the whole list once. The selection is worked out again from the active
// page, as its tab number may have moved.
void TPageControl::UpdatePageTabs() {
  if (destroying_) return;
  tabs_->items_.clear();
  for (TTabSheet* p : pages_)
    if (p->tabVisible_) tabs_->items_.push_back({p->GetText(), p});
  tabIndex_ = activePage_ ? activePage_->TabIndex() : -1;
  UpdateTabs();
}
// New pages go to the end. The back pointer is set before SetActivePage, which ignores pages that
// do not name this control as theirs. The first page with a visible tab becomes active by itself.
void TPageControl::InsertPage(TTabSheet* Page) {
  pages_.push_back(Page);
  Page->pageControl_ = this;
  UpdatePageTabs();
  if (!activePage_ && Page->tabVisible_) SetActivePage(Page);
}
void TPageControl::RemovePage(TTabSheet* Page) {
  if (Page == activePage_) {
    // The successor is looked up while the page is still in the list. The search wraps round: with
    // A, B and C, removing an active B activates C and removing an active C activates A.
    TTabSheet* next = FindNextPage(Page, true, true);
    // The search ends at its starting point, so it returns the page itself when no other has a
    // visible tab.
    if (next == Page) next = nullptr;
    // Cleared before the rest so that UpdatePageTabs does not ask the leaving page for its tab,
    // and the later ShowPage has no old page to hide.
    activePage_ = nullptr;
    pages_.erase(std::remove(pages_.begin(), pages_.end(), Page), pages_.end());
    Page->pageControl_ = nullptr;
    UpdatePageTabs();
    SetActivePage(next);
    return;
  }
  pages_.erase(std::remove(pages_.begin(), pages_.end(), Page), pages_.end());
  Page->pageControl_ = nullptr;
  UpdatePageTabs();
}
void TPageControl::MovePage(TTabSheet* Page, Integer NewIndex) {
  auto it = std::find(pages_.begin(), pages_.end(), Page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  // The limit is taken after the removal, so NewIndex is the page's final position. With A, B, C
  // and D, moving A to 2 gives B, C, A, D; moving it to 9 is limited to 3 and puts it last.
  NewIndex = std::clamp<Integer>(NewIndex, 0, PageCount());
  pages_.insert(pages_.begin() + NewIndex, Page);
  UpdatePageTabs();
}
// Walks the pages in a circle from CurPage and tests CurPage itself last, so the result can be the
// page that was passed in. Null means there are no pages, or no visible tab where one was asked
// for.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
  const Integer n = PageCount();
  if (n == 0) return nullptr;
  auto at = std::find(pages_.begin(), pages_.end(), CurPage);
  // For a page not in the list, null included, the start is chosen so that the first step lands on
  // an end: forward from n - 1 reaches 0, backward from 0 reaches n - 1.
  Integer start = at == pages_.end() ? (GoForward ? n - 1 : 0) : static_cast<Integer>(at - pages_.begin());
  Integer i = start;
  do {
    // Adding n before subtracting keeps the remainder from going negative: with three pages, one
    // step back from 0 is (0 + 3 - 1) % 3 = 2.
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* p = pages_[static_cast<size_t>(i)];
    if (!CheckTabVisible || p->tabVisible_) return p;
  } while (i != start);
  return nullptr;
}
// Acts as a user's click would: OnChanging can refuse, and OnChange follows. SetActivePage fires
// neither, so both calls are made here.
void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* p = FindNextPage(activePage_, GoForward, CheckTabVisible);
  if (p && p != activePage_ && CanChange()) {
    SetActivePage(p);
    Change();
  }
}
// Lists the pages in page order and only those owned by Root. Since InsertPage appends, pages
// created again in this order get their old positions.
void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TTabSheet* p : pages_)
    if (p->Owner() == Root) Proc(p);
}
void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomTabControl::Notification(AComponent, Operation);
}
void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  // Pages read from a form stay hidden but the active one.
  for (TTabSheet* p : pages_)
    if (p != activePage_) p->SetVisible(false);
  if (activePage_) activePage_->SetVisible(true);
}
void TPageControl::CMDialogKey(TMessage& M) {
  // A negative GetKeyState means the key is down. Ctrl+Tab is taken only when the focus is on this
  // control or on something inside its window.
  if (M.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && handle_ &&
      (Focused() || IsChild(handle_, GetFocus()))) {
    // A state of 0 or more means Shift is up, so Ctrl+Tab goes forward and Ctrl+Shift+Tab back.
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    M.Result = 1;
    return;
  }
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}
void TStatusPanel::SetText(const AnsiString& v) {
  if (text_ == v) return;
  text_ = v;
  Changed(false);
}
void TStatusPanel::SetWidth(Integer v) {
  if (width_ == v) return;
  width_ = v;
  // A width moves the right edge of this panel and of those after it, so the whole bar is laid out
  // again; the other setters refresh this panel alone.
  Changed(true);
}
void TStatusPanel::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  Changed(false);
}
void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  if (bevel_ == v) return;
  bevel_ = v;
  Changed(false);
}
void TStatusPanel::SetStyle(TStatusPanelStyle v) {
  if (style_ == v) return;
  style_ = v;
  Changed(false);
}
// Copies the fields directly and reports once at the end, instead of one refresh for each setter.
// A source of another type goes to the inherited method.
void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TStatusPanel*>(Source)) {
    text_ = p->text_;
    width_ = p->width_;
    alignment_ = p->alignment_;
    bevel_ = p->bevel_;
    style_ = p->style_;
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), statusBar_(StatusBar) {}
TPersistent* TStatusPanels::GetOwner() {
  return statusBar_;
}
// A null Item means the collection as a whole changed, in number or widths, and the parts are set
// up afresh; otherwise one panel's text and border are sent.
void TStatusPanels::Update(TCollectionItem* Item) {
  if (Item)
    statusBar_->UpdatePanel(Item->Index());
  else
    statusBar_->UpdatePanels();
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), panels_(new TStatusPanels(this)), canvas_(new TControlCanvas) {
  canvas_->SetControl(this);
  controlStyle_ = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  color_ = clBtnFace;
  parentColor_ = false;
  brush_->SetColor(clBtnFace);
  width_ = 150;
  height_ = 19;
  align_ = alBottom;
}
TStatusBar::~TStatusBar() {
  // With the window gone first, a refresh that comes from the panels while they are freed ends at
  // the handle_ test.
  if (handle_) DestroyHandle();
  delete canvas_;
  delete panels_;
}
void TStatusBar::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, STATUSCLASSNAMEA);
  // Our alignment places the bar, not the control itself.
  P.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE;
  if (sizeGrip_) P.Style |= SBARS_SIZEGRIP;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}
void TStatusBar::CreateWnd() {
  TWinControl::CreateWnd();
  UpdatePanels();
  // The parts are set up first, then the bar is switched to its simple or divided look; the simple
  // text follows because it is taken only while the simple part shows.
  SendMessageA(handle_, SB_SIMPLE, simplePanel_, 0);
  if (simplePanel_)
    SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}
void TStatusBar::UpdatePanels() {
  if (!handle_) return;
  const Integer n = panels_->Count();
  std::vector<int> edges;
  Integer edge = 0;
  for (Integer i = 0; i < n; ++i) {
    edge += panels_->Items(i)->Width();
    // SB_SETPARTS wants right edges, not widths, and -1 runs the last part to the end of the bar.
    // Widths of 50, 80 and 60 give the edges 50, 130 and -1, so the last panel's width has no
    // effect here.
    edges.push_back(i == n - 1 ? -1 : edge);
  }
  // Without panels the bar still has one part across its whole length; its text is cleared below,
  // as it may come from a panel that was removed.
  if (edges.empty()) edges.push_back(-1);
  SendMessageA(handle_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  if (n == 0) SendMessageA(handle_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(""));
  for (Integer i = 0; i < n; ++i) UpdatePanel(i);
}
void TStatusBar::UpdatePanel(Integer Index) {
  // The part number goes into the low byte of the message's parameter and the drawing flags above
  // it. The lowered border is the control's default, so pbLowered needs no flag.
  if (!handle_ || Index < 0 || Index >= panels_->Count()) return;
  TStatusPanel* p = panels_->Items(Index);
  WPARAM flags = static_cast<WPARAM>(Index);
  if (p->Bevel() == pbNone) flags |= SBT_NOBORDERS;
  if (p->Bevel() == pbRaised) flags |= SBT_POPOUT;
  if (p->Style() == psOwnerDraw) {
    flags |= SBT_OWNERDRAW;
    // For an owner-drawn part the value is not text but a pointer the control hands back when it
    // asks for drawing. CNDrawItem finds the panel by its number instead.
    SendMessageA(handle_, SB_SETTEXTA, flags, reinterpret_cast<LPARAM>(p));
    return;
  }
  // A tab before the text centres it, two right-align it.
  AnsiString text = (p->Alignment() == taCenter         ? "\t"
                     : p->Alignment() == taRightJustify ? "\t\t"
                                                        : "") +
                    p->Text();
  SendMessageA(handle_, SB_SETTEXTA, flags, reinterpret_cast<LPARAM>(text.c_str()));
}
void TStatusBar::SetSimplePanel(bool v) {
  if (simplePanel_ == v) return;
  simplePanel_ = v;
  if (!handle_) return;
  SendMessageA(handle_, SB_SIMPLE, v, 0);
  // The simple part takes its text only while it shows.
  if (v) SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}
// While the panels show, the new text is only stored; SetSimplePanel sends it when the simple part
// appears.
void TStatusBar::SetSimpleText(const AnsiString& v) {
  if (simpleText_ == v) return;
  simpleText_ = v;
  if (handle_ && simplePanel_)
    SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}
void TStatusBar::SetSizeGrip(bool v) {
  if (sizeGrip_ == v) return;
  sizeGrip_ = v;
  RecreateWnd();
}
void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (OnDrawPanel)
    OnDrawPanel(this, Panel, Rect);
  else
    canvas_->FillRect(Rect);
}
void TStatusBar::CNDrawItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
  auto index = static_cast<Integer>(d->itemID);
  // The item number comes from the control and need not match a panel, so it is tested before
  // Items is called; an unknown one is reported as handled without drawing.
  if (index >= 0 && index < panels_->Count()) {
    DrawItemLoan loan(canvas_, d->hDC, font_, brush_);
    DrawPanel(panels_->Items(index), ToTRect(d->rcItem));
  }
  M.Result = 1;
}
void TStatusBar::WMSize(TMessage& M) {
  MX_INHERITED(M);
  Invalidate();
}
void TStatusBar::ChangeScale(Integer M, Integer D) {
  if (M != D && D != 0) {
    // Each SetWidth would lay out the whole bar; the bracket joins them into a single refresh at
    // EndUpdate.
    panels_->BeginUpdate();
    for (Integer i = 0; i < panels_->Count(); ++i)
      panels_->Items(i)->SetWidth(MulDiv(panels_->Items(i)->Width(), M, D));
    panels_->EndUpdate();
  }
  TWinControl::ChangeScale(M, D);
}

// ---------------------------------------------------------------------------
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  controlStyle_ = {csCaptureMouse, csSetCaption, csClickEvents};
  width_ = 23;
  height_ = 22;
}
TToolButton::~TToolButton() {
  // The tool bar's destructor clears this pointer in its buttons, so the call happens only while
  // the bar is still whole.
  if (toolBar_) toolBar_->RemoveButton(this);
}
// Works like TTabSheet::SetParent: out of the old bar first, then the new parent, then into the
// new bar, which creates its buttons again.
void TToolButton::SetParent(TWinControl* AParent) {
  auto* tb = dynamic_cast<TToolBar*>(AParent);
  if (toolBar_ && toolBar_ != tb) toolBar_->RemoveButton(this);
  TGraphicControl::SetParent(AParent);
  if (tb && toolBar_ != tb) tb->InsertButton(this);
}
// This position is also the button's command number in the tool bar control, because
// RecreateButtons numbers the buttons by it.
Integer TToolButton::Index() const {
  if (!toolBar_) return -1;
  auto& b = toolBar_->buttons_;
  return static_cast<Integer>(std::find(b.begin(), b.end(), this) - b.begin());
}
void TToolButton::UpdateButton() {
  if (toolBar_) toolBar_->UpdateButton(this);
}
void TToolButton::SetStyle(TToolButtonStyle v) {
  if (style_ == v) return;
  // Separator and divider count as one kind: only a change into that kind, on a button not yet in
  // a bar, sets the narrow width, so a width chosen earlier survives a switch between the two.
  bool wasSep = style_ == tbsSeparator || style_ == tbsDivider;
  style_ = v;
  bool sep = v == tbsSeparator || v == tbsDivider;
  if (sep && !wasSep && !toolBar_) width_ = 8;
  // RecreateButtons passes the style when it adds a button, and UpdateButton sends no style, so
  // the buttons are added again.
  if (toolBar_) toolBar_->RecreateButtons();
}
void TToolButton::SetGrouped(bool v) {
  if (grouped_ == v) return;
  grouped_ = v;
  if (toolBar_) toolBar_->RecreateButtons();
}
// With a window the control is asked, since it toggles check buttons itself when the user clicks;
// down_ is the copy used while there is none.
bool TToolButton::Down() const {
  if (toolBar_ && toolBar_->handle_)
    return SendMessageA(toolBar_->handle_, TB_ISBUTTONCHECKED, static_cast<WPARAM>(Index()), 0) != 0;
  return down_;
}
void TToolButton::SetDown(bool v) {
  down_ = v;
  if (toolBar_ && toolBar_->handle_) {
    SendMessageA(toolBar_->handle_, TB_CHECKBUTTON, static_cast<WPARAM>(Index()), MAKELPARAM(v, 0));
    // A grouped button going down brings the others of its group up.
    for (TToolButton* b : toolBar_->buttons_) b->down_ = b->Down();
  }
}
// This setter and its neighbours store the value and let UpdateButton send the button's whole
// state, image and text together.
void TToolButton::SetMarked(bool v) {
  if (marked_ == v) return;
  marked_ = v;
  UpdateButton();
}
void TToolButton::SetIndeterminate(bool v) {
  if (indeterminate_ == v) return;
  indeterminate_ = v;
  UpdateButton();
}
void TToolButton::SetWrap(bool v) {
  if (wrap_ == v) return;
  wrap_ = v;
  UpdateButton();
}
void TToolButton::SetAllowAllUp(bool v) {
  allowAllUp_ = v;
}
void TToolButton::SetImageIndex(Integer v) {
  if (imageIndex_ == v) return;
  imageIndex_ = v;
  UpdateButton();
}
void TToolButton::SetDropdownMenu(TPopupMenu* v) {
  if (dropdownMenu_ == v) return;
  if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
  // The free notification pairs with the one removed above, so the pointer is cleared in
  // Notification if the menu is destroyed first.
  dropdownMenu_ = v;
  if (v) v->FreeNotification(this);
}
void TToolButton::SetMenuItem(TMenuItem* v) {
  if (menuItem_ == v) return;
  if (menuItem_) menuItem_->RemoveFreeNotification(this);
  // The item's image, caption and enabled state are copied at this moment. A null item only breaks
  // the link and leaves the button as it looks.
  menuItem_ = v;
  if (v) {
    v->FreeNotification(this);
    imageIndex_ = v->ImageIndex();
    down_ = v->Checked();
    SetCaption(v->Caption());
    SetEnabled(v->Enabled());
    UpdateButton();
  }
}
void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == dropdownMenu_) dropdownMenu_ = nullptr;
  if (AComponent == menuItem_) menuItem_ = nullptr;
}
// Shows the menu below the button's lower left corner and returns when it has closed. The button
// is held pressed meanwhile, and released on an exception too. False means there is no menu to
// show.
bool TToolButton::CheckMenuDropdown() {
  if (!dropdownMenu_) return false;
  TPoint p = ClientToScreen(TPoint{0, height_});
  dropdownMenu_->SetPopupComponent(this);
  // The window handle and the number are kept in locals because a menu command can change or
  // destroy the bar while Popup runs; IsWindow is asked before the release.
  HWND bar = toolBar_ ? toolBar_->handle_ : nullptr;
  Integer id = Index();
  if (bar) SendMessageA(bar, TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELPARAM(TRUE, 0));
  try {
    dropdownMenu_->Popup(p.X, p.Y);
  } catch (...) {
    if (bar && IsWindow(bar))
      SendMessageA(bar, TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELPARAM(FALSE, 0));
    throw;
  }
  if (bar && IsWindow(bar)) SendMessageA(bar, TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELPARAM(FALSE, 0));
  return true;
}
// A linked menu item takes the click in place of the button's own handler, so menu and button run
// the same command.
void TToolButton::Click() {
  if (menuItem_)
    menuItem_->Click();
  else
    TGraphicControl::Click();
}
void TToolButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // When the bar is placing its buttons, updatingBounds_ is set and nothing more happens. For
  // other callers, a separator's new width is sent to the bar, while an ordinary button is put
  // back to the rectangle the bar gives it.
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The tool bar places its buttons; only a separator's width is ours.
  if (toolBar_ && !toolBar_->updatingBounds_ && (style_ == tbsSeparator || style_ == tbsDivider))
    toolBar_->UpdateButton(this);
  else if (toolBar_ && !toolBar_->updatingBounds_)
    toolBar_->UpdateButtonBounds();
}
void TToolButton::Invalidate() {
  if (toolBar_ && toolBar_->handle_) {
    // The button has no window of its own; its bounds are in the tool bar's client coordinates, so
    // that area of the bar is repainted.
    RECT r{left_, top_, left_ + width_, top_ + height_};
    InvalidateRect(toolBar_->handle_, &r, TRUE);
    return;
  }
  TGraphicControl::Invalidate();
}
void TToolButton::CMTextChanged(TMessage& M) {
  MX_INHERITED(M);
  UpdateButton();
}
void TToolButton::CMEnabledChanged(TMessage& M) {
  MX_INHERITED(M);
  UpdateButton();
}
void TToolButton::CMVisibleChanged(TMessage& M) {
  MX_INHERITED(M);
  UpdateButton();
}

TToolWindow::TToolWindow(TComponent* AOwner) : TWinControl(AOwner) {}
void TToolWindow::SetEdgeBorders(TEdgeBorders v) {
  if (edgeBorders_ == v) return;
  edgeBorders_ = v;
  EdgesChanged();
}
void TToolWindow::SetEdgeInner(TEdgeStyle v) {
  if (edgeInner_ == v) return;
  edgeInner_ = v;
  EdgesChanged();
}
void TToolWindow::SetEdgeOuter(TEdgeStyle v) {
  if (edgeOuter_ == v) return;
  edgeOuter_ = v;
  EdgesChanged();
}
void TToolWindow::EdgesChanged() {
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, which is where the edge width is
  // taken off the client area; the other flags leave place, size and order alone.
  if (handle_)
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
}
namespace {
// The edge width of a tool window side: one pixel per edge style present.
Integer EdgeSize(TEdgeStyle inner, TEdgeStyle outer) {
  // Gives 0, 1 or 2 pixels: a raised inner with a lowered outer edge takes 2, and esNone on both
  // takes none.
  return (inner != esNone ? 1 : 0) + (outer != esNone ? 1 : 0);
}
}  // namespace
void TToolWindow::WMNCCalcSize(TMessage& M) {
  MX_INHERITED(M);
  // The message passes either a plain rectangle or a structure that begins with one, so this cast
  // fits both forms. The rectangle is already the client area the inherited handler left, and only
  // the sides with a border shrink.
  auto* r = reinterpret_cast<RECT*>(M.LParam);
  const Integer e = EdgeSize(edgeInner_, edgeOuter_);
  if (edgeBorders_.Contains(ebLeft)) r->left += e;
  if (edgeBorders_.Contains(ebTop)) r->top += e;
  if (edgeBorders_.Contains(ebRight)) r->right -= e;
  if (edgeBorders_.Contains(ebBottom)) r->bottom -= e;
  // A window smaller than its edges gets an empty client area, not one turned inside out.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}
void TToolWindow::WMNCPaint(TMessage& M) {
  MX_INHERITED(M);
  if (edgeBorders_.Empty() || EdgeSize(edgeInner_, edgeOuter_) == 0) return;
  HDC dc = GetWindowDC(handle_);
  RECT r;
  GetWindowRect(handle_, &r);
  // A window DC has its origin at the window's corner, not the screen's, so the rectangle is moved
  // to 0, 0.
  OffsetRect(&r, -r.left, -r.top);
  // Both tables are indexed by TEdgeStyle in the order esNone, esRaised, esLowered; they must
  // change together with that enumeration.
  static const UINT inner[] = {0, BDR_RAISEDINNER, BDR_SUNKENINNER};
  static const UINT outer[] = {0, BDR_RAISEDOUTER, BDR_SUNKENOUTER};
  UINT sides = (edgeBorders_.Contains(ebLeft) ? BF_LEFT : 0) | (edgeBorders_.Contains(ebTop) ? BF_TOP : 0) |
               (edgeBorders_.Contains(ebRight) ? BF_RIGHT : 0) |
               (edgeBorders_.Contains(ebBottom) ? BF_BOTTOM : 0);
  DrawEdge(dc, &r, inner[edgeInner_] | outer[edgeOuter_], sides);
  ReleaseDC(handle_, dc);
}

TToolBar::TToolBar(TComponent* AOwner)
    : TToolWindow(AOwner), canvas_(new TControlCanvas), imageLink_(new TChangeLink) {
  canvas_->SetControl(this);
  imageLink_->OnChange = System::MethodOf<&TToolBar::ImageListChange>(this);
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csSetCaption};
  width_ = 150;
  height_ = 29;
  align_ = alTop;
  color_ = clBtnFace;
  parentColor_ = false;
  brush_->SetColor(clBtnFace);
  edgeBorders_ = {ebTop};
}
TToolBar::~TToolBar() {
  // Set first so that the image list setters and RecreateButtons leave the window alone from here
  // on. The buttons lose their back pointers, since they may be destroyed after the bar.
  destroying_ = true;
  for (TToolButton* b : buttons_) b->toolBar_ = nullptr;
  buttons_.clear();
  if (handle_) DestroyHandle();
  // Each setter takes imageLink_ off its list, which has to happen before the link is deleted
  // below.
  SetImages(nullptr);
  SetHotImages(nullptr);
  SetDisabledImages(nullptr);
  delete imageLink_;
  delete canvas_;
}
TToolButton* TToolBar::Buttons(Integer Index) const {
  if (Index < 0 || Index >= ButtonCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return buttons_[static_cast<size_t>(Index)];
}
void TToolBar::CreateParams(TCreateParams& P) {
  TToolWindow::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, TOOLBARCLASSNAMEA);
  // Our alignment places and sizes the bar.
  P.Style |= CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NORESIZE | CCS_NODIVIDER | WS_CLIPCHILDREN;
  if (flat_) P.Style |= TBSTYLE_FLAT;
  if (list_) P.Style |= TBSTYLE_LIST;
  if (transparent_) P.Style |= TBSTYLE_TRANSPARENT;
  if (wrapable_) P.Style |= TBSTYLE_WRAPABLE;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}
void TToolBar::CreateWnd() {
  TToolWindow::CreateWnd();
  // The control must know the size of TBBUTTON before the first button is added.
  SendMessageA(handle_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Draws the arrow of a drop-down button as a part of its own. The mask of 0 makes the control
  // take the value as the complete set of extended styles.
  SendMessageA(handle_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SendMessageA(handle_, TB_SETINDENT, static_cast<WPARAM>(indent_), 0);
  ApplyImages();
  RecreateButtons();
}
// Sends the picture size, the three lists and the button size, then reads back where the buttons
// ended up. Without a normal image list the picture size stays as the control has it.
void TToolBar::ApplyImages() {
  if (!handle_) return;
  if (images_) SendMessageA(handle_, TB_SETBITMAPSIZE, 0, MAKELPARAM(images_->Width(), images_->Height()));
  SendMessageA(handle_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageListHandle(images_)));
  SendMessageA(handle_, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageListHandle(hotImages_)));
  SendMessageA(handle_, TB_SETDISABLEDIMAGELIST, 0,
               reinterpret_cast<LPARAM>(ImageListHandle(disabledImages_)));
  SendMessageA(handle_, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth_, buttonHeight_));
  SendMessageA(handle_, TB_AUTOSIZE, 0, 0);
  UpdateButtonBounds();
}
namespace {
BYTE ButtonState(const TToolButton* b, bool enabled, bool visible, bool down, bool wrap, bool marked,
                 bool indeterminate) {
  BYTE s = 0;
  if (enabled) s |= TBSTATE_ENABLED;
  if (down) s |= TBSTATE_CHECKED;
  // The flag has the opposite sense of the property: a button that is not visible is marked hidden
  // and keeps its place in the numbering.
  if (!visible) s |= TBSTATE_HIDDEN;
  if (wrap) s |= TBSTATE_WRAP;
  if (marked) s |= TBSTATE_MARKED;
  if (indeterminate) s |= TBSTATE_INDETERMINATE;
  (void)b;
  return s;
}
// Grouping is passed for check buttons only. Separator and divider both become the control's
// separator, and tbsButton falls to the default.
BYTE ButtonStyle(TToolButtonStyle style, bool grouped) {
  switch (style) {
    case tbsCheck:
      return static_cast<BYTE>(BTNS_CHECK | (grouped ? BTNS_GROUP : 0));
    case tbsDropDown:
      return BTNS_DROPDOWN;
    case tbsSeparator:
    case tbsDivider:
      return BTNS_SEP;
    default:
      return BTNS_BUTTON;
  }
}
}  // namespace
void TToolBar::RecreateButtons() {
  // Rebuilds the control's buttons from the list. The old ones are taken off at position 0 until
  // none is left; their check marks go with them, so down_ and not Down() is read below.
  if (!handle_ || destroying_) return;
  while (SendMessageA(handle_, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageA(handle_, TB_DELETEBUTTON, 0, 0);
  std::vector<AnsiString> captions;
  // The button records point into these strings until the control has copied them. Reserving the
  // full number keeps the vector from growing and moving strings that are already pointed to.
  captions.reserve(buttons_.size());
  std::vector<TBBUTTON> bb;
  bool texts = false;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    TToolButton* b = buttons_[i];
    const bool sep = b->style_ == tbsSeparator || b->style_ == tbsDivider;
    TBBUTTON t{};
    // For a separator the control reads this field as a width in pixels, not as an image number.
    t.iBitmap = sep ? b->width_ : b->imageIndex_;
    // The command number is the list position; ButtonForCommand and TToolButton::Index rely on
    // that, which is why an insertion or removal rebuilds the buttons.
    t.idCommand = static_cast<int>(i);
    t.fsState = ButtonState(b, b->enabled_, b->visible_, b->down_, b->wrap_, b->marked_, b->indeterminate_);
    t.fsStyle = ButtonStyle(b->style_, b->grouped_);
    t.dwData = reinterpret_cast<DWORD_PTR>(b);
    captions.push_back(b->GetText());
    // A value of -1 means no text. Separators, empty captions and a bar with showCaptions_ off all
    // get it.
    t.iString = showCaptions_ && !sep && !captions.back().empty()
                    ? reinterpret_cast<INT_PTR>(captions.back().c_str())
                    : -1;
    texts = texts || t.iString != -1;
    bb.push_back(t);
  }
  if (!bb.empty())
    SendMessageA(handle_, TB_ADDBUTTONSA, static_cast<WPARAM>(bb.size()),
                 reinterpret_cast<LPARAM>(bb.data()));
  // Buttons with text are measured again when they come: the size is ours,
  // but never narrower than the control found the captions.
  Integer width = buttonWidth_;
  if (texts) width = std::max<Integer>(width, LOWORD(SendMessageA(handle_, TB_GETBUTTONSIZE, 0, 0)));
  SendMessageA(handle_, TB_SETBUTTONSIZE, 0, MAKELPARAM(width, buttonHeight_));
  SendMessageA(handle_, TB_AUTOSIZE, 0, 0);
  UpdateButtonBounds();
}
// Changes one button in place. It is found by its command number, which equals its list index; a
// button not in the list is ignored.
void TToolBar::UpdateButton(TToolButton* Button) {
  if (!handle_ || destroying_) return;
  Integer id = Button->Index();
  if (id < 0) return;
  const bool sep = Button->style_ == tbsSeparator || Button->style_ == tbsDivider;
  AnsiString caption = Button->GetText();
  TBBUTTONINFOA bi{};
  bi.cbSize = sizeof bi;
  bi.dwMask = TBIF_STATE | TBIF_IMAGE | TBIF_TEXT;
  // The state goes as a whole, so the check mark is asked from the control with Down(); leaving it
  // out would release a button the user has pressed.
  bi.fsState = ButtonState(Button, Button->enabled_, Button->visible_, Button->Down(), Button->wrap_,
                           Button->marked_, Button->indeterminate_);
  bi.iImage = sep ? Button->width_ : Button->imageIndex_;
  bi.pszText = const_cast<char*>(showCaptions_ && !sep ? caption.c_str() : "");
  SendMessageA(handle_, TB_SETBUTTONINFOA, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&bi));
  if (sep) {
    // A separator's width is its image field; the control re-measures it
    // only when the button is put in again.
    RecreateButtons();
    return;
  }
  UpdateButtonBounds();
}
void TToolBar::UpdateButtonBounds() {
  // Copies the control's layout into the buttons' bounds. The flag breaks the circle: setting
  // bounds leads to TToolButton::SetBounds, which would otherwise send the bar here again.
  if (!handle_ || updatingBounds_) return;
  updatingBounds_ = true;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    RECT r{};
    // The control gives no rectangle for a hidden button, which then keeps the bounds it had.
    if (SendMessageA(handle_, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)))
      buttons_[i]->UpdateBoundsRect(ToTRect(r));
  }
  updatingBounds_ = false;
}
// A button already in the list is ignored; a new one goes to the end. The back pointer is set
// before the rebuild.
void TToolBar::InsertButton(TToolButton* Button) {
  if (std::find(buttons_.begin(), buttons_.end(), Button) != buttons_.end()) return;
  buttons_.push_back(Button);
  Button->toolBar_ = this;
  RecreateButtons();
}
void TToolBar::RemoveButton(TToolButton* Button) {
  auto it = std::find(buttons_.begin(), buttons_.end(), Button);
  if (it == buttons_.end()) return;
  buttons_.erase(it);
  Button->toolBar_ = nullptr;
  RecreateButtons();
}
// Other commands can arrive with numbers that match no button; they give null, and the callers
// test for it.
TToolButton* TToolBar::ButtonForCommand(WPARAM Id) const {
  return Id < buttons_.size() ? buttons_[Id] : nullptr;
}
void TToolBar::SetButtonWidth(Integer v) {
  if (buttonWidth_ == v) return;
  buttonWidth_ = v;
  if (handle_) {
    // The size is sent first and the buttons are added again afterwards, so that captions are
    // measured against the new size.
    ApplyImages();
    RecreateButtons();
  }
}
void TToolBar::SetButtonHeight(Integer v) {
  if (buttonHeight_ == v) return;
  buttonHeight_ = v;
  if (handle_) {
    ApplyImages();
    RecreateButtons();
  }
}
void TToolBar::SetFlat(bool v) {
  if (flat_ == v) return;
  flat_ = v;
  RecreateWnd();
}
void TToolBar::SetList(bool v) {
  if (list_ == v) return;
  list_ = v;
  RecreateWnd();
}
void TToolBar::SetShowCaptions(bool v) {
  if (showCaptions_ == v) return;
  showCaptions_ = v;
  // The control sizes its buttons for text only when it first gets some.
  RecreateWnd();
}
void TToolBar::SetTransparent(bool v) {
  if (transparent_ == v) return;
  transparent_ = v;
  RecreateWnd();
}
void TToolBar::SetWrapable(bool v) {
  if (wrapable_ == v) return;
  wrapable_ = v;
  RecreateWnd();
}
void TToolBar::SetIndent(Integer v) {
  if (indent_ == v) return;
  indent_ = v;
  if (handle_) {
    SendMessageA(handle_, TB_SETINDENT, static_cast<WPARAM>(v), 0);
    // The control lays the buttons out again only when they change.
    RecreateButtons();
  }
}
namespace {
// Moves a change link and a free notification from the old list to the new one. The field is
// passed by reference, so one function serves the tool bar's three lists and the combo box;
// telling the window is left to the caller.
void SwapImageList(TComponent* self, TChangeLink* link, TCustomImageList*& field, TCustomImageList* v) {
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
}  // namespace
void TToolBar::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  SwapImageList(this, imageLink_, images_, v);
  if (handle_ && !destroying_) {
    ApplyImages();
    RecreateButtons();
  }
}
void TToolBar::SetHotImages(TCustomImageList* v) {
  if (hotImages_ == v) return;
  SwapImageList(this, imageLink_, hotImages_, v);
  // These lists change only how existing buttons look in some states, so the buttons are not built
  // again as they are for the normal list.
  if (handle_ && !destroying_) ApplyImages();
}
void TToolBar::SetDisabledImages(TCustomImageList* v) {
  if (disabledImages_ == v) return;
  SwapImageList(this, imageLink_, disabledImages_, v);
  if (handle_ && !destroying_) ApplyImages();
}
void TToolBar::ImageListChange(TObject*) {
  if (!handle_) return;
  ApplyImages();
  Invalidate();
}
void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TToolWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One list may fill several of these roles, so each is tested on its own instead of stopping at
  // the first match.
  if (AComponent == images_) SetImages(nullptr);
  if (AComponent == hotImages_) SetHotImages(nullptr);
  if (AComponent == disabledImages_) SetDisabledImages(nullptr);
}
void TToolBar::Loaded() {
  TToolWindow::Loaded();
  RecreateButtons();
}
// The inherited call scales the control before the new button size is sent, so the buttons are
// laid out in the final width. The rebuild measures captions again.
void TToolBar::ChangeScale(Integer M, Integer D) {
  if (M != D && D != 0) {
    buttonWidth_ = MulDiv(buttonWidth_, M, D);
    buttonHeight_ = MulDiv(buttonHeight_, M, D);
  }
  TToolWindow::ChangeScale(M, D);
  if (handle_) {
    ApplyImages();
    RecreateButtons();
  }
}
// Tells the dispatcher which stages are worth asking the control for. The plain events cover
// pre-paint only; the advanced ones are offered at each stage. Sub-items do not exist here and
// give false.
bool TToolBar::IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage) {
  if (Target == dtControl)
    return (Stage == cdPrePaint && OnCustomDraw.Assigned()) || OnAdvancedCustomDraw.Assigned();
  if (Target == dtItem)
    return (Stage == cdPrePaint && OnCustomDrawButton.Assigned()) || OnAdvancedCustomDrawButton.Assigned();
  return false;
}
// Both events can run for the same stage: the advanced one receives the answer of the plain one
// and may change it. False stops the control's own drawing.
bool TToolBar::CustomDraw(const TRect& ARect, TCustomDrawStage Stage) {
  bool defaultDraw = true;
  if (Stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, ARect, defaultDraw);
  if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, ARect, Stage, defaultDraw);
  return defaultDraw;
}
bool TToolBar::CustomDrawButton(TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                                TTBCustomDrawFlags& Flags) {
  bool defaultDraw = true;
  if (Stage == cdPrePaint && OnCustomDrawButton) OnCustomDrawButton(this, Button, State, defaultDraw);
  if (OnAdvancedCustomDrawButton) OnAdvancedCustomDrawButton(this, Button, State, Stage, Flags, defaultDraw);
  return defaultDraw;
}
void TToolBar::CNCommand(TMessage& M) {
  TToolButton* b = ButtonForCommand(LOWORD(M.WParam));
  if (!b) return;
  // The control has already toggled the clicked check button and released its group. The states
  // are copied now because the Click handler may cause a rebuild, which reads down_.
  for (TToolButton* x : buttons_) x->down_ = x->Down();
  b->Click();
}
void TToolBar::CNNotify(TMessage& M) {
  auto* h = reinterpret_cast<NMHDR*>(M.LParam);
  switch (h->code) {
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(M.LParam);
      Comctrls::TCustomDrawHandlers handlers;
      // The handlers capture this and live only for the call to Notify below; the dispatcher
      // receives them by reference.
      handlers.IsCustomDrawn = [this](TCustomDrawTarget t, TCustomDrawStage s) {
        return IsCustomDrawn(t, s);
      };
      handlers.Control = [this](const TRect& r, TCustomDrawStage s) { return CustomDraw(r, s); };
      handlers.Item = [this](NMCUSTOMDRAW& c, TCustomDrawTarget, TCustomDrawState state, TCustomDrawStage s,
                             LRESULT& result) {
        TToolButton* b = ButtonForCommand(c.dwItemSpec);
        // A number without a button is left to the control's default drawing.
        if (!b) return true;
        TTBCustomDrawFlags flags;
        bool dd = CustomDrawButton(b, state, s, flags);
        // The control writes captions in the notification's text colour.
        if (canvas_->Font()->Color() != font_->Color())
          reinterpret_cast<NMTBCUSTOMDRAW&>(c).clrText =
              static_cast<COLORREF>(Graphics::ColorToRGB(canvas_->Font()->Color()));
        // The table is indexed by TTBCustomDrawFlag and must keep its order, from tbNoEdges to
        // tbNoEtchedEffect. The bits are added to the result that Notify returns to the control.
        static const LRESULT bits[] = {TBCDRF_NOEDGES, TBCDRF_HILITEHOTTRACK, TBCDRF_NOOFFSET, TBCDRF_NOMARK,
                                       TBCDRF_NOETCHEDEFFECT};
        for (int f = tbNoEdges; f <= tbNoEtchedEffect; ++f)
          if (flags.Contains(static_cast<TTBCustomDrawFlag>(f))) result |= bits[f];
        return dd;
      };
      M.Result = customDraw_.Notify(cd->nmcd, canvas_, font_, brush_, handlers);
      break;
    }
    case TBN_DROPDOWN: {
      auto* tb = reinterpret_cast<NMTOOLBARA*>(M.LParam);
      // The menu has closed when CheckMenuDropdown returns; the bar hears it
      // once this notification is done with.
      if (TToolButton* b = ButtonForCommand(static_cast<WPARAM>(tb->iItem)))
        if (b->CheckMenuDropdown() && handle_) PostMessageA(handle_, CN_DROPDOWNCLOSED, 0, 0);
      // Tells the control that the drop-down was dealt with, so it does not treat the press as a
      // normal click.
      M.Result = TBDDRET_DEFAULT;
      break;
    }
    default:
      MX_INHERITED(M);
      break;
  }
}
void TToolBar::WndProc(TMessage& M) {
  // The control itself presses, checks and drops down its buttons: mouse
  // messages over a button go to it, not to the windowless button.
  if (M.Msg >= WM_MOUSEFIRST && M.Msg <= WM_MOUSELAST && M.Msg != WM_MOUSEWHEEL && handle_ &&
      !Controls::CaptureControl()) {
    // The coordinates are signed 16-bit values; the casts keep a position left of or above the
    // client area negative.
    TControl* c = ControlAtPos(
        TPoint{static_cast<short>(LOWORD(M.LParam)), static_cast<short>(HIWORD(M.LParam))}, false, false);
    if (dynamic_cast<TToolButton*>(c)) {
      // The message skips the inherited handling, so the button under the mouse is recorded here
      // by hand.
      if (M.Msg == WM_MOUSEMOVE) Controls::SetMouseControl(c);
      DefaultHandler(M);
      return;
    }
  }
  TToolWindow::WndProc(M);
}
void TToolBar::WMSize(TMessage& M) {
  MX_INHERITED(M);
  // Only a bar that wraps changes its rows with its width; after the control has laid them out,
  // the buttons' bounds are read again.
  if (handle_ && wrapable_) {
    SendMessageA(handle_, TB_AUTOSIZE, 0, 0);
    UpdateButtonBounds();
  }
}

// ---------------------------------------------------------------------------
TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  controlStyle_ = {csCaptureMouse, csDoubleClicks};
  width_ = 17;
  height_ = 25;
  color_ = clBtnFace;
  parentColor_ = false;
}
void TCustomUpDown::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, UPDOWN_CLASSA);
  // The control itself writes the position into its buddy's text. The thousands flag below has the
  // opposite sense: the style switches the separators off.
  P.Style |= UDS_SETBUDDYINT;
  if (alignButton_ == udRight)
    P.Style |= UDS_ALIGNRIGHT;
  else
    P.Style |= UDS_ALIGNLEFT;
  if (orientation_ == udHorizontal) P.Style |= UDS_HORZ;
  if (arrowKeys_) P.Style |= UDS_ARROWKEYS;
  if (!thousands_) P.Style |= UDS_NOTHOUSANDS;
  if (wrap_) P.Style |= UDS_WRAP;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}
void TCustomUpDown::CreateWnd() {
  TWinControl::CreateWnd();
  // Order matters: the control limits a position to its range, so the range comes before
  // UDM_SETPOS32, and the buddy is attached before it too.
  ApplyRange();
  UDACCEL accel{0, static_cast<UINT>(increment_)};
  SendMessageA(handle_, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  if (associate_) AttachBuddy(associate_);
  // Also writes the position into the buddy.
  SendMessageA(handle_, UDM_SETPOS32, 0, position_);
}
void TCustomUpDown::ApplyRange() {
  if (handle_) SendMessageA(handle_, UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}
// Attaching a buddy narrows it and moves the arrows onto its edge. The buddy
// keeps the bounds it had (else it would lose the arrows' width at every
// load) and the arrows go beside it.
void TCustomUpDown::AttachBuddy(TWinControl* Value) {
  // The buddy's bounds are noted before the message, which resizes it. A null Value detaches the
  // present buddy and has no bounds to put back.
  const HWND buddy = Value ? Value->Handle() : nullptr;
  const TRect kept = Value ? Value->BoundsRect() : TRect{};
  SendMessageA(handle_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  if (Value) UndoAutoResizing(Value, kept);
}
void TCustomUpDown::UndoAutoResizing(TWinControl* Value, const TRect& Kept) {
  RECT r;
  GetWindowRect(handle_, &r);
  // Converts both corners of the rectangle from screen to parent coordinates, the ones SetBounds
  // takes.
  MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
  Value->SetBounds(Kept.Left, Kept.Top, Kept.Width(), Kept.Height());
  const Integer w = r.right - r.left;
  // The arrows keep the top, width and height the control gave them. With a buddy from 40 to 140
  // and arrows 17 wide, they start at 140 on the right, or at 23 on the left.
  SetBounds(alignButton_ == udRight ? Kept.Right : Kept.Left - w, r.top, w, r.bottom - r.top);
}
void TCustomUpDown::SetAssociate(TWinControl* v) {
  if (associate_ == v) return;
  if (v) {
    // Only a sibling can be a buddy; up-downs buddied in a ring would pass
    // each change on for ever.
    bool ring = v == this;
    // Follows the chain of up-downs from v. If B is already associated with this control,
    // associating this control with B finds it at the first step. The walk ends because no ring is
    // let in.
    for (auto* u = dynamic_cast<TCustomUpDown*>(v); u && !ring;
         u = dynamic_cast<TCustomUpDown*>(u->associate_))
      ring = u->associate_ == this;
    // The parent is compared only once this control has one. An error is raised before anything
    // changes, so the old association stays.
    if (ring || (parent_ && v->Parent() != parent_))
      throw EInvalidOperation("Cannot associate with this control");
  }
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = v;
  if (v) v->FreeNotification(this);
  if (handle_) {
    AttachBuddy(v);
    // Writes the position into the new buddy, whose text may show something else.
    if (v) SendMessageA(handle_, UDM_SETPOS32, 0, position_);
  }
}
void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == associate_) {
    // The buddy is being destroyed, so the link is cut directly and no bounds are put back as
    // AttachBuddy would.
    associate_ = nullptr;
    if (handle_) SendMessageA(handle_, UDM_SETBUDDY, 0, 0);
  }
}
void TCustomUpDown::SetAlignButton(TUDAlignButton v) {
  if (alignButton_ == v) return;
  alignButton_ = v;
  RecreateWnd();
}
void TCustomUpDown::SetMin(Integer v) {
  if (min_ == v) return;
  min_ = v;
  ApplyRange();
}
void TCustomUpDown::SetMax(Integer v) {
  if (max_ == v) return;
  max_ = v;
  ApplyRange();
}
Integer TCustomUpDown::Position() {
  // Without a buddy the control reports an error but still has its position.
  if (handle_) position_ = static_cast<Integer>(SendMessageA(handle_, UDM_GETPOS32, 0, 0));
  return position_;
}
void TCustomUpDown::SetPosition(Integer v) {
  position_ = v;
  if (handle_) {
    SendMessageA(handle_, UDM_SETPOS32, 0, v);
    // The control limits the value to its range, so the effective position is read back: with a
    // maximum of 100, setting 150 stores 100. Without a window the value is kept as given until
    // CreateWnd sends it.
    position_ = Position();
  }
}
void TCustomUpDown::SetIncrement(Integer v) {
  if (increment_ == v) return;
  increment_ = v;
  if (handle_) {
    UDACCEL accel{0, static_cast<UINT>(v)};
    SendMessageA(handle_, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  }
}
void TCustomUpDown::SetOrientation(TUDOrientation v) {
  if (orientation_ == v) return;
  orientation_ = v;
  // A form gives the size it wants already turned.
  if (!ComponentState().Contains(csLoading)) std::swap(width_, height_);
  // Orientation is a creation style; the swapped width and height take effect with the new window.
  RecreateWnd();
}
void TCustomUpDown::SetWrap(bool v) {
  if (wrap_ == v) return;
  wrap_ = v;
  RecreateWnd();
}
void TCustomUpDown::SetArrowKeys(bool v) {
  if (arrowKeys_ == v) return;
  arrowKeys_ = v;
  RecreateWnd();
}
void TCustomUpDown::SetThousands(bool v) {
  if (thousands_ == v) return;
  thousands_ = v;
  RecreateWnd();
}
bool TCustomUpDown::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}
// OnChangingEx is asked only if OnChanging has agreed, and it also hears the proposed position and
// the direction, which follows from the sign of Delta.
bool TCustomUpDown::DoCanChange(SmallInt NewVal, SmallInt Delta) {
  bool allow = CanChange();
  if (allow && OnChangingEx)
    OnChangingEx(this, allow, NewVal, Delta == 0 ? updNone : Delta > 0 ? updUp : updDown);
  return allow;
}
void TCustomUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}
void TCustomUpDown::CNNotify(TMessage& M) {
  const auto* h = reinterpret_cast<const NMHDR*>(M.LParam);
  if (h->code == UDN_DELTAPOS) {
    const auto* ud = reinterpret_cast<const NMUPDOWN*>(M.LParam);
    // The notification comes before the change: iPos is the old position and iDelta the step. A
    // position of 5 and a step of -1 ask for 4 with the direction updDown.
    bool allow = DoCanChange(static_cast<SmallInt>(ud->iPos + ud->iDelta), static_cast<SmallInt>(ud->iDelta));
    // Remembered for CNScroll, whose message does not tell the direction. A refused step leaves
    // the earlier value.
    if (allow) lastDelta_ = ud->iDelta;
    M.Result = allow ? 0 : 1;
    return;
  }
  MX_INHERITED(M);
}
void TCustomUpDown::CNScroll(TMessage& M) {
  // The control sends this once the position has changed. Position() refreshes the stored value
  // first, so an OnClick handler sees the new one.
  if (LOWORD(M.WParam) == SB_THUMBPOSITION) {
    Position();
    Click(lastDelta_ >= 0 ? btNext : btPrev);
  }
}
// Without a parent that reflects (a bare window parent), the control's own
// scroll messages still come here.
void TCustomUpDown::WMHScroll(TMessage& M) {
  CNScroll(M);
}
void TCustomUpDown::WMVScroll(TMessage& M) {
  CNScroll(M);
}

// ---------------------------------------------------------------------------
void TComboExItem::SetCaption(const AnsiString& v) {
  caption_ = v;
  Changed(false);
}
void TComboExItem::SetImageIndex(Integer v) {
  imageIndex_ = v;
  Changed(false);
}
void TComboExItem::SetSelectedImageIndex(Integer v) {
  selectedImageIndex_ = v;
  Changed(false);
}
void TComboExItem::SetOverlayImageIndex(Integer v) {
  overlayImageIndex_ = v;
  Changed(false);
}
void TComboExItem::SetIndent(Integer v) {
  indent_ = v;
  Changed(false);
}
// Copies the fields directly and reports one change. The data value is copied as a pointer, so
// both items then refer to the same thing.
void TComboExItem::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TComboExItem*>(Source)) {
    caption_ = i->caption_;
    imageIndex_ = i->imageIndex_;
    selectedImageIndex_ = i->selectedImageIndex_;
    overlayImageIndex_ = i->overlayImageIndex_;
    indent_ = i->indent_;
    data_ = i->data_;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

TComboExItems::TComboExItems(TCustomComboBoxEx* Combo)
    : TCollection(TComboExItem::StaticClass()), combo_(Combo) {}
TPersistent* TComboExItems::GetOwner() {
  return combo_;
}
TComboExItem* TComboExItems::AddItem(const AnsiString& Caption, Integer ImageIndex,
                                     Integer SelectedImageIndex, Integer OverlayImageIndex, Integer Indent,
                                     void* Data) {
  // Joins the additions and setters into one rebuild of the box. The catch keeps the bracket
  // balanced: without its EndUpdate, a failure would leave later changes unseen.
  BeginUpdate();
  TComboExItem* i;
  try {
    i = Add();
    i->SetCaption(Caption);
    i->SetImageIndex(ImageIndex);
    i->SetSelectedImageIndex(SelectedImageIndex);
    i->SetOverlayImageIndex(OverlayImageIndex);
    i->SetIndent(Indent);
    i->SetData(Data);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return i;
}
// A change of one item still reloads the whole list, as UpdateItems has no single-item form.
void TComboExItems::Update(TCollectionItem*) {
  combo_->UpdateItems();
}

TCustomComboBoxEx::TCustomComboBoxEx(TComponent* AOwner)
    : TWinControl(AOwner), itemsEx_(new TComboExItems(this)), imageLink_(new TChangeLink) {
  imageLink_->OnChange = System::MethodOf<&TCustomComboBoxEx::ImageListChange>(this);
  controlStyle_ = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
  width_ = 145;
  height_ = 22;
  tabStop_ = true;
  color_ = clWindow;
  parentColor_ = false;
  brush_->SetColor(clWindow);
}
namespace {
// The inner combo's list holds DropDownCount whole rows: it takes the
// height the combo's window has beyond its field, and the extended box
// passes its own on with a few pixels less, so the last row showed cut in
// half.
void FitDropList(HWND combo, TComboBoxExStyle style, Integer itemHeight, Integer rows) {
  // A simple box shows its list all the time and has no drop-down height to set.
  if (style == csExSimple || !combo || !IsWindow(combo)) return;
  RECT r{};
  GetWindowRect(combo, &r);
  // The closed window's height plus the rows plus 2 for the border: a field of 22 with 8 rows of
  // 16 gives 22 + 128 + 2 = 152. At least one row is allowed for.
  const int h = int(r.bottom - r.top) + int(itemHeight * std::max<Integer>(1, rows)) + 2;
  SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace
TCustomComboBoxEx::~TCustomComboBoxEx() {
  if (handle_) DestroyHandle();
  // Takes the link off the image list before it is deleted.
  SetImages(nullptr);
  delete imageLink_;
  delete itemsEx_;
}
void TCustomComboBoxEx::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, WC_COMBOBOXEXA);
  // Indexed by TComboBoxExStyle in the order csExDropDown, csExSimple, csExDropDownList.
  static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST};
  P.Style |= styles[style_] | WS_VSCROLL | CBS_AUTOHSCROLL;
  // The list's height comes from the window's.
  if (style_ != csExSimple) P.Height = height_ + 16 * dropDownCount_ + 2;
}
// Fills the box, then hooks its inner windows, and restores the selection or text last, because
// loading the items would clear it.
void TCustomComboBoxEx::CreateWnd() {
  TWinControl::CreateWnd();
  DWORD ex = 0;
  if (styleEx_.Contains(csExCaseSensitive)) ex |= CBES_EX_CASESENSITIVE;
  if (styleEx_.Contains(csExNoEditImage)) ex |= CBES_EX_NOEDITIMAGE;
  if (styleEx_.Contains(csExNoEditImageIndent)) ex |= CBES_EX_NOEDITIMAGEINDENT;
  if (styleEx_.Contains(csExNoSizeLimit)) ex |= CBES_EX_NOSIZELIMIT;
  if (styleEx_.Contains(csExPathWordBreak)) ex |= CBES_EX_PATHWORDBREAKPROC;
  SendMessageA(handle_, CBEM_SETEXTENDEDSTYLE, 0, ex);
  SendMessageA(handle_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageListHandle(images_)));
  UpdateItems();
  // The extended box is a shell: the real combo box is its first child, and the edit sits inside
  // that. Both are subclassed so that their keys reach this control.
  comboHandle_ = GetWindow(handle_, GW_CHILD);
  if (comboHandle_)
    comboLink_ =
        Controls::SubclassWindow(comboHandle_, System::MethodOf<&TCustomComboBoxEx::ComboProc>(this));
  // Null for a drop-down list, which has no edit; code that uses editHandle_ therefore tests it.
  editHandle_ = reinterpret_cast<HWND>(SendMessageA(handle_, CBEM_GETEDITCONTROL, 0, 0));
  if (editHandle_)
    editLink_ = Controls::SubclassWindow(editHandle_, System::MethodOf<&TCustomComboBoxEx::EditProc>(this));
  if (itemHeight_ != 16) SendMessageA(handle_, CB_SETITEMHEIGHT, 0, itemHeight_);
  if (maxLength_ && editHandle_) SendMessageA(editHandle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  if (itemIndex_ >= 0)
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
  else if (editHandle_ && !TextBuf().empty())
    SetWindowTextA(editHandle_, TextBuf().c_str());
}
// Takes the hooks off while the windows exist, and forgets the handles in any case. IsWindow
// covers a child that has already gone.
void TCustomComboBoxEx::UnhookChildren() {
  if (comboLink_ && IsWindow(comboHandle_)) Controls::RemoveSubclass(comboHandle_, comboLink_);
  if (editLink_ && IsWindow(editHandle_)) Controls::RemoveSubclass(editHandle_, editLink_);
  comboHandle_ = editHandle_ = nullptr;
  comboLink_ = editLink_ = 0;
}
void TCustomComboBoxEx::DestroyWnd() {
  // Index and text are both read from the live windows before these are unhooked and destroyed.
  // The text is stored again afterwards, when there is no window left to receive it, and CreateWnd
  // puts it back.
  itemIndex_ = ItemIndex();
  // The box's own window has no text: the edit's is kept.
  const AnsiString text = GetText();
  UnhookChildren();
  TWinControl::DestroyWnd();
  SetTextBuf(text);
}
HWND TCustomComboBoxEx::EditHandle() {
  HandleNeeded();
  return editHandle_;
}
void TCustomComboBoxEx::ComboProc(TMessage& M) {
  ComboWndProc(M, comboHandle_);
}
void TCustomComboBoxEx::EditProc(TMessage& M) {
  ComboWndProc(M, editHandle_);
}
void TCustomComboBoxEx::ComboWndProc(TMessage& M, HWND ComboWnd) {
  // Settled before the message is passed on, since the handling of WM_NCDESTROY below clears the
  // handles it compares.
  const bool edit = ComboWnd == editHandle_;
  // The children's keys are the box's keys.
  switch (M.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A true result means that a key handler used the key up, so the child does not see it.
      if (DoKeyDown(M)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(M)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(M)) return;
      break;
    default:
      break;
  }
  Controls::CallPreviousProc(ComboWnd, edit ? editLink_ : comboLink_, M);
  // The last message a window gets. Its handle and link are cleared after the previous procedure
  // has run, so nothing later uses a dead window.
  if (M.Msg == WM_NCDESTROY) {
    // The window went with the box; nothing of ours is left on it.
    if (edit) {
      editHandle_ = nullptr;
      editLink_ = 0;
    } else {
      comboHandle_ = nullptr;
      comboLink_ = 0;
    }
  }
}
Integer TCustomComboBoxEx::GetItemHt() {
  if (!handle_) return itemHeight_;
  return static_cast<Integer>(SendMessageA(handle_, CB_GETITEMHEIGHT, 0, 0));
}
void TCustomComboBoxEx::SetItemHeight(Integer v) {
  if (v <= 0) return;
  itemHeight_ = v;
  if (handle_) SendMessageA(handle_, CB_SETITEMHEIGHT, 0, v);
}
void TCustomComboBoxEx::SetMaxLength(Integer v) {
  maxLength_ = std::max(0, v);
  // For an edit a limit of 0 means its own maximum, so setting 0 lifts an earlier limit.
  if (editHandle_) SendMessageA(editHandle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}
// The text has several sources: without a window, the stored text or, for a drop-down list, the
// caption of the stored index; with one, the edit or the caption of the selected item. No
// selection gives an empty string.
AnsiString TCustomComboBoxEx::GetText() const {
  if (!handle_) {
    if (style_ != csExDropDownList) return TControl::GetText();
    return itemIndex_ >= 0 && itemIndex_ < itemsEx_->Count() ? itemsEx_->Items(itemIndex_)->Caption()
                                                             : AnsiString();
  }
  if (editHandle_) {
    const int n = GetWindowTextLengthA(editHandle_);
    // One character more than the length, for the terminating zero. The string is then cut to the
    // number really copied, which can be less than was announced.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    const int got = GetWindowTextA(editHandle_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
  }
  const auto i = static_cast<Integer>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
  return i >= 0 && i < itemsEx_->Count() ? itemsEx_->Items(i)->Caption() : AnsiString();
}
void TCustomComboBoxEx::SetTextImpl(const AnsiString& v) {
  SetTextBuf(v);
  // A drop-down list cannot show free text: the first item whose caption equals it exactly is
  // selected, and without a match the selection stays.
  if (style_ == csExDropDownList) {
    for (Integer i = 0; i < itemsEx_->Count(); ++i)
      if (itemsEx_->Items(i)->Caption() == v) {
        SetItemIndex(i);
        return;
      }
    return;
  }
  if (editHandle_) SetWindowTextA(editHandle_, v.c_str());
}
void TCustomComboBoxEx::UpdateItems() {
  if (!handle_) return;
  // Resetting the list clears the selection, so the index is noted first. It is restored by
  // position, not by caption, and dropped if the list has become too short.
  Integer current = ItemIndex();
  SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
  for (Integer i = 0; i < itemsEx_->Count(); ++i) {
    TComboExItem* it = itemsEx_->Items(i);
    // The local copy keeps the text alive until the message below has been handled.
    AnsiString caption = it->Caption();
    COMBOBOXEXITEMA ci{};
    ci.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
    ci.iItem = i;
    ci.pszText = const_cast<char*>(caption.c_str());
    ci.iImage = it->ImageIndex();
    ci.iSelectedImage = it->SelectedImageIndex();
    ci.iOverlay = it->OverlayImageIndex();
    ci.iIndent = it->Indent();
    ci.lParam = reinterpret_cast<LPARAM>(it->Data());
    SendMessageA(handle_, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ci));
  }
  if (current >= itemsEx_->Count()) current = -1;
  if (current >= 0) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}
Integer TCustomComboBoxEx::ItemIndex() {
  if (!handle_) return itemIndex_;
  return static_cast<Integer>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
}
void TCustomComboBoxEx::Loaded() {
  TWinControl::Loaded();
  // The index stored during loading is applied again now that the items are there, which also
  // brings one out of range to -1.
  SetItemIndex(itemIndex_);
}
void TCustomComboBoxEx::SetItemIndex(Integer v) {
  // While loading the index waits for the items a form may list after it.
  if (ComponentState().Contains(csLoading) && !handle_) {
    itemIndex_ = v;
    return;
  }
  if (v < -1 || v >= itemsEx_->Count()) v = -1;
  itemIndex_ = v;
  if (handle_) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(v), 0);
}
void TCustomComboBoxEx::SetStyle(TComboBoxExStyle v) {
  if (style_ == v) return;
  style_ = v;
  RecreateWnd();
}
void TCustomComboBoxEx::SetStyleEx(TComboBoxExStyles v) {
  if (styleEx_ == v) return;
  styleEx_ = v;
  RecreateWnd();
}
// Without a window the list cannot be open, so the answer is false and no window is made for the
// question.
bool TCustomComboBoxEx::DroppedDown() {
  return handle_ && SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0) != 0;
}
void TCustomComboBoxEx::SetDroppedDown(bool v) {
  SendMessageA(Handle(), CB_SHOWDROPDOWN, v, 0);
}
HWND TCustomComboBoxEx::ComboHandle() {
  return reinterpret_cast<HWND>(SendMessageA(Handle(), CBEM_GETCOMBOCONTROL, 0, 0));
}
void TCustomComboBoxEx::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  SwapImageList(this, imageLink_, images_, v);
  if (handle_) {
    SendMessageA(handle_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageListHandle(images_)));
    Invalidate();
  }
}
void TCustomComboBoxEx::ImageListChange(TObject*) {
  if (handle_) {
    SendMessageA(handle_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageListHandle(images_)));
    Invalidate();
  }
}
void TCustomComboBoxEx::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}
void TCustomComboBoxEx::ChangeScale(Integer M, Integer D) {
  TWinControl::ChangeScale(M, D);
}
void TCustomComboBoxEx::Change() {
  if (OnChange) OnChange(this);
}
// Without an OnSelect handler a selection counts as a change, so a program that handles OnChange
// alone still hears it.
void TCustomComboBoxEx::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}
void TCustomComboBoxEx::DropDown() {
  if (OnDropDown) OnDropDown(this);
}
void TCustomComboBoxEx::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}
void TCustomComboBoxEx::CNCommand(TMessage& M) {
  switch (HIWORD(M.WParam)) {
    case CBN_DROPDOWN:
      // The list is sized just before it opens, so the current row height and row count are the
      // ones used.
      FitDropList(comboHandle_, style_, GetItemHt(), dropDownCount_);
      DropDown();
      break;
    case CBN_CLOSEUP:
      CloseUp();
      break;
    case CBN_SELCHANGE:
      Click();
      Select();
      break;
    case CBN_EDITCHANGE:
      Change();
      break;
    default:
      break;
  }
}
void TCustomComboBoxEx::WMGetDlgCode(TMessage& M) {
  // Arrows and characters are the combo box's, not the dialog's.
  MX_INHERITED(M);
  M.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
}
void TCustomComboBoxEx::CNNotify(TMessage& M) {
  const auto* h = reinterpret_cast<const NMHDR*>(M.LParam);
  switch (h->code) {
    case CBEN_BEGINEDIT:
      if (OnBeginEdit) OnBeginEdit(this);
      break;
    // The control may send the end of editing in its ANSI or its wide form; the text in it is not
    // read, so both are treated alike.
    case CBEN_ENDEDITA:
    case CBEN_ENDEDITW:
      if (OnEndEdit) OnEndEdit(this);
      break;
    default:
      MX_INHERITED(M);
      break;
  }
}

// ---------------------------------------------------------------------------
TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 150;
  height_ = 16;
}
void TProgressBar::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, PROGRESS_CLASSA);
  if (orientation_ == pbVertical) P.Style |= PBS_VERTICAL;
  if (smooth_) P.Style |= PBS_SMOOTH;
}
void TProgressBar::CreateWnd() {
  TWinControl::CreateWnd();
  // The range goes first, because the bar limits a position to the range it has at that moment.
  SendMessageA(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
  SendMessageA(handle_, PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
  SendMessageA(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}
void TProgressBar::SetMin(Integer v) {
  if (min_ == v) return;
  min_ = v;
  if (handle_) SendMessageA(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}
void TProgressBar::SetMax(Integer v) {
  if (max_ == v) return;
  max_ = v;
  if (handle_) SendMessageA(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}
Integer TProgressBar::Position() {
  if (handle_) position_ = static_cast<Integer>(SendMessageA(handle_, PBM_GETPOS, 0, 0));
  return position_;
}
void TProgressBar::Loaded() {
  TWinControl::Loaded();
  SetPosition(position_);
}
void TProgressBar::SetPosition(Integer v) {
  // While loading the position waits for the limits a form may list after it.
  if (ComponentState().Contains(csLoading) && !handle_) {
    position_ = v;
    return;
  }
  // std::clamp needs its limits in order, and Min can be above Max for a while as the two are set
  // one after the other; hence the min and max around them.
  position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (handle_) SendMessageA(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}
void TProgressBar::SetStep(Integer v) {
  step_ = v;
  if (handle_) SendMessageA(handle_, PBM_SETSTEP, static_cast<WPARAM>(v), 0);
}
void TProgressBar::SetOrientation(TProgressBarOrientation v) {
  if (orientation_ == v) return;
  orientation_ = v;
  RecreateWnd();
}
void TProgressBar::SetSmooth(bool v) {
  if (smooth_ == v) return;
  smooth_ = v;
  RecreateWnd();
}
void TProgressBar::StepIt() {
  if (handle_) {
    SendMessageA(handle_, PBM_STEPIT, 0, 0);
    // Reads back where the control has gone, so the stored position follows the step.
    Position();
    return;
  }
  // The control wraps round to the minimum past the end.
  position_ += step_;
  // With a range of 0 to 100, a position of 95 and a step of 10, the sum 105 becomes 0 + (105 -
  // 100) = 5. Exactly 100 is not past the end and stays.
  if (position_ > max_) position_ = min_ + (position_ - max_);
}
void TProgressBar::StepBy(Integer Delta) {
  if (handle_) {
    SendMessageA(handle_, PBM_DELTAPOS, static_cast<WPARAM>(Delta), 0);
    Position();
    return;
  }
  // Unlike StepIt this does not wrap: SetPosition stops the value at the limits.
  SetPosition(position_ + Delta);
}

// ---------------------------------------------------------------------------
TCoolBar::TCoolBar(TComponent* AOwner) : TToolWindow(AOwner) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  width_ = 150;
  height_ = 75;
  align_ = alTop;
  color_ = clBtnFace;
  parentColor_ = false;
  brush_->SetColor(clBtnFace);
  edgeBorders_ = {ebLeft, ebTop, ebRight, ebBottom};
}
void TCoolBar::CreateParams(TCreateParams& P) {
  TToolWindow::CreateParams(P);
  Comctrls::InitCommonControls();
  CreateSubClass(P, REBARCLASSNAMEA);
  P.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | WS_CLIPCHILDREN;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// ---------------------------------------------------------------------------
namespace Comctrls {

TCustomDrawState CustomDrawState(UINT ItemState) {
  // Takes the flag bits over as they are, so TCustomDrawStateFlag must keep the order of the
  // system's CDIS values. With cdsIndeterminate as bit 8, the mask is 0x1FF and drops the higher
  // bits, which have no flag here.
  return TCustomDrawState::FromBits(ItemState & ((1u << (cdsIndeterminate + 1)) - 1));
}

TCustomDrawStage CustomDrawStage(DWORD DrawStage) {
  // The low word holds the stage and the bits above it say whether an item is meant, so an item's
  // pre-paint and the control's give the same stage.
  switch (DrawStage & 0xFFFF) {
    case CDDS_POSTPAINT:
      return cdPostPaint;
    case CDDS_PREERASE:
      return cdPreErase;
    case CDDS_POSTERASE:
      return cdPostErase;
    default:
      return cdPrePaint;
  }
}

TCustomDrawTarget CustomDrawTarget(DWORD DrawStage) {
  // Sub-items are tested first because their notifications carry the item bit as well.
  if (DrawStage & CDDS_SUBITEM) return dtSubItem;
  if (DrawStage & CDDS_ITEM) return dtItem;
  return dtControl;
}

TCustomDrawDispatcher::~TCustomDrawDispatcher() {
  // The fonts are kept until here because a control may still have one selected in a DC after the
  // notification that chose it.
  for (TFont* f : itemFonts_) delete f;
}

namespace {
// Lends the DC to the canvas with the control's font and brush for the
// lifetime of the object.
class CanvasLoan {
 public:
  CanvasLoan(TCanvas* canvas, HDC dc, TFont* font, TBrush* brush) : canvas_(canvas) {
    canvas_->Lock();
    canvas_->SetHandle(dc);
    // A null font or brush leaves the canvas with what it had.
    if (font) canvas_->Font()->Assign(font);
    if (brush) canvas_->Brush()->Assign(brush);
  }
  ~CanvasLoan() {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
  }
  CanvasLoan(const CanvasLoan&) = delete;
  CanvasLoan& operator=(const CanvasLoan&) = delete;

 private:
  TCanvas* canvas_;
};

// A handler set without IsCustomDrawn counts as not interested, so the control draws by itself.
bool CustomDrawnAt(const TCustomDrawHandlers& h, TCustomDrawTarget t, TCustomDrawStage s) {
  return h.IsCustomDrawn && h.IsCustomDrawn(t, s);
}
}  // namespace

// Handles one custom draw notification: finds target and stage, lends the canvas to the matching
// handler, and builds the answer that tells the control what to skip and what to ask about next.
// Controls send later stages only if this answer requests them.
LRESULT TCustomDrawDispatcher::Notify(NMCUSTOMDRAW& CD, TCanvas* Canvas, TFont* Font, TBrush* Brush,
                                      const TCustomDrawHandlers& H) {
  const TCustomDrawTarget target = CustomDrawTarget(CD.dwDrawStage);
  const TCustomDrawStage stage = CustomDrawStage(CD.dwDrawStage);
  LRESULT result = CDRF_DODEFAULT;
  if (target == dtControl) {
    if (CustomDrawnAt(H, dtControl, stage) && H.Control) {
      bool defaultDraw;
      {
        CanvasLoan loan(Canvas, CD.hdc, Font, Brush);
        TRect r{CD.rc.left, CD.rc.top, CD.rc.right, CD.rc.bottom};
        defaultDraw = H.Control(r, stage);
      }
      // Skipping the default here ends the matter: no item notifications are requested either.
      if (!defaultDraw) return CDRF_SKIPDEFAULT;
    }
    if (stage == cdPrePaint) {
      // Interest in sub-items also asks for item notifications, because the sub-items are
      // requested in the answer to an item's pre-paint.
      for (TCustomDrawTarget t : {dtItem, dtSubItem})
        for (TCustomDrawStage s : {cdPrePaint, cdPostPaint, cdPreErase, cdPostErase})
          if (CustomDrawnAt(H, t, s)) result |= CDRF_NOTIFYITEMDRAW;
      if (CustomDrawnAt(H, dtControl, cdPostPaint)) result |= CDRF_NOTIFYPOSTPAINT;
      if (CustomDrawnAt(H, dtControl, cdPostErase)) result |= CDRF_NOTIFYPOSTERASE;
    }
    return result;
  }
  if (CustomDrawnAt(H, target, stage) && H.Item) {
    bool defaultDraw;
    canvasChanged_ = false;
    {
      CanvasLoan loan(Canvas, CD.hdc, Font, Brush);
      // Noted after the loan has assigned the control's brush and before the handler runs, so the
      // comparison below finds only what the handler changed.
      TColor brushColor = Canvas->Brush()->Color();
      defaultDraw = H.Item(CD, target, CustomDrawState(CD.uItemState), stage, result);
      canvasChanged_ = (Font && !Canvas->Font()->Equals(*Font)) || Canvas->Brush()->Color() != brushColor;
      if (defaultDraw && canvasChanged_ && stage == cdPrePaint) {
        // The canvas deselects its font with the DC; the control draws the
        // item with a copy that outlives this notification. A copy may still
        // be selected in a DC, so none is changed or freed before the
        // dispatcher: one per font the handlers chose (colour aside).
        TFont key;
        key.Assign(Canvas->Font());
        // The copies are compared with the colour made equal, so a handler that varies only the
        // colour reuses one font. The colour itself is kept in itemColor_ and set on the DC.
        key.SetColor(clBlack);
        auto it =
            std::find_if(itemFonts_.begin(), itemFonts_.end(), [&](TFont* f) { return f->Equals(key); });
        if (it == itemFonts_.end()) {
          itemFonts_.push_back(new TFont);
          itemFonts_.back()->Assign(&key);
          // Adding an element can move the vector's storage, so the iterator is taken afresh.
          it = itemFonts_.end() - 1;
        }
        itemFont_ = *it;
        itemColor_ = Canvas->Font()->Color();
      }
    }
    // The bits a handler put into the result stay in the answer.
    if (!defaultDraw) return result | CDRF_SKIPDEFAULT;
    if (canvasChanged_ && stage == cdPrePaint) {
      // Done after the loan has ended, since giving back the DC deselects the canvas's font.
      // CDRF_NEWFONT tells the control to measure and draw with what is selected now.
      SelectObject(CD.hdc, itemFont_->Handle());
      SetTextColor(CD.hdc, static_cast<COLORREF>(Graphics::ColorToRGB(itemColor_)));
      result |= CDRF_NEWFONT;
    }
  }
  // Later stages are requested during pre-paint, and only those a handler wants, so the control
  // sends no needless notifications.
  if (stage == cdPrePaint) {
    if (CustomDrawnAt(H, target, cdPostPaint)) result |= CDRF_NOTIFYPOSTPAINT;
    if (CustomDrawnAt(H, target, cdPostErase)) result |= CDRF_NOTIFYPOSTERASE;
    if (target == dtItem)
      for (TCustomDrawStage s : {cdPrePaint, cdPostPaint, cdPreErase, cdPostErase})
        if (CustomDrawnAt(H, dtSubItem, s)) result |= CDRF_NOTIFYSUBITEMDRAW;
  }
  return result;
}

void InitCommonControls() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_WIN95_CLASSES | ICC_COOL_CLASSES | ICC_USEREX_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
              ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
  // The result is remembered only on success; after a failure the next control that is created
  // tries again.
  done = InitCommonControlsEx(&icc) != FALSE;
}

void Initialization() {
  // The common controls' classes are registered when the first of them is
  // made (each one's CreateParams), not here: a program that shows none at
  // start does not load the library at start.
  Typinfo::RegisterEnum<TCustomDrawTarget>("TCustomDrawTarget", {"dtControl", "dtItem", "dtSubItem"});
  // The names stand in the order of the enumerators; the tables in this unit that are indexed by
  // these types count on the same order.
  Typinfo::RegisterEnum<TCustomDrawStage>("TCustomDrawStage",
                                          {"cdPrePaint", "cdPostPaint", "cdPreErase", "cdPostErase"});
  Typinfo::RegisterEnum<TCustomDrawStateFlag>(
      "TCustomDrawStateFlag", {"cdsSelected", "cdsGrayed", "cdsDisabled", "cdsChecked", "cdsFocused",
                               "cdsDefault", "cdsHot", "cdsMarked", "cdsIndeterminate"});
  Typinfo::RegisterEnum<TTabPosition>("TTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"});
  Typinfo::RegisterEnum<TTabStyle>("TTabStyle", {"tsTabs", "tsButtons", "tsFlatButtons"});
  Typinfo::RegisterEnum<TStatusPanelStyle>("TStatusPanelStyle", {"psText", "psOwnerDraw"});
  Typinfo::RegisterEnum<TStatusPanelBevel>("TStatusPanelBevel", {"pbNone", "pbLowered", "pbRaised"});
  Typinfo::RegisterEnum<TToolButtonStyle>(
      "TToolButtonStyle", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"});
  Typinfo::RegisterEnum<TEdgeBorder>("TEdgeBorder", {"ebLeft", "ebTop", "ebRight", "ebBottom"});
  Typinfo::RegisterEnum<TEdgeStyle>("TEdgeStyle", {"esNone", "esRaised", "esLowered"});
  Typinfo::RegisterEnum<TTBCustomDrawFlag>(
      "TTBCustomDrawFlag", {"tbNoEdges", "tbHiliteHotTrack", "tbNoOffset", "tbNoMark", "tbNoEtchedEffect"});
  Typinfo::RegisterEnum<TUDAlignButton>("TUDAlignButton", {"udLeft", "udRight"});
  Typinfo::RegisterEnum<TUDOrientation>("TUDOrientation", {"udHorizontal", "udVertical"});
  Typinfo::RegisterEnum<TUDBtnType>("TUDBtnType", {"btNext", "btPrev"});
  Typinfo::RegisterEnum<TComboBoxExStyle>("TComboBoxExStyle",
                                          {"csExDropDown", "csExSimple", "csExDropDownList"});
  Typinfo::RegisterEnum<TComboBoxExStyleEx>("TComboBoxExStyleEx",
                                            {"csExCaseSensitive", "csExNoEditImage", "csExNoEditImageIndent",
                                             "csExNoSizeLimit", "csExPathWordBreak"});
  Typinfo::RegisterEnum<TProgressBarOrientation>("TProgressBarOrientation", {"pbHorizontal", "pbVertical"});

  Typinfo::Register<TTabStrings>();
  Typinfo::Register<TCustomTabControl>();
  {
    auto t = Typinfo::Register<TTabControl>();
    Publish::TabControl(t);
  }
  {
    auto t = Typinfo::Register<TTabSheet>();
    Publish::Common(t, {"BorderWidth", "Caption", "DragMode", "Enabled", "Font", "Constraints", "ParentFont",
                        "ParentShowHint", "PopupMenu", "ShowHint", "OnEnter", "OnExit", "OnMouseDown",
                        "OnMouseMove", "OnMouseUp", "OnResize"});
    // PageIndex is not stored, because the order in which the pages are written already gives it.
    // The defaults decide which values may be left out of a form, so they have to match what a new
    // page starts with.
    t.Prop("Hint", &TTabSheet::Hint, &TTabSheet::SetHint)
        .Prop("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted)
        .Default(0)
        .Prop("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex)
        .Default(-1)
        .Prop("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
        .Stored(false)
        .Prop("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
        .Default(1);
  }
  {
    auto t = Typinfo::Register<TPageControl>();
    Publish::PageControl(t);
  }
  Typinfo::Register<TStatusPanel>()
      .Prop("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment)
      .Default(taLeftJustify)
      .Prop("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel)
      .Default(pbLowered)
      .Prop("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle)
      .Default(psText)
      .Prop("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
      .Prop("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
  Typinfo::Register<TStatusPanels>();
  {
    auto t = Typinfo::Register<TStatusBar>();
    Publish::StatusBar(t);
  }
  {
    auto t = Typinfo::Register<TToolButton>();
    Publish::Common(
        t, {"Caption", "DragCursor", "DragKind", "DragMode", "Enabled", "ParentShowHint", "PopupMenu",
            "ShowHint", "Visible", "OnClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
    // Down is published through its accessors, so reading it asks the tool bar's window when there
    // is one.
    t.Prop("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp)
        .Default(0)
        .Prop("Down", &TToolButton::Down, &TToolButton::SetDown)
        .Default(0)
        .Prop("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu)
        .Prop("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped)
        .Default(0)
        .Prop("Hint", &TToolButton::Hint, &TToolButton::SetHint)
        .Prop("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex)
        .Default(-1)
        .Prop("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate)
        .Default(0)
        .Prop("Marked", &TToolButton::Marked, &TToolButton::SetMarked)
        .Default(0)
        .Prop("MenuItem", &TToolButton::MenuItem, &TToolButton::SetMenuItem)
        .Prop("Style", &TToolButton::Style, &TToolButton::SetStyle)
        .Default(tbsButton)
        .Prop("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap)
        .Default(0)
        .Prop("Left", &TToolButton::Left, &TToolButton::SetLeft)
        .Prop("Top", &TToolButton::Top, &TToolButton::SetTop)
        .Prop("Width", &TToolButton::Width, &TToolButton::SetWidth)
        .Prop("Height", &TToolButton::Height, &TToolButton::SetHeight);
  }
  Typinfo::Register<TToolWindow>();
  {
    auto t = Typinfo::Register<TToolBar>();
    Publish::ToolBar(t);
  }
  Typinfo::Register<TCustomUpDown>();
  {
    auto t = Typinfo::Register<TUpDown>();
    Publish::UpDown(t);
  }
  Typinfo::Register<TComboExItem>()
      .Prop("Caption", &TComboExItem::Caption, &TComboExItem::SetCaption)
      .Prop("ImageIndex", &TComboExItem::ImageIndex, &TComboExItem::SetImageIndex)
      .Default(-1)
      .Prop("Indent", &TComboExItem::Indent, &TComboExItem::SetIndent)
      .Default(0)
      .Prop("OverlayImageIndex", &TComboExItem::OverlayImageIndex, &TComboExItem::SetOverlayImageIndex)
      .Default(-1)
      .Prop("SelectedImageIndex", &TComboExItem::SelectedImageIndex, &TComboExItem::SetSelectedImageIndex)
      .Default(-1);
  Typinfo::Register<TComboExItems>();
  Typinfo::Register<TCustomComboBoxEx>();
  {
    auto t = Typinfo::Register<TComboBoxEx>();
    Publish::ComboBoxEx(t);
  }
  {
    auto t = Typinfo::Register<TProgressBar>();
    Publish::Common(
        t, {"Align", "Anchors", "BorderWidth", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled",
            "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible", "OnEnter", "OnExit",
            "OnMouseDown", "OnMouseMove", "OnMouseUp"});
    // While a form loads, a position may arrive before the limits; SetPosition keeps it unchecked
    // and Loaded applies it.
    t.Prop("Max", &TProgressBar::Max, &TProgressBar::SetMax)
        .Default(100)
        .Prop("Min", &TProgressBar::Min, &TProgressBar::SetMin)
        .Default(0)
        .Prop("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation)
        .Default(pbHorizontal)
        .Prop("Position", &TProgressBar::Position, &TProgressBar::SetPosition)
        .Default(0)
        .Prop("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth)
        .Default(0)
        .Prop("Step", &TProgressBar::Step, &TProgressBar::SetStep)
        .Default(10);
  }
  {
    auto t = Typinfo::Register<TCoolBar>();
    Publish::Common(
        t, {"Align", "Anchors", "BorderWidth", "Color", "Constraints", "Enabled", "Font", "ParentColor",
            "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible", "OnResize"});
    // The constructor aligns a cool bar to the top, so the default is changed to agree with it;
    // the four edge borders below match the constructor in the same way.
    Publish::Redefault(t, "Align", alTop);
    t.Prop("EdgeBorders", &TCoolBar::EdgeBorders, &TCoolBar::SetEdgeBorders)
        .Default(TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}.Bits())
        .Prop("EdgeInner", &TCoolBar::EdgeInner, &TCoolBar::SetEdgeInner)
        .Default(esRaised)
        .Prop("EdgeOuter", &TCoolBar::EdgeOuter, &TCoolBar::SetEdgeOuter)
        .Default(esLowered);
  }
}

// Nothing has to be undone here: the controls free their own objects.
void Finalization() {}

}  // namespace Comctrls
