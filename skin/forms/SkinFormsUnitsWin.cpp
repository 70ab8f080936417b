#include "skin/forms/SkinFormsUnitsWin.h"

#include "classlib/rtl/System.h"

namespace Skinformsunits {

void RegisterUnits() {
  // The layer's units register here as they are built.
}

}  // namespace Skinformsunits
