// The engine's own forms made, shown, taken through a skin change and freed
// (the popup calendar, the calculator and the colour dialog form) against a
// month calendar control on a shown form doing the same. One run is one
// cycle; the rows after each cycle time its parts alone (made, shown, the
// skin changed, freed), and "skin change, host only" the change with no
// engine form, the floor of every cycle. The colour dialog's cycle runs once
// more with a hide fade of 120 ms: its free starts the fade.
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

#include <string>

namespace {

TsSkinManager* gManager = nullptr;
TForm* gHost = nullptr;
bool gOther = false;
Word gHideMs = 0;  // the manager's form hide fade (0: none, the default)
Formtiming::TStepClock gCreate, gShow, gChange, gFree;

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
  if (gManager && gManager->AnimEffects) gManager->AnimEffects->FormHide->Time = gHideMs;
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
  gCreate.Start();
  auto* f = Forms::Create<F>(nullptr);
  gCreate.Stop(nullptr);
  gShow.Start();
  f->Show();
  Skinhost::Pump();
  gShow.Stop(f->Handle());
  gChange.Start();
  ChangeSkin();
  gChange.Stop(f->Handle());
  gFree.Start();
  System::Free(f);
  gFree.Stop(gHost->Handle());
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
Formtiming::TStep Parts(const char* form, Word hideMs = 0) {
  const std::string row = std::string("form-cycle/") + form;
  return {"form-cycle",
          std::string(form) + " (whole cycle)",
          [hideMs] {
            gHideMs = hideMs;
            Open();
          },
          FormCycle<F>,
          [row] {
            gCreate.Print(row + ", create");
            gShow.Print(row + ", show");
            gChange.Print(row + ", skin change");
            gFree.Print(row + ", free only");
            Close();
            gHideMs = 0;
          },
          HostWindow};
}

Formtiming::TRegistrar steps({
    {"form-cycle", "skin change, host only", Open, ChangeSkin, Close, HostWindow},
    {"form-cycle", "month calendar control", Open, CalendarCycle, Close, HostWindow},
    Parts<TsPopupCalendar>("popup calendar form"),
    Parts<TsCalcForm>("calculator form"),
    Parts<TsColorDialogForm>("colour dialog form"),
    Parts<TsColorDialogForm>("colour dialog form, hide fade 120 ms", 120),
});

}  // namespace
