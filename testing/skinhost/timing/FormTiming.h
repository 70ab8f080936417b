// The timing program of form skinning (not a test; run under Wine by hand,
// see docs/benchmarks.md). Each step is set up once, then run many times;
// every run ends with GdiFlush and one pixel read from the step's window, so
// that batched drawing is paid inside the run. Medians are reported.
//
// A file adds its steps with a registrar at namespace scope:
//   static Formtiming::TRegistrar steps({{"group", "name", setup, run, teardown, window}});
// and is listed in the program's sources (testing/skinhost/CMakeLists.txt).
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <string>
#include <vector>

namespace Formtiming {

struct TStep {
  std::string Group;  // what is compared, e.g. "nc-repaint"
  std::string Name;   // the variant, e.g. "unskinned"
  std::function<void()> Setup;
  std::function<void()> Run;
  std::function<void()> Teardown;
  // The window whose top-left pixel of its window DC is read after each run.
  std::function<HWND()> Window;
};

std::vector<TStep>& Steps();

struct TRegistrar {
  TRegistrar(std::initializer_list<TStep> steps) {
    for (const TStep& s : steps) Steps().push_back(s);
  }
};

}  // namespace Formtiming
