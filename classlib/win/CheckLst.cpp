/*
 * Keeps a check state and an enabled flag beside each entry of an owner-drawn list box. The hooks
 * for inserting, deleting and clearing keep states_ in step with the items, so one index serves
 * both. A click on the box or the Space key goes to ToggleClickCheck, which picks the next state,
 * stores it through SetState and then raises the event; setting a state from code raises none.
 * DrawItem paints the box and leaves the text to OnDrawItem if there is a handler.
 */
#include "classlib/win/CheckLst.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Publish.h"

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  style_ = lbOwnerDrawFixed;
}

void TCheckListBox::CreateWnd() {
  // A standard list draws its own text and does not ask for DrawItem, so the style is changed
  // before the window is made from it.
  if (style_ == lbStandard) style_ = lbOwnerDrawFixed;
  TCustomListBox::CreateWnd();
}

// Makes the public accessors throw on a bad index. Drawing and toggling test the range themselves
// and do nothing instead.
void TCheckListBox::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= static_cast<Integer>(states_.size()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

bool TCheckListBox::Checked(Integer Index) const {
  return State(Index) == cbChecked;
}

void TCheckListBox::SetChecked(Integer Index, bool v) {
  SetState(Index, v ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(Integer Index) const {
  CheckIndex(Index);
  return states_[static_cast<size_t>(Index)].State;
}

void TCheckListBox::SetState(Integer Index, TCheckBoxState v) {
  CheckIndex(Index);
  if (states_[static_cast<size_t>(Index)].State == v) return;
  states_[static_cast<size_t>(Index)].State = v;
  // Without a window there is nothing to repaint. With one, just this entry is redrawn, and
  // without erasing, since DrawItem fills the box area itself.
  if (handle_) {
    TRect r = ItemRect(Index);
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(handle_, &rr, FALSE);
  }
}

bool TCheckListBox::ItemEnabled(Integer Index) const {
  CheckIndex(Index);
  return states_[static_cast<size_t>(Index)].Enabled;
}

void TCheckListBox::SetItemEnabled(Integer Index, bool v) {
  CheckIndex(Index);
  states_[static_cast<size_t>(Index)].Enabled = v;
  Invalidate();
}

void TCheckListBox::SetFlat(bool v) {
  if (flat_ == v) return;
  flat_ = v;
  Invalidate();
}

void TCheckListBox::ItemInserted(Integer Index) {
  // An index out of range goes to the nearest end: with 3 entries, -1 becomes 0 and 9 becomes 3.
  // The new entry is unchecked and enabled.
  Index = std::clamp<Integer>(Index, 0, static_cast<Integer>(states_.size()));
  states_.insert(states_.begin() + Index, ItemState{});
}

void TCheckListBox::ItemDeleted(Integer Index) {
  if (Index >= 0 && Index < static_cast<Integer>(states_.size())) states_.erase(states_.begin() + Index);
}

void TCheckListBox::ItemsCleared() {
  states_.clear();
}

Integer TCheckListBox::CheckWidth() const {
  // Used for drawing and for testing clicks alike, so the area that reacts is the area that shows
  // the box.
  return GetSystemMetrics(SM_CXMENUCHECK) + 2;
}

void TCheckListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState St) {
  TCanvas* c = Canvas();
  Integer cw = CheckWidth();
  TRect box{Rect.Left, Rect.Top, Rect.Left + cw, Rect.Bottom};
  TRect text{Rect.Left + cw, Rect.Top, Rect.Right, Rect.Bottom};
  // The box sits on the list's own colour, not the selection.
  TColor save = c->Brush()->Color();
  c->Brush()->SetColor(color_);
  c->FillRect(box);
  c->Brush()->SetColor(save);
  if (Index >= 0 && Index < static_cast<Integer>(states_.size())) {
    // A square that fits both ways, centred. With cw 15 and a row 16 high, size is 13 and the box
    // sits 1 pixel in from the left and the top.
    Integer size = std::min<Integer>(cw - 2, Rect.Height() - 2);
    RECT r{box.Left + (cw - size) / 2, box.Top + (box.Height() - size) / 2, 0, 0};
    r.right = r.left + size;
    r.bottom = r.top + size;
    const ItemState& s = states_[static_cast<size_t>(Index)];
    UINT flags = DFCS_BUTTONCHECK | (flat_ ? DFCS_FLAT : 0);
    if (s.State == cbChecked) flags |= DFCS_CHECKED;
    // The grayed look needs both flags: the three-state kind and the check mark.
    if (s.State == cbGrayed) flags |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (!s.Enabled || !enabled_) flags |= DFCS_INACTIVE;
    DrawFrameControl(c->Handle(), &r, DFC_BUTTON, flags);
  }
  if (OnDrawItem) {
    // The handler gets the rectangle to the right of the box and draws everything in it,
    // background included.
    OnDrawItem(this, Index, text, St);
    return;
  }
  c->FillRect(text);
  if (Index >= 0 && Index < items_->Count()) {
    // ItemEnabled throws on an index that states_ lacks, so this relies on the two lists having
    // the same length.
    if (!ItemEnabled(Index)) c->Font()->SetColor(clGrayText);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(text.Left + 2, text.Top, items_->Get(Index));
  }
}

void TCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

// With grayed allowed the cycle is unchecked, grayed, checked, unchecked. Without it, an entry set
// to grayed from code still moves on to checked. Disabled entries ignore the user.
void TCheckListBox::ToggleClickCheck(Integer Index) {
  if (Index < 0 || Index >= static_cast<Integer>(states_.size()) || !ItemEnabled(Index)) return;
  TCheckBoxState s = states_[static_cast<size_t>(Index)].State;
  switch (s) {
    case cbUnchecked:
      s = allowGrayed_ ? cbGrayed : cbChecked;
      break;
    case cbChecked:
      s = cbUnchecked;
      break;
    case cbGrayed:
      s = cbChecked;
      break;
  }
  SetState(Index, s);
  // After SetState, so the handler reads the new state.
  ClickCheck();
}

void TCheckListBox::WMLButtonDown(TMessage& M) {
  // The cast to SmallInt keeps the sign: -5 would otherwise read as 65531.
  TPoint p{static_cast<SmallInt>(LOWORD(M.LParam)), static_cast<SmallInt>(HIWORD(M.LParam))};
  // The list handles the press first, so the selection has moved before OnClickCheck runs.
  MX_INHERITED(M);
  Integer index = ItemAtPos(p, true);
  if (index >= 0 && p.X - ItemRect(index).Left < CheckWidth()) ToggleClickCheck(index);
}

void TCheckListBox::WMKeyDown(TMessage& M) {
  // Space is used up here when an entry is current; the list does not see it.
  if (M.WParam == VK_SPACE && ItemIndex() >= 0) {
    ToggleClickCheck(ItemIndex());
    return;
  }
  MX_INHERITED(M);
}

namespace Checklst {

void Initialization() {
  auto c = Typinfo::Register<TCheckListBox>();
  Publish::Common(
      c, {"Align",          "Anchors",     "BiDiMode",    "Color",      "Constraints",    "Ctl3D",
          "DragCursor",     "DragKind",    "DragMode",    "Enabled",    "Font",           "ImeName",
          "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu",
          "ShowHint",       "TabOrder",    "TabStop",     "Visible",    "OnClick",        "OnDblClick",
          "OnEnter",        "OnExit",      "OnKeyDown",   "OnKeyPress", "OnKeyUp",        "OnMouseDown",
          "OnMouseMove",    "OnMouseUp"});
  // The defaults repeat what the constructor and field initialisers set, such as 1 for flat_;
  // change them together.
  c.Prop("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed)
      .Default(0)
      .Prop("BorderStyle", &TCheckListBox::BorderStyle, &TCheckListBox::SetBorderStyle)
      .Default(bsSingle)
      .Prop("Flat", &TCheckListBox::Flat, &TCheckListBox::SetFlat)
      .Default(1)
      .Prop("IntegralHeight", &TCheckListBox::IntegralHeight, &TCheckListBox::SetIntegralHeight)
      .Default(0)
      .Prop("ItemHeight", &TCheckListBox::ItemHeight, &TCheckListBox::SetItemHeight)
      .Prop("Items", &TCheckListBox::Items, &TCheckListBox::SetItems)
      .Prop("Sorted", &TCheckListBox::Sorted, &TCheckListBox::SetSorted)
      .Default(0)
      .Prop("Style", &TCheckListBox::Style, &TCheckListBox::SetStyle)
      .Default(lbOwnerDrawFixed)
      .Prop("OnClickCheck", &TCheckListBox::OnClickCheck)
      .Prop("OnDrawItem", &TCheckListBox::OnDrawItem);
}

void Finalization() {}

}  // namespace Checklst
