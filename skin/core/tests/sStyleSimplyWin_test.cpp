// Forms shown again after a skin change fade in together: the batch the
// change opens is played on every way out of it, also when a form's picture
// step throws, so no fade is left waiting for the next change.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "testing/skintest/SkinWinTest.h"

using namespace skintest;

namespace {

std::vector<std::string> steps;
int throwAtShow = 0;  // the picture step that throws (1 = first), 0: none

class UnLockTest : public ::testing::Test {
 protected:
  // Only the entries this test replaces are given back: others are set by
  // units that start at their first use, during the test.
  const decltype(TacSkinCalls::BeginChangeFades) savedBegin = Acskincalls::Calls.BeginChangeFades;
  const decltype(TacSkinCalls::PlayChangeFades) savedPlay = Acskincalls::Calls.PlayChangeFades;
  const decltype(TacSkinCalls::ShowAfterChange) savedShow = Acskincalls::Calls.ShowAfterChange;
  const decltype(TacSkinCalls::ProviderLock) savedLock = Acskincalls::Calls.ProviderLock;
  void SetUp() override {
    InstallProviderCalls();
    auto& c = Acskincalls::Calls;
    c.BeginChangeFades = [] { steps.push_back("begin"); };
    c.PlayChangeFades = [] { steps.push_back("play"); };
    c.ShowAfterChange = [](TObject*, bool) {
      steps.push_back("show");
      if (int(std::count(steps.begin(), steps.end(), "show")) == throwAtShow)
        throw std::runtime_error("picture step");
    };
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    for (int i = 0; i < 2; ++i) {
      auto* f = Forms::Create<TTestSkinForm>(Forms::Application);
      f->Provider.Manager = manager;
      f->SetBounds(20 + 240 * i, 20, 220, 160);
      f->Show();
      forms.push_back(f);
    }
    Pump();
  }
  void TearDown() override {
    for (TTestSkinForm* f : forms) System::Free(f);
    System::Free(manager);
    auto& c = Acskincalls::Calls;
    c.BeginChangeFades = savedBegin;
    c.PlayChangeFades = savedPlay;
    c.ShowAfterChange = savedShow;
    c.ProviderLock = savedLock;
    steps.clear();
    throwAtShow = 0;
    Pump();
  }
  void LockAll() {
    for (TTestSkinForm* f : forms) f->Provider.FormState |= Sstylesimply::FormLocked;
  }
  TsSkinManager* manager = nullptr;
  std::vector<TTestSkinForm*> forms;
};

TEST_F(UnLockTest, TheFadeBatchIsPlayedOnceOnEveryWayOut) {
  using V = std::vector<std::string>;
  const struct {
    const char* what;
    bool animate;
    int throwAt;
    V steps;
  } rows[] = {
      {"both forms shown", true, 0, V{"begin", "show", "show", "play"}},
      {"the first form's picture step throws", true, 1, V{"begin", "show", "play"}},
      {"the second form's picture step throws", true, 2, V{"begin", "show", "show", "play"}},
      {"no animation: no batch", false, 1, V{}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    steps.clear();
    throwAtShow = r.throwAt;
    LockAll();
    const bool throws = r.animate && r.throwAt != 0;
    if (throws)
      EXPECT_THROW(Sstylesimply::UnLockForms(manager, r.animate), std::runtime_error);
    else
      EXPECT_NO_THROW(Sstylesimply::UnLockForms(manager, r.animate));
    EXPECT_EQ(steps, r.steps);
  }
}

}  // namespace
