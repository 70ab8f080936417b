// Test main of form skinning's Windows part: the class library's units, the
// skin graphics', the core's and ours start once for the whole run; no modal
// box may block a test.
#include <gtest/gtest.h>

#include <cstdio>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
  System::InitializeUnits();
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
  });
  int rc = RUN_ALL_TESTS();
  System::FinalizeUnits();
  return rc;
}
