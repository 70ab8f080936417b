// The sender check on every skinned window control of this folder: skin
// commands carrying an address, sent by another thread or by a second
// process, are refused (answered 0) before any handling of the control's
// own and before a container passes them on to its children; nothing is
// read, written or changed. From the window's own thread they still work.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classlib/win/Forms.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sButtonWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sComboBoxWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/SkinWinTest.h"

namespace ctlforeign {

struct Case {
  const char* name;
  std::function<TWinControl*(TComponent*)> make;
  std::function<TsCommonData*(TWinControl*)> data;
  bool container;  // holds a skinned edit, whose skin must survive too
};

template <class T>
Case Of(const char* name, bool container = false) {
  return {name, [](TComponent* o) -> TWinControl* { return System::Create<T>(o); },
          [](TWinControl* c) -> TsCommonData* { return static_cast<T*>(c)->SkinData(); }, container};
}

const Case kCases[] = {
    Of<TsButton>("button"),      Of<TsBitBtn>("bit button"),
    Of<TsCheckBox>("check box"), Of<TsRadioButton>("radio button"),
    Of<TsEdit>("edit"),          Of<TsMaskEdit>("mask edit"),
    Of<TsMemo>("memo"),          Of<TsComboBox>("combo box"),
    Of<TsPanel>("panel", true),  Of<TsContainer>("container", true),
    Of<TsGrip>("grip", true),    Of<TsDragBar>("drag bar", true),
};

class CtlForeignCmdTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    skintest::Pump();
  }
};

}  // namespace ctlforeign

using ctlforeign::CtlForeignCmdTest;

TEST_F(CtlForeignCmdTest, AddressCommandsFromAnotherThreadOrProcessAreRefusedByEveryControl) {
  for (const ctlforeign::Case& k : ctlforeign::kCases) {
    SCOPED_TRACE(k.name);
    TWinControl* c = k.make(form);
    c->SetParent(form);
    c->SetBounds(20, 40, 200, 120);
    c->HandleNeeded();
    // The test skin has no section of the drag bar's own.
    if (auto* bar = dynamic_cast<TsDragBar*>(c)) bar->SkinData()->SetSkinSection("PANEL");
    TsEdit* child = nullptr;
    if (k.container) {
      child = System::Create<TsEdit>(form);
      child->SetParent(c);
      child->SetBounds(10, 30, 100, 24);
      child->HandleNeeded();
    }
    skintest::Pump();
    skintest::ExpectForeignCommandsRefused(c, k.data(c), manager, child, child ? child->SkinData() : nullptr);
    System::Free(child);
    System::Free(c);
    skintest::Pump();
  }
}
