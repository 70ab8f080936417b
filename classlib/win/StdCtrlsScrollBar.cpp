// StdCtrls: the scroll bar control over the system SCROLLBAR class.
#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/MessageViews.h"
#include "classlib/win/Publish.h"
#include "classlib/win/StdCtrls.h"

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  controlStyle_ = {csFramed, csDoubleClicks};
  width_ = 121;
  height_ = GetSystemMetrics(SM_CYHSCROLL);
  tabStop_ = true;
}

void TScrollBar::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "SCROLLBAR");
  P.Style |= kind_ == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  // Kind, limits and position set before there is a window live only in the fields, so the new
  // window receives them here, and then the enabled state.
  UpdateInfo();
  EnableWindow(handle_, enabled_);
}

void TScrollBar::UpdateInfo() {
  if (!handle_) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = min_;
  si.nMax = max_;
  si.nPage = static_cast<UINT>(pageSize_);
  si.nPos = position_;
  SetScrollInfo(handle_, SB_CTL, &si, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (kind_ == v) return;
  // Stored before RecreateWnd, because CreateParams picks the style from it. Outside loading, the
  // sides trade places: a bar of 121 by 17 becomes 17 by 121.
  kind_ = v;
  // The bar turns: so does its shape.
  if (!ComponentState().Contains(csLoading)) SetBounds(left_, top_, height_, width_);
  RecreateWnd();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  // Bad limits throw before any field is written, so the old state stays whole. Limits 0 to 100
  // allow a page of at most 101.
  if (AMax < AMin || (pageSize_ > 0 && pageSize_ > AMax - AMin + 1))
    throw EInvalidOperation("Scroll bar property out of range");
  // A thumb with a page stops early: for 0 to 100 and a page of 10 the last position is 91, and
  // with page 0 it is 100.
  Integer last = pageSize_ > 0 ? AMax - pageSize_ + 1 : AMax;
  APosition = std::clamp(APosition, AMin, std::max(AMin, last));
  bool changed = APosition != position_;
  // The fields and the window are updated before Change, so an OnChange handler reads the new
  // values. New limits alone raise no event.
  min_ = AMin;
  max_ = AMax;
  position_ = APosition;
  UpdateInfo();
  if (changed) Change();
}

void TScrollBar::SetPageSize(Integer v) {
  if (v == pageSize_) return;
  if (v < 0 || v > max_ - min_ + 1) throw EInvalidOperation("Scroll bar property out of range");
  pageSize_ = v;
  // A larger page can push the position back: at 95 in 0 to 100, a page of 20 moves it to 81 and
  // OnChange runs.
  SetParams(position_, min_, max_);
  UpdateInfo();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::DoScroll(TMessage& M) {
  TWMScroll s(M);
  // The cast relies on TScrollCode following the system's order, from SB_LINEUP as 0 to
  // SB_ENDSCROLL as 8.
  auto code = static_cast<TScrollCode>(s.ScrollCode());
  Integer pos = position_;
  switch (code) {
    case scLineUp:
      pos -= smallChange_;
      break;
    case scLineDown:
      pos += smallChange_;
      break;
    case scPageUp:
      pos -= largeChange_;
      break;
    case scPageDown:
      pos += largeChange_;
      break;
    case scPosition:
    case scTrack: {
      // 16 bits in the message; the bar knows the full track position.
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      // The high word can hold 0 to 65535, so it serves only when both limits fit. Otherwise the
      // bar is asked, and a failed query leaves pos at the current position.
      if (min_ >= 0 && max_ <= 0xFFFF)
        pos = static_cast<Integer>(Messageviews::HiWord(M.WParam));
      else if (handle_ && GetScrollInfo(handle_, SB_CTL, &si))
        pos = si.nTrackPos;
      break;
    }
    case scTop:
      pos = min_;
      break;
    case scBottom:
      pos = max_;
      break;
    default:
      break;
  }
  // Steps can overshoot and scBottom aims at max_. From position 2 with a large change of 10 and
  // min_ 0, page up gives -8, then 0.
  pos = std::clamp(pos, min_, std::max(min_, MaxPosition()));
  // The handler gets pos by reference and may alter it before SetPosition takes it. scEndScroll
  // arrives here too, with pos unchanged.
  Scroll(code, pos);
  SetPosition(pos);
  M.Result = 0;
}

void TScrollBar::CNHScroll(TMessage& M) {
  DoScroll(M);
}

void TScrollBar::CNVScroll(TMessage& M) {
  DoScroll(M);
}

void TScrollBar::CNCtlColorScrollBar(TMessage& M) {
  // The system's scroll bar colours, as for any scroll bar.
  M.Result = DefWindowProcA(GetParent(handle_), WM_CTLCOLORSCROLLBAR, M.WParam, M.LParam);
}

namespace Stdctrls {

void RegisterScrollBar() {
  Typinfo::RegisterEnum<TScrollCode>(
      "TScrollCode", {"scLineUp", "scLineDown", "scPageUp", "scPageDown", "scPosition", "scTrack", "scTop",
                      "scBottom", "scEndScroll"});
  auto b = Typinfo::Register<TScrollBar>();
  Publish::Common(b,
                  {"Align",     "Anchors",   "BiDiMode",   "Constraints",    "Ctl3D",       "DragCursor",
                   "DragKind",  "DragMode",  "Enabled",    "ParentBiDiMode", "ParentCtl3D", "ParentShowHint",
                   "PopupMenu", "ShowHint",  "TabOrder",   "TabStop",        "Visible",     "OnEnter",
                   "OnExit",    "OnKeyDown", "OnKeyPress", "OnKeyUp"});
  b.Prop("Kind", &TScrollBar::Kind, &TScrollBar::SetKind)
      .Default(sbHorizontal)
      .Prop("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange)
      .Default(1)
      .Prop("Max", &TScrollBar::Max, &TScrollBar::SetMax)
      .Default(100)
      .Prop("Min", &TScrollBar::Min, &TScrollBar::SetMin)
      .Default(0)
      .Prop("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize)
      .Prop("Position", &TScrollBar::Position, &TScrollBar::SetPosition)
      .Default(0)
      .Prop("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange)
      .Default(1)
      .Prop("OnChange", &TScrollBar::OnChange)
      .Prop("OnScroll", &TScrollBar::OnScroll);
}

}  // namespace Stdctrls
