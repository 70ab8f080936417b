#include "skin/controls/SkinControlsUnitsWin.h"

#include "classlib/rtl/System.h"

namespace Skincontrolsunits {

void RegisterUnits() {
  // The layer's units register here as they are built, in the order of the
  // unit list in CMakeLists.txt.
}

}  // namespace Skincontrolsunits
