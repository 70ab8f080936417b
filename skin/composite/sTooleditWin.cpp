/*
 * Puts a masked date edit with a drop-down calendar, a file name edit and a directory edit on top
 * of the combo edit. The date edit keeps its value as text in the current date format, so GetDate
 * parses that text and SetDate writes it; while a form loads, the value is held aside until
 * Loaded. UpdateMask carries the date across a change of format, and UpdatePopup copies the
 * settings to the calendar once there is one. The file and directory edits share drop handling and
 * the before and after events, and differ in their dialogs and in how they take a name. The end of
 * the code registers the published properties with their defaults.
 */
#include "skin/composite/sTooleditWin.h"

#include <cmath>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ExtDlgs.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/composite/acPathDialogWin.h"
#include "skin/composite/sDateUtils.h"
#include "skin/composite/sDialogsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"

using Skincompositehelpers::Has;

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

// The main window hook goes first, so the application cannot call into a destroyed edit. The
// calendar loses its link to the edit, and the edit its pointer to the calendar, before the
// calendar is freed.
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

// Once the ancestor has ended the loading state, UpdateMask reads the held date or text through
// GetDate and writes it as the edit's text in the final format.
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

// Ten characters are the length of "DD/MM/YYYY"; anything longer in the default format is cut off.
void TsCustomDateEdit::UpdateFormat() {
  dateFormat_ = Sdateutils::DefDateFormat(FourDigitYear()).substr(0, 10);
}

AnsiString TsCustomDateEdit::GetDateMask() const {
  return Sdateutils::DefDateMask(blanksChar_, FourDigitYear());
}

bool TsCustomDateEdit::Loading() const {
  return Has(this, csLoading);
}

// Reads the date under the old format, switches format and mask, then writes the date back, so 5
// March stays 5 March when day and month change places. While loading it stops before the write,
// and the held value stays for Loaded.
void TsCustomDateEdit::UpdateMask() {
  const bool loading = Loading();
  // Read before the format changes; a loaded value waits until Loaded.
  const TDateTime d = loading ? 0 : GetDate();
  const AnsiString old = dateFormat_;
  UpdateFormat();
  // The format is compared as well as the mask, because a swap of day and month can leave the mask
  // string the same. Passing through an empty mask makes the second call a real change in that
  // case too.
  if (GetDateMask() != EditMask() || old != dateFormat_) {
    SetEditMask("");
    SetEditMask(GetDateMask());
  }
  UpdatePopup();
  if (loading) return;
  DropLoaded();
  SetDate(d);
}

// The date ---------------------------------------------------------------------
void TsCustomDateEdit::DropLoaded() {
  loadedKind_ = lvNone;
  loadedText_.clear();
}

// A held date wins over any text. A space in the text means an unfinished date and gives NullDate
// even with defaultToday_ set; other text that does not parse gives today or NullDate, depending
// on that setting. In the designer today is not filled in.
TDateTime TsCustomDateEdit::GetDate() {
  if (loadedKind_ == lvDate) return loadedDate_;
  const TDateTime def = defaultToday_ && !Has(this, csDesigning) ? Sysutils::Date() : Sdateutils::NullDate;
  const AnsiString text = loadedKind_ == lvText ? loadedText_ : GetText();
  if (text.find(' ') != AnsiString::npos) return Sdateutils::NullDate;
  return Stooledit::StrToDateFmtDef(dateFormat_, text, def);
}

// An invalid or null date becomes today or an empty text. The value passes through the date
// format, so a time of day is lost: noon on 5 March reads back as 5 March.
void TsCustomDateEdit::SetDate(TDateTime Value) {
  if (Loading()) {
    loadedKind_ = lvDate;
    loadedDate_ = Value;
    return;
  }
  DropLoaded();
  if (!Sdateutils::ValidDate(Value) || Value == Sdateutils::NullDate)
    Value = defaultToday_ && !Has(this, csDesigning) ? Sysutils::Date() : Sdateutils::NullDate;
  // The held value has been dropped by now, so both reads come from the text. Modified follows the
  // comparison of the two dates, which means that writing the same date again clears it.
  const TDateTime before = GetDate();
  if (Value != Sdateutils::NullDate)
    SetText(Sysutils::FormatDateTime(dateFormat_, Value));
  else
    SetText("");
  const bool changed = GetDate() != before;
  SetModified(changed);
  if (changed) SkinData()->BackgroundStale = true;
}

// Kept as text while loading, since properties read later, such as the year digits, can still
// change the format it has to be parsed with.
void TsCustomDateEdit::SetDateText(const AnsiString& Value) {
  if (Loading()) {
    loadedKind_ = lvText;
    loadedText_ = Value;
    return;
  }
  DropLoaded();
  SetText(Value);
}

void TsCustomDateEdit::ApplyDate(TDateTime Value) {
  SetDate(Value);
  SelectAll();
}

bool TsCustomDateEdit::TextStored() const {
  return Stooledit::TextStored(GetText(), blanksChar_, Sysutils::DateSeparator);
}

// A lower bound above the upper one is ignored without an error, so the order of the calls
// matters: to move a range from 2020-2021 to 2023-2024, set MaxDate first. A date below the new
// bound is raised to it.
void TsCustomDateEdit::SetMinDate(TDateTime Value) {
  if ((maxDate_ != Sdateutils::NullDate && Value > maxDate_) || Value == minDate_) return;
  minDate_ = Value;
  if (GetDate() < Value) SetDate(Value);
}

// The mirror case of SetMinDate: an upper bound below the lower one is ignored, so a range moving
// to earlier years needs MinDate set first.
void TsCustomDateEdit::SetMaxDate(TDateTime Value) {
  if (Value == maxDate_ || (Value != Sdateutils::NullDate && Value < minDate_)) return;
  maxDate_ = Value;
  // 0 takes the bound away; the date stays.
  if (Value != Sdateutils::NullDate && GetDate() > Value) SetDate(Value);
}

// Returns false when nothing was typed, true when the text was completed and rewritten as a date,
// and throws when it cannot be read. formatting_ keeps Change silent during the rewrite.
bool TsCustomDateEdit::CheckValidDate() {
  if (!TextStored()) return false;
  formatting_ = true;
  try {
    const AnsiString text = Stooledit::CompleteYear(GetText(), dateFormat_, Sdateutils::CurrentYear());
    SetDate(Stooledit::StrToDateFmt(dateFormat_, text));
  } catch (...) {
    // The flag is cleared before the focus moves, so change events work again by the time the
    // error reaches the caller.
    formatting_ = false;
    if (CanFocus()) SetFocus();
    throw;
  }
  formatting_ = false;
  return true;
}

// The literal has to match the DefaultText of DialogTitle in Initialization; otherwise a title
// that is still the default would be stored as a custom one.
bool TsCustomDateEdit::IsCustomTitle() const {
  return dialogTitle_ != "Date select";
}

// Settings passed to the calendar -------------------------------------------------
void TsCustomDateEdit::SetCalendarHints(TStrings* Value) {
  calendarHints_->Assign(Value);
}

// The handler is taken off during the trimming because each Delete would call it again. Four is
// the number of navigation buttons that UpdatePopup gives hints to.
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
  // The cast keeps characters from 128 up out of this test where char is signed; control
  // characters turn into a space.
  if (uint8_t(Value) < 32) Value = ' ';
  if (blanksChar_ == Value) return;
  blanksChar_ = Value;
  UpdateMask();
}

// Does nothing before the calendar exists; the settings wait in the edit's fields, and
// PopupWindowShow calls this again after making the calendar.
void TsCustomDateEdit::UpdatePopup() {
  TsPopupCalendar* cal = Calendar();
  if (!cal || !cal->sMonthCalendar1) return;
  TsMonthCalendar* mc = cal->sMonthCalendar1;
  mc->SetStartOfWeek(startOfWeek_);
  mc->SetWeekends(weekends_);
  mc->SetWeekendColor(weekendColor_);
  mc->SetShowWeeks(showWeeks_);
  mc->SetShowTodayBtn(showTodayBtn_);
  // The row of the Today button takes 16 pixels: the calendar is 160 high with it and 144 without.
  cal->SetHeight(showTodayBtn_ ? 144 + 16 : 144);
  mc->OnGetCellParams = OnGetCellParams;
  mc->SetDrawDay(OnDrawDay);
  cal->FCloseUp = OnCloseUp;
  TsSkinManager* dm = Sskinmanager::DefaultManager;
  cal->SetColor(SkinData()->Skinned() && dm ? dm->GetGlobalColor() : clBtnFace);
  // Stops at the shorter of four buttons and the given hints, so buttons without an entry keep the
  // hint they had.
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
  // An empty edit opens the calendar on today; the edit's own text stays empty until a date is
  // taken.
  mc->SetCalendarDate(d == Sdateutils::NullDate ? Sysutils::Date() : d);
  TControlStyle st = mc->ControlStyle();
  // Without this style a double click counts as a plain click, so quick repeated clicks on the
  // calendar are not lost.
  st.Exclude(csDoubleClicks);
  mc->SetControlStyle(st);
  cal->SetDateEdit(this);
  UpdatePopup();
  TsCustomComboEdit::PopupWindowShow();
}

// Without a handler the date is accepted. A handler refuses it by clearing accept.
bool TsCustomDateEdit::EditAcceptDate(TDateTime& Date) {
  bool accept = true;
  if (OnAcceptDate) OnAcceptDate(this, Date, accept);
  return accept;
}

// OnChange is called here even when the date taken equals the one already shown.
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

// Forgets the calendar once it is gone, so the destructor does not free it again and the next
// drop-down creates a new one. Other forms are ignored.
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
      // An empty edit counts from now, so the first Up gives tomorrow and the first Down
      // yesterday. The time of day drops out when the date is formatted.
      if (d == Sdateutils::NullDate) d = Sysutils::Now();
      ApplyDate(d + (up ? 1 : -1));
      Key = 0;
    }
  }
  TsCustomComboEdit::KeyDown(Key, Shift);
}

void TsCustomDateEdit::KeyPress(char& Key) {
  // The flag set in KeyDown swallows one Escape character; any other character clears it, so a
  // later Escape works as usual.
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
    // T enters today's date. Plus and minus are only swallowed here, because KeyDown has already
    // moved the date for the keypad keys and the characters must not reach the mask.
    if (Key == 'T' || Key == 't') ApplyDate(Sysutils::Date());
    Key = 0;
  }
  TsCustomComboEdit::KeyPress(Key);
}

void TsCustomDateEdit::Change() {
  if (!formatting_) TsCustomComboEdit::Change();
}

// The bounds are applied only after CheckValidDate returned true, so an empty edit stays empty. A
// bound of 0 means none. With MaxDate at 31 December 2024, a typed 5 January 2025 becomes 31
// December 2024.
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
    // Leaves without the inherited handling, so the ancestor does not treat the edit as left.
    return;
  }
  MX_INHERITED(Message);
}

// Measures "0" for the digit cells and "," for the separators in the edit's font; CellAt then
// walks the format with these two widths. Without a window there is nothing to measure, and the
// first cell is returned.
Integer TsCustomDateEdit::CaretPos(Integer X) {
  if (!HandleAllocated()) return 1;
  const HDC dc = GetDC(Handle());
  const HGDIOBJ old = SelectObject(dc, Font()->Handle());
  SIZE digit{}, sep{};
  GetTextExtentPoint32A(dc, "0", 1, &digit);
  GetTextExtentPoint32A(dc, ",", 1, &sep);
  // The old font goes back before the DC is released, because a font still selected in a DC must
  // not be deleted.
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  return Stooledit::CellAt(dateFormat_, X, digit.cx, sep.cx);
}

void TsCustomDateEdit::WMLButtonDown(TMessage& Message) {
  MX_INHERITED(Message);
  // The low word is read as signed, so a point left of the client area stays negative and falls in
  // the first cell instead of far to the right.
  const Integer pos = CaretPos(Integer(int16_t(LOWORD(Message.LParam))));
  // With AutoSelect, a click on the last character or past it keeps the selection the ancestor
  // made. In "05/03/2024" that means cell 10 onwards; cells 1 to 9 select a field.
  if (AutoSelect() && pos >= Integer(GetText().size())) return;
  const Stooledit::TacSelection s = Stooledit::FieldAtCell(dateFormat_, pos);
  SetSelStart(s.Start);
  SetSelLength(s.Length);
}

// Window and locale ---------------------------------------------------------------
bool TsCustomDateEdit::FormatSettingsChange(TMessage& Message) {
  if (Message.Msg == WM_WININICHANGE) {
    // The hooks run before anything else reads the changed settings: the
    // short date format is read here, or the mask keeps the old one.
    Sysutils::GetFormatSettings();
    UpdateMask();
  }
  // False lets the message go on to the other hooks and to the main window.
  return false;
}

// Both the destructor and DestroyWindowHandle call this; the flag makes the second call do
// nothing.
void TsCustomDateEdit::Unhook() {
  if (!hooked_) return;
  hooked_ = false;
  if (Forms::Application)
    Forms::Application->UnhookMainWindow(System::MethodOf<&TsCustomDateEdit::FormatSettingsChange>(this));
}

void TsCustomDateEdit::CreateWindowHandle(const TCreateParams& Params) {
  TsCustomComboEdit::CreateWindowHandle(Params);
  UpdateMask();
  // The flag keeps one hook per edit. DestroyWindowHandle takes it off, so a re-created window
  // hooks again.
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
  // A calendar without a window has nothing to receive the message. UpdateMask below also reaches
  // UpdatePopup, which gives the calendar its colour under the new skin.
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
  // The 1 in the mask keeps the separators in the text, so positions in the text match positions
  // in the date format. UpdateMask then puts in the mask that fits the year digits and the blank
  // character.
  SetEditMask("!90/90/0000;1; ");
  UpdateMask();
}

// File and directory edits ----------------------------------------------------
namespace {

// The file dialog's filter until the user gives one.
const char* const DefaultFilter = "All files (*.*)|*.*";

// Gives FileDialogStart the folder test in the form it takes as a parameter.
bool Exists(const std::string& Dir) {
  return Sysutils::DirectoryExists(Dir);
}

}  // namespace

TsFileDirEdit::TsFileDirEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner) {
  SkinData()->KindCode = 132;
  SetMaxLength(255);
}

void TsFileDirEdit::CreateHandle() {
  TsCustomComboEdit::CreateHandle();
}

// Every window the edit gets (first or re-created) is registered again.
void TsFileDirEdit::CreateWnd() {
  TsCustomComboEdit::CreateWnd();
  if (acceptFiles_) SetDragAccept(true);
}

void TsFileDirEdit::DestroyWindowHandle() {
  // Has to come before the ancestor's call, while the window handle is still valid.
  if (acceptFiles_ && HandleAllocated()) SetDragAccept(false);
  TsCustomComboEdit::DestroyWindowHandle();
}

void TsFileDirEdit::SetDragAccept(bool Value) {
  if (ComponentState().Contains(csDesigning)) return;
  // A control that cannot have a window yet is registered when it gets one.
  if (!HandleAllocated() && !Parent() && !ParentWindow()) return;
  ::DragAcceptFiles(Handle(), Value ? TRUE : FALSE);
}

void TsFileDirEdit::SetAcceptFiles(bool Value) {
  if (acceptFiles_ == Value) return;
  // The flag changes after the call. If asking for the handle creates the window, CreateWnd still
  // sees the old value and does not register the window a second time.
  SetDragAccept(Value);
  acceptFiles_ = Value;
}

void TsFileDirEdit::DoBeforeDialog(AnsiString& FileName, bool& Action) {
  if (OnBeforeDialog) OnBeforeDialog(this, FileName, Action);
}

void TsFileDirEdit::DoAfterDialog(AnsiString& FileName, bool& Action) {
  if (OnAfterDialog) OnAfterDialog(this, FileName, Action);
}

// Reads the dropped names and passes them one by one to ReceptFileDir, which each kind of edit
// handles in its own way. The old file list is cleared first; without multiple_ the first name
// alone is taken. A drop with no names leaves the edit alone and raises no event.
void TsFileDirEdit::WMDropFiles(TMessage& Message) {
  HDROP drop = reinterpret_cast<HDROP>(Message.WParam);
  Message.Result = 0;
  // The drop's memory is released whatever the edit makes of the names.
  struct Finish {
    HDROP h;
    ~Finish() { ::DragFinish(h); }
  } finish{drop};
  const Integer count = Integer(::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
  if (count <= 0) return;
  ClearFileList();
  const Integer taken = Stooledit::DroppedNamesTaken(count, multiple_);
  for (Integer i = 0; i < taken; ++i) {
    // Asked for its length first: a long name comes whole.
    const UINT len = ::DragQueryFileA(drop, UINT(i), nullptr, 0);
    // The length leaves out the closing zero, so the buffer gets one more: "C:\a.txt" needs 9 and
    // returns 8, and the resize then cuts the zero off.
    std::string name(size_t(len) + 1, '\0');
    name.resize(::DragQueryFileA(drop, UINT(i), name.data(), len + 1));
    ReceptFileDir(name);
  }
  if (OnDropFiles) OnDropFiles(this);
}

TsFilenameEdit::TsFilenameEdit(TComponent* AOwner) : TsFileDirEdit(AOwner) {
  SkinData()->KindCode = 133;
  defBmpID_ = 0;
  // From here on dialog_ is not null, which the property methods below rely on when they use it
  // without a test.
  CreateEditDialog();
}

void TsFilenameEdit::CreateEditDialog() {
  TOpenDialog* d = nullptr;
  switch (dialogKind_) {
    case dkOpen: {
      auto* o = System::Create<TsOpenDialog>(this);
      o->SetZipShowing(zsAsFile);
      d = o;
      break;
    }
    case dkSave:
      d = System::Create<TsSaveDialog>(this);
      break;
    case dkOpenPicture:
      d = System::Create<TOpenPictureDialog>(this);
      break;
    case dkSavePicture:
      d = System::Create<TSavePictureDialog>(this);
      break;
  }
  // The new dialog takes over the settings while the old one still exists, and the old one is
  // freed afterwards. With no dialog before it, it starts with the default filter and options.
  if (dialog_) {
    d->SetDefaultExt(dialog_->DefaultExt());
    d->SetFileEditStyle(dialog_->FileEditStyle());
    d->SetFileName(dialog_->FileName());
    d->SetFilter(dialog_->Filter());
    d->SetFilterIndex(dialog_->FilterIndex());
    d->SetInitialDir(dialog_->InitialDir());
    d->SetHistoryList(dialog_->HistoryList());
    d->Files()->Assign(dialog_->Files());
    d->SetOptions(dialog_->Options());
    System::Free(dialog_);
  } else {
    d->SetFilter(DefaultFilter);
    d->SetOptions(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  }
  dialog_ = d;
}

void TsFilenameEdit::SetDialogKind(TFileDialogKind Value) {
  if (dialogKind_ == Value) return;
  dialogKind_ = Value;
  CreateEditDialog();
}

AnsiString TsFilenameEdit::GetFileName() const {
  return GetText();
}

// An empty name is allowed and clears the edit. An invalid one throws before anything changes, so
// the old text and file list remain.
void TsFilenameEdit::SetFileName(const AnsiString& Value) {
  if (!Value.empty() && !Acntutils::ValidFileName(Value)) throw Exception("Invalid file name");
  SetText(Value);
  ClearFileList();
}

void TsFilenameEdit::SetOptions(TOpenOptions Value) {
  if (Value == dialog_->Options()) return;
  // multiple_ follows the dialog's multi-select option, so the same setting also decides how many
  // dropped files are taken.
  multiple_ = Value.Contains(ofAllowMultiSelect);
  dialog_->SetOptions(Value);
  if (!multiple_) ClearFileList();
}

void TsFilenameEdit::ClearFileList() {
  dialog_->Files()->Clear();
}

void TsFilenameEdit::ReceptFileDir(const AnsiString& AFileName) {
  if (multiple_) {
    // SetFileName empties the file list, so it has to run before the first Add. Dropping a and b
    // shows a as the text and leaves both in the list.
    if (dialog_->Files()->Count() == 0) SetFileName(AFileName);
    dialog_->Files()->Add(AFileName);
  } else {
    SetFileName(AFileName);
  }
}

bool TsFilenameEdit::IsCustomFilter() const {
  return dialog_->Filter() != DefaultFilter;
}

bool TsFilenameEdit::IsCustomTitle() const {
  return dialog_->Title() != Sconst::acs_FileOpen;
}

// The before handler can change the starting name or cancel by clearing action. The after handler
// runs whether the dialog was confirmed or cancelled, and the action it leaves decides if the text
// is written.
void TsFilenameEdit::ButtonClick() {
  TsFileDirEdit::ButtonClick();
  AnsiString name = GetText();
  bool action = true;
  DoBeforeDialog(name, action);
  if (!action) return;
  const Stooledit::TacFileDialogStart start = Stooledit::FileDialogStart(name, Exists);
  if (start.SetInitialDir) dialog_->SetInitialDir(start.InitialDir);
  if (start.SetFileName) {
    name = start.FileName;
    dialog_->SetFileName(name);
  }
  dialog_->SetHelpContext(HelpContext());
  action = dialog_->Execute();
  if (action) name = dialog_->FileName();
  if (CanFocus()) SetFocus();
  DoAfterDialog(name, action);
  if (action) {
    SetText(name);
    // The next opening starts in the folder of the file chosen in the dialog, even if the after
    // handler changed the name.
    dialog_->SetInitialDir(Sysutils::ExtractFilePath(dialog_->FileName()));
  }
}

TsDirectoryEdit::TsDirectoryEdit(TComponent* AOwner) : TsFileDirEdit(AOwner) {
  SkinData()->KindCode = 134;
  defBmpID_ = 1;
}

AnsiString TsDirectoryEdit::GetLongName() {
  return Stooledit::ConvertDirList(GetText(), multiple_, Acntutils::ShortToLongPath);
}

AnsiString TsDirectoryEdit::GetShortName() {
  return Stooledit::ConvertDirList(GetText(), multiple_, Acntutils::LongToShortPath);
}

void TsDirectoryEdit::ReceptFileDir(const AnsiString& AFileName) {
  // A name that is not an existing file counts as a folder and is taken whole; for a file, its
  // folder is used.
  const bool isFile = Sysutils::FileExists(AFileName) && !Sysutils::DirectoryExists(AFileName);
  SetText(Stooledit::AddDroppedDir(GetText(), Stooledit::DroppedFolder(AFileName, isFile), multiple_));
}

void TsDirectoryEdit::ButtonClick() {
  TsFileDirEdit::ButtonClick();
  AnsiString name = GetText();
  bool action = true;
  DoBeforeDialog(name, action);
  if (!action) return;
  if (name.empty()) name = initialDir_;
  // A text that is not one existing folder, such as a list joined with ";", opens the dialog
  // without a start folder. Otherwise the folder also becomes the program's current directory,
  // unless noChangeDir_ is set.
  if (!Sysutils::DirectoryExists(name))
    name.clear();
  else if (!noChangeDir_)
    Sysutils::ChDir(name);
  Acpathdialog::TacPathFormSettings p;
  p.Start = name;
  p.Root = root_;
  p.Caption = dialogText_;
  p.Options = dialogOptions_;
  p.ShowRootBtns = showRootBtns_;
  AnsiString chosen = name;
  if (Acpathdialog::ShowPathForm(p, chosen)) {
    name = chosen;
    if (Sysutils::DirectoryExists(name)) initialDir_ = name;
  } else {
    // After a cancel the edit's own text goes to the after handler. action is still true, so the
    // text is written back unchanged unless the handler alters the name or clears action.
    name = GetText();
  }
  DoAfterDialog(name, action);
  if (action) SetText(name);
}

namespace Stooledit {

namespace {

// Goes down through nested containers, so edits on panels and pages inside a form are reached too.
void UpdateEdits(TWinControl* parent) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* e = dynamic_cast<TsCustomDateEdit*>(c)) e->UpdateMask();
    if (auto* w = dynamic_cast<TWinControl*>(c)) UpdateEdits(w);
  }
}

}  // namespace

// Reaches the date edits on the forms the screen lists; with no screen object there is nothing to
// update.
void DateFormatChanged() {
  if (!Forms::Screen) return;
  for (Integer i = 0; i < Forms::Screen->FormCount(); ++i) UpdateEdits(Forms::Screen->Forms(i));
}

void Initialization() {
  Typinfo::RegisterEnum<TYearDigits>("TYearDigits", {"dyDefault", "dyFour", "dyTwo"});
  // Values equal to their Default are left out when a form is saved, so the defaults have to match
  // what the constructors and field initialisers set. Change both together, or saved forms load
  // with other values.
  Typinfo::Register<TsDateEdit>()
      .Prop("BlanksChar", &TsCustomDateEdit::BlanksChar, &TsCustomDateEdit::SetBlanksChar)
      .Default(' ')
      .Prop("CalendarHints", &TsCustomDateEdit::CalendarHints, &TsCustomDateEdit::SetCalendarHints)
      .Prop("CheckOnExit", &TsCustomDateEdit::CheckOnExit, &TsCustomDateEdit::SetCheckOnExit)
      .Default(0)
      .Prop("Date", &TsCustomDateEdit::GetDate, &TsCustomDateEdit::SetDate)
      .Stored(&TsCustomDateEdit::DateIsStored)
      .Prop("DefaultToday", &TsCustomDateEdit::DefaultToday, &TsCustomDateEdit::SetDefaultToday)
      .Default(0)
      .Prop("MaxDate", &TsCustomDateEdit::MaxDate, &TsCustomDateEdit::SetMaxDate)
      .Prop("MinDate", &TsCustomDateEdit::MinDate, &TsCustomDateEdit::SetMinDate)
      .Prop("PopupAlign", &TsCustomDateEdit::PopupAlign, &TsCustomDateEdit::SetPopupAlign)
      .Default(pwaRight)
      .Prop("PopupHeight", &TsCustomDateEdit::PopupHeight, &TsCustomDateEdit::SetPopupHeight)
      .Default(Scustomcomboedit::DefaultPopupHeight)
      .Prop("PopupWidth", &TsCustomDateEdit::PopupWidth, &TsCustomDateEdit::SetPopupWidth)
      .Default(Scustomcomboedit::DefaultPopupWidth)
      .Prop("ShowCurrentDate", &TsCustomDateEdit::ShowCurrentDate, &TsCustomDateEdit::SetShowCurrentDate)
      .Default(1)
      .Prop("ShowWeeks", &TsCustomDateEdit::ShowWeeks, &TsCustomDateEdit::SetShowWeeks)
      .Default(0)
      .Prop("ShowTodayBtn", &TsCustomDateEdit::ShowTodayBtn, &TsCustomDateEdit::SetShowTodayBtn)
      .Default(1)
      .Prop("StartOfWeek", &TsCustomDateEdit::StartOfWeek, &TsCustomDateEdit::SetStartOfWeek)
      .Default(dowLocaleDefault)
      .Prop("Text", &TControl::Caption, &TsCustomDateEdit::SetDateText)
      .Stored(&TsCustomDateEdit::DateIsStored)
      .Prop("Weekends", &TsCustomDateEdit::Weekends, &TsCustomDateEdit::SetWeekends)
      .Default(TDaysOfWeek{dowSunday}.Bits())
      .Prop("WeekendColor", &TsCustomDateEdit::WeekendColor, &TsCustomDateEdit::SetWeekendColor)
      .Default(255)
      .Prop("YearDigits", &TsCustomDateEdit::YearDigits, &TsCustomDateEdit::SetYearDigits)
      .Default(Int64(dyFour))
      .Prop("DialogTitle", &TsCustomDateEdit::GetDialogTitle, &TsCustomDateEdit::SetDialogTitle)
      .Stored(&TsCustomDateEdit::IsCustomTitle)
      .DefaultText("Date select")
      .Prop("OnAcceptDate", &TsCustomDateEdit::OnAcceptDate)
      .Prop("OnCloseUp", &TsCustomDateEdit::OnCloseUp)
      .Prop("OnDrawDay", &TsCustomDateEdit::OnDrawDay)
      .Prop("OnGetCellParams", &TsCustomDateEdit::OnGetCellParams)
      // The mask follows the year digits and blanks: the one they make is the default.
      .Inherit("EditMask")
      .DefaultOf(&TsCustomDateEdit::GetDateMask);
  Typinfo::RegisterEnum<TFileDialogKind>("TFileDialogKind",
                                         {"dkOpen", "dkSave", "dkOpenPicture", "dkSavePicture"});
  // The default of 255 for MaxLength repeats the value set in the TsFileDirEdit constructor, so an
  // untouched edit does not store it.
  Typinfo::Register<TsFileDirEdit>()
      .Prop("AcceptFiles", &TsFileDirEdit::AcceptFiles, &TsFileDirEdit::SetAcceptFiles)
      .Default(0)
      .Prop("OnBeforeDialog", &TsFileDirEdit::OnBeforeDialog)
      .Prop("OnAfterDialog", &TsFileDirEdit::OnAfterDialog)
      .Prop("OnDropFiles", &TsFileDirEdit::OnDropFiles)
      .Inherit("MaxLength")
      .Default(255);
  // FileName is not stored because it is the edit's text under another name. The default options
  // repeat those CreateEditDialog gives the first dialog.
  Typinfo::Register<TsFilenameEdit>()
      .Prop("DefaultExt", &TsFilenameEdit::GetDefaultExt, &TsFilenameEdit::SetDefaultExt)
      .Prop("DialogKind", &TsFilenameEdit::DialogKind, &TsFilenameEdit::SetDialogKind)
      .Default(Int64(dkOpen))
      .Prop("DialogOptions", &TsFilenameEdit::DialogOptions, &TsFilenameEdit::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}.Bits())
      .Prop("DialogTitle", &TsFilenameEdit::GetDialogTitle, &TsFilenameEdit::SetDialogTitle)
      .Stored(&TsFilenameEdit::IsCustomTitle)
      .Prop("FileEditStyle", &TsFilenameEdit::GetFileEditStyle, &TsFilenameEdit::SetFileEditStyle)
      .Default(Int64(fsEdit))
      .Prop("FileName", &TsFilenameEdit::GetFileName, &TsFilenameEdit::SetFileName)
      .Stored(false)
      .Prop("Filter", &TsFilenameEdit::GetFilter, &TsFilenameEdit::SetFilter)
      .Stored(&TsFilenameEdit::IsCustomFilter)
      .DefaultText(DefaultFilter)
      .Prop("FilterIndex", &TsFilenameEdit::GetFilterIndex, &TsFilenameEdit::SetFilterIndex)
      .Default(1)
      .Prop("HistoryList", &TsFilenameEdit::GetHistoryList, &TsFilenameEdit::SetHistoryList)
      .Prop("InitialDir", &TsFilenameEdit::GetInitialDir, &TsFilenameEdit::SetInitialDir);
  Typinfo::Register<TsDirectoryEdit>()
      .Prop("MultipleDirs", &TsDirectoryEdit::MultipleDirs, &TsDirectoryEdit::SetMultipleDirs)
      .Default(0)
      .Prop("DialogOptions", &TsDirectoryEdit::DialogOptions, &TsDirectoryEdit::SetDialogOptions)
      .Default(TSelectDirOpts{sdAllowCreate, sdPerformCreate, sdPrompt}.Bits())
      .Prop("InitialDir", &TsDirectoryEdit::InitialDir, &TsDirectoryEdit::SetInitialDir)
      .Prop("Root", &TsDirectoryEdit::Root, &TsDirectoryEdit::SetRoot)
      .DefaultText("rfDesktop")
      .Prop("DialogText", &TsDirectoryEdit::DialogText, &TsDirectoryEdit::SetDialogText)
      .Prop("NoChangeDir", &TsDirectoryEdit::NoChangeDir, &TsDirectoryEdit::SetNoChangeDir)
      .Default(0)
      .Prop("ShowRootBtns", &TsDirectoryEdit::ShowRootBtns, &TsDirectoryEdit::SetShowRootBtns)
      .Default(0);
}

void Finalization() {}

}  // namespace Stooledit
