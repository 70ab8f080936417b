// Test main of form skinning's Windows part: the class library's units, the
// skin graphics', the core's and ours start once for the whole run; no modal
// box may block a test. Started as "--dwm-probe" it is the second process
// of the composition tests instead: it skins a form, and its exit code says
// what it found of desktop composition.
#include <cstring>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/TestMain.h"

namespace {

void RegisterUnits() {
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
}

// Bits of the exit code: 1 composition on (as the provider saw it at
// creation), 2 dwmapi loaded by us meanwhile, 4 still loaded after the
// units stopped, 8 no skinned form could be made.
int DwmProbe() {
  RegisterUnits();
  System::InitializeUnits();
  int rc = 0;
  TsSkinManager* m = Skinhost::MakeManager();
  if (!m) {
    rc |= 8;
  } else {
    Skinhost::TScene sc = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"));
    if (sc.Provider->AeroAtStart) rc |= 1;
    Skinhost::FreeScene(sc);
    System::Free(m);
  }
  if (Sskinprovider::hDWMAPI) rc |= 2;
  System::FinalizeUnits();
  if (Sskinprovider::hDWMAPI) rc |= 4;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--dwm-probe") == 0) return DwmProbe();
  return wintest::RunWindowTests(argc, argv, RegisterUnits);
}
