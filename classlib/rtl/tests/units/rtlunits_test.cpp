// The run-time layer's start-up entries, in a process of their own: the unit
// list is process-wide and shutting it down clears every class registration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/RtlUnits.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"

namespace {

class CommaLocale : public Sysutils::Locale {
 public:
  Sysutils::TFormatSettings FormatSettings() const override {
    Sysutils::TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
  }
};

// What a later unit (Graphics, the program's forms) finds when it starts.
struct Probe {
  int inits = 0, finis = 0;
  char decimal = 0;
  bool tagRegistered = false;
  std::vector<std::string> startedBefore;
};
Probe g_probe;

bool TagRegistered() {
  return Typinfo::GetPropInfo(TComponent::StaticClass(), "Tag") != nullptr;
}

void ProbeInit() {
  ++g_probe.inits;
  g_probe.decimal = Sysutils::DecimalSeparator;
  g_probe.tagRegistered = TagRegistered();
  for (const char* u : {"Sysutils", "Typinfo", "Classes", "Filer"})
    if (System::UnitInitialized(u)) g_probe.startedBefore.push_back(u);
}
void ProbeFini() {
  ++g_probe.finis;
  // Later units stop first: the layer below is still up.
  EXPECT_TRUE(System::UnitInitialized("Classes"));
  EXPECT_TRUE(TagRegistered());
}

void Unexpected() {
  ADD_FAILURE() << "a second registration of a known unit ran";
}

TEST(RtlUnitsTest, StartFirstInOrderOnceAndStopInReverse) {
  Sysutils::SetLocale(std::make_shared<CommaLocale>());
  Sysutils::DecimalSeparator = 'x';  // start-up must reload the globals

  Rtlunits::RegisterUnits();
  Rtlunits::RegisterUnits();
  // Another list naming an rtl unit again (as the window layer's does) keeps
  // the first registration and its place.
  System::RegisterUnit("Classes", Unexpected, Unexpected);
  System::RegisterUnit("Probe", ProbeInit, ProbeFini);
  EXPECT_EQ(System::RegisteredUnits(),
            (std::vector<std::string>{"Sysutils", "Typinfo", "Classes", "Filer", "Probe"}));

  System::InitializeUnits();
  System::InitializeUnits();
  EXPECT_EQ(g_probe.inits, 1);
  EXPECT_EQ(g_probe.decimal, ',');
  EXPECT_TRUE(g_probe.tagRegistered);
  EXPECT_EQ(g_probe.startedBefore, (std::vector<std::string>{"Sysutils", "Typinfo", "Classes", "Filer"}));

  System::FinalizeUnits();
  System::FinalizeUnits();
  EXPECT_EQ(g_probe.finis, 1);
  for (const char* u : {"Sysutils", "Typinfo", "Classes", "Filer", "Probe"})
    EXPECT_FALSE(System::UnitInitialized(u)) << u;
  EXPECT_FALSE(TagRegistered());

  // A second start (a test main after a shutdown) brings everything back.
  Sysutils::SetLocale(std::make_shared<CommaLocale>());
  Sysutils::DecimalSeparator = 'x';
  System::InitializeUnits();
  EXPECT_EQ(g_probe.inits, 2);
  EXPECT_EQ(Sysutils::DecimalSeparator, ',');
  EXPECT_TRUE(TagRegistered());
  System::FinalizeUnits();
  Sysutils::SetLocale(nullptr);
}

}  // namespace
