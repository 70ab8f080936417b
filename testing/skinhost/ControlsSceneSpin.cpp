/*
 * Fills one band of a parent with spin edits, a time picker and up-downs, all created with the
 * form as owner. AddSpinControls places each through Put, then gives it its settings.
 */
#include "testing/skinhost/ControlsSceneSpin.h"

#include "skin/controls/sSpinEditWin.h"
#include "skin/controls/sUpDownWin.h"

namespace Skinhost {

namespace {

template <class T>
T* Put(TForm* f, TWinControl* parent, int x, int y, int w, int h) {
  auto* c = System::Create<T>(f);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

void AddSpinControls(TForm* f, TWinControl* parent, int top) {
  auto* spin = Put<TsSpinEdit>(f, parent, 20, top, 100, 24);
  // The maximum goes in before the value, so 42 is set with the limit of 99 already in place.
  spin->SetMaxValue(99);
  spin->SetValue(42);
  Put<TsDecimalSpinEdit>(f, parent, 130, top, 100, 24)->SetValue(1.5);
  Put<TsTimePicker>(f, parent, 240, top, 100, 24)->SetValue(0.5);
  auto* up = Put<TsUpDown>(f, parent, 350, top, 17, 24);
  up->SetPosition(50);
  auto* across = Put<TsUpDown>(f, parent, 380, top, 34, 17);
  across->SetOrientation(udHorizontal);
}

}  // namespace Skinhost
