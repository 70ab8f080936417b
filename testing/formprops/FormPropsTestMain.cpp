// Test main of the form-property tests: every unit of the program starts
// once for the whole run, as in a program.
#include "classlib/win/WinUnits.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "testing/wintest/TestMain.h"

int main(int argc, char** argv) {
  return wintest::RunWindowTests(argc, argv, [] {
    Winunits::RegisterUnits();
    Skingraphicsunits::RegisterUnits();
    Skincoreunits::RegisterUnits();
    Skinformsunits::RegisterUnits();
    Skinhooksunits::RegisterUnits();
    Skincontrolsunits::RegisterUnits();
    Skincompositeunits::RegisterUnits();
  });
}
