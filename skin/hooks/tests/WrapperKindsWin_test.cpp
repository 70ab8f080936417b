// The kind registry under Wine: every kind whose wrapper a unit registered
// gets that wrapper, the one the kind table names, made for a control of the
// kind on both paths: the control adapter of a skinned form (the class
// listed under the kind alone) and the dialog provider of a skinned system
// dialog. A registered kind without a control here fails: a new wrapper
// brings its control along.
#include "skin/core/acWrapperKindsWin.h"

#include <gtest/gtest.h>

#include <iterator>

#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Grids.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/DialogScenes.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"

namespace wrapperkindswin_test {

using namespace Acwrapperkinds;

namespace {

template <class T>
TWinControl* MakeOn(TForm* f) {
  auto* c = new T(f);
  c->SetParent(f);
  c->SetBounds(10, 10, 160, 100);
  return c;
}

// A control of each kind the adapter makes a wrapper for.
struct AdapterControl {
  int Kind;
  const char* ClassName;
  TWinControl* (*Make)(TForm*);
};
const AdapterControl kAdapterControls[] = {
    {tpEdit, "TEdit", MakeOn<TEdit>},
    {tpButton, "TButton", MakeOn<TButton>},
    {tpBitBtn, "TBitBtn", MakeOn<TBitBtn>},
    {tpCheckBox, "TCheckBox", MakeOn<TCheckBox>},
    {tpComboBox, "TComboBox", MakeOn<TComboBox>},
    {tpGroupBox, "TGroupBox", MakeOn<TGroupBox>},
    {tpListView, "TListView", MakeOn<TListView>},
    {tpPanel, "TPanel", MakeOn<TPanel>},
    // any combo class listed as the foreign kind
    {tpwwEdit, "TComboBox", MakeOn<TComboBox>},
    {tpPageControl, "TPageControl", MakeOn<TPageControl>},
    {tpTabControl, "TTabControl", MakeOn<TTabControl>},
    {tpScrollControl, "TScrollBox", MakeOn<TScrollBox>},
    {tpUpDownBtn, "TUpDown", MakeOn<TUpDown>},
    {tpToolBar, "TToolBar", MakeOn<TToolBar>},
    {tpStatusBar, "TStatusBar", MakeOn<TStatusBar>},
    {tpScrollBar, "TScrollBar", MakeOn<TScrollBar>},
    {tpTreeView, "TTreeView", MakeOn<TTreeView>},
    // any class listed as the foreign kind
    {tpVirtualTree, "TTreeView", MakeOn<TTreeView>},
    {tpGrid, "TDrawGrid", MakeOn<TDrawGrid>},
    {tpGridEh, "TDrawGrid", MakeOn<TDrawGrid>},
};

// A child of a dialog of each kind the dialog path makes a wrapper for: the
// dialog item, and the class of the window below it that is meant (the
// list of a simple combo box), if any. Panels of ours are added later.
struct DialogChild {
  int Kind;
  Skinhost::DlgItem Item;
  const char* Inner = nullptr;
};
const DialogChild kDialogChildren[] = {
    {tpEdit, {"EDIT", WS_BORDER, 0, "edit", 5, 5, 60, 12, 101}},
    {tpButton, {"BUTTON", BS_PUSHBUTTON, 0, "push", 70, 5, 50, 14, 102}},
    {tpCheckBox, {"BUTTON", BS_AUTOCHECKBOX, 0, "check", 125, 5, 60, 12, 103}},
    {tpGroupBox, {"BUTTON", BS_GROUPBOX, 0, "group", 5, 25, 80, 40, 104}},
    {tpComboBox, {"COMBOBOX", CBS_DROPDOWN, 0, "", 90, 25, 60, 60, 105}},
    {dkComboList, {"COMBOBOX", CBS_SIMPLE, 0, "", 155, 25, 60, 50, 106}, "ComboLBox"},
    {dkListBox, {"LISTBOX", WS_BORDER, 0, "", 220, 25, 50, 30, 107}},
    {tpListView, {"SysListView32", LVS_REPORT | WS_BORDER, 0, "", 5, 80, 80, 40, 108}},
    {tpTabControl, {"SysTabControl32", 0, 0, "", 90, 80, 80, 40, 109}},
    {tpUpDownBtn, {"msctls_updown32", 0, 0, "", 175, 80, 10, 14, 110}},
    {dkTransPanel, {"#32770", 0, 0, "", 200, 80, 40, 30, 111}},
    {dkStatic, {"STATIC", SS_LEFT, 0, "text", 5, 125, 40, 10, 112}},
    {dkIcon, {"STATIC", SS_ICON, 0, "", 50, 125, 16, 16, 113}},
    {dkEdge, {"STATIC", SS_ICON, WS_EX_STATICEDGE, "", 70, 125, 16, 16, 114}},
    {dkLink, {"SysLink", 0, 0, "<a>link</a>", 90, 125, 40, 10, 115}},
    {dkSizer, {"SCROLLBAR", SBS_SIZEGRIP, 0, "", 140, 125, 10, 10, 116}},
    {tpToolBar, {"ToolbarWindow32", CCS_NORESIZE | CCS_NOPARENTALIGN, 0, "", 5, 145, 80, 14, 117}},
    {dkTrackBar, {"msctls_trackbar32", 0, 0, "", 90, 145, 80, 16, 118}},
    {tpTreeView, {"SysTreeView32", WS_BORDER, 0, "", 220, 125, 50, 30, 119}},
};

// The dialog path needs the creation hook of a manager on the test skin.
class WrapperKindsTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(manager->Active());
  }
};

// The adapter's path: forms of the skin host's manager, as the adapter's
// own suite has them.
class WrapperKindsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    System::Free(manager);
    Skinhost::Pump();
  }
  // Only the kind's list names the class.
  void ListOnly(int Kind, const std::string& ClassName) {
    for (int k = 0; k < acThirdCount; ++k)
      manager->ThirdPartyClassLists[size_t(k)]->SetText(k == Kind ? ClassName : std::string(" "));
  }
  TsSkinManager* manager = nullptr;
};

TsSkinProvider* ProviderOf(TForm* f) {
  auto* p = reinterpret_cast<TsSkinProvider*>(
      SendMessageA(f->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(4), 0));
  if (!p) {
    p = new TsSkinProvider(f);
    p->AfterConstruction();
  }
  return p;
}

}  // namespace

TEST_F(WrapperKindsFormTest, EveryRegisteredKindIsMadeForItsControlOnAForm) {
  int made = 0;
  for (const TacKindRow& row : Kinds) {
    if (!Factories(row.Kind).Adapter) continue;
    SCOPED_TRACE(row.Name);
    ASSERT_TRUE(IsListKind(row.Kind));
    ASSERT_NE(row.AdapterWrapper, nullptr);
    const AdapterControl* control = nullptr;
    for (const AdapterControl& c : kAdapterControls)
      if (c.Kind == row.Kind) control = &c;
    ASSERT_NE(control, nullptr) << "no control of a registered kind";
    ListOnly(row.Kind, control->ClassName);
    auto* f = new TForm(Forms::Application, 1);
    f->AfterConstruction();
    f->SetBounds(40, 40, 300, 200);
    f->HandleNeeded();
    TWinControl* c = control->Make(f);
    ASSERT_EQ(c->ClassName(), control->ClassName);
    TsSkinProvider* p = ProviderOf(f);
    f->Show();
    Skinhost::Pump();
    TacCtrlAdapter* a = p->CtrlAdapter;
    ASSERT_NE(a, nullptr);
    TacAdapterItem* item = a->GetItem(a->IndexOf(c));
    ASSERT_NE(item, nullptr) << a->Count() << " items";
    ASSERT_NE(item->Wrapper, nullptr);
    EXPECT_EQ(item->Kind, row.Kind);
    EXPECT_EQ(item->Wrapper->ClassName(), row.AdapterWrapper);
    EXPECT_EQ(Acsbutils::WrapperOf(c->Handle()), item->Wrapper);
    ++made;
    System::Free(f);
    Skinhost::Pump();
  }
  // Every kind the table gives a control is registered: none is skipped.
  for (const AdapterControl& c : kAdapterControls)
    EXPECT_TRUE(Factories(c.Kind).Adapter) << c.ClassName << " has no adapter wrapper registered";
  EXPECT_EQ(made, int(std::size(kAdapterControls)));
}

TEST_F(WrapperKindsTest, EveryRegisteredKindIsMadeForItsChildInADialog) {
  ASSERT_TRUE(manager->HookInstalled);
  std::vector<Skinhost::DlgItem> items;
  for (const DialogChild& c : kDialogChildren) items.push_back(c.Item);
  HWND d = Skinhost::CreateSceneDialog("kinds", items);
  ASSERT_NE(d, nullptr);
  skintest::Pump();
  // A panel of ours in the dialog, found when the provider looks again.
  auto* panel = new TPanel(nullptr);
  panel->SetParentWindow(d);
  panel->SetBounds(250, 5, 60, 40);
  panel->HandleNeeded();
  ShowWindow(panel->Handle(), SW_SHOWNA);
  TacProvider* provider = Acdials::FindFormInList(d);
  ASSERT_NE(provider, nullptr);
  provider->InitHwndControls(d);
  skintest::Pump();

  int made = 0;
  for (const TacKindRow& row : Kinds) {
    if (!Factories(row.Kind).Dialog) continue;
    SCOPED_TRACE(row.Name);
    ASSERT_NE(row.DialogWrapper, nullptr);
    HWND w = nullptr;
    if (row.Kind == tpPanel) w = panel->Handle();
    for (const DialogChild& c : kDialogChildren)
      if (c.Kind == row.Kind) {
        w = GetDlgItem(d, c.Item.id);
        if (c.Inner) w = FindWindowExA(w, nullptr, c.Inner, nullptr);
      }
    ASSERT_NE(w, nullptr) << "no child of a registered kind";
    TacMainWnd* wrapper = Acsbutils::WrapperOf(w);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->ClassName(), row.DialogWrapper);
    ++made;
  }
  for (const DialogChild& c : kDialogChildren)
    EXPECT_TRUE(Factories(c.Kind).Dialog) << c.Item.id << " has no dialog wrapper registered";
  EXPECT_TRUE(Factories(tpPanel).Dialog);
  EXPECT_EQ(made, int(std::size(kDialogChildren)) + 1);
  System::Free(panel);
  DestroyWindow(d);
  skintest::Pump();
}

}  // namespace wrapperkindswin_test
