// Helpers of the popup menu tests: the open menu windows of this thread and
// a menu loop driven step by step from a timer inside it.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <string>
#include <vector>

namespace popuptest {

inline BOOL CALLBACK CollectOpenMenu(HWND w, LPARAM lp) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) == "#32768" && IsWindowVisible(w))
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

// The visible popup menu windows of this thread.
inline std::vector<HWND> OpenMenus() {
  std::vector<HWND> out;
  EnumThreadWindows(GetCurrentThreadId(), CollectOpenMenu, reinterpret_cast<LPARAM>(&out));
  return out;
}

// Called on every tick with the tick's number; true ends the menu.
inline std::function<bool(int)>*& CurrentStep() {
  static std::function<bool(int)>* step = nullptr;
  return step;
}

inline int& CurrentTick() {
  static int tick = 0;
  return tick;
}

inline void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD) {
  std::function<bool(int)>* step = CurrentStep();
  if (!step) return;
  // A step that never finishes must not leave the menu open.
  if ((*step)(CurrentTick()++) || CurrentTick() > 400) EndMenu();
}

// Step runs on a 15 ms timer while Body (which runs a menu loop) runs.
inline void WithSteps(std::function<bool(int)> Step, const std::function<void()>& Body) {
  CurrentStep() = &Step;
  CurrentTick() = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 15, StepTimer);
  Body();
  KillTimer(nullptr, timer);
  CurrentStep() = nullptr;
}

}  // namespace popuptest
