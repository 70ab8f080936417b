// Helpers of the skin core's Wine tests: the generated skins as Windows
// paths, skinned test controls built the way the skinned controls of later
// units are, a form whose provider stand-in takes part in locking, and the
// recorded skin sub-commands of a control.
#pragma once

#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/wintest/MsgSeq.h"

namespace skinwin {

// "Z:\...\testing\skins" and a file below it.
std::string SkinsDir();
std::string SkinsPath(const std::string& rel);
// A fresh empty folder under the temporary directory.
std::string TempDir(const std::string& name);
bool CopyTree(const std::string& from, const std::string& to);

void Pump();
// Pumps until the condition holds or a generous deadline passes.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000);

// A skin manager with ACTEST loaded and a 300 x 200 form; both freed after
// the test. Fixtures add their controls after calling SetUp.
class ActestFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

// Skinned panel (kind 51): passes announcements on to its children.
class TTestPanel : public TPanel {
  MX_CLASS(TTestPanel, TPanel)
 public:
  TTestPanel(TComponent* owner, Integer kind = 51);
  ~TTestPanel() override;
  void WndProc(TMessage& m) override;
  TsCommonData* SkinData;
};

// Skinned button-like windowed control (kind 93).
class TTestButton : public TCustomControl {
  MX_CLASS(TTestButton, TCustomControl)
 public:
  explicit TTestButton(TComponent* owner);
  ~TTestButton() override;
  void WndProc(TMessage& m) override;
  TsCommonData* SkinData;
};

// Skinned graphic control (kind 92): reached through Perform.
class TTestGraphic : public TGraphicControl {
  MX_CLASS(TTestGraphic, TGraphicControl)
 public:
  explicit TTestGraphic(TComponent* owner);
  ~TTestGraphic() override;
  void WndProc(TMessage& m) override;
  TsCommonData* SkinData;
};

// Stand-in of a form's skin provider: the lock data the core reads.
class TTestProvider : public TObject {
  MX_CLASS(TTestProvider, TObject)
 public:
  TsSkinManager* Manager = nullptr;
  unsigned FormState = 0;
  bool InAnimation = false;
};

// A form registered with the engine, answering sub-commands 4 and 7 as a
// provider's form does, and handing WM_COPYDATA to the manager.
class TTestSkinForm : public TForm {
  MX_CLASS(TTestSkinForm, TForm)
 public:
  explicit TTestSkinForm(TComponent* owner);
  ~TTestSkinForm() override;
  void WndProc(TMessage& m) override;
  TTestProvider Provider;
};

// Installs the provider stand-in's lock entry for the test's lifetime.
void InstallProviderCalls();

// The skin sub-commands a watched control got (probes of sub-command 7 and
// the other questions left out), with their lParams.
struct Cmd {
  uint16_t code;
  LPARAM lParam;
  friend bool operator==(const Cmd&, const Cmd&) = default;
};
std::vector<Cmd> Announcements(const wintest::MsgSeq& seq, const std::string& who);
std::vector<WPARAM> SetRedraws(const wintest::MsgSeq& seq, const std::string& who);

}  // namespace skinwin
