// The sender check on every kind of the wrapper table, on each path the kind
// registered (the control adapter's and the dialog provider's): the wrapper
// the registry makes for a window of the kind refuses every skin command
// carrying an address that another thread or a second process sends; nothing
// is written into a live buffer of ours, nothing reaches the window below the
// wrapper, nothing of the wrapper changes. A registered kind without a window
// here fails: a new wrapper brings its window along.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"

namespace wrapperforeigncmdwin_test {

namespace wrapperforeign {

using namespace Acwrapperkinds;
using Smessages::SM_ALPHACMD;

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
  TWinControl* (*Make)(TForm*);
};
const AdapterControl kAdapterControls[] = {
    {tpEdit, MakeOn<TEdit>},
    {tpButton, MakeOn<TButton>},
    {tpBitBtn, MakeOn<TBitBtn>},
    {tpCheckBox, MakeOn<TCheckBox>},
    {tpComboBox, MakeOn<TComboBox>},
    {tpGrid, MakeOn<TDrawGrid>},
    {tpGroupBox, MakeOn<TGroupBox>},
    {tpListView, MakeOn<TListView>},
    {tpPanel, MakeOn<TPanel>},
    {tpTreeView, MakeOn<TTreeView>},
    {tpwwEdit, MakeOn<TComboBox>},
    {tpGridEh, MakeOn<TDrawGrid>},
    {tpVirtualTree, MakeOn<TTreeView>},
    {tpPageControl, MakeOn<TPageControl>},
    {tpTabControl, MakeOn<TTabControl>},
    {tpToolBar, MakeOn<TToolBar>},
    {tpStatusBar, MakeOn<TStatusBar>},
    {tpScrollControl, MakeOn<TScrollBox>},
    {tpUpDownBtn, MakeOn<TUpDown>},
    {tpScrollBar, MakeOn<TScrollBar>},
};

// A child window of each kind the dialog path makes a wrapper for: its
// class and style, and the class of the window below it that is meant (the
// list of a simple combo box), if any. A panel of ours stands for tpPanel.
struct DialogChild {
  int Kind;
  const char* Class;
  DWORD Style;
  DWORD ExStyle = 0;
  const char* Inner = nullptr;
};
const DialogChild kDialogChildren[] = {
    {tpEdit, "EDIT", WS_BORDER},
    {tpButton, "BUTTON", BS_PUSHBUTTON},
    {tpCheckBox, "BUTTON", BS_AUTOCHECKBOX},
    {tpGroupBox, "BUTTON", BS_GROUPBOX},
    {tpComboBox, "COMBOBOX", CBS_DROPDOWN},
    {tpListView, "SysListView32", LVS_REPORT | WS_BORDER},
    {tpTreeView, "SysTreeView32", WS_BORDER},
    {tpTabControl, "SysTabControl32", 0},
    {tpToolBar, "ToolbarWindow32", CCS_NORESIZE | CCS_NOPARENTALIGN},
    {tpUpDownBtn, "msctls_updown32", 0},
    {dkStatic, "STATIC", SS_LEFT},
    {dkIcon, "STATIC", SS_ICON},
    {dkEdge, "STATIC", SS_ICON, WS_EX_STATICEDGE},
    {dkTransPanel, "#32770", 0},
    {dkComboList, "COMBOBOX", CBS_SIMPLE, 0, "ComboLBox"},
    {dkSizer, "SCROLLBAR", SBS_SIZEGRIP},
    {dkTrackBar, "msctls_trackbar32", 0},
    {dkListBox, "LISTBOX", WS_BORDER},
    {dkLink, "SysLink", 0},
};

// What a refused command could have changed on a wrapper.
struct WrapperState {
  Integer SectionIndex;
  std::string Section;
  HDC PrintTarget;
  bool OnWindow;
  LRESULT SkinnedAnswer;
  friend bool operator==(const WrapperState&, const WrapperState&) = default;
};

WrapperState StateOf(TacMainWnd* w, HWND h) {
  TsCommonData* d = w->SkinData;
  return {d ? d->SectionIndex : -2, d ? d->SkinSection() : std::string("-"), d ? d->PrintTargetDC : nullptr,
          Acsbutils::WrapperOf(h) == w,
          SendMessageA(h, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0)};
}

class WrapperForeignCmdTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    // The pointer away from the form: a hover of its own is not a foreign command.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    skintest::Pump();
  }

  // The commands from another thread and another process to the wrapper on
  // h, recorded below it by `below`.
  void ExpectRefused(TObject* made, HWND h, wintest::MsgSeq& below) {
    auto* w = dynamic_cast<TacMainWnd*>(made);
    ASSERT_NE(w, nullptr) << "the registry made no wrapper";
    skintest::Pump();
    below.Clear();
    const WrapperState before = StateOf(w, h);
    EXPECT_EQ(before.SkinnedAnswer, 1);
    EXPECT_TRUE(before.OnWindow);
    const std::vector<unsigned char> filled(1024, 0xAB);
    std::vector<unsigned char> buffer = filled;
    const std::vector<LPARAM> lps{reinterpret_cast<LPARAM>(manager), reinterpret_cast<LPARAM>(buffer.data()),
                                  skintest::kBogusAddress};
    EXPECT_EQ(skintest::FromAnotherThread(h, lps), "") << "from another thread";
    // The suite's main answers the hooks' own sender switch.
    EXPECT_EQ(skintest::FromAnotherProcess(h, lps, "--send-skin-commands"), 0) << "from another process";
    skintest::Pump();
    EXPECT_EQ(buffer, filled);
    EXPECT_EQ(StateOf(w, h), before);
    for (const wintest::MsgRecord& m : below.Got())
      if (Smessages::AlphaCode(m.wParam) != Smessages::accQuerySkinned)
        ADD_FAILURE() << "reached the window: code " << Smessages::AlphaCode(m.wParam) << " lParam "
                      << m.lParam;
  }
};

}  // namespace wrapperforeign

using wrapperforeign::WrapperForeignCmdTest;
using namespace Acwrapperkinds;

TEST_F(WrapperForeignCmdTest, EveryAdapterKindRefusesAnotherThreadsAndProcesssAddresses) {
  int checked = 0;
  for (const TacKindRow& row : Kinds) {
    if (!Factories(row.Kind).Adapter) continue;
    SCOPED_TRACE(row.Name);
    const wrapperforeign::AdapterControl* control = nullptr;
    for (const wrapperforeign::AdapterControl& c : wrapperforeign::kAdapterControls)
      if (c.Kind == row.Kind) control = &c;
    ASSERT_NE(control, nullptr) << "no control of a registered kind";
    TWinControl* c = control->Make(form);
    c->HandleNeeded();
    auto* d = new TsCommonData(c, true);
    d->SetSkinManager(manager);
    d->SetSkinSection(*row.DefaultSection ? row.DefaultSection : "PANEL");
    d->UpdateIndexes();
    {
      // Below any wrapper: the control's WindowProc, hooked before it.
      wintest::MsgSeq below;
      below.OnlyMessages({Smessages::SM_ALPHACMD});
      below.WatchControl(c, "below");
      TObject* w = MakeAdapterWrapper(row.Kind, c, d, manager, DefaultSection(row.Kind));
      ExpectRefused(w, c->Handle(), below);
      System::Free(w);
    }
    ++checked;
    System::Free(c);
    System::Free(d);
    skintest::Pump();
  }
  EXPECT_GT(checked, 0);
}

TEST_F(WrapperForeignCmdTest, EveryDialogKindRefusesAnotherThreadsAndProcesssAddresses) {
  int checked = 0;
  for (const TacKindRow& row : Kinds) {
    const TacDialogFactory make = Factories(row.Kind).Dialog;
    if (!make) continue;
    SCOPED_TRACE(row.Name);
    HWND outer = nullptr, h = nullptr;
    TPanel* panel = nullptr;
    if (row.Kind == tpPanel) {
      panel = new TPanel(form);
      panel->SetParent(form);
      panel->SetBounds(10, 10, 160, 100);
      h = panel->Handle();
    } else {
      const wrapperforeign::DialogChild* child = nullptr;
      for (const wrapperforeign::DialogChild& c : wrapperforeign::kDialogChildren)
        if (c.Kind == row.Kind) child = &c;
      ASSERT_NE(child, nullptr) << "no window of a registered kind";
      outer = CreateWindowExA(child->ExStyle, child->Class, "x", WS_CHILD | WS_VISIBLE | child->Style, 10, 10,
                              160, 100, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
      ASSERT_NE(outer, nullptr) << child->Class;
      h = child->Inner ? FindWindowExA(outer, nullptr, child->Inner, nullptr) : outer;
      ASSERT_NE(h, nullptr) << child->Inner;
    }
    {
      // Below the wrapper: a link on the window made before it.
      wintest::MsgSeq below;
      below.OnlyMessages({Smessages::SM_ALPHACMD});
      below.WatchWindow(h, "below");
      TacMainWnd* w = make(h, manager, "", false);
      ExpectRefused(w, h, below);
      System::Free(w);
    }
    ++checked;
    if (outer) DestroyWindow(outer);
    System::Free(panel);
    skintest::Pump();
  }
  EXPECT_GT(checked, 0);
}

}  // namespace wrapperforeigncmdwin_test
