// Leak check for create/free cycles of a control: live GDI objects, the
// thread's windows and the library's window records are the same after the
// cycles as before them.
#pragma once

#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include "classlib/win/Controls.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/WinTestUtil.h"

namespace wintest {

inline BOOL CALLBACK CycleCountChild(HWND, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  return TRUE;
}

inline BOOL CALLBACK CycleCountTop(HWND w, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  EnumChildWindows(w, CycleCountChild, lp);
  return TRUE;
}

inline int ThreadWindowCount() {
  int n = 0;
  EnumThreadWindows(GetCurrentThreadId(), CycleCountTop, reinterpret_cast<LPARAM>(&n));
  return n;
}

// Warms up until a cycle leaves the GDI count unchanged (class
// registrations, cached fonts), then runs Cycles more.
template <class F>
void ExpectStableOverCycles(F cycle, int Cycles = 200) {
  FillDcCache();
  size_t gdi = 0;
  for (int warm = 0, steady = 0; warm < 20 && steady < 2; ++warm) {
    cycle();
    Pump();
    const size_t now = ProcessGdiObjects();
    steady = now == gdi ? steady + 1 : 0;
    gdi = now;
  }
  for (int round = 0;; ++round) {
    const int windows = ThreadWindowCount();
    const size_t records = Controls::WindowRecordCount();
    const GdiTypeCounts types = ProcessGdiObjectsByType();
    for (int i = 0; i < Cycles; ++i) cycle();
    Pump();
    // Fewer than before: something of an earlier test went meanwhile (its
    // late timer), not the cycles; they are judged again from here.
    const bool fell = ProcessGdiObjects() < gdi || ThreadWindowCount() < windows ||
                      Controls::WindowRecordCount() < records;
    if (round == 0 && fell) {
      gdi = ProcessGdiObjects();
      continue;
    }
    EXPECT_EQ(ProcessGdiObjects(), gdi) << GdiTypeDiff(types, ProcessGdiObjectsByType());
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(Controls::WindowRecordCount(), records);
    return;
  }
}

}  // namespace wintest
