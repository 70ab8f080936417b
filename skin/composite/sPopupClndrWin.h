// The date edit's drop-down: a borderless tool window holding one month
// calendar, read from its form resource "TSPOPUPCALENDAR". A day released
// with the mouse, Enter or the today button checks the date against the
// edit's bounds, lets the edit veto or change it, writes it into the edit
// and hides the form. It never activates: clicks into it leave the edit's
// form active. The form reaches its edit through IacPopupDateEdit, which
// the date edit implements.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/Variants.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/composite/sMonthCalendarWin.h"

class TsSkinManager;

// What the popup calendar asks of the date edit that shows it.
class IacPopupDateEdit {
 public:
  virtual ~IacPopupDateEdit() = default;
  virtual TWinControl* EditControl() = 0;
  virtual TDateTime EditMinDate() const = 0;
  virtual TDateTime EditMaxDate() const = 0;
  // OnAcceptDate: may change the date; false vetoes it.
  virtual bool EditAcceptDate(TDateTime& Date) = 0;
  // The edit's date set, then its OnChange.
  virtual void EditTakeDate(TDateTime Date) = 0;
  virtual bool EditShowCurrentDate() const = 0;
  virtual TsSkinManager* EditSkinManager() const = 0;
  // Selects the edit's text when it has the focus and AutoSelect is on.
  virtual void EditSelectAfterAccept() = 0;
  // The form is going: the edit forgets it.
  virtual void EditPopupGone(TObject* Form) = 0;
};

class TsPopupCalendar : public TForm, public IacPopupCalendar {
  MX_CLASS(TsPopupCalendar, TForm)
 public:
  explicit TsPopupCalendar(TComponent* AOwner);
  ~TsPopupCalendar() override;
  void AfterConstruction() override;
  void WndProc(TMessage& Message) override;
  static void RegisterClass();

  // IacPopupCalendar
  void CalendarClick() override;
  void AcceptByKey() override;
  void CancelByKey() override;
  TObject* DateEdit() override;
  bool PopupShowing() override { return Visible(); }

  bool IsValidDate(TDateTime D);
  virtual void CloseUp();
  Variant GetValue();
  void SetValue(const Variant& V);
  void SetDateEdit(IacPopupDateEdit* Edit) { edit_ = Edit; }
  IacPopupDateEdit* LinkedEdit() const { return edit_; }
  TNotifyEvent FCloseUp;

  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDeactivate(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormShow(TObject* Sender);
  void sToolButton1Click(TObject* Sender);
  void sToolButton3Click(TObject* Sender);

  TsMonthCalendar* sMonthCalendar1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyPress(char& Key) override;
  void WMMouseActivate(TMessage& Message);
  // Shown and hidden without taking the activation or the focus from the
  // edit's form.
  void CMShowingChanged(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(WM_MOUSEACTIVATE, WMMouseActivate), MX_MSG(CM_SHOWINGCHANGED, CMShowingChanged))

 private:
  // The corners of the calendar's border mask, cut from the window region.
  void FillArOR();
  HRGN GetRgnFromArOR();
  void SetRegion(bool Redraw);
  bool EditSkinActive() const;

  IacPopupDateEdit* edit_ = nullptr;
};

namespace Spopupclndr {
// The rectangles cut from the popup's window region.
extern std::vector<TRect> ArOR;
void Initialization();
void Finalization();
}  // namespace Spopupclndr
