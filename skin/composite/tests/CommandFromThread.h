// Skin commands as an outside probe sends them: from a thread of its own,
// while this thread keeps answering its messages (the sender waits in
// SendMessage for them), and a record the command could write into.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstring>

#include "skin/core/Smessages.h"
#include "testing/skintest/SkinWinTest.h"

namespace compositetest {

// The answer, -1 without one.
inline LRESULT CommandFromThread(HWND Wnd, uint16_t Code, LPARAM LParam) {
  struct Job {
    HWND Wnd;
    uint16_t Code;
    LPARAM LParam;
    LRESULT Answer = -1;
  } job{Wnd, Code, LParam};
  auto run = [](LPVOID p) -> DWORD {
    auto* j = static_cast<Job*>(p);
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(j->Wnd, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(j->Code), j->LParam,
                            SMTO_NORMAL, 60000, &answer))
      j->Answer = LRESULT(answer);
    return 0;
  };
  HANDLE t = CreateThread(nullptr, 0, run, &job, 0, nullptr);
  if (!t) return -2;
  const bool ended = skintest::PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }, 120000);
  CloseHandle(t);
  return ended ? job.Answer : -3;
}

// Memory a refused command must leave as it was.
struct Sentinel {
  unsigned char Bytes[256];
  Sentinel() { std::memset(Bytes, 0xAB, sizeof Bytes); }
  LPARAM Address() { return reinterpret_cast<LPARAM>(Bytes); }
  bool Untouched() const {
    for (unsigned char b : Bytes)
      if (b != 0xAB) return false;
    return true;
  }
};

}  // namespace compositetest
