// What reaches a skinned control's class-library ancestor: a control class
// whose ancestor notes every message it gets, and a watch that sends a
// message to a control and says whether its ancestor got it. Header only.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "classlib/win/Controls.h"
#include "skin/core/Smessages.h"

namespace skintest {

// One watch at a time notes what the ancestors of TAncestorWatched controls
// get, from its making to its end.
class AncestorWatch {
 public:
  AncestorWatch() { Current() = this; }
  ~AncestorWatch() { Current() = nullptr; }
  AncestorWatch(const AncestorWatch&) = delete;
  AncestorWatch& operator=(const AncestorWatch&) = delete;

  // Sends msg (0: the skin command, registered at start-up) with the
  // sub-command code for a skin command; true when the control's ancestor
  // got it. The answer goes to *result when asked for.
  bool Reaches(HWND wnd, UINT msg, uint16_t code, LPARAM lParam, LRESULT* result = nullptr) {
    const UINT sent = msg ? msg : Smessages::SM_ALPHACMD;
    const WPARAM wp = sent == Smessages::SM_ALPHACMD ? Smessages::MakeAlphaWParam(code) : 0;
    got_.clear();
    const LRESULT r = SendMessageA(wnd, sent, wp, lParam);
    if (result) *result = r;
    for (const auto& g : got_)
      if (g == std::pair<UINT, uint16_t>{sent, code}) return true;
    return false;
  }

  // A table's manager column as the lParam of a skin command: 0 none, 1 the
  // control's own manager, 2 another one.
  LPARAM ManagerParam(int which, const void* own) const {
    return which == 1 ? reinterpret_cast<LPARAM>(own) : which == 2 ? reinterpret_cast<LPARAM>(&foreign_) : 0;
  }

  static void Note(const TMessage& m) {
    if (AncestorWatch* w = Current())
      w->got_.push_back(
          {m.Msg, m.Msg == Smessages::SM_ALPHACMD ? Smessages::AlphaCode(m.WParam) : uint16_t(0)});
  }

 private:
  static AncestorWatch*& Current() {
    static AncestorWatch* current = nullptr;
    return current;
  }
  // The message, and the sub-command of a skin command.
  std::vector<std::pair<UINT, uint16_t>> got_;
  int foreign_ = 0;
};

// A skinned control class whose ancestor's messages the watch notes.
template <class T>
class TAncestorWatched : public T {
  MX_CLASS(TAncestorWatched, T)
 public:
  using T::T;
  void CtlAncestor(TMessage& m) override {
    AncestorWatch::Note(m);
    T::CtlAncestor(m);
  }
};

template <class T>
TWinControl* MakeWatched(TComponent* owner) {
  return System::Create<TAncestorWatched<T>>(owner);
}

}  // namespace skintest
