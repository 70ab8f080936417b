// More skinned controls: one light tick of an animated 300 x 24 gauge
// (against its 22 ms period), a 200 x 40 label with shadow repainted at
// blur 4 and 8, and a colour box dropping its 50-item list to the list's
// first paint, skinned and not.
#include <string>

#include "classlib/win/Forms.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/controls/sGaugeWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/core/acAnimClock.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"

namespace {

// State shared by the steps of this file, one step at a time: a set-up fills it, the run reads it
// and the teardown sets it back to null. A run therefore needs its own set-up first.
TsSkinManager* gManager = nullptr;
TForm* gForm = nullptr;
TsGauge* gGauge = nullptr;
TsLabelFX* gLabel = nullptr;
TsColorBox* gBox = nullptr;
// Keeps the light's timer: the step ticks it, the system timer does not.
Acanimclock::TacVirtualClock gClock;

// Leaves the form hidden, so that a step can add its control before ShowForm.
void OpenForm(const char* skin) {
  gManager = Skinhost::MakeManager(skin);
  gForm = new TForm(Forms::Application, 1);
  gForm->AfterConstruction();
  gForm->SetBounds(40, 40, 420, 300);
}

// Pays for the first paint during set-up, so that the runs time repaints only.
void ShowForm() {
  gForm->Show();
  Skinhost::Pump();
  RedrawWindow(gForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The control pointers are only nulled, since their owner, the form, frees them. The form goes
// before the manager that skins it.
void CloseForm() {
  System::Free(gForm);
  gForm = nullptr;
  gGauge = nullptr;
  gLabel = nullptr;
  gBox = nullptr;
  if (gManager) System::Free(gManager);
  gManager = nullptr;
  Skinhost::Pump();
}

HWND FormWindow() {
  return gForm ? gForm->Handle() : nullptr;
}

void OpenGauge() {
  // Set before the gauge exists, so that its light never starts on the system timer.
  Acanimclock::SetClock(&gClock);
  OpenForm("variants/GAUGES");
  gGauge = System::Create<TsGauge>(gForm);
  gGauge->SetParent(gForm);
  gGauge->SetBounds(20, 20, 300, 24);
  gGauge->SetProgress(60);
  ShowForm();
  // Off, then on: the second call is a change whatever the property held before.
  gGauge->SetAnimated(false);
  gGauge->SetAnimated(true);
  if (!gGauge->LightTimer()) std::abort();  // no light: nothing to time
}

void OpenLabel(int blur) {
  OpenForm("variants/GAUGES");
  gLabel = System::Create<TsLabelFX>(gForm);
  gLabel->SetParent(gForm);
  // Otherwise the label would shrink or grow to its caption and lose the 200 x 40 size.
  gLabel->SetAutoSize(false);
  gLabel->SetBounds(20, 20, 200, 40);
  gLabel->Font()->SetSize(16);
  gLabel->Shadow()->SetBlurCount(blur);
  gLabel->SetCaption("Shadow label");
  ShowForm();
}

void RepaintLabel() {
  // In the form's client coordinates, here (20, 20) to (220, 60), because the form's window is the
  // one invalidated.
  RECT r{gLabel->Left(), gLabel->Top(), gLabel->Left() + gLabel->Width(), gLabel->Top() + gLabel->Height()};
  RedrawWindow(gForm->Handle(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void OpenColorBox(bool skinned) {
  OpenForm("variants/CONTROLS");
  gBox = System::Create<TsColorBox>(gForm);
  gBox->SetParent(gForm);
  gBox->SetBounds(20, 20, 200, 22);
  ShowForm();
  if (!skinned && gManager) {
    gManager->SetActive(false);
    // Handles the messages of switching off here, not in the first run.
    Skinhost::Pump();
  }
}

void DropColorBox() {
  HWND combo = gBox->Handle();
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the size is filled in.
  info.cbSize = sizeof(info);
  SendMessageA(combo, CB_SHOWDROPDOWN, 1, 0);
  // Paints the list at once; a pending WM_PAINT would be lost when the list closes below.
  if (GetComboBoxInfo(combo, &info) && info.hwndList) UpdateWindow(info.hwndList);
  // Closes the list so that the next run drops it again; this is inside the timed run.
  SendMessageA(combo, CB_SHOWDROPDOWN, 0, 0);
  Skinhost::Pump();
}

Formtiming::TRegistrar steps({
    {"gauge-light", "one tick, 300 x 24 animated gauge", OpenGauge, [] { gGauge->LightTimer()->Tick(); },
     [] {
       CloseForm();
       // Only after the form is freed, as the gauge's timer uses this clock while it lives.
       Acanimclock::SetClock(nullptr);
     },
     FormWindow},
    {"shadow-label", "repaint, 200 x 40, blur 4", [] { OpenLabel(4); }, RepaintLabel, CloseForm, FormWindow},
    {"shadow-label", "repaint, 200 x 40, blur 8", [] { OpenLabel(8); }, RepaintLabel, CloseForm, FormWindow},
    {"colorbox-drop", "50 colours dropped and painted, skinned", [] { OpenColorBox(true); }, DropColorBox,
     CloseForm, FormWindow},
    {"colorbox-drop", "50 colours dropped and painted, skin off", [] { OpenColorBox(false); }, DropColorBox,
     CloseForm, FormWindow},
});

}  // namespace
