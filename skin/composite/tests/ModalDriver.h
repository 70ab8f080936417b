// Drives a modal window from a second thread: waits there until `ready`
// says the window is up (at most about 20 s), then runs `act`. A window
// still up a few seconds after `act` (or never seen) is a failure of the
// test, not a stalled run: the driver closes the enabled windows of the
// thread that made it until the modal call has returned.
#pragma once

#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "skin/composite/sColorDialogWin.h"

namespace modaldriver {

class Driver {
 public:
  Driver(std::function<bool()> ready, std::function<void()> act)
      : owner_(GetCurrentThreadId()), thread_([ready = std::move(ready), act = std::move(act), this] {
          for (int i = 0; i < 4000 && !ready(); ++i) Sleep(5);
          if (ready()) {
            Sleep(50);
            act();
            done_ = true;
          } else {
            failure_ = "the modal window never came up";
          }
          // The owner leaves its modal call and then this driver.
          while (!released_) {
            for (int i = 0; i < 1000 && !released_; ++i) Sleep(5);
            if (released_) break;
            if (failure_.empty())
              failure_ = "the modal window stayed up after the action; closed by the driver";
            EnumThreadWindows(owner_, CloseEnabled, 0);
          }
        }) {}
  ~Driver() {
    released_ = true;
    thread_.join();
    if (!failure_.empty()) ADD_FAILURE() << failure_;
  }
  bool Done() const { return done_; }

 private:
  // Only the modal window is enabled while its loop runs.
  static BOOL CALLBACK CloseEnabled(HWND w, LPARAM) {
    if (IsWindowVisible(w) && IsWindowEnabled(w)) PostMessageA(w, WM_CLOSE, 0, 0);
    return TRUE;
  }
  DWORD owner_;
  std::atomic<bool> done_{false};
  std::atomic<bool> released_{false};
  std::string failure_;
  std::thread thread_;
};

// The skinned colour dialog's form is shown.
inline bool ColorFormUp() {
  TsColorDialogForm* f = Scolordialog::sColorDialogForm;
  return f && f->HandleAllocated() && IsWindowVisible(f->Handle());
}

}  // namespace modaldriver
