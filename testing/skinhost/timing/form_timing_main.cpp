// Runs the registered steps of the form-skinning timing program:
//   skinhost_timing [--runs N] [--only TEXT] [--marks]
// and prints one markdown table row per step: median, 10th and 90th
// percentile in milliseconds. --marks adds a global atom before and after
// each step's timed runs ("mx-mark begin <step>", "mx-mark end"), so a
// trace of server requests (WINEDEBUG=+server) can be cut to them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "testing/skinhost/timing/FormTiming.h"

namespace Formtiming {

std::vector<TStep>& Steps() {
  static std::vector<TStep> steps;
  return steps;
}

}  // namespace Formtiming

namespace {

// GDI's batch flushed and one pixel of the window read back.
COLORREF Finish(HWND w) {
  GdiFlush();
  HDC dc = GetWindowDC(w);
  const COLORREF c = GetPixel(dc, 0, 0);
  ReleaseDC(w, dc);
  return c;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 300;
  std::string only;
  bool marks = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      only = argv[++i];
    else if (!std::strcmp(argv[i], "--marks"))
      marks = true;
  }
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
  System::InitializeUnits();
  std::printf("| step | median ms | p10 ms | p90 ms | runs |\n|---|---|---|---|---|\n");
  using clock = std::chrono::steady_clock;
  for (Formtiming::TStep& s : Formtiming::Steps()) {
    const std::string name = s.Group + "/" + s.Name;
    if (!only.empty() && name.find(only) == std::string::npos) continue;
    if (s.Setup) s.Setup();
    Forms::Application->ProcessMessages();
    HWND w = s.Window ? s.Window() : nullptr;
    for (int i = 0; i < 10; ++i) {  // warm-up
      s.Run();
      if (w) Finish(w);
    }
    std::vector<double> ms;
    ms.reserve(size_t(runs));
    if (marks) GlobalDeleteAtom(GlobalAddAtomA(("mx-mark begin " + name).c_str()));
    for (int i = 0; i < runs; ++i) {
      const auto t0 = clock::now();
      s.Run();
      if (w) Finish(w);
      ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    }
    if (marks) GlobalDeleteAtom(GlobalAddAtomA("mx-mark end"));
    std::printf("| %s | %.3f | %.3f | %.3f | %d |\n", name.c_str(), Percentile(ms, 0.5), Percentile(ms, 0.1),
                Percentile(ms, 0.9), runs);
    if (s.Teardown) s.Teardown();
    Forms::Application->ProcessMessages();
  }
  System::FinalizeUnits();
  return 0;
}
