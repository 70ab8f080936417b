#include "skin/composite/SkinCompositeUnitsWin.h"

#include "classlib/rtl/System.h"

namespace Skincompositeunits {

void RegisterUnits() {
  // The layer's units register here as they are built, in the order of the
  // unit list in CMakeLists.txt.
}

}  // namespace Skincompositeunits
