// The skinned controls: one fade frame of a 120 x 30 push button (against
// the fade's 10 ms tick), a form of skinned controls repainted from their
// caches against the same controls with the skin off (they paint as their
// class-library ancestors), and the caches rebuilt by a skin change.
#include <cstdlib>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sButtonWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sFadeWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"

namespace {

TsSkinManager* gManager = nullptr;
TForm* gForm = nullptr;
TsButton* gButton = nullptr;
TsFadeTimer* gTimer = nullptr;
bool gOther = false;

// Keeps the fade's timer off the system timer: the step shows the frames.
class THeldClock : public Sfade::TacFadeClock {
 public:
  bool Arm(Sfade::TacFadeTicker*, Cardinal) override { return true; }
};
THeldClock gClock;

template <class T>
T* Add(int x, int y, int w, int h, const AnsiString& caption = "") {
  auto* c = System::Create<T>(gForm);
  c->SetParent(gForm);
  c->SetBounds(x, y, w, h);
  if (!caption.empty()) c->SetCaption(caption);
  return c;
}

void OpenForm(bool controls, const char* skin = "variants/CONTROLS") {
  gManager = Skinhost::MakeManager(skin);
  gOther = false;
  gForm = new TForm(Forms::Application, 1);
  gForm->AfterConstruction();
  gForm->SetBounds(40, 40, 420, 300);
  if (controls) {
    for (int i = 0; i < 3; ++i) Add<TsEdit>(10, 10 + 30 * i, 150, 24)->SetText("Edit text");
    Add<TsMaskEdit>(10, 100, 150, 24)->SetText("12345");
    Add<TsMemo>(10, 130, 150, 80);
    for (int i = 0; i < 3; ++i) Add<TsButton>(180, 10 + 34 * i, 110, 30, "Button");
    for (int i = 0; i < 2; ++i) Add<TsBitBtn>(180, 112 + 34 * i, 110, 30, "Bit button");
    for (int i = 0; i < 3; ++i) Add<TsCheckBox>(300, 10 + 24 * i, 100, 20, "Check");
    Add<TsLabel>(300, 90, 100, 16, "Label");
  } else {
    gButton = Add<TsButton>(20, 20, 120, 30, "Fade");
  }
  gForm->Show();
  Skinhost::Pump();
  RedrawWindow(gForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CloseForm() {
  System::Free(gForm);
  gForm = nullptr;
  gButton = nullptr;
  if (gManager) System::Free(gManager);
  gManager = nullptr;
  Skinhost::Pump();
}

void RepaintAll() {
  RedrawWindow(gForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

HWND FormWindow() {
  return gForm ? gForm->Handle() : nullptr;
}

Formtiming::TRegistrar steps({
    {"control-fade", "one frame, 120 x 30 button",
     [] {
       Sfade::SetClock(&gClock);
       // ACTEST's BUTTON with fading on, 5 frames.
       OpenForm(false, "variants/FADE5");
       TsCommonData* d = gButton->SkinData();
       d->MouseOver = true;
       d->BackgroundStale = false;
       Sfade::DoChangePaint(gTimer, d, false, true, fdUp);
     },
     [] {
       if (!gTimer) std::abort();  // no fade: the step would time nothing
       gTimer->State().Level = 1;
       gTimer->Change();
     },
     [] {
       if (gButton) Sfade::StopFading(gTimer, gButton->SkinData());
       CloseForm();
       Sfade::SetClock(nullptr);
     },
     [] { return gButton ? gButton->Handle() : nullptr; }},
    {"controls-repaint", "skinned, from the caches", [] { OpenForm(true); }, RepaintAll, CloseForm,
     FormWindow},
    {"controls-repaint", "skin off (the ancestors paint)",
     [] {
       OpenForm(true);
       if (gManager) gManager->SetActive(false);
       Skinhost::Pump();
     },
     RepaintAll, CloseForm, FormWindow},
    {"controls-cache", "skin change, caches rebuilt", [] { OpenForm(true); },
     [] {
       if (!gManager) return;
       gOther = !gOther;
       gManager->SetSkinName(gOther ? "CONTROLS_STATES3" : "CONTROLS");
       Skinhost::Pump();
       RepaintAll();
     },
     CloseForm, FormWindow},
});

}  // namespace
