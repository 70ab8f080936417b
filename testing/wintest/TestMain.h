// The main of a window test program: output unbuffered (a test that brings
// Wine down still leaves what it printed), the units the program registers
// start once for the whole run, and no message box may block a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"

namespace wintest {

// registerUnits: registers the program's units (they start right after).
template <class RegisterUnits>
int RunWindowTests(int argc, char** argv, RegisterUnits registerUnits) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  registerUnits();
  System::InitializeUnits();
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
  });
  const int rc = RUN_ALL_TESTS();
  System::FinalizeUnits();
  return rc;
}

}  // namespace wintest
