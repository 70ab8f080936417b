// Forms: scrolling windows (the control scroll bars, auto range, scrolling
// into view, the wheel), the scroll box and frames.
#include "classlib/win/Forms.h"

#include <algorithm>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/MessageViews.h"
#include "classlib/win/PublishFamilies.h"

namespace {

// Scrolls the children of a window by moving them, with one TControlScrollBar for each direction
// holding range and position. The range is set by hand or computed from the children by
// CalcAutoRange; UpdateScrollBars then decides which bars are needed and Apply passes that to
// Windows. Scroll messages, the wheel and scrolling into view all end in SetPosition, which clamps
// and moves the children. Changing a bar resizes the client area, which realigns and may ask for
// ranges again, so a counter and a flag stop the recursion. The scroll box adds a border and
// bevel, and frames add loading from a resource.
int BarOf(TScrollBarKind k) {
  return k == sbHorizontal ? SB_HORZ : SB_VERT;
}

}  // namespace

// ---------------------------------------------------------------------------
TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : control_(AControl), kind_(AKind) {}

TPersistent* TControlScrollBar::GetOwner() {
  return control_;
}

void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TControlScrollBar*>(Source)) {
    // Copied field by field so that the bars are worked out once at the end, and so that SetRange
    // does not switch AutoScroll off. shown_ and calcRange_ describe the control's own window and
    // are left out.
    visible_ = s->visible_;
    range_ = s->range_;
    position_ = s->position_;
    increment_ = s->increment_;
    margin_ = s->margin_;
    tracking_ = s->tracking_;
    buttonSize_ = s->buttonSize_;
    size_ = s->size_;
    thumbSize_ = s->thumbSize_;
    style_ = s->style_;
    smooth_ = s->smooth_;
    color_ = s->color_;
    parentColor_ = s->parentColor_;
    control_->UpdateScrollBars();
    return;
  }
  TPersistent::Assign(Source);
}

void TControlScrollBar::SetIncrement(TScrollBarInc v) {
  // At least 1, or the arrows and the wheel would not move anything.
  increment_ = std::clamp<Integer>(v, 1, 32767);
}

void TControlScrollBar::SetMargin(Integer v) {
  margin_ = std::max(0, v);
  control_->CalcAutoRange();
}

Integer TControlScrollBar::Extent() const {
  TRect r = control_->ClientRect();
  return kind_ == sbHorizontal ? r.Width() : r.Height();
}

// The largest position allowed. With a window it is what Apply last stored, 0 for a hidden bar;
// without one it is computed from the range and the client size.
Integer TControlScrollBar::CalcRange() const {
  if (control_->HandleAllocated()) return shown_ ? calcRange_ : 0;
  return visible_ ? std::max(0, range_ - Extent()) : 0;
}

bool TControlScrollBar::IsScrollBarVisible() const {
  if (!control_->HandleAllocated()) return visible_ && range_ > Extent();
  return shown_;
}

void TControlScrollBar::SetPosition(Integer v) {
  // While reading, the range may not be known yet, and clamping against it would lose the stored
  // position.
  if (control_->ComponentState().Contains(csReading)) {
    position_ = std::max(0, v);
    return;
  }
  v = std::clamp(v, 0, CalcRange());
  if (v != position_) {
    Integer old = position_;
    position_ = v;
    // The children move against the position: from 50 to 80 they shift by 50 - 80 = -30.
    if (kind_ == sbHorizontal)
      control_->ScrollBy(old - v, 0);
    else
      control_->ScrollBy(0, old - v);
  }
  // Compared first, so that a thumb already in place is not drawn again.
  if (control_->HandleAllocated() && shown_ && GetScrollPos(control_->Handle(), BarOf(kind_)) != position_)
    SetScrollPos(control_->Handle(), BarOf(kind_), position_, TRUE);
}

// A range set by hand ends AutoScroll. The field is written directly because SetAutoScroll(false)
// would reset both ranges to 0.
void TControlScrollBar::SetRange(Integer v) {
  control_->autoScroll_ = false;
  DoSetRange(v);
}

// Changes the range but keeps AutoScroll, as the automatic range needs. An unchanged value returns
// early, which spares the bars another pass.
void TControlScrollBar::DoSetRange(Integer v) {
  v = std::max(0, v);
  if (range_ == v) return;
  range_ = v;
  control_->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  control_->UpdateScrollBars();
}

// Passes one bar's state to Windows. AExtent is the client size that UpdateScrollBars worked out
// for the final set of bars, which the window may not have yet.
void TControlScrollBar::Apply(bool Show, Integer AExtent) {
  HWND h = control_->Handle();
  int bar = BarOf(kind_);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // Stored before the Windows calls below, which can send messages whose handlers ask for the
  // range.
  shown_ = Show;
  calcRange_ = Show ? std::max(0, range_ - AExtent) : 0;
  Integer pos = std::clamp(position_, 0, calcRange_);
  if (Show) {
    si.nMin = 0;
    // Windows lets the thumb reach nMax - nPage + 1. Range 500 and extent 200 give 499 - 200 + 1 =
    // 300, the same as calcRange_.
    si.nMax = range_ - 1;
    si.nPage = static_cast<UINT>(std::max(0, AExtent));
    si.nPos = pos;
    SetScrollInfo(h, bar, &si, TRUE);
    ShowScrollBar(h, bar, TRUE);
  } else {
    // The zeroed range and page clear the bar's old values before it is hidden.
    SetScrollInfo(h, bar, &si, TRUE);
    ShowScrollBar(h, bar, FALSE);
  }
  // The range shrank or the window grew: move the children back. At position 300 of range 500, an
  // extent growing to 350 leaves 150, so they shift by +150.
  if (pos != position_) {
    Integer old = position_;
    position_ = pos;
    if (kind_ == sbHorizontal)
      control_->ScrollBy(old - pos, 0);
    else
      control_->ScrollBy(0, old - pos);
  }
}

// Turns a scroll message into a new position. The cases need no limits of their own because
// SetPosition clamps.
void TControlScrollBar::ScrollMessage(TMessage& M) {
  TWMScroll s(M);
  auto trackPos = [&]() -> Integer {
    // The message carries 16 bits; larger ranges ask the bar.
    if (range_ <= 32767) return static_cast<Integer>(Messageviews::HiWord(M.WParam));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(control_->Handle(), BarOf(kind_), &si);
    return si.nTrackPos;
  };
  switch (s.ScrollCode()) {
    case SB_LINEUP:
      SetPosition(position_ - increment_);
      break;
    case SB_LINEDOWN:
      SetPosition(position_ + increment_);
      break;
    case SB_PAGEUP:
      SetPosition(position_ - Extent());
      break;
    case SB_PAGEDOWN:
      SetPosition(position_ + Extent());
      break;
    case SB_THUMBPOSITION:
      SetPosition(trackPos());
      break;
    case SB_THUMBTRACK:
      // Without tracking the content stays still during the drag and moves on SB_THUMBPOSITION,
      // when the thumb is released.
      if (tracking_) SetPosition(trackPos());
      break;
    case SB_TOP:
      SetPosition(0);
      break;
    case SB_BOTTOM:
      SetPosition(CalcRange());
      break;
    default:
      break;
  }
  M.Result = 0;
}

// ---------------------------------------------------------------------------
TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      horz_(new TControlScrollBar(this, sbHorizontal)),
      vert_(new TControlScrollBar(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() {
  // The bars are asked about while the window goes: keep them until then.
  if (handle_) DestroyHandle();
  delete horz_;
  delete vert_;
  // CalcAutoRange, UpdateScrollBars and AdjustClientRect test these pointers for null.
  horz_ = vert_ = nullptr;
}

// Switching off drops both ranges to 0, which also takes the bars away and scrolls back to the
// start.
void TScrollingWinControl::SetAutoScroll(bool v) {
  if (autoScroll_ == v) return;
  autoScroll_ = v;
  if (v) {
    CalcAutoRange();
  } else {
    horz_->DoSetRange(0);
    vert_->DoSetRange(0);
  }
}

// Calls nest: the range is computed again when the last matching EnableAutoRange brings the
// counter to 0.
void TScrollingWinControl::DisableAutoRange() {
  ++autoRangeCount_;
}

void TScrollingWinControl::EnableAutoRange() {
  if (autoRangeCount_ > 0 && --autoRangeCount_ == 0) CalcAutoRange();
}

// Derives both ranges from the visible children. Near-edge children count by the furthest edge
// they reach, while right- and bottom-aligned ones add their size on top, since their place
// follows the client area.
void TScrollingWinControl::CalcAutoRange() {
  if (autoRangeCount_ > 0 || !horz_ || !vert_ || !autoScroll_) return;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  Integer right = 0, rightMargin = 0, bottom = 0, bottomMargin = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    TAnchors a = c->Anchors();
    switch (c->Align()) {
      case alLeft:
        // Scrolling has moved the child, so adding the position gives its unscrolled place: Left
        // -40, width 100 at position 40 reaches 100.
        right = std::max(right, horz_->position_ + c->Left() + c->Width());
        break;
      case alRight:
        rightMargin += c->Width();
        break;
      case alTop:
        bottom = std::max(bottom, vert_->position_ + c->Top() + c->Height());
        break;
      case alBottom:
        bottomMargin += c->Height();
        break;
      case alNone:
        // Children that stretch or stick to the far edge follow the client,
        // they do not extend it.
        if ((a * TAnchors{akLeft, akRight}) == TAnchors{akLeft})
          right = std::max(right, horz_->position_ + c->Left() + c->Width());
        if ((a * TAnchors{akTop, akBottom}) == TAnchors{akTop})
          bottom = std::max(bottom, vert_->position_ + c->Top() + c->Height());
        break;
      default:
        break;
    }
  }
  // A new range can change the bars, realign and arrive here again through AlignControls; the
  // counter makes that inner call return at once.
  DisableAutoRange();
  try {
    // DoSetRange, because SetRange would switch AutoScroll off.
    horz_->DoSetRange(right + rightMargin + horz_->margin_);
    vert_->DoSetRange(bottom + bottomMargin + vert_->margin_);
  } catch (...) {
    // Counted down by hand, here and below: EnableAutoRange would call CalcAutoRange again at 0
    // and never end.
    --autoRangeCount_;
    throw;
  }
  --autoRangeCount_;
}

// Decides which bars are needed and applies both. Does nothing without a window or while already
// running, since showing a bar resizes the client and leads back here.
void TScrollingWinControl::UpdateScrollBars() {
  if (!handle_ || updatingScrollBars_ || !horz_ || !vert_) return;
  updatingScrollBars_ = true;
  RECT before;
  ::GetClientRect(handle_, &before);
  try {
    // The client as it would be without bars, then which bars it needs.
    LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
    Integer cxv = GetSystemMetrics(SM_CXVSCROLL), cyh = GetSystemMetrics(SM_CYHSCROLL);
    // GetClientRect leaves out bars on show, so their size is added back to test both directions
    // from the same start.
    Integer w = before.right + ((style & WS_VSCROLL) ? cxv : 0);
    Integer h = before.bottom + ((style & WS_HSCROLL) ? cyh : 0);
    bool needV = vert_->visible_ && vert_->range_ > h;
    bool needH = horz_->visible_ && horz_->range_ > (needV ? w - cxv : w);
    // A horizontal bar takes height and can make the vertical one necessary. With 200 x 100, bars
    // of 17 and ranges 250 across and 95 down, 95 fits in 100 but not in 83, so both show.
    if (needH && !needV) needV = vert_->visible_ && vert_->range_ > h - cyh;
    Integer cw = std::max(0, w - (needV ? cxv : 0)), ch = std::max(0, h - (needH ? cyh : 0));
    // A position left over without bars still goes through Apply, which moves the children back.
    if (!needH && !needV && !(style & (WS_HSCROLL | WS_VSCROLL)) && !horz_->position_ && !vert_->position_) {
      // Nothing to show and nothing shown: leave the window alone.
      horz_->shown_ = vert_->shown_ = false;
      horz_->calcRange_ = vert_->calcRange_ = 0;
    } else {
      horz_->Apply(needH, cw);
      vert_->Apply(needV, ch);
    }
  } catch (...) {
    updatingScrollBars_ = false;
    throw;
  }
  updatingScrollBars_ = false;
  RECT after;
  ::GetClientRect(handle_, &after);
  // The bars changed the client size while updatingScrollBars_ kept WMSize from reacting, so the
  // children are aligned now.
  if (after.right != before.right || after.bottom != before.bottom) Realign();
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Reset for the new window; Apply sets them again if its bars are needed.
  horz_->shown_ = vert_->shown_ = false;
  CalcAutoRange();
  UpdateScrollBars();
}

void TScrollingWinControl::Loaded() {
  TWinControl::Loaded();
  // CalcAutoRange does nothing under csLoading, so the ranges are made up for after the inherited
  // call.
  CalcAutoRange();
  UpdateScrollBars();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // Before the inherited call, because AdjustClientRect sizes the layout area by the ranges.
  CalcAutoRange();
  TWinControl::AlignControls(AControl, Rect);
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  Integer hp = horz_ ? horz_->position_ : 0, vp = vert_ ? vert_->position_ : 0;
  Integer hr = horz_ ? horz_->range_ : 0, vr = vert_ ? vert_->range_ : 0;
  // Children are laid out in the whole scrolled area, not just the part in view. Position 40,
  // range 300 and a client 200 wide give an area from -40 to 260.
  Rect = Bounds(-hp, -vp, std::max(hr, Rect.Width()), std::max(vr, Rect.Height()));
  TWinControl::AdjustClientRect(Rect);
}

// Scrolls just far enough to show the control with its margins. In a client 200 wide, a control
// from 180 to 240 without margins moves the position by 240 - 200 = 40. One that is already in
// view changes nothing.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || AControl == this || !ContainsControl(AControl)) return;
  TRect r = AControl->ClientRect();
  r.Left -= horz_->margin_;
  r.Right += horz_->margin_;
  r.Top -= vert_->margin_;
  r.Bottom += vert_->margin_;
  // Converted through the screen, as the control may sit several parents deep.
  TPoint tl = ScreenToClient(AControl->ClientToScreen({r.Left, r.Top}));
  TPoint br = ScreenToClient(AControl->ClientToScreen({r.Right, r.Bottom}));
  TRect cr = ClientRect();
  // Too wide (or high) for the window: its left (top) edge wins.
  if (tl.X < 0 || br.X - tl.X > cr.Width())
    horz_->SetPosition(horz_->position_ + tl.X);
  else if (br.X > cr.Width())
    horz_->SetPosition(horz_->position_ + br.X - cr.Width());
  if (tl.Y < 0 || br.Y - tl.Y > cr.Height())
    vert_->SetPosition(vert_->position_ + tl.Y);
  else if (br.Y > cr.Height())
    vert_->SetPosition(vert_->position_ + br.Y - cr.Height());
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
  // While loading, positions and ranges are not final, so nothing is scrolled.
  if (AControl && !AControl->ComponentState().Contains(csLoading) && !ComponentState().Contains(csLoading))
    ScrollInView(AControl);
}

// Uses the vertical bar if it shows, else the horizontal one. False means there was nothing to
// scroll, so the wheel message is not taken.
bool TScrollingWinControl::WheelScroll(Integer Notches) {
  TControlScrollBar* bar = vert_->IsScrollBarVisible()   ? vert_
                           : horz_->IsScrollBarVisible() ? horz_
                                                         : nullptr;
  if (!bar) return false;
  // Kept if the system call fails.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  Integer step = lines == WHEEL_PAGESCROLL ? bar->Extent() : bar->increment_ * static_cast<Integer>(lines);
  // Notches are positive for wheel up, which lowers the position. With 3 lines and an increment of
  // 8, one notch moves 24 pixels.
  bar->SetPosition(bar->position_ - Notches * step);
  return true;
}

bool TScrollingWinControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The inherited handling comes first, so a handler that takes the wheel keeps the window from
  // scrolling.
  if (TWinControl::DoMouseWheelDown(Shift, MousePos)) return true;
  return WheelScroll(-1);
}

bool TScrollingWinControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TWinControl::DoMouseWheelUp(Shift, MousePos)) return true;
  return WheelScroll(1);
}

void TScrollingWinControl::WMHScroll(TMessage& M) {
  // LParam is 0 for the window's own bar; otherwise it holds the handle of a scroll bar control,
  // whose message goes on to the inherited handler.
  if (M.LParam == 0) {
    horz_->ScrollMessage(M);
    return;
  }
  MX_INHERITED(M);
}

void TScrollingWinControl::WMVScroll(TMessage& M) {
  if (M.LParam == 0) {
    vert_->ScrollMessage(M);
    return;
  }
  MX_INHERITED(M);
}

void TScrollingWinControl::WMSize(TMessage& M) {
  // Holds CalcAutoRange back while the inherited handler aligns the children, so it runs once on
  // the final layout. The counter is changed directly because EnableAutoRange would compute even
  // inside UpdateScrollBars.
  ++autoRangeCount_;
  try {
    MX_INHERITED(M);
  } catch (...) {
    --autoRangeCount_;
    throw;
  }
  --autoRangeCount_;
  // When the resize comes from UpdateScrollBars itself, that method finishes the work.
  if (!updatingScrollBars_) {
    CalcAutoRange();
    UpdateScrollBars();
  }
}

void TScrollingWinControl::CMFocusChanged(TMessage& M) {
  auto* c = reinterpret_cast<TControl*>(M.LParam);
  // Keeps the focused control in view as the focus moves, at any depth below this window.
  if (autoScroll_ && c && c != this && ContainsControl(c)) AutoScrollInView(c);
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  width_ = 185;
  height_ = 41;
}

void TScrollBox::SetBorderStyle(TBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  // The border is part of the styles given in CreateParams, so the window is made again.
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& P) {
  TScrollingWinControl::CreateParams(P);
  if (borderStyle_ == bsSingle) {
    if (ctl3D_)
      P.ExStyle |= WS_EX_CLIENTEDGE;
    else
      P.Style |= WS_BORDER;
  }
  // Without these class styles a resize does not repaint the whole client area.
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TScrollBox::CMCtl3DChanged(TMessage& M) {
  // Ctl3D only chooses between the two kinds of single border, so without one the window can stay.
  if (borderStyle_ == bsSingle) RecreateWnd();
  MX_INHERITED(M);
}

// Pixels the bevel takes on each side: one width for each cut in use, so width 2 with both inner
// and outer gives 4. With bkNone the cuts do not count.
Integer TScrollBox::BevelSize() const {
  if (bevelKind_ == bkNone) return 0;
  Integer n = 0;
  if (bevelInner_ != bvNone) n += bevelWidth_;
  if (bevelOuter_ != bvNone) n += bevelWidth_;
  return n;
}

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, which reserves the new bevel space;
// size and place stay.
void TScrollBox::BevelChanged() {
  frameKnown_ = false;
  if (handle_)
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TScrollBox::SetBevelKind(TBevelKind v) {
  if (bevelKind_ == v) return;
  bevelKind_ = v;
  BevelChanged();
}
void TScrollBox::SetBevelInner(TBevelCut v) {
  if (bevelInner_ == v) return;
  bevelInner_ = v;
  BevelChanged();
}
void TScrollBox::SetBevelOuter(TBevelCut v) {
  if (bevelOuter_ == v) return;
  bevelOuter_ = v;
  BevelChanged();
}
void TScrollBox::SetBevelWidth(Integer v) {
  v = std::max(1, v);
  if (bevelWidth_ == v) return;
  bevelWidth_ = v;
  BevelChanged();
}

// Reserves the bevel's space by shrinking the client area further after the inherited handler has
// taken border and scroll bars.
void TScrollBox::WMNCCalcSize(TMessage& M) {
  MX_INHERITED(M);
  Integer b = BevelSize();
  if (!b) return;
  auto* r = reinterpret_cast<RECT*>(M.LParam);
  if (M.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0];
  r->left += b;
  r->top += b;
  // A window smaller than its bevel gets an empty client area, not an inverted one.
  r->right = std::max(r->left, r->right - b);
  r->bottom = std::max(r->top, r->bottom - b);
}

void TScrollBox::WMNCPaint(TMessage& M) {
  MX_INHERITED(M);
  Integer b = BevelSize();
  if (!b || !handle_) return;
  // The bevel lies just inside the border, around client and scroll bars.
  RECT wr, cr;
  GetWindowRect(handle_, &wr);
  ::GetClientRect(handle_, &cr);
  MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&cr), 2);
  LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
  // The client area leaves out the scroll bars, but the bevel encloses them, so their size is
  // added back.
  if (style & WS_VSCROLL) cr.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) cr.bottom += GetSystemMetrics(SM_CYHSCROLL);
  // The window DC has its origin at the window's corner, so screen positions become offsets from
  // wr, widened by the bevel on each side.
  RECT r{cr.left - wr.left - b, cr.top - wr.top - b, cr.right - wr.left + b, cr.bottom - wr.top + b};
  HDC dc = GetWindowDC(handle_);
  UINT edge = 0;
  if (bevelOuter_ == bvLowered) edge |= BDR_SUNKENOUTER;
  if (bevelOuter_ == bvRaised) edge |= BDR_RAISEDOUTER;
  if (bevelInner_ == bvLowered) edge |= BDR_SUNKENINNER;
  if (bevelInner_ == bvRaised) edge |= BDR_RAISEDINNER;
  UINT flags = BF_RECT;
  if (bevelKind_ == bkSoft) flags |= BF_SOFT;
  if (bevelKind_ == bkFlat) flags |= BF_FLAT;
  for (Integer i = 0; i < b; i += std::max(1, bevelWidth_)) {
    DrawEdge(dc, &r, edge, flags);
    InflateRect(&r, -bevelWidth_, -bevelWidth_);
  }
  ReleaseDC(handle_, dc);
}

// ---------------------------------------------------------------------------
TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  width_ = 320;
  height_ = 240;
}

void TCustomFrame::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  // Only frame classes made in a designer (below TFrame) have a resource.
  if (!resourceRead_ && ClassType()->InheritsFrom(TFrame::StaticClass())) {
    // Set before the reading, so that the resource is read once even if this method is called
    // again.
    resourceRead_ = true;
    Forms::InitInheritedComponent(this, TFrame::StaticClass());
  }
}

void TCustomFrame::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TScrollingWinControl::GetChildren(Proc, Root);
  Forms::OwnedWithoutParent(this, Proc, Root);
}

// ---------------------------------------------------------------------------
namespace Forms::detail {

// Registers the types for streaming. A default here must match the value a new object starts with,
// since a property equal to its default is not written.
void RegisterScrolling() {
  Typinfo::RegisterEnum<TScrollBarKind>("TScrollBarKind", {"sbHorizontal", "sbVertical"});
  Typinfo::RegisterEnum<TScrollBarStyle>("TScrollBarStyle", {"ssRegular", "ssFlat", "ssHotTrack"});
  Typinfo::RegisterEnum<TBevelKind>("TBevelKind", {"bkNone", "bkTile", "bkSoft", "bkFlat"});
  Typinfo::Register<TControlScrollBar>()
      .Prop("ButtonSize", &TControlScrollBar::ButtonSize, &TControlScrollBar::SetButtonSize)
      .Default(0)
      .Prop("Color", &TControlScrollBar::Color, &TControlScrollBar::SetColor)
      .Default(clBtnHighlight)
      .Prop("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement)
      .Default(8)
      .Prop("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin)
      .Default(0)
      .Prop("ParentColor", &TControlScrollBar::ParentColor, &TControlScrollBar::SetParentColor)
      .Default(1)
      .Prop("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition)
      .Default(0)
      .Prop("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange)
      .Stored([](TControlScrollBar* b) {
        // An automatic range is not stored: it is computed again after loading, and reading it
        // back through SetRange would switch AutoScroll off.
        auto* c = dynamic_cast<TScrollingWinControl*>(b->GetOwner());
        return !c || !c->AutoScroll();
      })
      .Prop("Smooth", &TControlScrollBar::Smooth, &TControlScrollBar::SetSmooth)
      .Default(0)
      .Prop("Size", &TControlScrollBar::Size, &TControlScrollBar::SetSize)
      .Default(0)
      .Prop("Style", &TControlScrollBar::Style, &TControlScrollBar::SetStyle)
      .Default(ssRegular)
      .Prop("ThumbSize", &TControlScrollBar::ThumbSize, &TControlScrollBar::SetThumbSize)
      .Default(0)
      .Prop("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking)
      .Default(0)
      .Prop("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible)
      .Default(1);
  Typinfo::Register<TScrollingWinControl>();
  {
    auto b = Typinfo::Register<TScrollBox>();
    Publish::ScrollBox(b);
  }
  Typinfo::Register<TCustomFrame>();
  Filer::RegisterFrameClass(TCustomFrame::StaticClass());  // only frames stand inline in a form
  {
    auto f = Typinfo::Register<TFrame>();
    Publish::Common(
        f, {"Align",       "Anchors",     "BiDiMode",    "Color",          "Constraints", "Ctl3D",
            "DragCursor",  "DragKind",    "DragMode",    "Enabled",        "Font",        "ParentBiDiMode",
            "ParentColor", "ParentCtl3D", "ParentFont",  "ParentShowHint", "PopupMenu",   "ShowHint",
            "TabOrder",    "TabStop",     "Visible",     "OnClick",        "OnDblClick",  "OnEnter",
            "OnExit",      "OnMouseDown", "OnMouseMove", "OnMouseUp",      "OnResize"});
    f.Prop("AutoScroll", &TFrame::AutoScroll, &TFrame::SetAutoScroll)
        .Default(1)
        .Prop("HorzScrollBar", &TFrame::HorzScrollBar, &TFrame::SetHorzScrollBar)
        .Prop("VertScrollBar", &TFrame::VertScrollBar, &TFrame::SetVertScrollBar)
        .Prop("OnMouseWheel", &TFrame::OnMouseWheel)
        .Prop("OnMouseWheelDown", &TFrame::OnMouseWheelDown)
        .Prop("OnMouseWheelUp", &TFrame::OnMouseWheelUp);
  }
}

}  // namespace Forms::detail
