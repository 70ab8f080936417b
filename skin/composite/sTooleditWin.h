// The date edit: an edit with a button for one date. Its text follows a
// mask and format from the locale's short date format; the button or
// Alt+Down drops down the popup calendar (one open in the program, named
// by Sconst::sPopupCalendar), keys step the date by a day or set today.
// The file name and directory edits: their button opens a file dialog or
// the folder dialog, and they take names dropped from the shell.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/FileCtrl.h"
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
  // Text as a form sets it: while loading it waits for the final format.
  void SetDateText(const AnsiString& Value);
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
  bool Loading() const;
  // A set outside loading replaces what a form gave.
  void DropLoaded();

  // A date or text read from a form, applied by Loaded with the format of
  // the final YearDigits and BlanksChar (they may come later in the form).
  enum TLoadedValue { lvNone, lvDate, lvText };
  TLoadedValue loadedKind_ = lvNone;
  TDateTime loadedDate_ = 0;
  AnsiString loadedText_;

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

using TExecOpenDialogEvent = Event<void(TObject* Sender, AnsiString& Name, bool& Action)>;
enum TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };
// A root of the shell's namespace by name ("rfDesktop", ...) or a folder.
using TacRoot = AnsiString;

// What the file and directory edits share: shell drops and the events
// round their dialog.
class TsFileDirEdit : public TsCustomComboEdit {
  MX_CLASS(TsFileDirEdit, TsCustomComboEdit)
 public:
  explicit TsFileDirEdit(TComponent* AOwner);

  virtual AnsiString GetLongName() = 0;
  virtual AnsiString GetShortName() = 0;
  // One dropped name.
  virtual void ReceptFileDir(const AnsiString& AFileName) = 0;
  virtual void ClearFileList() {}

  // The window, registered for drops when AcceptFiles is on.
  void CreateHandle();
  bool AcceptFiles() const { return acceptFiles_; }
  void SetAcceptFiles(bool Value);
  // The edit takes several names (folders, or files of the dialog).
  bool Multiple() const { return multiple_; }

  TNotifyEvent OnDropFiles;
  TExecOpenDialogEvent OnBeforeDialog;
  TExecOpenDialogEvent OnAfterDialog;

 protected:
  void CreateWnd() override;
  void DestroyWindowHandle() override;
  virtual void DoBeforeDialog(AnsiString& FileName, bool& Action);
  virtual void DoAfterDialog(AnsiString& FileName, bool& Action);
  void SetDragAccept(bool Value);
  void WMDropFiles(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(WM_DROPFILES, WMDropFiles))

  bool multiple_ = false;

 private:
  bool acceptFiles_ = false;
};

class TsFilenameEdit : public TsFileDirEdit {
  MX_CLASS(TsFilenameEdit, TsFileDirEdit)
 public:
  explicit TsFilenameEdit(TComponent* AOwner);

  AnsiString GetLongName() override { return GetFileName(); }
  AnsiString GetShortName() override { return GetFileName(); }
  void ReceptFileDir(const AnsiString& AFileName) override;
  void ClearFileList() override;

  TOpenDialog* Dialog() const { return dialog_; }
  TFileDialogKind DialogKind() const { return dialogKind_; }
  void SetDialogKind(TFileDialogKind Value);
  AnsiString GetFileName() const;
  // "Invalid file name" for a name that is not one.
  void SetFileName(const AnsiString& Value);
  TOpenOptions DialogOptions() const { return dialog_->Options(); }
  void SetOptions(TOpenOptions Value);
  AnsiString GetDefaultExt() const { return dialog_->DefaultExt(); }
  void SetDefaultExt(const AnsiString& Value) { dialog_->SetDefaultExt(Value); }
  AnsiString GetFilter() const { return dialog_->Filter(); }
  void SetFilter(const AnsiString& Value) { dialog_->SetFilter(Value); }
  Integer GetFilterIndex() const { return dialog_->FilterIndex(); }
  void SetFilterIndex(Integer Value) { dialog_->SetFilterIndex(Value); }
  AnsiString GetInitialDir() const { return dialog_->InitialDir(); }
  void SetInitialDir(const AnsiString& Value) { dialog_->SetInitialDir(Value); }
  TStrings* GetHistoryList() const { return dialog_->HistoryList(); }
  void SetHistoryList(TStrings* Value) { dialog_->SetHistoryList(Value); }
  TStrings* GetDialogFiles() const { return dialog_->Files(); }
  AnsiString GetDialogTitle() const { return dialog_->Title(); }
  void SetDialogTitle(const AnsiString& Value) { dialog_->SetTitle(Value); }
  TFileEditStyle GetFileEditStyle() const { return dialog_->FileEditStyle(); }
  void SetFileEditStyle(TFileEditStyle Value) { dialog_->SetFileEditStyle(Value); }
  bool IsCustomFilter() const;
  bool IsCustomTitle() const;

 protected:
  void ButtonClick() override;
  void CreateEditDialog();

 private:
  TOpenDialog* dialog_ = nullptr;
  TFileDialogKind dialogKind_ = dkOpen;
};

class TsDirectoryEdit : public TsFileDirEdit {
  MX_CLASS(TsDirectoryEdit, TsFileDirEdit)
 public:
  explicit TsDirectoryEdit(TComponent* AOwner);

  AnsiString GetLongName() override;
  AnsiString GetShortName() override;
  void ReceptFileDir(const AnsiString& AFileName) override;

  bool MultipleDirs() const { return multiple_; }
  void SetMultipleDirs(bool Value) { multiple_ = Value; }
  TSelectDirOpts DialogOptions() const { return dialogOptions_; }
  void SetDialogOptions(TSelectDirOpts Value) { dialogOptions_ = Value; }
  AnsiString InitialDir() const { return initialDir_; }
  void SetInitialDir(const AnsiString& Value) { initialDir_ = Value; }
  TacRoot Root() const { return root_; }
  void SetRoot(const TacRoot& Value) { root_ = Value; }
  AnsiString DialogText() const { return dialogText_; }
  void SetDialogText(const AnsiString& Value) { dialogText_ = Value; }
  bool NoChangeDir() const { return noChangeDir_; }
  void SetNoChangeDir(bool Value) { noChangeDir_ = Value; }
  bool ShowRootBtns() const { return showRootBtns_; }
  void SetShowRootBtns(bool Value) { showRootBtns_ = Value; }

 protected:
  void ButtonClick() override;

 private:
  TSelectDirOpts dialogOptions_{sdAllowCreate, sdPerformCreate, sdPrompt};
  AnsiString initialDir_;
  TacRoot root_ = "rfDesktop";
  AnsiString dialogText_;
  bool noChangeDir_ = false;
  bool showRootBtns_ = false;
};

namespace Stooledit {
// Every date edit of the screen's forms takes the locale's format again.
void DateFormatChanged();
void Initialization();
void Finalization();
}  // namespace Stooledit
