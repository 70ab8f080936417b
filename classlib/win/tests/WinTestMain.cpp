// Test main of the class-library tests: the library's units start once for
// the whole run, and no modal box may ever block a test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "classlib/rtl/System.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "testing/wintest/OutsideListReader.h"
#include "testing/wintest/GdiCount.h"

int main(int argc, char** argv) {
  // Started again as the second process of a test: it only reads.
  if (argc > 1 && std::strcmp(argv[1], outsidelist::kReadListSwitch) == 0)
    return outsidelist::ReadListMain(argc, argv);
  // Unbuffered, so a hung test still shows how far it got.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  Winunits::RegisterUnits();
  System::InitializeUnits();
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
  });
  // Misuse the library only finds by walking the windows fails the test.
  Controls::SetMisuseReport([](const char* what) { ADD_FAILURE() << what; });
  // Leak tests count GDI objects; the system's DC cache must not grow under them.
  wintest::FillDcCache();
  int rc = RUN_ALL_TESTS();
  System::FinalizeUnits();
  return rc;
}
