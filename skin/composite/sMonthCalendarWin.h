// The month calendar: a skinned panel with a title bar (month and year,
// four navigation buttons, a year and month menu on a press), a day grid
// and an optional today button. TsCalendGrid draws the days over the
// calendar's skin background and turns clicks and keys into date changes;
// it reaches its calendar through IacGridCalendar. Calendar and grid ask
// whether they sit on a date edit's popup through IacPopupCalendar, which
// that form implements.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/Grids.h"
#include "classlib/win/Menus.h"
#include "skin/composite/sMonthCalendar.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sSpeedButtonWin.h"

using TGetCellParams = Event<void(TObject* Sender, TDateTime Date, TFont* AFont, TColor& Background)>;

class TsCalendGrid;

// The popup form a calendar sits on (the date edit's drop-down).
class IacPopupCalendar {
 public:
  virtual ~IacPopupCalendar() = default;
  // A day released with the mouse, or the today button pressed.
  virtual void CalendarClick() = 0;
  // Enter and Escape in the grid.
  virtual void AcceptByKey() = 0;
  virtual void CancelByKey() = 0;
  // The date edit that owns the form, or null.
  virtual TObject* DateEdit() = 0;
  virtual bool PopupShowing() = 0;
};

// What the day grid asks of its calendar.
class IacGridCalendar {
 public:
  virtual ~IacGridCalendar() = default;
  virtual void GetCellText(Integer ACol, Integer ARow, AnsiString& Text) = 0;
  virtual bool IsWeekend(Integer ACol, Integer ARow) = 0;
  virtual bool IsValidDate(TDateTime Date) = 0;
  virtual TDateTime GetCalendarDate() const = 0;
  virtual void SetCalendarDate(TDateTime Value) = 0;
  virtual Integer GetDateElement(Integer Index) const = 0;
  virtual void SetDateElement(Integer Index, Integer Value) = 0;
  virtual void PrevMonth() = 0;
  virtual void NextMonth() = 0;
  virtual void PrevYear() = 0;
  virtual void NextYear() = 0;
  virtual bool GridShowWeeks() const = 0;
  virtual bool GridShowCurrentDate() const = 0;
  virtual bool GridShowSelectAlways() const = 0;
  virtual bool GridReadOnly() const = 0;
  // The calendar runs its own update of the grid.
  virtual bool GridUpdating() const = 0;
  virtual TColor GridWeekendColor() const = 0;
  // The calendar's draw-day handler (from the date edit) and OnGetCellParams.
  virtual const TGetCellParams& GridDrawDay() const = 0;
  virtual const TGetCellParams& GridCellParams() const = 0;
  virtual TControl* GridHost() = 0;
  // The skin manager the grid paints with, null while unskinned.
  virtual TsSkinManager* GridManager() = 0;
};

// The form the control sits on as a popup calendar, or null.
IacPopupCalendar* PopupCalendarOf(TControl* Control);

class TsCalendGrid : public TDrawGrid {
  MX_CLASS(TsCalendGrid, TDrawGrid)
 public:
  explicit TsCalendGrid(TComponent* AOwner);
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  using TCustomGrid::MouseToCell;

  // Public: the date edit hands its keys on while dropped down.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  bool SelectCell(Integer ACol, Integer ARow) override;
  // The popup's click in progress ends (the form closed).
  void ResetBusy() { busy_ = false; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Click() override;
  void WMSize(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(WM_SIZE, WMSize), MX_MSG(WM_MOUSEACTIVATE, WMMouseActivate))

 private:
  IacGridCalendar* Calendar() const { return calendar_; }
  // The calendar's background into R of the canvas.
  // What the grid stands on: the one kept while painting, else asked anew.
  TacBGInfo Background();
  void FillBackground(HDC DC, const TRect& R);
  // The calendar's background colour at a point of the grid.
  TColor BackColourAt(Integer X, Integer Y);
  void PopupMouse(TMessage& Message);

  IacGridCalendar* calendar_ = nullptr;
  bool busy_ = false;
  // The calendar's background while a paint runs.
  TacBGInfo bg_;
  bool bgKnown_ = false;
};

class TsMonthCalendar : public TsPanel, public IacGridCalendar {
  MX_CLASS(TsMonthCalendar, TsPanel)
 public:
  explicit TsMonthCalendar(TComponent* AOwner);
  ~TsMonthCalendar() override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void WndProc(TMessage& Message) override;

  virtual void UpdateCalendar();
  void CalendarUpdate(bool DayOnly);

  // IacGridCalendar
  void GetCellText(Integer ACol, Integer ARow, AnsiString& Text) override;
  bool IsWeekend(Integer ACol, Integer ARow) override;
  bool IsValidDate(TDateTime Date) override;
  TDateTime GetCalendarDate() const override { return date_; }
  void SetCalendarDate(TDateTime Value) override;
  Integer GetDateElement(Integer Index) const override;
  void SetDateElement(Integer Index, Integer Value) override;
  void PrevMonth() override;
  void NextMonth() override;
  void PrevYear() override;
  void NextYear() override;
  bool GridShowWeeks() const override { return showWeeks_; }
  bool GridShowCurrentDate() const override { return showCurrentDate_; }
  bool GridShowSelectAlways() const override { return showSelectAlways_; }
  bool GridReadOnly() const override { return readOnly_; }
  bool GridUpdating() const override { return updating_; }
  TColor GridWeekendColor() const override { return weekendColor_; }
  const TGetCellParams& GridDrawDay() const override { return drawDay_; }
  const TGetCellParams& GridCellParams() const override { return OnGetCellParams; }
  TControl* GridHost() override { return this; }
  TsSkinManager* GridManager() override;

  TDateTime CalendarDate() const { return date_; }
  Integer Day() const { return GetDateElement(3); }
  void SetDay(Integer v) { SetDateElement(3, v); }
  Integer Month() const { return GetDateElement(2); }
  void SetMonth(Integer v) { SetDateElement(2, v); }
  Integer Year() const { return GetDateElement(1); }
  void SetYear(Integer v) { SetDateElement(1, v); }
  Integer DaysThisMonth() const;
  Integer FirstDay() const;
  void ChangeMonth(Integer Delta);
  void SetMinDate(TDateTime Value);
  void SetMaxDate(TDateTime Value);
  TDateTime MinDate() const { return minDate_; }
  TDateTime MaxDate() const { return maxDate_; }

  void MakePopup();
  void MenuClick(TObject* Sender);
  void TitleClick(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void TodayClick(TObject* Sender);
  void TopPanelDblClick(TObject* Sender);
  void PrevYearBtnClick(TObject* Sender);
  void PrevMonthBtnClick(TObject* Sender);
  void NextMonthBtnClick(TObject* Sender);
  void NextYearBtnClick(TObject* Sender);
  void UpdateProps();
  void UpdateNavBtns();
  bool StoreCalendarDate() const { return !useCurrentDate_; }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  TCalDayOfWeek StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TCalDayOfWeek Value);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek Value);
  TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(TColor Value);
  bool ShowCurrentDate() const { return showCurrentDate_; }
  void SetShowCurrentDate(bool Value);
  bool ShowSelectAlways() const { return showSelectAlways_; }
  void SetShowSelectAlways(bool Value);
  bool ShowTitle() const { return showTitle_; }
  void SetShowTitle(bool Value);
  bool ShowTodayBtn() const { return showTodayBtn_; }
  void SetShowTodayBtn(bool Value);
  bool ShowWeeks() const { return showWeeks_; }
  void SetShowWeeks(bool Value);
  bool ShowYearBtns() const { return showYearBtns_; }
  void SetShowYearBtns(bool Value);
  bool ShowMonthBtns() const { return showMonthBtns_; }
  void SetShowMonthBtns(bool Value);
  bool UseCurrentDate() const { return useCurrentDate_; }
  void SetUseCurrentDate(bool Value);
  // The date edit's OnDrawDay.
  void SetDrawDay(const TGetCellParams& Value) { drawDay_ = Value; }

  TsCalendGrid* Grid() const { return grid_; }
  TsDragBar* TitleBar() const { return titleBar_; }
  TsSpeedButton* TodayBtn() const { return todayBtn_; }
  Sspeedbutton::TsTimerSpeedButton* NavButton(Integer i) const { return navBtns_[i]; }
  TPopupMenu* YearMenu() const { return menu_; }

  TNotifyEvent OnChange;
  TGetCellParams OnGetCellParams;

 protected:
  void CreateWnd() override;
  virtual void Change();
  void CtlSkinPassed(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) override;

 private:
  void FontChanged();
  void HookMenu(bool Active);

  // Set once a form file was first read into the calendar.
  bool readFromForm_ = false;
  TsDragBar* titleBar_ = nullptr;
  TsPanel* spacer_ = nullptr;
  TsCalendGrid* grid_ = nullptr;
  Sspeedbutton::TsTimerSpeedButton* navBtns_[4] = {};
  TsSpeedButton* todayBtn_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  TDateTime date_ = 0;
  TDateTime minDate_ = 0, maxDate_ = 0;
  Integer firstDayOffset_ = 0;
  bool updating_ = false;
  TGetCellParams drawDay_;
  bool readOnly_ = false;
  TCalDayOfWeek startOfWeek_ = dowLocaleDefault;
  TDaysOfWeek weekends_{dowSunday};
  TColor weekendColor_ = TColor(255);
  bool showCurrentDate_ = true;
  bool showSelectAlways_ = true;
  bool showTitle_ = true;
  bool showTodayBtn_ = false;
  bool showWeeks_ = false;
  bool showYearBtns_ = true;
  bool showMonthBtns_ = true;
  bool useCurrentDate_ = true;
};

namespace Smonthcalendar {
// comctl32's "Today:" text (string 4163), empty without it or before the
// first calendar.
extern AnsiString s_Today;
// s_Today has been read (at most once between start-up and shut-down).
extern bool s_TodayRead;
extern AnsiString s_WeeksTitle;
// Reads s_Today at its first call; every calendar calls it.
void ReadSystemToday();
// The locale's week rules from GetLocaleInfoA at each use; s_Today is left
// to the first calendar.
void Initialization();
void Finalization();
}  // namespace Smonthcalendar
