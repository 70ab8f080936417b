// The skinned window controls' protocol on real windows, one table over
// every class: for each message, whether the class-library ancestor gets
// it while the control is skinned and while it is not, and the answers to
// the skin commands every control gives.
#include "skin/controls/acCtlProtocolWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sButtonWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/AncestorWatch.h"
#include "testing/skintest/SkinWinTest.h"

namespace acctlprotocolwin_test {

using namespace Smessages;

namespace {

// One column of the table below: make is called once with the test's form, and the name goes into
// failure messages.
struct TClassUnderTest {
  const char* name;
  std::function<TWinControl*(TComponent*)> make;
};

// A class's place here is its index into skinned[4] and unskinned[4] of each row, so adding,
// removing or moving a class means the same change in every row. A fifth class without wider
// arrays would make the test read past their ends.
const TClassUnderTest kClasses[] = {
    {"TsButton", skintest::MakeWatched<TsButton>},
    {"TsCheckBox", skintest::MakeWatched<TsCheckBox>},
    {"TsRadioButton", skintest::MakeWatched<TsRadioButton>},
    {"TsBitBtn", skintest::MakeWatched<TsBitBtn>},
};

// Per class (in kClasses' order): does the ancestor get it, skinned / not.
struct Row {
  const char* what;
  UINT msg;       // 0: the skin command (registered at start-up)
  uint16_t code;  // of the skin command
  int manager;    // lParam: 0 none, 1 the own manager, 2 another
  // True means the ancestor must get the message, false that it must not.
  bool skinned[4], unskinned[4];
};

// Read across by class: "frame" is {true, false, false, true} while skinned, so WM_NCPAINT must
// reach the ancestor of TsButton and TsBitBtn but not that of TsCheckBox and TsRadioButton;
// unskinned it must reach all four.
const Row kRows[] = {
    {"skinned? (7)", 0, accQuerySkinned, 0, {false, false, false, false}, {false, false, false, false}},
    {"application (60)",
     0,
     accQueryApplication,
     0,
     {false, false, false, false},
     {false, false, false, false}},
    {"fade ended (16)", 0, accStopFade, 0, {false, false, false, false}, {false, false, false, false}},
    {"own manager's refresh (3)",
     0,
     accSkinRefresh,
     1,
     {false, false, false, false},
     {false, false, false, false}},
    {"another manager's refresh (3)",
     0,
     accSkinRefresh,
     2,
     {true, true, true, true},
     {true, true, true, true}},
    {"another manager's new skin (1)",
     0,
     accSkinLoaded,
     2,
     {true, true, true, true},
     {true, true, true, true}},
    {"another manager's removal (2)",
     0,
     accSkinUnloaded,
     2,
     {true, true, true, true},
     {true, true, true, true}},
    // Skinned, the skin data answers it.
    {"background asked (34)", 0, accQueryBGInfo, 0, {false, false, false, false}, {true, true, true, true}},
    {"enable", WM_ENABLE, 0, 0, {false, false, false, false}, {true, true, true, true}},
    {"erase", WM_ERASEBKGND, 0, 0, {false, false, false, false}, {true, true, true, true}},
    {"frame", WM_NCPAINT, 0, 0, {true, false, false, true}, {true, true, true, true}},
    {"owner draw", CN_DRAWITEM, 0, 0, {false, true, true, false}, {true, true, true, true}},
    {"focus cues", WM_UPDATEUISTATE, 0, 0, {false, true, true, false}, {true, true, true, true}},
    {"text changed", CM_TEXTCHANGED, 0, 0, {false, false, false, false}, {true, true, true, true}},
    {"size", WM_SIZE, 0, 0, {true, true, true, true}, {true, true, true, true}},
};

class CtlProtocolTest : public skintest::ActestFormTest {};

}  // namespace

// The same four windows go through both passes. The skinned pass has to come first, since the loop
// only switches the manager off and has no step that switches it on again.
TEST_F(CtlProtocolTest, WhatReachesTheAncestor) {
  skintest::AncestorWatch watch;
  std::vector<TWinControl*> controls;
  for (const TClassUnderTest& k : kClasses) {
    TWinControl* c = k.make(form);
    c->SetParent(form);
    // The count before push_back gives the row: tops at 10, 50, 90 and 130 with a height of 30, so
    // no control covers another.
    c->SetBounds(10, 10 + 40 * Integer(controls.size()), 90, 30);
    c->HandleNeeded();
    controls.push_back(c);
  }
  form->Show();
  skintest::Pump();
  for (const bool skinned : {true, false}) {
    if (!skinned) {
      manager->SetActive(false);
      skintest::Pump();
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      TWinControl* c = controls[i];
      for (const Row& r : kRows) {
        // Cleared for each row, so an answer left from the row before can't pass for this one's.
        LRESULT res = 0;
        const bool seen =
            watch.Reaches(c->Handle(), r.msg, r.code, watch.ManagerParam(r.manager, manager), &res);
        EXPECT_EQ(seen, skinned ? r.skinned[i] : r.unskinned[i])
            << kClasses[i].name << ": " << r.what << (skinned ? ", skinned" : ", unskinned");
        // Expected in both passes: the answer 1 doesn't depend on the manager being active.
        if (!r.msg && r.code == accQuerySkinned) {
          EXPECT_EQ(res, 1) << kClasses[i].name;
        }
        // The answer is the application object's address carried in the LRESULT.
        if (!r.msg && r.code == accQueryApplication) {
          EXPECT_EQ(res, reinterpret_cast<LRESULT>(Forms::Application)) << kClasses[i].name;
        }
      }
    }
  }
}

}  // namespace acctlprotocolwin_test
