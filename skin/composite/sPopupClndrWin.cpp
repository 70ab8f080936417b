/*
 * Shows a month calendar in a popup window for a date edit and hands the picked date back. The
 * date passes IsValidDate and then the edit's own EditAcceptDate before EditTakeDate stores it,
 * and focus returns to the edit's control. Without an edit, accepting just closes the window.
 * Sconst::sPopupCalendar refers to the open calendar, and each place here that clears it first
 * checks that it is this one. While the edit's skin manager is active, the window is cut to a
 * region built from the skin's border mask.
 */
#include "skin/composite/sPopupClndrWin.h"

#include <cmath>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Messages.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/SbordersWin.h"

namespace Spopupclndr {

// Scratch list shared by the calendars: FillArOR empties and refills it right before
// GetRgnFromArOR reads it.
std::vector<TRect> ArOR;

void Initialization() {
  TsPopupCalendar::RegisterClass();
}

void Finalization() {
  ArOR.clear();
  ArOR.shrink_to_fit();
}

}  // namespace Spopupclndr

namespace {

bool ManagerActive(const TsSkinManager* m) {
  return m && m->Active();
}

}  // namespace

TsPopupCalendar::TsPopupCalendar(TComponent* AOwner) : TForm(AOwner) {}

TsPopupCalendar::~TsPopupCalendar() {
  // A freed calendar is no longer the open one (the next drop-down would
  // close a freed form).
  if (Sconst::sPopupCalendar == this) Sconst::sPopupCalendar = nullptr;
  if (edit_) edit_->EditPopupGone(this);
}

void TsPopupCalendar::AfterConstruction() {
  TForm::AfterConstruction();
  sMonthCalendar1 = dynamic_cast<TsMonthCalendar*>(FindComponent("sMonthCalendar1"));
  PopupMenu1 = dynamic_cast<TPopupMenu*>(FindComponent("PopupMenu1"));
  // The cast also gives null for a component of another class, so that fails here too. PopupMenu1
  // may be missing.
  if (!sMonthCalendar1) throw Exception("TSPOPUPCALENDAR: sMonthCalendar1 missing from the form resource");
}

void TsPopupCalendar::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style |= WS_POPUP | WS_CLIPSIBLINGS;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TsPopupCalendar::CreateWnd() {
  TForm::CreateWnd();
  // The shadow is a style of the window class, not of one window, so it needs a handle and affects
  // other windows of the same class.
  const ULONG_PTR style = GetClassLongPtrA(Handle(), GCL_STYLE);
  if (!(style & CS_DROPSHADOW)) SetClassLongPtrA(Handle(), GCL_STYLE, LONG_PTR(style | CS_DROPSHADOW));
}

TObject* TsPopupCalendar::DateEdit() {
  return edit_ ? edit_->EditControl() : nullptr;
}

// A limit of 0 means no limit, and both limits are inclusive. With minimum 0 and maximum 45000,
// 45000 passes but 45000.5, noon of that day, fails.
bool TsPopupCalendar::IsValidDate(TDateTime D) {
  if (!edit_) return true;
  if (edit_->EditMinDate() != 0 && D < edit_->EditMinDate()) return false;
  if (edit_->EditMaxDate() != 0 && D > edit_->EditMaxDate()) return false;
  return true;
}

void TsPopupCalendar::CloseUp() {
  if (FCloseUp) FCloseUp(edit_ ? edit_->EditControl() : nullptr);
}

Variant TsPopupCalendar::GetValue() {
  if (ComponentState().Contains(csDesigning)) return Variant(Sysutils::Date());
  return Variant(sMonthCalendar1->CalendarDate());
}

void TsPopupCalendar::SetValue(const Variant& V) {
  if (ComponentState().Contains(csDesigning)) return;
  AnsiString s = Variants::VarToStr(V);
  // Without separators and spaces, a blank date mask counts as empty and gives today's date, as
  // does a value that fails to convert.
  std::string bare;
  for (char c : s)
    if (c != Sysutils::DateSeparator && c != ' ') bare += c;
  try {
    if (!bare.empty() && !Variants::VarIsClear(V)) {
      sMonthCalendar1->SetCalendarDate(Variants::VarToDateTime(V));
      return;
    }
  } catch (const Exception&) {
  }
  sMonthCalendar1->SetCalendarDate(Sysutils::Date());
}

// Accepting ------------------------------------------------------------------
void TsPopupCalendar::CalendarClick() {
  if (!edit_) {
    Close();
    return;
  }
  TDateTime d = sMonthCalendar1->CalendarDate();
  // A date refused here or by EditAcceptDate leaves the calendar open for another choice.
  if (!IsValidDate(d)) return;
  if (!edit_->EditAcceptDate(d)) return;
  IacPopupDateEdit* edit = edit_;
  edit->EditTakeDate(d);
  SetVisible(false);
  // Hiding the form does not run its close handler, so the reference is cleared here as well.
  if (Sconst::sPopupCalendar == this) Sconst::sPopupCalendar = nullptr;
  TWinControl* e = edit->EditControl();
  if (e->Visible() && e->Enabled()) {
    if (e->CanFocus()) e->SetFocus();
    CloseUp();
    edit->EditSelectAfterAccept();
  } else {
    Close();
  }
}

void TsPopupCalendar::AcceptByKey() {
  if (edit_) {
    TDateTime d = sMonthCalendar1->CalendarDate();
    if (!IsValidDate(d)) return;
    // Unlike a click, a refusal by EditAcceptDate still closes the calendar; only a date out of
    // range keeps it open.
    if (edit_->EditAcceptDate(d)) edit_->EditTakeDate(d);
    TWinControl* e = edit_->EditControl();
    if (e->CanFocus()) e->SetFocus();
    edit_->EditSelectAfterAccept();
  }
  Close();
}

void TsPopupCalendar::CancelByKey() {
  if (edit_) {
    TWinControl* e = edit_->EditControl();
    if (e->Visible() && e->CanFocus()) e->SetFocus();
  }
  Close();
}

// Events ---------------------------------------------------------------------
void TsPopupCalendar::KeyPress(char& Key) {
  TForm::KeyPress(Key);
  // The inherited handler can consume the key by setting it to 0; the grid gets only what is left.
  if (sMonthCalendar1 && Key != 0) sMonthCalendar1->Grid()->KeyPress(Key);
}

void TsPopupCalendar::FormKeyDown(TObject*, Word&, TShiftState) {}

void TsPopupCalendar::FormDeactivate(TObject*) {
  Close();
}

void TsPopupCalendar::FormClose(TObject*, TCloseAction&) {
  if (sMonthCalendar1) sMonthCalendar1->Grid()->ResetBusy();
  if (Sconst::sPopupCalendar == this) Sconst::sPopupCalendar = nullptr;
}

void TsPopupCalendar::sToolButton1Click(TObject*) {
  Close();
}

void TsPopupCalendar::sToolButton3Click(TObject*) {
  Forms::Application->Minimize();
}

void TsPopupCalendar::WMMouseActivate(TMessage& Message) {
  // The click is still delivered, but the window is not activated by it.
  Message.Result = MA_NOACTIVATE;
}

void TsPopupCalendar::CMShowingChanged(TMessage&) {
  const bool show = Showing();
  try {
    // Runs before the window appears, so a show handler can prepare it. An exception is reported
    // and ShowWindow still follows.
    show ? DoShow() : DoHide();
  } catch (...) {
    if (Forms::Application) Forms::Application->HandleException(this);
  }
  if (HandleAllocated()) ShowWindow(Handle(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

bool TsPopupCalendar::EditSkinActive() const {
  return edit_ && ManagerActive(edit_->EditSkinManager());
}

void TsPopupCalendar::FormShow(TObject*) {
  sMonthCalendar1->TitleBar()->SetCursor(crDefault);
  if (EditSkinActive()) SetRegion(true);
  TsSkinManager* dm = Sskinmanager::DefaultManager;
  SetColor(ManagerActive(dm) ? dm->GetGlobalColor() : clBtnFace);
  if (edit_) sMonthCalendar1->SetShowCurrentDate(edit_->EditShowCurrentDate());
}

// The window region ------------------------------------------------------------
void TsPopupCalendar::FillArOR() {
  Spopupclndr::ArOR.clear();
  TsSkinManager* m = edit_ ? edit_->EditSkinManager() : nullptr;
  const Integer index = sMonthCalendar1->SkinData()->BorderMaskIndex;
  // The list stays empty without a manager or a valid mask.
  if (!m || !m->IsValidImgIndex(index)) return;
  const TsMaskData& md = m->Images[size_t(index)];
  Sgraphutils::AddRgn(Spopupclndr::ArOR, Width(), md, 0, false);
  // The bottom edge starts at Height() - BorderBottom: 194 for a height of 200 and a border of 6.
  Sgraphutils::AddRgn(Spopupclndr::ArOR, Width(), md, Height() - md.BorderBottom, true);
}

HRGN TsPopupCalendar::GetRgnFromArOR() {
  return Sgraphutils::RgnFromRuns(Spopupclndr::ArOR, Width(), Height());
}

void TsPopupCalendar::SetRegion(bool Redraw) {
  if (!HandleAllocated()) return;
  FillArOR();
  // After a successful SetWindowRgn the system owns the region, so it is deleted only on failure.
  if (HRGN r = GetRgnFromArOR(); r && !SetWindowRgn(Handle(), r, Redraw)) DeleteObject(r);
}

void TsPopupCalendar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND && ManagerActive(Sskinmanager::DefaultManager)) {
    Message.Result = 1;
    return;
  }
  // Refreshes the region for the current size; asking for a redraw here could cause another frame
  // paint.
  if (Message.Msg == WM_NCPAINT && EditSkinActive()) SetRegion(false);
  TForm::WndProc(Message);
}

void TsPopupCalendar::RegisterClass() {
  // A form resource binds its events by these strings, so they must match its spelling.
  Typinfo::Register<TsPopupCalendar>()
      .Method<&TsPopupCalendar::FormClose>("FormClose")
      .Method<&TsPopupCalendar::FormDeactivate>("FormDeactivate")
      .Method<&TsPopupCalendar::FormKeyDown>("FormKeyDown")
      .Method<&TsPopupCalendar::FormShow>("FormShow")
      .Method<&TsPopupCalendar::sToolButton1Click>("sToolButton1Click")
      .Method<&TsPopupCalendar::sToolButton3Click>("sToolButton3Click");
}
