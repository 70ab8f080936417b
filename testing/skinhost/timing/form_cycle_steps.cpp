// The engine's own forms made, shown, taken through a skin change and freed
// (the popup calendar, the calculator and the colour dialog form) against a
// month calendar control on a shown form doing the same. One run is one
// cycle; the "free only" rows time the free of the shown form alone.
#include "classlib/win/Forms.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/composite/sCalcUnitWin.h"
#include "skin/composite/sColorDialogWin.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sPopupClndrWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"
#include "testing/skinhost/timing/StepClock.h"

namespace {

TsSkinManager* gManager = nullptr;
TForm* gHost = nullptr;
bool gOther = false;
Formtiming::TStepClock gPart;

void Open() {
  static bool started = false;
  if (!started) {
    started = true;
    Skinhooksunits::RegisterUnits();
    Skincontrolsunits::RegisterUnits();
    Skincompositeunits::RegisterUnits();
    System::InitializeUnits();
  }
  gManager = Skinhost::MakeManager("variants/FORMS");
  gOther = false;
  gHost = new TForm(Forms::Application, 1);
  gHost->AfterConstruction();
  gHost->SetBounds(40, 40, 420, 320);
  gHost->Show();
  Skinhost::Pump();
}

void Close() {
  System::Free(gHost);
  gHost = nullptr;
  if (gManager) System::Free(gManager);
  gManager = nullptr;
  Skinhost::Pump();
}

void ChangeSkin() {
  gOther = !gOther;
  if (gManager) gManager->SetSkinName(gOther ? "DIALOGS" : "FORMS");
  Skinhost::Pump();
}

template <class F>
void FormCycle() {
  auto* f = Forms::Create<F>(nullptr);
  f->Show();
  Skinhost::Pump();
  ChangeSkin();
  gPart.Start();
  System::Free(f);
  gPart.Stop(gHost->Handle());
  Skinhost::Pump();
}

void CalendarCycle() {
  auto* c = System::Create<TsMonthCalendar>(gHost);
  c->SetParent(gHost);
  c->SetBounds(10, 10, 178, 139);
  Skinhost::Pump();
  ChangeSkin();
  System::Free(c);
  Skinhost::Pump();
}

HWND HostWindow() {
  return gHost ? gHost->Handle() : nullptr;
}

template <class F>
Formtiming::TStep FreeOnly(const char* name, const char* row) {
  return {"form-cycle",
          name,
          Open,
          FormCycle<F>,
          [row] {
            gPart.Print(row);
            Close();
          },
          HostWindow};
}

Formtiming::TRegistrar steps({
    {"form-cycle", "month calendar control", Open, CalendarCycle, Close, HostWindow},
    FreeOnly<TsPopupCalendar>("popup calendar form (whole cycle)",
                              "form-cycle/popup calendar form, free only"),
    FreeOnly<TsCalcForm>("calculator form (whole cycle)", "form-cycle/calculator form, free only"),
    FreeOnly<TsColorDialogForm>("colour dialog form (whole cycle)",
                                "form-cycle/colour dialog form, free only"),
});

}  // namespace
