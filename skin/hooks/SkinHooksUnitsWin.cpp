#include "skin/hooks/SkinHooksUnitsWin.h"

#include "classlib/rtl/System.h"

namespace Skinhooksunits {

void RegisterUnits() {
  // The layer's units register here as they are built.
}

}  // namespace Skinhooksunits
