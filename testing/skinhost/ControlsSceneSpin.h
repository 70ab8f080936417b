// The spin edits, the time picker and the up-downs of the "controls" scene.
// Header only: the scene's file is built into more than one target.
#pragma once

#include "classlib/win/Forms.h"
#include "skin/controls/sSpinEditWin.h"
#include "skin/controls/sUpDownWin.h"

namespace Skinhost {

namespace spin_scene {

template <class T>
T* Put(TForm* f, TWinControl* parent, int x, int y, int w, int h) {
  auto* c = System::Create<T>(f);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace spin_scene

// Adds them to parent (owned by f), in the band from y = top.
inline void AddSpinControls(TForm* f, TWinControl* parent, int top) {
  using spin_scene::Put;
  auto* spin = Put<TsSpinEdit>(f, parent, 20, top, 100, 24);
  spin->SetMaxValue(99);
  spin->SetValue(42);
  Put<TsDecimalSpinEdit>(f, parent, 130, top, 100, 24)->SetValue(1.5);
  Put<TsTimePicker>(f, parent, 240, top, 100, 24)->SetValue(0.5);
  Put<TsUpDown>(f, parent, 350, top, 17, 24)->SetPosition(50);
  // Turned before it is sized: turning swaps the sides of the size it has.
  auto* across = System::Create<TsUpDown>(f);
  across->SetOrientation(udHorizontal);
  across->SetParent(parent);
  across->SetBounds(380, top, 34, 17);
  across->SetPosition(50);
}

}  // namespace Skinhost
