#include "skin/controls/SkinControlsUnitsWin.h"

#include "classlib/rtl/System.h"
#include "skin/controls/sButtonWin.h"

namespace Skincontrolsunits {

void RegisterUnits() {
  // The layer's units register here as they are built, in the order of the
  // unit list in CMakeLists.txt.
  System::RegisterUnit("sButton", Sbutton::Initialization, Sbutton::Finalization);
}

}  // namespace Skincontrolsunits
