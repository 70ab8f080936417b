// Timing driver of the emulated scroll bars (not a test; run it under Wine
// by hand, see docs/benchmarks.md): one thumb-drag step on a 2000-line
// multi-line edit, wrapped (the drag machine: the dragged bar painted, the
// scroll message with its two commands, the bar repainted after the edit
// moved, the content painted) against the same edit unwrapped (the
// position set with the system's redraw, the scroll message, the content
// painted). Each step moves the thumb between two places so that every
// step scrolls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "skin/hooks/acScrollWin.h"

namespace {

// Best mean time per call of five batches of 40 calls, in milliseconds.
double Time(const std::function<void()>& f) {
  using clock = std::chrono::steady_clock;
  f();
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto t0 = clock::now();
    for (int i = 0; i < 40; ++i) f();
    best = std::min(best, std::chrono::duration<double>(clock::now() - t0).count() / 40);
  }
  return best * 1e3;
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

HWND MakeEdit(HWND host, int x) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + " of the drag timing text\r\n";
  HWND e = CreateWindowExA(0, "EDIT", text.c_str(),
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, x, 10,
                           240, 400, host, nullptr, GetModuleHandleA(nullptr), nullptr);
  Pump();
  return e;
}

}  // namespace

int main() {
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
  Skinhooksunits::RegisterUnits();
  System::InitializeUnits();

  std::string dir = "Z:" + std::string(MX_TEST_SKINS);
  std::replace(dir.begin(), dir.end(), '/', '\\');
  auto* manager = new TsSkinManager(Forms::Application);
  manager->AfterConstruction();
  manager->SetSkinDirectory(dir);
  manager->SetSkinName("ACTEST");

  HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 560, 460, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND plain = MakeEdit(host, 10);
  HWND wrapped = MakeEdit(host, 280);
  auto* data = new TsCommonData(nullptr, true);
  data->SetSkinManager(manager);
  data->SetSkinSection("EDIT");
  TacScrollWnd* w = System::Create<TacScrollWnd>(wrapped, data, manager, std::string("EDIT"), true);
  Pump();

  int flip = 0;
  const double unwrapped = Time([&] {
    const int pos = (flip ^= 1) ? 900 : 1000;
    SetScrollPos(plain, SB_VERT, pos, TRUE);
    SendMessageA(plain, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
    UpdateWindow(plain);
  });

  // A drag on the wrapped edit's thumb, moved by the machine as the mouse
  // would move it.
  Acsbutils::TacScrollMachine& m = Acsbutils::ScrollMachine();
  const Acsbutils::TacBarLayout L = w->Target().Layout(1);
  m.Press(w->Target(), 1, L.ThumbStart + 1);
  const int a = L.FirstEnd + (L.TrackLength() - L.ThumbSize) * 45 / 100 + 1;
  const int b = L.FirstEnd + (L.TrackLength() - L.ThumbSize) * 50 / 100 + 1;
  const double drag = Time([&] {
    m.Move(w->Target(), true, (flip ^= 1) ? a : b);
    UpdateWindow(wrapped);
  });
  m.Release(w->Target());
  const double content = Time([&] {
    const int pos = (flip ^= 1) ? 900 : 1000;
    SendMessageA(plain, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
    UpdateWindow(plain);
  });
  const double ourBar = Time([&] { Acsbutils::Ac_NCDraw(w, wrapped); });

  std::printf("thumb-drag step, 2000-line edit (ms per step)\n");
  std::printf("  unwrapped (system bar + content)   %8.3f\n", unwrapped);
  std::printf("  wrapped (skinned bar + content)    %8.3f\n", drag);
  std::printf("  content alone                      %8.3f\n", content);
  std::printf("  skinned bar paint alone            %8.3f\n", ourBar);

  Acsbutils::UninitializeACScroll(wrapped, true, false, w);
  DestroyWindow(host);
  System::Free(data);
  System::Free(manager);
  System::FinalizeUnits();
  return 0;
}
