// The shell controls' skinhost scenes under Wine, and what they must leave
// behind: each scene comes up skinned and a hundred made and freed leave no
// GDI object, window or window record; the shell's task-allocator blocks
// balance over a hundred navigations of the linked views and are all given
// back when the views are freed. Also the emulated scroll bars of the shell
// list after its columns are made, and of the path dialog's tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/composite/acPathDialogWin.h"
#include "skin/composite/acShellComboBoxWin.h"
#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/composite/tests/TaskAllocSpy.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acScrollWin.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/skintest/UpperSceneCheck.h"
#include "testing/wintest/CycleCheck.h"

namespace shellsceneswin_test {

using namespace Acshellctrls;

TEST(ShellScenes, ComeUpSkinnedAndLeaveNothing) {
  for (const char* name : {"shelllist", "shelllinked", "pathdialog", "fileedits"})
    skintest::ExpectSceneSkinnedAndLeavingNothing(name);
}

void Touch(const std::string& name) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

class ShellViews : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    root = skintest::TempDir("shellviews");
    for (const char* d : {"\\alpha", "\\alpha\\one", "\\beta"}) CreateDirectoryA((root + d).c_str(), nullptr);
    for (const char* f : {"\\a.txt", "\\b.dat", "\\alpha\\c.txt", "\\alpha\\one\\d.txt"}) Touch(root + f);
  }
  std::string root;
};

// The combo box, tree and list linked, the list in report view so every
// painted row asks the shell for its details.
struct TTrio {
  TsShellComboBox* Combo;
  TsShellTreeView* Tree;
  TsShellListView* List;
  TTrio(TForm* form, const std::string& root) {
    Combo = System::Create<TsShellComboBox>(form);
    Combo->SetParent(form);
    Combo->SetBounds(4, 4, 290, 24);
    Combo->SetRoot(root);
    Combo->HandleNeeded();
    Tree = System::Create<TsShellTreeView>(form);
    Tree->SetParent(form);
    Tree->SetBounds(4, 32, 120, 140);
    Tree->HandleNeeded();
    List = System::Create<TsShellListView>(form);
    List->SetParent(form);
    List->SetBounds(128, 32, 166, 140);
    List->SetViewStyle(vsReport);
    List->HandleNeeded();
    Combo->SetShellTreeView(Tree);
    Combo->SetShellListView(List);
    Tree->SetListView(List);
  }
  ~TTrio() {
    System::Free(List);
    System::Free(Tree);
    System::Free(Combo);
  }
  // Into the list's first folder and back, as a double click and Backspace
  // would; the views repaint in between.
  void Navigate() {
    ASSERT_GT(List->FolderCount(), 0);
    PItemIDList id = PidlDuplicate(List->GetFolder(0)->AbsoluteID());
    List->SetPathFromID(id);
    DisposePIDL(id);
    skintest::Pump();
    UpdateWindow(List->Handle());
    List->Back();
    skintest::Pump();
    UpdateWindow(List->Handle());
  }
};

TEST_F(ShellViews, TaskAllocationsBalanceOverNavigationsAndAfterFreeing) {
  form->Show();
  {
    // Once first: the shell's own caches fill.
    TTrio warm(form, root);
    warm.Navigate();
  }
  skintest::Pump();
  shellspy::TTaskAllocSpy spy;
  ASSERT_HRESULT_SUCCEEDED(CoRegisterMallocSpy(&spy));
  size_t liveAfterOne = 0, liveAfterAll = 0;
  {
    TTrio trio(form, root);
    trio.Navigate();
    liveAfterOne = spy.Live.size();
    const size_t madeBefore = spy.Made;
    for (int i = 0; i < 100; ++i) trio.Navigate();
    liveAfterAll = spy.Live.size();
    EXPECT_GT(spy.Made - madeBefore, 100u) << "the navigations went through the shell";
    EXPECT_TRUE(Sysutils::SameText(trio.List->RootFolder()->PathName(), root));
    EXPECT_TRUE(Sysutils::SameText(trio.Tree->GetPath(), root));
  }
  skintest::Pump();
  const size_t left = spy.Live.size();
  const size_t made = spy.Made, freed = spy.Freed;
  CoRevokeMallocSpy();
  EXPECT_EQ(liveAfterAll, liveAfterOne) << "blocks kept by a hundred navigations";
  EXPECT_EQ(left, 0u) << "of " << made << " blocks, " << freed << " freed";
}

// The list's columns widen its content past its width: the emulated bars
// show the list view's own horizontal range as soon as the columns are made.
TEST_F(ShellViews, ReportColumnsReachTheEmulatedBars) {
  form->Show();
  auto* l = System::Create<TsShellListView>(form);
  l->SetParent(form);
  l->SetBounds(10, 10, 120, 150);
  l->SetRoot(root);
  l->HandleNeeded();
  skintest::Pump();
  ASSERT_TRUE(l->SkinData()->Skinned());
  ASSERT_NE(l->ScrollWnd(), nullptr);
  const struct {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"report view", [&] { l->SetViewStyle(vsReport); }},
      {"columns again", [&] { l->EnumColumns(); }},
      {"another folder", [&] { l->SetRoot(root + "\\alpha"); }},
  };
  for (const auto& s : steps) {
    s.act();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(l->Handle(), SB_HORZ, &si)) << s.what;
    ASSERT_GT(si.nMax, 120) << s.what << ": the columns are wider than the list";
    const Acsbutils::TacScrollData& bar = l->ScrollWnd()->HorzBar->Info;
    EXPECT_EQ(bar.nMax, si.nMax) << s.what;
    EXPECT_EQ(bar.nPage, si.nPage) << s.what;
    EXPECT_EQ(bar.nPos, si.nPos) << s.what;
  }
}

// The path dialog's tree gets its emulated bars when the dialog lays out
// its controls on a skin, and none without one.
TEST_F(ShellViews, PathDialogTreeBarsFollowTheSkin) {
  const struct {
    bool active;
    bool wrapped;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.active);
    manager->SetActive(c.active);
    auto* f = Forms::Create<TPathDialogForm>(form);
    f->sShellTreeView1->HandleNeeded();
    f->sShellTreeView1->SetRoot(root);
    ASSERT_EQ(f->sShellTreeView1->ScrollWnd(), nullptr) << "the form is not shown yet";
    f->UpdateAnchors();
    EXPECT_EQ(f->sShellTreeView1->ScrollWnd() != nullptr, c.wrapped);
    System::Free(f);
  }
  manager->SetActive(true);
}

// A skin without a "BAR" section: the root bar below its buttons is the
// lowered panel, not the system's grey (ACTEST's PANEL_LOW is PANEL's
// 0x406080 at 10 % transparency; the button column sets clAppWorkSpace).
TEST_F(ShellViews, PathDialogRootBarBelowItsButtonsFollowsTheSkin) {
  ASSERT_LT(manager->GetSkinIndex("BAR"), 0);
  auto* f = Forms::Create<TPathDialogForm>(form);
  // The column beside the tree, as the dialog lays it out.
  f->sScrollBox1->SetVisible(true);
  const Integer shift = f->sScrollBox1->Width() + 4;
  for (TControl* c : {static_cast<TControl*>(f->sShellTreeView1), static_cast<TControl*>(f->sBitBtn1),
                      static_cast<TControl*>(f->sBitBtn2)})
    c->SetLeft(c->Left() + shift);
  f->SetWidth(f->Width() + shift);
  f->GenerateButtons();
  f->UpdateAnchors();
  f->SetLeft(40);
  f->SetTop(40);
  f->sSkinProvider1->PrepareForm();
  f->Show();
  skintest::Pump();
  TsScrollBox* bar = f->sScrollBox1;
  skintest::Redraw(bar->Handle());
  Integer below = 0;
  for (Integer i = 0; i < bar->ControlCount(); ++i)
    below = std::max(below, bar->Controls(i)->BoundsRect().Bottom);
  RECT client{};
  GetClientRect(bar->Handle(), &client);
  ASSERT_LT(below + 4, client.bottom) << "the buttons fill the bar";
  for (Integer y : {below + 2, Integer(client.bottom) - 3}) {
    const unsigned c = skintest::ClientPixel(bar->Handle(), client.right / 2, y);  // 0x00RRGGBB
    SCOPED_TRACE("y " + std::to_string(y));
    EXPECT_LE(std::abs(int((c >> 16) & 0xFF) - 0x80), 26);
    EXPECT_LE(std::abs(int((c >> 8) & 0xFF) - 0x60), 26);
    EXPECT_LE(std::abs(int(c & 0xFF) - 0x40), 26);
  }
  System::Free(f);
}

// The dialog's form made and freed, as every Execute does, with and
// without its special-folder buttons: the image list it reads with shared
// images keeps no handle of its own.
TEST_F(ShellViews, PathDialogFormLeavesNothing) {
  for (bool buttons : {false, true}) {
    SCOPED_TRACE(buttons);
    wintest::ExpectStableOverCycles(
        [&] {
          auto* f = Forms::Create<TPathDialogForm>(form);
          if (buttons) f->GenerateButtons();
          f->UpdateAnchors();
          f->sShellTreeView1->HandleNeeded();
          f->sShellTreeView1->SetRoot(root);
          System::Free(f);
        },
        100);
  }
}

}  // namespace shellsceneswin_test
