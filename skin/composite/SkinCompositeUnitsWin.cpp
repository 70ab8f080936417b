#include "skin/composite/SkinCompositeUnitsWin.h"

#include "classlib/rtl/System.h"
#include "skin/composite/sListViewWin.h"
#include "skin/composite/sTreeViewWin.h"

namespace Skincompositeunits {

void RegisterUnits() {
  // The layer's units register here as they are built, in the order of the
  // unit list in CMakeLists.txt.
  System::RegisterUnit("sListView", Slistview::Initialization, Slistview::Finalization);
  System::RegisterUnit("sTreeView", Streeview::Initialization, Streeview::Finalization);
}

}  // namespace Skincompositeunits
