// Test main of the hooks layer's Windows part: the class library's units and
// every skin layer's start once for the whole run; no modal box of ours may
// block a test.
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "testing/wintest/TestMain.h"

#include <cstring>

namespace Hookstest {
// The second process of the origin tests: sends skin commands and ends.
int SendSkinCommands(int argc, char** argv);
}  // namespace Hookstest

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--send-skin-commands") == 0)
    return Hookstest::SendSkinCommands(argc, argv);
  return wintest::RunWindowTests(argc, argv, [] {
    Winunits::RegisterUnits();
    Skingraphicsunits::RegisterUnits();
    Skincoreunits::RegisterUnits();
    Skinformsunits::RegisterUnits();
    Skinhooksunits::RegisterUnits();
  });
}
