#include "skin/composite/SkinCompositeUnitsWin.h"

#include "classlib/rtl/System.h"
#include "skin/composite/sStatusBarWin.h"
#include "skin/composite/sTabControlWin.h"
#include "skin/composite/sToolBarWin.h"

namespace Skincompositeunits {

void RegisterUnits() {
  // The layer's units register here as they are built, in the order of the
  // unit list in CMakeLists.txt.
  System::RegisterUnit("sStatusBar", Sstatusbar::Initialization, Sstatusbar::Finalization);
  System::RegisterUnit("sToolBar", Stoolbar::Initialization, Stoolbar::Finalization);
  System::RegisterUnit("sTabControl", Stabcontrol::Initialization, Stabcontrol::Finalization);
}

}  // namespace Skincompositeunits
