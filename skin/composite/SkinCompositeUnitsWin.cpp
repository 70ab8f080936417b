/*
 * Enters the composite controls' units in the program's start-up list. RegisterUnits passes each
 * unit's Initialization and Finalization on as function pointers and calls none of them itself.
 */
#include "skin/composite/SkinCompositeUnitsWin.h"

#include "classlib/rtl/System.h"
#include "skin/composite/sComboEditWin.h"
#include "skin/composite/sCustomComboEditWin.h"
#include "skin/composite/sListViewWin.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/composite/sStatusBarWin.h"
#include "skin/composite/sTabControlWin.h"
#include "skin/composite/sToolBarWin.h"
#include "skin/composite/sTreeViewWin.h"

namespace Skincompositeunits {

// A unit needs its header included above as well as its line here, at the place the unit list
// gives it.
void RegisterUnits() {
  // The layer's units register here as they are built, in the order of the
  // unit list in CMakeLists.txt.
  System::RegisterUnit("sPageControl", Spagecontrol::Initialization, Spagecontrol::Finalization);
  // The name is plain text that the compiler does not check against the namespace beside it, so
  // both functions and the name must be kept matching by hand.
  System::RegisterUnit("sCustomComboEdit", Scustomcomboedit::Initialization, Scustomcomboedit::Finalization);
  System::RegisterUnit("sComboEdit", Scomboedit::Initialization, Scomboedit::Finalization);
  System::RegisterUnit("sListView", Slistview::Initialization, Slistview::Finalization);
  System::RegisterUnit("sTreeView", Streeview::Initialization, Streeview::Finalization);
  System::RegisterUnit("sStatusBar", Sstatusbar::Initialization, Sstatusbar::Finalization);
  System::RegisterUnit("sToolBar", Stoolbar::Initialization, Stoolbar::Finalization);
  System::RegisterUnit("sTabControl", Stabcontrol::Initialization, Stabcontrol::Finalization);
}

}  // namespace Skincompositeunits
