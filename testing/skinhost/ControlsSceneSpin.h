// The spin edits, the time picker and the up-downs of the "controls" scene.
#pragma once

#include "classlib/win/Forms.h"

namespace Skinhost {

// Adds them to parent (owned by f), in the band from y = top.
void AddSpinControls(TForm* f, TWinControl* parent, int top);

}  // namespace Skinhost
