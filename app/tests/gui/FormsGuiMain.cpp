// Test main of the program's window tests: the class library and the
// program's form classes start once; no system box may block a test.
#include <gtest/gtest.h>

#include "app/FormClasses.h"
#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Winunits::RegisterUnits();
  System::RegisterUnit("MirobexForms", Formclasses::RegisterAll, nullptr);
  System::InitializeUnits();
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
  });
  int rc = RUN_ALL_TESTS();
  System::FinalizeUnits();
  return rc;
}
