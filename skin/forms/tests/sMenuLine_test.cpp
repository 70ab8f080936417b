#include "skin/forms/sMenuLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace smenuline_test {

using namespace Smenuline;

namespace {

TMenuLineForm PlainForm() {
  TMenuLineForm f;
  f.HasMenu = true;
  f.ItemCount = 3;
  f.AnyItemVisible = true;
  return f;
}

}  // namespace

TEST(MenuLine, WhichFormsHaveALine) {
  struct Case {
    const char* what;
    TMenuLineForm form;
    bool line, present;
    int height;  // with a system menu height of 20
  };
  TMenuLineForm noMenu;
  TMenuLineForm autoMerge = PlainForm();
  autoMerge.AutoMerge = true;
  TMenuLineForm dialog = PlainForm();
  dialog.Dialog = true;
  TMenuLineForm child = PlainForm();
  child.MDIChild = true;
  TMenuLineForm empty = PlainForm();
  empty.ItemCount = 0;
  empty.AnyItemVisible = false;
  TMenuLineForm hidden = PlainForm();
  hidden.AnyItemVisible = false;
  TMenuLineForm mdiMain = hidden;
  mdiMain.MDIForm = true;
  mdiMain.ActiveChildItemVisible = true;
  TMenuLineForm notMdi = hidden;
  notMdi.ActiveChildItemVisible = true;  // only an MDI main form shows a child's items
  TMenuLineForm mergedDialog = dialog;
  mergedDialog.MDIForm = true;
  mergedDialog.ActiveChildItemVisible = true;
  const std::vector<Case> cases = {
      {"plain form with items", PlainForm(), true, true, 19},
      {"no main menu", noMenu, false, false, 0},
      {"auto-merged menu", autoMerge, false, false, 0},
      {"dialog border", dialog, false, false, 0},
      {"MDI child", child, false, false, 0},
      {"menu without items", empty, false, false, 0},
      {"all items hidden: the line stays, nothing shows", hidden, true, false, 19},
      {"MDI main form shows its child's items", mdiMain, true, true, 19},
      {"a child's items count only on an MDI main form", notMdi, true, false, 19},
      {"dialog MDI main form", mergedDialog, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HasMenuLine(c.form), c.line);
    EXPECT_EQ(MenuPresent(c.form), c.present);
    EXPECT_EQ(MenuHeight(c.form, 20), c.height);
  }
}

TEST(MenuLine, LinesFollowTheSpaceAboveTheClientArea) {
  // A form at y 100, 300 high, client 200 high, bottom border 4, no inner
  // border: the client area starts at 100 + 300 - 200 - 4 = 196.
  auto at = [](int gap, int hscroll = 0, int inner = 0, int cy = 20) {
    TLinesInput in;
    in.FormTop = 100;
    in.FormHeight = 300;
    in.ClientHeight = 200;
    in.BorderHeight = 4;
    in.HScrollHeight = hscroll;
    in.FormBorderWidth = inner;
    in.CyMenu = cy;
    in.FirstItemBottom = 196 - gap;
    return LinesCount(in);
  };
  struct Case {
    int gap, lines;
  };
  for (const Case& c : std::vector<Case>{{-5, 1}, {0, 1}, {1, 1}, {17, 1}, {18, 2}, {35, 2}, {36, 3}, {53, 3}, {54, 4}}) {
    SCOPED_TRACE(c.gap);
    EXPECT_EQ(at(c.gap), c.lines);
  }
  // A shown horizontal bar and the form's inner border lie below the bar.
  EXPECT_EQ(at(18, 17), 1);
  EXPECT_EQ(at(36, 17), 2);
  EXPECT_EQ(at(18, 0, 1), 1);  // 2 x the inner border
  EXPECT_EQ(at(20, 0, 1), 2);
  // A menu height of 2 or less gives one line, never a division by zero.
  EXPECT_EQ(at(50, 0, 0, 2), 1);
  EXPECT_EQ(at(50, 0, 0, 0), 1);
}

TEST(MenuLine, WindowMenuListsEachVisibleChildOnce) {
  TWindowMenuInput in;
  in.MDIForm = in.HasWindowMenu = in.PopupIsWindowMenu = true;
  in.OwnItemIsLine = {false, false};  // Cascade, Tile
  in.Children = {{"One", true, false}, {"Hidden", false, false}, {"Three", true, true}};
  const TWindowMenuPlan first = PlanWindowMenu(in);
  EXPECT_TRUE(first.Rebuild);
  EXPECT_TRUE(first.AddSeparator);
  const std::vector<TNewChildItem> expected = {{"One", 0x200, false}, {"Three", 0x202, true}};
  EXPECT_EQ(first.Items, expected);
  // Opening it again plans the same listing: nothing accumulates.
  EXPECT_EQ(PlanWindowMenu(in).Items, expected);

  // The menu's own last separator serves; an empty menu needs none.
  in.OwnItemIsLine = {false, true};
  EXPECT_FALSE(PlanWindowMenu(in).AddSeparator);
  in.OwnItemIsLine.clear();
  EXPECT_FALSE(PlanWindowMenu(in).AddSeparator);
  EXPECT_EQ(PlanWindowMenu(in).Items, expected);

  // Any other popup, or no child at all: the message goes on untouched.
  struct Case {
    const char* what;
    bool mdi, windowMenu, popup, children;
  };
  for (const Case& c : std::vector<Case>{{"not MDI", false, true, true, true},
                                         {"no Window menu", true, false, true, true},
                                         {"another popup", true, true, false, true},
                                         {"no children", true, true, true, false}}) {
    SCOPED_TRACE(c.what);
    TWindowMenuInput other = in;
    other.MDIForm = c.mdi;
    other.HasWindowMenu = c.windowMenu;
    other.PopupIsWindowMenu = c.popup;
    if (!c.children) other.Children.clear();
    const TWindowMenuPlan p = PlanWindowMenu(other);
    EXPECT_FALSE(p.Rebuild);
    EXPECT_FALSE(p.AddSeparator);
    EXPECT_TRUE(p.Items.empty());
  }

  // Before the listing: the client's and the previous listing's entries
  // go, the menu's own items and sub-menus stay.
  EXPECT_TRUE(RemoveNativeEntry(false, false));
  EXPECT_FALSE(RemoveNativeEntry(true, false));
  EXPECT_FALSE(RemoveNativeEntry(false, true));
}

TEST(MenuLine, ChosenChildMustStillExist) {
  struct Case {
    intptr_t tag;
    int count, index;
  };
  for (const Case& c : std::vector<Case>{{0x200, 1, 0},
                                         {0x202, 3, 2},
                                         {0x202, 2, -1},  // child 2 closed meanwhile
                                         {0x200, 0, -1},  // all closed
                                         {0x203, 3, -1},
                                         {-1, 5, -1}}) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(ChildIndexOfTag(c.tag, c.count), c.index);
  }
}

}  // namespace smenuline_test
