// Test main of the hooks layer's Windows part: the class library's units and
// every skin layer's start once for the whole run; no modal box of ours may
// block a test.
#include <gtest/gtest.h>

#include <cstdio>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
  Skinhooksunits::RegisterUnits();
  System::InitializeUnits();
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
  });
  int rc = RUN_ALL_TESTS();
  System::FinalizeUnits();
  return rc;
}
