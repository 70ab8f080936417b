// Drives a modal window from a second thread: waits there until `ready`
// says the window is up (at most about 20 s), then runs `act`.
#pragma once

#include "classlib/rtl/Win32.h"

#include <atomic>
#include <functional>
#include <thread>

#include "skin/composite/sColorDialogWin.h"

namespace modaldriver {

class Driver {
 public:
  Driver(std::function<bool()> ready, std::function<void()> act)
      : thread_([ready = std::move(ready), act = std::move(act), this] {
          for (int i = 0; i < 4000 && !ready(); ++i) Sleep(5);
          Sleep(50);
          act();
          done_ = true;
        }) {}
  ~Driver() { thread_.join(); }
  bool Done() const { return done_; }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The skinned colour dialog's form is shown.
inline bool ColorFormUp() {
  TsColorDialogForm* f = Scolordialog::sColorDialogForm;
  return f && f->HandleAllocated() && IsWindowVisible(f->Handle());
}

}  // namespace modaldriver
