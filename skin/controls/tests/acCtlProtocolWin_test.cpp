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
#include "testing/skintest/SkinWinTest.h"

using namespace Smessages;

namespace {

// What the ancestors got: the message, and the sub-command of a skin command.
std::vector<std::pair<UINT, uint16_t>>* reached = nullptr;

std::pair<UINT, uint16_t> Noted(const TMessage& m) {
  return {m.Msg, m.Msg == SM_ALPHACMD ? AlphaCode(m.WParam) : uint16_t(0)};
}

// The classes with their ancestor watched.
class TWatchedButton : public TsButton {
  MX_CLASS(TWatchedButton, TsButton)
 public:
  using TsButton::TsButton;
  void CtlAncestor(TMessage& Message) override {
    if (reached) reached->push_back(Noted(Message));
    TsButton::CtlAncestor(Message);
  }
};

class TWatchedBitBtn : public TsBitBtn {
  MX_CLASS(TWatchedBitBtn, TsBitBtn)
 public:
  using TsBitBtn::TsBitBtn;
  void CtlAncestor(TMessage& Message) override {
    if (reached) reached->push_back(Noted(Message));
    TsBitBtn::CtlAncestor(Message);
  }
};

class TWatchedCheckBox : public TsCheckBox {
  MX_CLASS(TWatchedCheckBox, TsCheckBox)
 public:
  using TsCheckBox::TsCheckBox;
  void CtlAncestor(TMessage& Message) override {
    if (reached) reached->push_back(Noted(Message));
    TsCheckBox::CtlAncestor(Message);
  }
};

class TWatchedRadioButton : public TsRadioButton {
  MX_CLASS(TWatchedRadioButton, TsRadioButton)
 public:
  using TsRadioButton::TsRadioButton;
  void CtlAncestor(TMessage& Message) override {
    if (reached) reached->push_back(Noted(Message));
    TsRadioButton::CtlAncestor(Message);
  }
};

struct TClassUnderTest {
  const char* name;
  std::function<TWinControl*(TComponent*)> make;
};

const TClassUnderTest kClasses[] = {
    {"TsButton", [](TComponent* o) -> TWinControl* { return System::Create<TWatchedButton>(o); }},
    {"TsCheckBox", [](TComponent* o) -> TWinControl* { return System::Create<TWatchedCheckBox>(o); }},
    {"TsRadioButton", [](TComponent* o) -> TWinControl* { return System::Create<TWatchedRadioButton>(o); }},
    {"TsBitBtn", [](TComponent* o) -> TWinControl* { return System::Create<TWatchedBitBtn>(o); }},
};

// Per class (in kClasses' order): does the ancestor get it, skinned / not.
struct Row {
  const char* what;
  UINT msg;       // 0: the skin command (registered at start-up)
  uint16_t code;  // of the skin command
  int manager;    // lParam: 0 none, 1 the own manager, 2 another
  bool skinned[4], unskinned[4];
};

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

class CtlProtocolTest : public skintest::ActestFormTest {
 protected:
  void TearDown() override {
    reached = nullptr;
    skintest::ActestFormTest::TearDown();
  }
};

}  // namespace

TEST_F(CtlProtocolTest, WhatReachesTheAncestor) {
  std::vector<std::pair<UINT, uint16_t>> got;
  reached = &got;
  std::vector<TWinControl*> controls;
  for (const TClassUnderTest& k : kClasses) {
    TWinControl* c = k.make(form);
    c->SetParent(form);
    c->SetBounds(10, 10 + 40 * Integer(controls.size()), 90, 30);
    c->HandleNeeded();
    controls.push_back(c);
  }
  form->Show();
  skintest::Pump();
  int foreign = 0;
  for (const bool skinned : {true, false}) {
    if (!skinned) {
      manager->SetActive(false);
      skintest::Pump();
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      TWinControl* c = controls[i];
      for (const Row& r : kRows) {
        const LPARAM lp = r.manager == 1   ? reinterpret_cast<LPARAM>(manager)
                          : r.manager == 2 ? reinterpret_cast<LPARAM>(&foreign)
                                           : 0;
        const UINT msg = r.msg ? r.msg : SM_ALPHACMD;
        const WPARAM wp = r.msg ? 0 : MakeAlphaWParam(r.code);
        got.clear();
        const LRESULT res = SendMessageA(c->Handle(), msg, wp, lp);
        bool seen = false;
        const std::pair<UINT, uint16_t> sent{msg, r.code};
        for (const auto& m : got) seen = seen || m == sent;
        EXPECT_EQ(seen, skinned ? r.skinned[i] : r.unskinned[i])
            << kClasses[i].name << ": " << r.what << (skinned ? ", skinned" : ", unskinned");
        if (!r.msg && r.code == accQuerySkinned) {
          EXPECT_EQ(res, 1) << kClasses[i].name;
        }
        if (!r.msg && r.code == accQueryApplication) {
          EXPECT_EQ(res, reinterpret_cast<LRESULT>(Forms::Application)) << kClasses[i].name;
        }
      }
    }
  }
}
