// The sender check on every skinned window control of this folder: skin
// commands carrying an address, sent by another thread or by a second
// process, are refused (answered 0) before any handling of the control's
// own and before a container passes them on to its children; nothing is
// read, written or changed. From the window's own thread they still work.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classlib/win/Forms.h"
#include "skin/composite/sComboEditWin.h"
#include "skin/composite/sListViewWin.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/composite/sStatusBarWin.h"
#include "skin/composite/sTabControlWin.h"
#include "skin/composite/sToolBarWin.h"
#include "skin/composite/sTreeViewWin.h"
#include "skin/controls/sEditWin.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/SkinWinTest.h"

namespace compositeforeign {

class CompositeForeignCmdTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    skintest::Pump();
  }
  template <class T>
  T* Placed(TWinControl* parent, int x, int y, int w, int h) {
    auto* c = System::Create<T>(form);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    c->HandleNeeded();
    return c;
  }
  // A skinned edit inside c, whose skin must survive what c refuses.
  TsEdit* ChildOf(TWinControl* c) { return Placed<TsEdit>(c, 10, 30, 100, 24); }
  template <class T>
  void Check(const char* name, bool container) {
    SCOPED_TRACE(name);
    T* c = Placed<T>(form, 20, 40, 220, 140);
    TsEdit* child = container ? ChildOf(c) : nullptr;
    skintest::Pump();
    skintest::ExpectForeignCommandsRefused(c, c->SkinData(), manager, child,
                                           child ? child->SkinData() : nullptr);
    System::Free(child);
    System::Free(c);
    skintest::Pump();
  }
};

}  // namespace compositeforeign

using compositeforeign::CompositeForeignCmdTest;

TEST_F(CompositeForeignCmdTest, AddressCommandsFromAnotherThreadOrProcessAreRefusedByEveryControl) {
  Check<TsTabControl>("tab control", true);
  Check<TsListView>("list view", false);
  Check<TsTreeView>("tree view", false);
  Check<TsToolBar>("tool bar", true);
  Check<TsStatusBar>("status bar", false);
  Check<TsComboEdit>("combo edit", false);
}

// The page control and its page: the page passes the skin commands of its
// page control's manager on to its children; its skin is the page
// control's.
TEST_F(CompositeForeignCmdTest, AddressCommandsFromAnotherThreadOrProcessAreRefusedByPageControlAndPage) {
  auto* pc = Placed<TsPageControl>(form, 20, 40, 260, 180);
  auto* sheet = System::Create<TsTabSheet>(form);
  sheet->SetPageControl(pc);
  sheet->SetCaption("page");
  TsEdit* child = ChildOf(sheet);
  skintest::Pump();
  {
    SCOPED_TRACE("page control");
    skintest::ExpectForeignCommandsRefused(pc, pc->SkinData(), manager, child, child->SkinData());
  }
  {
    SCOPED_TRACE("tab sheet");
    skintest::ExpectForeignCommandsRefused(sheet, pc->SkinData(), manager, child, child->SkinData(),
                                           child->SkinData());
  }
  System::Free(child);
  System::Free(pc);
  skintest::Pump();
}
