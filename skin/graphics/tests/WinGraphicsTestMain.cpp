// Test main of the skin graphics' Windows part: the class library's units
// and ours start once for the whole run; no modal box may block a test.
#include <gtest/gtest.h>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  System::InitializeUnits();
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
  });
  int rc = RUN_ALL_TESTS();
  System::FinalizeUnits();
  return rc;
}
