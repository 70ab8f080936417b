// Dates, the calculator and the colour dialog: a 178 x 139 month calendar
// repainted, skinned and with the skin off; a date edit's and a calculator
// edit's drop-down to the popup's first paint, the first one (the popup
// form made) and later ones; the colour dialog from Execute to its first
// paint; one drag step on its colour field with the field and the value
// strip repainted. The first step to run starts the composite units and
// prints the start-up of the date, calendar, calculator and dialog units
// (one cold figure a process).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/System.h"
#include "classlib/rtl/Trace.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/composite/sColorDialogWin.h"
#include "skin/composite/sCurrEditWin.h"
#include "skin/composite/sDialogsWin.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sTooleditWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"
#include "testing/skinhost/timing/StepClock.h"

namespace {

using clock = std::chrono::steady_clock;

// Unit start-ups as the program's start-up runs them (hooks, controls and
// composite units after the ones the timing program starts), each timed.
struct TUnitTimes {
  std::vector<std::pair<std::string, double>> Took;
  std::vector<std::pair<std::string, clock::time_point>> Open;
};
TUnitTimes* gUnits = nullptr;

void TraceUnit(const char* kind, const char* name, bool end) {
  if (!gUnits || std::string(kind) != "unit") return;
  if (!end) {
    gUnits->Open.emplace_back(name, clock::now());
    return;
  }
  for (size_t i = gUnits->Open.size(); i-- > 0;)
    if (gUnits->Open[i].first == name) {
      gUnits->Took.emplace_back(
          name, std::chrono::duration<double, std::milli>(clock::now() - gUnits->Open[i].second).count());
      gUnits->Open.erase(gUnits->Open.begin() + long(i));
      return;
    }
}

void StartUnits() {
  static bool started = false;
  if (started) return;
  started = true;
  TUnitTimes times;
  gUnits = &times;
  System::TraceProc = TraceUnit;
  Skinhooksunits::RegisterUnits();
  Skincontrolsunits::RegisterUnits();
  Skincompositeunits::RegisterUnits();
  System::InitializeUnits();
  System::TraceProc = nullptr;
  gUnits = nullptr;
  double sum = 0;
  for (const auto& [name, ms] : times.Took) {
    if (name != "sDateUtils" && name != "sMonthCalendar" && name != "sCalcUnit" && name != "sDialogs")
      continue;
    std::printf("| unit start-up %s | %.3f | | | 1 |\n", name.c_str(), ms);
    sum += ms;
  }
  std::printf("| unit start-ups, the four together | %.3f | | | 1 |\n", sum);
  std::fflush(stdout);
}

TsSkinManager* gManager = nullptr;
TForm* gForm = nullptr;
TButton* gSink = nullptr;
Formtiming::TStepClock gPart;

void OpenForm() {
  StartUnits();
  gManager = Skinhost::MakeManager("ACTEST");
  gForm = new TForm(Forms::Application, 1);
  gForm->AfterConstruction();
  gForm->SetBounds(40, 40, 420, 320);
  gSink = System::Create<TButton>(gForm);
  gSink->SetParent(gForm);
  gSink->SetBounds(300, 260, 60, 24);
}

void ShowForm(bool skinned) {
  gForm->Show();
  if (!skinned && gManager) gManager->SetActive(false);
  Skinhost::Pump();
  SetForegroundWindow(gForm->Handle());
  gSink->SetFocus();
  Skinhost::Pump();
}

void CloseForm() {
  System::Free(gForm);
  gForm = nullptr;
  gSink = nullptr;
  if (gManager) System::Free(gManager);
  gManager = nullptr;
  Skinhost::Pump();
}

HWND FormWindow() {
  return gForm ? gForm->Handle() : nullptr;
}

// The month calendar ----------------------------------------------------------
TsMonthCalendar* gCalendar = nullptr;

void OpenCalendar(bool skinned) {
  OpenForm();
  gCalendar = System::Create<TsMonthCalendar>(gForm);
  gCalendar->SetParent(gForm);
  gCalendar->SetBounds(10, 10, 178, 139);
  ShowForm(skinned);
}

void RepaintCalendar() {
  RedrawWindow(gCalendar->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

HWND CalendarWindow() {
  return gCalendar ? gCalendar->Handle() : nullptr;
}

// The drop-downs ----------------------------------------------------------------
TsCustomComboEdit* gEdit = nullptr;
bool gDateEdit = true;

TsCustomComboEdit* MakeEdit() {
  TsCustomComboEdit* e = gDateEdit ? static_cast<TsCustomComboEdit*>(System::Create<TsDateEdit>(gForm))
                                   : System::Create<TsCalcEdit>(gForm);
  e->SetParent(gForm);
  e->SetBounds(20, 20, 120, 21);
  e->HandleNeeded();
  return e;
}

void OpenEdit(bool date, bool firstEveryRun) {
  gDateEdit = date;
  OpenForm();
  ShowForm(true);
  if (!firstEveryRun) gEdit = MakeEdit();
}

// From the button's action to the popup painted, children included.
void DropToFirstPaint(TsCustomComboEdit* e) {
  gPart.Start();
  e->DoClick();
  TWinControl* p = e->PopupWindow();
  HWND w = p && p->HandleAllocated() ? p->Handle() : nullptr;
  if (w) RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  gPart.Stop(w);
  if (!w || !IsWindowVisible(w)) std::abort();  // nothing dropped: nothing timed
}

void DropLater() {
  DropToFirstPaint(gEdit);
  gEdit->PopupWindowClose();
  gSink->SetFocus();
  Skinhost::Pump();
}

// A new edit every run: its popup form is made by the drop-down.
void DropFirst() {
  TsCustomComboEdit* e = MakeEdit();
  DropToFirstPaint(e);
  e->PopupWindowClose();
  gSink->SetFocus();
  Skinhost::Pump();
  System::Free(e);
  Skinhost::Pump();
}

void CloseEdit(const char* row) {
  gPart.Print(row);
  gEdit = nullptr;
  CloseForm();
}

// The colour dialog ---------------------------------------------------------------
TsColorDialog* gDialog = nullptr;
bool gDialogPainted = false;

struct TIdleCloser : TObject {
  // The modal loop's first idle moment: the form shown and every paint of
  // it and its children done. Ends the part and closes the dialog.
  void Idle(TObject*) {
    TsColorDialogForm* f = Scolordialog::sColorDialogForm;
    if (gDialogPainted || !f || !f->HandleAllocated() || !IsWindowVisible(f->Handle())) return;
    gDialogPainted = true;
    gPart.Stop(f->Handle());
    f->SetModalResult(mrCancel);
    PostMessageA(f->Handle(), WM_NULL, 0, 0);  // out of the idle wait
  }
} gCloser;

void OpenDialog() {
  OpenForm();
  ShowForm(true);
  gDialog = System::Create<TsColorDialog>(gForm);
}

void ExecuteDialog() {
  gDialogPainted = false;
  const TNotifyEvent was = Forms::Application->OnIdle;
  Forms::Application->OnIdle = System::MethodOf<&TIdleCloser::Idle>(&gCloser);
  gPart.Start();
  gDialog->Execute();
  Forms::Application->OnIdle = was;
  if (!gDialogPainted) std::abort();
  Skinhost::Pump();
}

void CloseDialog() {
  gPart.Print("colour-dialog/Execute to first paint");
  gDialog = nullptr;
  CloseForm();
}

// One drag step on the field: the mouse moved with the button down, the
// field and the strip repainted.
TsColorDialogForm* gColorForm = nullptr;
int gDragStep = 0;

void OpenColorField() {
  OpenForm();
  ShowForm(true);
  gColorForm = Forms::Create<TsColorDialogForm>(nullptr);
  gColorForm->SetBounds(50, 50, 541, 416);
  gColorForm->Show();
  Skinhost::Pump();
  SendMessageA(gColorForm->ColorPanel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  Skinhost::Pump();
  if (!Scolordialog::ExPressed) std::abort();  // not dragging: nothing to time
  gDragStep = 0;
}

void DragStep() {
  // Back and forth across the field, a different colour every step.
  const int x = 20 + (gDragStep * 7) % 200, y = 20 + (gDragStep * 5) % 180;
  ++gDragStep;
  SendMessageA(gColorForm->ColorPanel->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  RedrawWindow(gColorForm->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CloseColorField() {
  SendMessageA(gColorForm->ColorPanel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
  ClipCursor(nullptr);
  System::Free(gColorForm);
  gColorForm = nullptr;
  CloseForm();
}

HWND ColorFormWindow() {
  return gColorForm ? gColorForm->Handle() : nullptr;
}

Formtiming::TRegistrar steps({
    // Its rows are printed by the set-up; the run itself does nothing.
    {"unit-startup", "(printed above)", StartUnits, [] {}, nullptr, nullptr},
    {"month-calendar", "repaint 178 x 139, skinned", [] { OpenCalendar(true); }, RepaintCalendar, CloseForm,
     CalendarWindow},
    {"month-calendar", "repaint 178 x 139, skin off", [] { OpenCalendar(false); }, RepaintCalendar, CloseForm,
     CalendarWindow},
    {"date-drop", "first drop-down (whole run: new edit, drop, close, free)", [] { OpenEdit(true, true); },
     DropFirst, [] { CloseEdit("date-drop/first drop-down to first paint"); }, FormWindow},
    {"date-drop", "later drop-down (whole run: drop, close)", [] { OpenEdit(true, false); }, DropLater,
     [] { CloseEdit("date-drop/later drop-down to first paint"); }, FormWindow},
    {"calc-drop", "first drop-down (whole run: new edit, drop, close, free)", [] { OpenEdit(false, true); },
     DropFirst, [] { CloseEdit("calc-drop/first drop-down to first paint"); }, FormWindow},
    {"calc-drop", "later drop-down (whole run: drop, close)", [] { OpenEdit(false, false); }, DropLater,
     [] { CloseEdit("calc-drop/later drop-down to first paint"); }, FormWindow},
    {"colour-dialog", "Execute, shown, closed (whole run)", OpenDialog, ExecuteDialog, CloseDialog,
     FormWindow},
    {"colour-field", "one drag step, field and strip repainted", OpenColorField, DragStep, CloseColorField,
     ColorFormWindow},
});

}  // namespace
