/*
 * Hands the start and stop functions of the hooks layer's window units to the class library's unit
 * list. Nothing is initialised here: each call passes a name and two function addresses, which
 * System can call later. The single function keeps no state of its own, and its calls run from top
 * to bottom, so the source order is the order in which the list receives the units.
 */
#include "skin/hooks/SkinHooksUnitsWin.h"

#include "classlib/rtl/System.h"
#include "skin/hooks/acButtonWndWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acDialogWndWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acGridWndWin.h"
#include "skin/hooks/acListViewWndWin.h"
#include "skin/hooks/acMDIWndWin.h"
#include "skin/hooks/acMnuWndWin.h"
#include "skin/hooks/acPanelWndWin.h"
#include "skin/hooks/acSBUtilsBoxWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acSBWndWin.h"
#include "skin/hooks/acScrollWin.h"
#include "skin/hooks/acSpeedButtonHandlerWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "skin/hooks/acStaticWndWin.h"
#include "skin/hooks/acStatusBarWndWin.h"
#include "skin/hooks/acTabWndWin.h"
#include "skin/hooks/acToolBarVCLWndWin.h"
#include "skin/hooks/acToolBarWndWin.h"
#include "skin/hooks/acTrackWndWin.h"
#include "skin/hooks/acTreeViewWndWin.h"

namespace Skinhooksunits {

// Meant to run once per program, since each call hands the whole list to System::RegisterUnit
// again.
void RegisterUnits() {
  // The layer's units register here as they are built.
  System::RegisterUnit("acSBUtils", Acsbutils::Initialization, Acsbutils::Finalization);
  // This unit shares the Acsbutils namespace with the entry above, so its functions carry the
  // Scrolls prefix. With the plain names here, the acSBUtils pair would be registered twice and
  // the scroll pair not at all.
  System::RegisterUnit("acScroll", Acsbutils::ScrollsInitialization, Acsbutils::ScrollsFinalization);
  System::RegisterUnit("acDials", Acdials::Initialization, Acdials::Finalization);
  System::RegisterUnit("acDialogWnd", Acdialogwnd::Initialization, Acdialogwnd::Finalization);
  System::RegisterUnit("acEditWnd", Aceditwnd::Initialization, Aceditwnd::Finalization);
  System::RegisterUnit("acButtonWnd", Acbuttonwnd::Initialization, Acbuttonwnd::Finalization);
  System::RegisterUnit("acComboWnd", Accombownd::Initialization, Accombownd::Finalization);
  System::RegisterUnit("acListViewWnd", Aclistviewwnd::Initialization, Aclistviewwnd::Finalization);
  // popup menu window wrapper
  System::RegisterUnit("acMnuWnd", Acmnuwnd::Initialization, Acmnuwnd::Finalization);
  // Unlike acScroll, this unit has a namespace of its own, so the plain function names are the
  // right ones.
  System::RegisterUnit("acSBUtilsBox", Acsbutilsbox::Initialization, Acsbutilsbox::Finalization);
  System::RegisterUnit("acSpinWnd", Acspinwnd::Initialization, Acspinwnd::Finalization);
  System::RegisterUnit("acTabWnd", Actabwnd::Initialization, Actabwnd::Finalization);
  System::RegisterUnit("acPanelWnd", Acpanelwnd::Initialization, Acpanelwnd::Finalization);
  System::RegisterUnit("acStaticWnd", Acstaticwnd::Initialization, Acstaticwnd::Finalization);
  System::RegisterUnit("acMDIWnd", Acmdiwnd::Initialization, Acmdiwnd::Finalization);
  System::RegisterUnit("acToolBarVCLWnd", Actoolbarvclwnd::Initialization, Actoolbarvclwnd::Finalization);
  System::RegisterUnit("acToolBarWnd", Actoolbarwnd::Initialization, Actoolbarwnd::Finalization);
  System::RegisterUnit("acStatusBarWnd", Acstatusbarwnd::Initialization, Acstatusbarwnd::Finalization);
  System::RegisterUnit("acTrackWnd", Actrackwnd::Initialization, Actrackwnd::Finalization);
  // The compiler checks that both functions exist, but not that the text names the same unit, so
  // keep the string and the two namespaces in step when copying a line.
  System::RegisterUnit("acSpeedButtonHandler", Acspeedbuttonhandler::Initialization,
                       Acspeedbuttonhandler::Finalization);
  System::RegisterUnit("acSBWnd", Acsbwnd::Initialization, Acsbwnd::Finalization);
  System::RegisterUnit("acTreeViewWnd", Actreeviewwnd::Initialization, Actreeviewwnd::Finalization);
  System::RegisterUnit("acGridWnd", Acgridwnd::Initialization, Acgridwnd::Finalization);
}

}  // namespace Skinhooksunits
