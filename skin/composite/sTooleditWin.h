// The date edit: an edit with a button for one date. Its text follows a
// mask and format from the locale's short date format; the button or
// Alt+Down drops down the popup calendar (one open in the program, named
// by Sconst::sPopupCalendar), keys step the date by a day or set today.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Strings.h"
#include "skin/composite/sCustomComboEditWin.h"
#include "skin/composite/sPopupClndrWin.h"
#include "skin/composite/sTooledit.h"

using TOnAcceptDate = Event<void(TObject* Sender, TDateTime& aDate, bool& CanAccept)>;
enum TYearDigits { dyDefault, dyFour, dyTwo };

class TsCustomDateEdit : public TsCustomComboEdit, public IacPopupGoesWithFocus, public IacPopupDateEdit {
  MX_CLASS(TsCustomDateEdit, TsCustomComboEdit)
 public:
  explicit TsCustomDateEdit(TComponent* AOwner);
  ~TsCustomDateEdit() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void PopupWindowShow() override;
  virtual void ApplyDate(TDateTime Value);
  virtual void UpdateMask();

  // IacPopupDateEdit
  TWinControl* EditControl() override { return this; }
  TDateTime EditMinDate() const override { return minDate_; }
  TDateTime EditMaxDate() const override { return maxDate_; }
  bool EditAcceptDate(TDateTime& Date) override;
  void EditTakeDate(TDateTime Date) override;
  bool EditShowCurrentDate() const override { return showCurrentDate_; }
  TsSkinManager* EditSkinManager() const override;
  void EditSelectAfterAccept() override;
  void EditPopupGone(TObject* Form) override;

  bool FourDigitYear() const;
  void UpdateFormat();
  AnsiString GetDateFormat() const { return dateFormat_; }
  AnsiString GetDateMask() const;
  TDateTime GetDate();
  void SetDate(TDateTime Value);
  bool TextStored() const;
  bool CheckValidDate();
  Integer CaretPos(Integer X);
  bool IsCustomTitle() const;
  bool DateIsStored() const { return !defaultToday_; }
  void UpdatePopup();
  void CalendarHintsChanged(TObject* Sender);

  TDateTime MinDate() const { return minDate_; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return maxDate_; }
  void SetMaxDate(TDateTime Value);
  bool ShowCurrentDate() const { return showCurrentDate_; }
  void SetShowCurrentDate(bool Value) { showCurrentDate_ = Value; }
  bool ShowWeeks() const { return showWeeks_; }
  void SetShowWeeks(bool Value) { showWeeks_ = Value; }
  bool ShowTodayBtn() const { return showTodayBtn_; }
  void SetShowTodayBtn(bool Value) { showTodayBtn_ = Value; }
  TStrings* CalendarHints() const { return calendarHints_; }
  void SetCalendarHints(TStrings* Value);
  TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(TColor Value);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek Value);
  TCalDayOfWeek StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TCalDayOfWeek Value);
  TYearDigits YearDigits() const { return yearDigits_; }
  void SetYearDigits(TYearDigits Value);
  char BlanksChar() const { return blanksChar_; }
  void SetBlanksChar(char Value);
  AnsiString GetDialogTitle() const { return dialogTitle_; }
  void SetDialogTitle(const AnsiString& Value) { dialogTitle_ = Value; }
  bool DefaultToday() const { return defaultToday_; }
  void SetDefaultToday(bool Value) { defaultToday_ = Value; }
  bool CheckOnExit() const { return checkOnExit_; }
  void SetCheckOnExit(bool Value) { checkOnExit_ = Value; }
  TsPopupCalendar* Calendar() const { return dynamic_cast<TsPopupCalendar*>(popupWindow_); }

  TOnAcceptDate OnAcceptDate;
  TGetCellParams OnGetCellParams;
  TGetCellParams OnDrawDay;
  TNotifyEvent OnCloseUp;

 protected:
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  void CMExit(TMessage& Message);
  void WMLButtonDown(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(CM_EXIT, CMExit), MX_MSG(WM_LBUTTONDOWN, WMLButtonDown))

 private:
  bool FormatSettingsChange(TMessage& Message);
  void Unhook();

  AnsiString dialogTitle_ = "Date select";
  bool defaultToday_ = false;
  bool hooked_ = false;
  bool checkOnExit_ = false;
  char blanksChar_ = ' ';
  TStringList* calendarHints_ = nullptr;
  TCalDayOfWeek startOfWeek_ = dowLocaleDefault;
  TDaysOfWeek weekends_{dowSunday};
  TColor weekendColor_ = TColor(255);
  TYearDigits yearDigits_ = dyFour;
  AnsiString dateFormat_;
  bool formatting_ = false;
  bool escapeTaken_ = false;
  TDateTime minDate_ = 0, maxDate_ = 0;
  bool showCurrentDate_ = true;
  bool showWeeks_ = false;
  bool showTodayBtn_ = true;
};

class TsDateEdit : public TsCustomDateEdit {
  MX_CLASS(TsDateEdit, TsCustomDateEdit)
 public:
  explicit TsDateEdit(TComponent* AOwner);
};

namespace Stooledit {
// Every date edit of the screen's forms takes the locale's format again.
void DateFormatChanged();
void Initialization();
void Finalization();
}  // namespace Stooledit
