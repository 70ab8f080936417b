/*
 * Hands nine control units to System::RegisterUnit, each as a name with its start-up and shut-down
 * functions. The functions go over as pointers and are not called here.
 */
#include "skin/controls/SkinControlsUnitsWin.h"

#include "classlib/rtl/System.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sButtonWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sComboBoxWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/controls/sSpeedButtonWin.h"

namespace Skincontrolsunits {

// One call per program is enough: there is no check for an earlier one, so a second would hand the
// same nine units over again.
void RegisterUnits() {
  // The layer's units register here as they are built, in the order of the
  // unit list in CMakeLists.txt.
  System::RegisterUnit("sButton", Sbutton::Initialization, Sbutton::Finalization);
  System::RegisterUnit("sCheckBox", Scheckbox::Initialization, Scheckbox::Finalization);
  System::RegisterUnit("sRadioButton", Sradiobutton::Initialization, Sradiobutton::Finalization);
  System::RegisterUnit("sPanel", Spanel::Initialization, Spanel::Finalization);
  System::RegisterUnit("sLabel", Slabel::Initialization, Slabel::Finalization);
  System::RegisterUnit("sEdit", Sedit::Initialization, Sedit::Finalization);
  System::RegisterUnit("sBitBtn", Sbitbtn::Initialization, Sbitbtn::Finalization);
  System::RegisterUnit("sSpeedButton", Sspeedbutton::Initialization, Sspeedbutton::Finalization);
  // A further unit needs its header included above and both functions taken from the same
  // namespace, so that what one sets up the other ends.
  System::RegisterUnit("sComboBox", Scombobox::Initialization, Scombobox::Finalization);
}

}  // namespace Skincontrolsunits
