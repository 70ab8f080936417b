// A part of a step's run timed on its own (the program times the whole run):
// a drop-down to its popup's first paint without the close after it, a
// modal dialog's way from Execute to its first paint. Rows are printed as
// the program's are, after the step's own row.
#pragma once

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace Formtiming {

class TStepClock {
 public:
  using clock = std::chrono::steady_clock;
  void Start() { t0_ = clock::now(); }
  // Ends the part once the window's drawing is done (the program's own end
  // of a run: GDI's batch flushed, one pixel read back).
  void Stop(HWND w) {
    if (w) {
      GdiFlush();
      HDC dc = GetWindowDC(w);
      GetPixel(dc, 0, 0);
      ReleaseDC(w, dc);
    }
    Add(std::chrono::duration<double, std::milli>(clock::now() - t0_).count());
  }
  void Add(double ms) { ms_.push_back(ms); }
  // One row, the warm-up runs (the first `skip`) left out; then empty.
  void Print(const std::string& name, size_t skip = 10) {
    std::vector<double> v(ms_.begin() + long(std::min(skip, ms_.size())), ms_.end());
    ms_.clear();
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    auto at = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]; };
    std::printf("| %s | %.3f | %.3f | %.3f | %d |\n", name.c_str(), at(0.5), at(0.1), at(0.9), int(v.size()));
    std::fflush(stdout);
  }

 private:
  clock::time_point t0_;
  std::vector<double> ms_;
};

}  // namespace Formtiming
