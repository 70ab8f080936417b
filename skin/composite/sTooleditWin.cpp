#include "skin/composite/sTooleditWin.h"

#include <cmath>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/sDateUtils.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"

namespace {

TDateTime Today() {
  return std::floor(Sysutils::Now());
}

bool Has(const TComponent* c, TComponentStateItem f) {
  return c->ComponentState().Contains(f);
}

}  // namespace

TsCustomDateEdit::TsCustomDateEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner) {
  SkinData()->KindCode = 137;
  calendarHints_ = new TStringList();
  calendarHints_->OnChange = System::MethodOf<&TsCustomDateEdit::CalendarHintsChanged>(this);
  defBmpID_ = 2;
  TControlState s = ControlState();
  s.Include(csCreating);
  SetControlState(s);
  SetWidth(86);
  UpdateFormat();
  s.Exclude(csCreating);
  SetControlState(s);
}

TsCustomDateEdit::~TsCustomDateEdit() {
  Unhook();
  if (TsPopupCalendar* cal = Calendar()) {
    cal->SetDateEdit(nullptr);
    popupWindow_ = nullptr;
    System::Free(cal);
  }
  calendarHints_->OnChange = TNotifyEvent();
  System::Free(calendarHints_);
}

void TsCustomDateEdit::Loaded() {
  TsCustomComboEdit::Loaded();
  UpdateMask();
}

// Format and mask -------------------------------------------------------------
bool TsCustomDateEdit::FourDigitYear() const {
  switch (yearDigits_) {
    case dyFour:
      return true;
    case dyTwo:
      return false;
    default:
      return Sdateutils::NormalYears;
  }
}

void TsCustomDateEdit::UpdateFormat() {
  dateFormat_ = Sdateutils::DefDateFormat(FourDigitYear()).substr(0, 10);
}

AnsiString TsCustomDateEdit::GetDateMask() const {
  return Sdateutils::DefDateMask(blanksChar_, FourDigitYear());
}

void TsCustomDateEdit::UpdateMask() {
  const TDateTime d = GetDate();
  const AnsiString old = dateFormat_;
  UpdateFormat();
  if (GetDateMask() != EditMask() || old != dateFormat_) {
    SetEditMask("");
    SetEditMask(GetDateMask());
  }
  UpdatePopup();
  SetDate(d);
}

// The date ---------------------------------------------------------------------
TDateTime TsCustomDateEdit::GetDate() {
  const TDateTime def = defaultToday_ && !Has(this, csDesigning) ? Today() : Sdateutils::NullDate;
  const AnsiString text = GetText();
  if (text.find(' ') != AnsiString::npos) return Sdateutils::NullDate;
  return Stooledit::StrToDateFmtDef(dateFormat_, text, def);
}

void TsCustomDateEdit::SetDate(TDateTime Value) {
  if (!Sdateutils::ValidDate(Value) || Value == Sdateutils::NullDate)
    Value = defaultToday_ && !Has(this, csDesigning) ? Today() : Sdateutils::NullDate;
  const TDateTime before = GetDate();
  if (Value != Sdateutils::NullDate)
    SetText(Sysutils::FormatDateTime(dateFormat_, Value));
  else
    SetText("");
  const bool changed = GetDate() != before;
  SetModified(changed);
  if (changed) SkinData()->BackgroundStale = true;
}

void TsCustomDateEdit::ApplyDate(TDateTime Value) {
  SetDate(Value);
  SelectAll();
}

bool TsCustomDateEdit::TextStored() const {
  return Stooledit::TextStored(GetText(), blanksChar_, Sysutils::DateSeparator);
}

void TsCustomDateEdit::SetMinDate(TDateTime Value) {
  if ((maxDate_ != Sdateutils::NullDate && Value > maxDate_) || Value == minDate_) return;
  minDate_ = Value;
  if (GetDate() < Value) SetDate(Value);
}

void TsCustomDateEdit::SetMaxDate(TDateTime Value) {
  if (Value == maxDate_ || (Value != Sdateutils::NullDate && Value < minDate_)) return;
  maxDate_ = Value;
  // 0 takes the bound away; the date stays.
  if (Value != Sdateutils::NullDate && GetDate() > Value) SetDate(Value);
}

bool TsCustomDateEdit::CheckValidDate() {
  if (!TextStored()) return false;
  formatting_ = true;
  try {
    const AnsiString text = Stooledit::CompleteYear(GetText(), dateFormat_, Sdateutils::CurrentYear());
    SetDate(Stooledit::StrToDateFmt(dateFormat_, text));
  } catch (...) {
    formatting_ = false;
    if (CanFocus()) SetFocus();
    throw;
  }
  formatting_ = false;
  return true;
}

bool TsCustomDateEdit::IsCustomTitle() const {
  return dialogTitle_ != "Date select";
}

// Settings passed to the calendar -------------------------------------------------
void TsCustomDateEdit::SetCalendarHints(TStrings* Value) {
  calendarHints_->Assign(Value);
}

void TsCustomDateEdit::CalendarHintsChanged(TObject*) {
  calendarHints_->OnChange = TNotifyEvent();
  while (calendarHints_->Count() > 4) calendarHints_->Delete(calendarHints_->Count() - 1);
  calendarHints_->OnChange = System::MethodOf<&TsCustomDateEdit::CalendarHintsChanged>(this);
  if (!Has(this, csDesigning)) UpdatePopup();
}

void TsCustomDateEdit::SetWeekendColor(TColor Value) {
  if (weekendColor_ == Value) return;
  weekendColor_ = Value;
  UpdatePopup();
}

void TsCustomDateEdit::SetWeekends(TDaysOfWeek Value) {
  if (weekends_ == Value) return;
  weekends_ = Value;
  UpdatePopup();
}

void TsCustomDateEdit::SetStartOfWeek(TCalDayOfWeek Value) {
  if (startOfWeek_ == Value) return;
  startOfWeek_ = Value;
  UpdatePopup();
}

void TsCustomDateEdit::SetYearDigits(TYearDigits Value) {
  if (yearDigits_ == Value) return;
  yearDigits_ = Value;
  UpdateMask();
}

void TsCustomDateEdit::SetBlanksChar(char Value) {
  if (uint8_t(Value) < 32) Value = ' ';
  if (blanksChar_ == Value) return;
  blanksChar_ = Value;
  UpdateMask();
}

void TsCustomDateEdit::UpdatePopup() {
  TsPopupCalendar* cal = Calendar();
  if (!cal || !cal->sMonthCalendar1) return;
  TsMonthCalendar* mc = cal->sMonthCalendar1;
  mc->SetStartOfWeek(startOfWeek_);
  mc->SetWeekends(weekends_);
  mc->SetWeekendColor(weekendColor_);
  mc->SetShowWeeks(showWeeks_);
  mc->SetShowTodayBtn(showTodayBtn_);
  cal->SetHeight(showTodayBtn_ ? 144 + 16 : 144);
  mc->OnGetCellParams = OnGetCellParams;
  mc->SetDrawDay(OnDrawDay);
  cal->FCloseUp = OnCloseUp;
  TsSkinManager* dm = Sskinmanager::DefaultManager;
  cal->SetColor(SkinData()->Skinned() && dm ? dm->GetGlobalColor() : clBtnFace);
  for (Integer i = 0; i < 4 && i < calendarHints_->Count(); ++i) {
    mc->NavButton(i)->SetHint(calendarHints_->Strings(i));
    mc->NavButton(i)->SetShowHint(cal->ShowHint());
  }
}

// The drop-down -------------------------------------------------------------------
void TsCustomDateEdit::PopupWindowShow() {
  TsPopupCalendar* cal = Calendar();
  auto* open = dynamic_cast<TCustomForm*>(static_cast<TObject*>(Sconst::sPopupCalendar));
  if (!cal || open != cal) {
    // One date popup in the program: another edit's goes first.
    if (open && open->Visible()) open->Close();
  }
  if (!cal) {
    cal = System::Create<TsPopupCalendar>(this);
    popupWindow_ = cal;
  }
  Sconst::sPopupCalendar = cal;
  cal->Font()->Assign(Font());
  TsMonthCalendar* mc = cal->sMonthCalendar1;
  mc->SetMaxDate(maxDate_);
  mc->SetMinDate(minDate_);
  const TDateTime d = GetDate();
  mc->SetCalendarDate(d == Sdateutils::NullDate ? Today() : d);
  TControlStyle st = mc->ControlStyle();
  st.Exclude(csDoubleClicks);
  mc->SetControlStyle(st);
  cal->SetDateEdit(this);
  UpdatePopup();
  TsCustomComboEdit::PopupWindowShow();
}

bool TsCustomDateEdit::EditAcceptDate(TDateTime& Date) {
  bool accept = true;
  if (OnAcceptDate) OnAcceptDate(this, Date, accept);
  return accept;
}

void TsCustomDateEdit::EditTakeDate(TDateTime Date) {
  SetDate(Date);
  if (OnChange) OnChange(this);
}

TsSkinManager* TsCustomDateEdit::EditSkinManager() const {
  return SkinData()->GetSkinManager();
}

void TsCustomDateEdit::EditSelectAfterAccept() {
  if (Focused() && AutoSelect()) SelectAll();
}

void TsCustomDateEdit::EditPopupGone(TObject* Form) {
  if (popupWindow_ == Form) popupWindow_ = nullptr;
}

// Keys and mouse --------------------------------------------------------------------
void TsCustomDateEdit::KeyDown(Word& Key, TShiftState Shift) {
  TsPopupCalendar* cal = Calendar();
  if (GetDroppedDown() && cal) {
    switch (Key) {
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
      case VK_ADD:
      case VK_SUBTRACT:
        // The Escape character that follows would undo the edit's text (the
        // masked edit's reset) once the calendar is gone.
        escapeTaken_ = Key == VK_ESCAPE;
        cal->sMonthCalendar1->Grid()->KeyDown(Key, Shift);
        Key = 0;
        break;
      default:
        break;
    }
  } else if (Shift.Empty() && DirectInput()) {
    const bool up = Key == VK_UP || Key == VK_ADD, down = Key == VK_DOWN || Key == VK_SUBTRACT;
    if (up || down) {
      TDateTime d = GetDate();
      if (d == Sdateutils::NullDate) d = Sysutils::Now();
      ApplyDate(d + (up ? 1 : -1));
      Key = 0;
    }
  }
  TsCustomComboEdit::KeyDown(Key, Shift);
}

void TsCustomDateEdit::KeyPress(char& Key) {
  if (Key == char(VK_ESCAPE) && escapeTaken_) {
    escapeTaken_ = false;
    Key = 0;
    return;
  }
  escapeTaken_ = false;
  const bool ours = Key == '+' || Key == '-' || Key == 'T' || Key == 't';
  TsPopupCalendar* cal = Calendar();
  if (ours && GetDroppedDown() && cal) {
    cal->sMonthCalendar1->Grid()->KeyPress(Key);
    Key = 0;
  } else if (ours && DirectInput() && !ReadOnly()) {
    if (Key == 'T' || Key == 't') ApplyDate(Today());
    Key = 0;
  }
  TsCustomComboEdit::KeyPress(Key);
}

void TsCustomDateEdit::Change() {
  if (!formatting_) TsCustomComboEdit::Change();
}

void TsCustomDateEdit::CMExit(TMessage& Message) {
  try {
    if (!Has(this, csDesigning) && checkOnExit_ && CheckValidDate()) {
      const TDateTime d = GetDate();
      if (maxDate_ != 0 && d > maxDate_)
        SetDate(maxDate_);
      else if (minDate_ != 0 && d < minDate_)
        SetDate(minDate_);
    }
  } catch (...) {
    // The edit has the focus back; the error goes where the program's go.
    if (Forms::Application) Forms::Application->HandleException(this);
    return;
  }
  MX_INHERITED(Message);
}

Integer TsCustomDateEdit::CaretPos(Integer X) {
  if (!HandleAllocated()) return 1;
  const HDC dc = GetDC(Handle());
  const HGDIOBJ old = SelectObject(dc, Font()->Handle());
  SIZE digit{}, sep{};
  GetTextExtentPoint32A(dc, "0", 1, &digit);
  GetTextExtentPoint32A(dc, ",", 1, &sep);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  return Stooledit::CellAt(dateFormat_, X, digit.cx, sep.cx);
}

void TsCustomDateEdit::WMLButtonDown(TMessage& Message) {
  MX_INHERITED(Message);
  const Integer pos = CaretPos(Integer(int16_t(LOWORD(Message.LParam))));
  if (AutoSelect() && pos >= Integer(GetText().size())) return;
  const Stooledit::TacSelection s = Stooledit::FieldAtCell(dateFormat_, pos);
  SetSelStart(s.Start);
  SetSelLength(s.Length);
}

// Window and locale ---------------------------------------------------------------
bool TsCustomDateEdit::FormatSettingsChange(TMessage& Message) {
  if (Message.Msg == WM_WININICHANGE) UpdateMask();
  return false;
}

void TsCustomDateEdit::Unhook() {
  if (!hooked_) return;
  hooked_ = false;
  if (Forms::Application)
    Forms::Application->UnhookMainWindow(System::MethodOf<&TsCustomDateEdit::FormatSettingsChange>(this));
}

void TsCustomDateEdit::CreateWindowHandle(const TCreateParams& Params) {
  TsCustomComboEdit::CreateWindowHandle(Params);
  UpdateMask();
  if (!Has(this, csDesigning) && !hooked_ && Forms::Application) {
    Forms::Application->HookMainWindow(System::MethodOf<&TsCustomDateEdit::FormatSettingsChange>(this));
    hooked_ = true;
  }
}

void TsCustomDateEdit::DestroyWindowHandle() {
  Unhook();
  TsCustomComboEdit::DestroyWindowHandle();
}

void TsCustomDateEdit::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  TsCustomComboEdit::CtlSkinCommand(Step, Message);
  if (TsPopupCalendar* cal = Calendar(); cal && cal->HandleAllocated())
    Svclutils::AlphaBroadCast(cal, Message);
  UpdateFormat();
  UpdateMask();
}

void TsCustomDateEdit::WndProc(TMessage& Message) {
  TsCustomComboEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------------
TsDateEdit::TsDateEdit(TComponent* AOwner) : TsCustomDateEdit(AOwner) {
  SkinData()->KindCode = 140;
  SetEditMask("!90/90/0000;1; ");
  UpdateMask();
}

namespace Stooledit {

namespace {

void UpdateEdits(TWinControl* parent) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* e = dynamic_cast<TsCustomDateEdit*>(c)) e->UpdateMask();
    if (auto* w = dynamic_cast<TWinControl*>(c)) UpdateEdits(w);
  }
}

}  // namespace

void DateFormatChanged() {
  if (!Forms::Screen) return;
  for (Integer i = 0; i < Forms::Screen->FormCount(); ++i) UpdateEdits(Forms::Screen->Forms(i));
}

void Initialization() {
  Typinfo::RegisterEnum<TYearDigits>("TYearDigits", {"dyDefault", "dyFour", "dyTwo"});
  Typinfo::Register<TsDateEdit>()
      .Prop("CheckOnExit", &TsCustomDateEdit::CheckOnExit, &TsCustomDateEdit::SetCheckOnExit)
      .Default(0)
      .Prop("DefaultToday", &TsCustomDateEdit::DefaultToday, &TsCustomDateEdit::SetDefaultToday)
      .Default(0)
      .Prop("ShowCurrentDate", &TsCustomDateEdit::ShowCurrentDate, &TsCustomDateEdit::SetShowCurrentDate)
      .Default(1)
      .Prop("ShowWeeks", &TsCustomDateEdit::ShowWeeks, &TsCustomDateEdit::SetShowWeeks)
      .Default(0)
      .Prop("ShowTodayBtn", &TsCustomDateEdit::ShowTodayBtn, &TsCustomDateEdit::SetShowTodayBtn)
      .Default(1)
      .Prop("WeekendColor", &TsCustomDateEdit::WeekendColor, &TsCustomDateEdit::SetWeekendColor)
      .Default(255)
      .Prop("YearDigits", &TsCustomDateEdit::YearDigits, &TsCustomDateEdit::SetYearDigits)
      .Default(Int64(dyFour))
      .Prop("DialogTitle", &TsCustomDateEdit::GetDialogTitle, &TsCustomDateEdit::SetDialogTitle)
      .Prop("OnAcceptDate", &TsCustomDateEdit::OnAcceptDate)
      .Prop("OnCloseUp", &TsCustomDateEdit::OnCloseUp)
      .Prop("OnDrawDay", &TsCustomDateEdit::OnDrawDay)
      .Prop("OnGetCellParams", &TsCustomDateEdit::OnGetCellParams);
}

void Finalization() {}

}  // namespace Stooledit
