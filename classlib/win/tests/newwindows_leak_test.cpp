// The window classes of hints, message dialogs and docking leave no GDI
// object, window or window record behind over 200 create/free cycles.
#include <gtest/gtest.h>

#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

TEST(NewWindowClasses, HintWindowCycles) {
  wintest::ExpectStableOverCycles([] {
    // The hint window is made and freed inside the lambda, so anything one cycle leaves behind
    // adds up over the repeats.
    auto* h = new THintWindow(nullptr);
    TRect r = h->CalcHintRect(300, "A hint text that wraps at some point");
    h->SetColor(clYellow);
    // Only the position of the calculated rectangle moves, by 100 pixels each way; its width and
    // height are passed on unchanged.
    h->ActivateHint(Bounds(100 + r.Left, 100 + r.Top, r.Width(), r.Height()), "A hint text");
    h->Update();
    System::Free(h);
  });
}

TEST(NewWindowClasses, MessageFormCycles) {
  wintest::ExpectStableOverCycles([] {
    TForm* f = Dialogs::CreateMessageDialog("Leak check", mtWarning, {mbYes, mbNo, mbCancel});
    // Show returns at once, so the cycle needs no answer to the dialog.
    f->Show();
    f->Update();
    System::Free(f);
  });
}

TEST(NewWindowClasses, DockFormCycles) {
  // The form, site and panel are built once, outside the measured cycles, so only floating and
  // docking are repeated.
  TForm* main = Forms::Create<TForm>(nullptr);
  auto* site = new TPanel(main);
  site->SetParent(main);
  site->SetDockSite(true);
  site->SetBounds(0, 0, 200, 200);
  auto* panel = new TPanel(main);
  panel->SetParent(site);
  panel->SetBounds(0, 0, 80, 40);
  main->Show();
  wintest::ExpectStableOverCycles([&] {
    panel->ManualFloat(Bounds(300, 300, 80, 40));
    panel->HostDockSite()->Update();
    panel->ManualDock(site);
    // Pumped inside the cycle, so that no release is still pending when the next one starts.
    wintest::Pump();  // the dock form's release
  });
  System::Free(main);
}

}  // namespace
