// The window classes of hints, message dialogs and docking leave no GDI
// object, window or window record behind over 200 create/free cycles.
#include <gtest/gtest.h>

#include <functional>

#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "classlib/win/tests/WinTestUtil.h"
#include "testing/wintest/GdiCount.h"

namespace {

BOOL CALLBACK CountChild(HWND, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  return TRUE;
}
BOOL CALLBACK CountTop(HWND w, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  EnumChildWindows(w, CountChild, lp);
  return TRUE;
}
int ThreadWindows() {
  int n = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountTop, reinterpret_cast<LPARAM>(&n));
  return n;
}

void ExpectNoLeak(const std::function<void()>& cycle) {
  // Warm up until a cycle leaves the count as it was (cached brushes,
  // fonts, class registrations).
  size_t gdi = 0;
  for (int warm = 0, steady = 0; warm < 20 && steady < 2; ++warm) {
    cycle();
    wintest::Pump();
    const size_t now = wintest::LiveGdiObjects();
    steady = now == gdi ? steady + 1 : 0;
    gdi = now;
  }
  int windows = ThreadWindows();
  size_t records = Controls::WindowRecordCount();
  const wintest::GdiTypeCounts types = wintest::LiveGdiObjectsByType();
  for (int i = 0; i < 200; ++i) cycle();
  wintest::Pump();
  EXPECT_EQ(wintest::LiveGdiObjects(), gdi) << wintest::GdiTypeDiff(types, wintest::LiveGdiObjectsByType());
  EXPECT_EQ(ThreadWindows(), windows);
  EXPECT_EQ(Controls::WindowRecordCount(), records);
}

TEST(NewWindowClasses, HintWindowCycles) {
  ExpectNoLeak([] {
    auto* h = new THintWindow(nullptr);
    TRect r = h->CalcHintRect(300, "A hint text that wraps at some point");
    h->SetColor(clYellow);
    h->ActivateHint(Bounds(100 + r.Left, 100 + r.Top, r.Width(), r.Height()), "A hint text");
    h->Update();
    System::Free(h);
  });
}

TEST(NewWindowClasses, MessageFormCycles) {
  ExpectNoLeak([] {
    TForm* f = Dialogs::CreateMessageDialog("Leak check", mtWarning, {mbYes, mbNo, mbCancel});
    f->Show();
    f->Update();
    System::Free(f);
  });
}

TEST(NewWindowClasses, DockFormCycles) {
  TForm* main = Forms::Create<TForm>(nullptr);
  auto* site = new TPanel(main);
  site->SetParent(main);
  site->SetDockSite(true);
  site->SetBounds(0, 0, 200, 200);
  auto* panel = new TPanel(main);
  panel->SetParent(site);
  panel->SetBounds(0, 0, 80, 40);
  main->Show();
  ExpectNoLeak([&] {
    panel->ManualFloat(Bounds(300, 300, 80, 40));
    panel->HostDockSite()->Update();
    panel->ManualDock(site);
    wintest::Pump();  // the dock form's release
  });
  System::Free(main);
}

}  // namespace
