// Test main of the skinned composite controls' Windows part: the class
// library's units and every skin layer's start once for the whole run; the
// scenes of the upper layers are registered; no modal box of ours may block
// a test.
#include "classlib/win/WinUnits.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "testing/skinhost/UpperScenes.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/wintest/TestMain.h"

int main(int argc, char** argv) {
  if (skintest::IsSendAddressCommands(argc, argv)) return skintest::SendAddressCommandsMain(argc, argv);
  return wintest::RunWindowTests(argc, argv, [] {
    Winunits::RegisterUnits();
    Skingraphicsunits::RegisterUnits();
    Skincoreunits::RegisterUnits();
    Skinformsunits::RegisterUnits();
    Skinhooksunits::RegisterUnits();
    Skincontrolsunits::RegisterUnits();
    Skincompositeunits::RegisterUnits();
    Skinhost::RegisterUpperScenes();
  });
}
