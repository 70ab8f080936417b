// Menus changed while the user has them open: a program timer inserts,
// hides, moves or frees items beside the open one, merges another menu, or
// opens and closes MDI children. The system's loop keeps each open level
// by the position of its chosen entry, so whatever the change, two Escapes
// must close every level, no menu window may stay, and the next menu must
// pick what the user picked. A loop that hangs ends the run with the row's
// name (a watchdog thread): the hang never waits for CI's time limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/Steps.h"

namespace {

namespace st = wintest::steps;

// Changes a menu from inside its own modal loop and checks that it still closes and that later
// menus still work. Each row pairs the kind of level that is open with one change, and the row
// list is the product of both enums less the pairs that cannot apply. The fixture builds an MDI
// frame with a bar, one child with a merged menu, and three popups. The test opens the level by
// keys or a click, lets the step helper run the change while it is shown, then looks for leftover
// windows, stray entries and wrong picks. Enum values index the name tables, so both must keep the
// same order.
enum class OpenLevel { PopupSubMenu, BarDropDown, MdiWindowMenu, MergedChildDropDown };
// The order carries meaning: values from MergeBefore on are skipped for the popup level, and
// OpenRows stops at ChildClosedAfter. A change that suits popups belongs before MergeBefore, and a
// new last value needs the loop bound moved.
enum class OpenChange {
  InsertAbove,
  InsertBelow,
  Rename,
  Disable,
  Hide,
  MoveBelowNext,
  Free,
  ToAnotherMenu,
  ClearItsMenu,
  EmptyItsSubMenu,
  MergeBefore,
  MergeAfter,
  ChildOpenedBefore,
  ChildOpenedAfter,
  ChildClosedBefore,
  ChildClosedAfter,
};

struct OpenRow {
  OpenLevel level;
  OpenChange change;
  std::string name;
};

// GoogleTest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const OpenRow& r, std::ostream* os) {
  *os << r.name;
}

const char* LevelName(OpenLevel l) {
  static const char* n[] = {"PopupSubMenu", "BarDropDown", "MdiWindowMenu", "MergedChildDropDown"};
  return n[int(l)];
}
const char* ChangeName(OpenChange c) {
  static const char* n[] = {"InsertAbove",
                            "InsertBelow",
                            "Rename",
                            "Disable",
                            "Hide",
                            "MoveBelowNext",
                            "Free",
                            "ToAnotherMenu",
                            "ClearItsMenu",
                            "EmptyItsSubMenu",
                            "MergeBefore",
                            "MergeAfter",
                            "ChildOpenedBefore",
                            "ChildOpenedAfter",
                            "ChildClosedBefore",
                            "ChildClosedAfter"};
  return n[int(c)];
}

// Every change at every level it applies to: merging and MDI children only
// touch a bar.
std::vector<OpenRow> OpenRows() {
  std::vector<OpenRow> rows;
  for (OpenLevel l : {OpenLevel::PopupSubMenu, OpenLevel::BarDropDown, OpenLevel::MdiWindowMenu,
                      OpenLevel::MergedChildDropDown})
    for (int c = 0; c <= int(OpenChange::ChildClosedAfter); ++c) {
      // The popup level keeps the first 10 of 16 changes and the three bar levels keep all, giving
      // 10 + 3 * 16 = 58 rows.
      if (l == OpenLevel::PopupSubMenu && c >= int(OpenChange::MergeBefore)) continue;
      rows.push_back({l, OpenChange(c), std::string(LevelName(l)) + "_" + ChangeName(OpenChange(c))});
    }
  return rows;
}

// Finds the item's position by its command id, since merging can put it elsewhere in the bar than
// its own MenuIndex says. Gives -1 when no entry has that id.
int EntryOf(HMENU m, TMenuItem* item) {
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID;
    if (GetMenuItemInfoA(m, UINT(i), TRUE, &mi) && mi.wID == item->Command()) return i;
  }
  return -1;
}

// Entries that do not list a live, visible item under its caption (ids of
// the MDI client's own entries aside).
std::vector<std::string> StrayEntries(HMENU m) {
  // Each stray reads position, text shown, then the caption found for its id, such as
  // "1:&Edit=&Renamed" for an entry left with an old caption.
  std::vector<std::string> r;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_FTYPE;
    char text[64] = {};
    GetMenuStringA(m, UINT(i), text, sizeof text, MF_BYPOSITION);
    if (!GetMenuItemInfoA(m, UINT(i), TRUE, &mi) || mi.wID >= 0xF000 || (mi.fType & MFT_SEPARATOR)) continue;
    TMenuItem* item = Menus::FindItemByCommand(mi.wID);
    if (!item || !item->Visible() || item->Caption() != text)
      r.push_back(std::to_string(i) + ":" + text + (item ? "=" + item->Caption() : "=(none)"));
  }
  return r;
}

struct OpenPicks {
  std::vector<std::string> Got;
  void Pick(TObject* Sender) { Got.push_back(static_cast<TMenuItem*>(Sender)->Caption()); }
};

class MenuOpenChange : public ::testing::TestWithParam<OpenRow> {
 protected:
  void SetUp() override {
    // A main form left over from an earlier row would keep this frame from becoming the main form.
    ASSERT_EQ(Forms::Application->MainForm(), nullptr);
    Forms::Application->CreateForm(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(40, 40, 640, 420);
    bar = new TMainMenu(frame);
    // The groups 0, 3, 9 and 12 leave gaps for merging: group 1 lands between File and Edit, 5
    // between Edit and Window, and 20 after Help.
    file = Add(bar->Items(), "&File", 0, {"New", "Open"});
    edit = Add(bar->Items(), "&Edit", 3, {"Cut", "Copy"});
    window = Add(bar->Items(), "&Window", 9, {"Cascade", "Tile"});
    Add(bar->Items(), "&Help", 12, {"About"});
    frame->SetMenu(bar);
    frame->SetWindowMenu(window);
    frame->Show();
    wintest::Settle(200);
    SetForegroundWindow(frame->Handle());
    doc = Child("Doc1", 5, "&Doc");
    // A second item in the same group gives Doc a neighbour, so that MoveBelowNext has something
    // to move past at the merged level.
    Add(doc->Menu()->Items(), "&Tools", 5, {"Options"});
    popup = new TPopupMenu(frame);
    Add(popup->Items(), "&Top", 0, {});
    sub = Add(popup->Items(), "&Sub", 0, {"S1", "S2"});
    Add(popup->Items(), "&Bottom", 0, {});
    other = new TPopupMenu(frame);
    Add(other->Items(), "Elsewhere", 0, {});
    next = new TPopupMenu(frame);
    Add(next->Items(), "P1", 0, {});
    Add(next->Items(), "P2", 0, {});
    wintest::Settle(100);
  }
  // The children are owned by the Application, not the frame, so they are freed here explicitly.
  // The loop always takes child 0 and relies on each free lowering the count. A null frame means
  // SetUp stopped at its first check.
  void TearDown() override {
    if (!frame) return;
    frame->SetMenu(nullptr);
    while (frame->MDIChildCount() > 0) System::Free(frame->MDIChildren(0));
    System::Free(frame);
    wintest::Pump();
  }
  // Builds the sub-items first, by recursion and in group 0, then attaches the finished item. Only
  // leaves get the Pick handler, so a logged caption always means a command was chosen, not a
  // sub-menu opened.
  TMenuItem* Add(TMenuItem* parent, const char* caption, Byte group, std::vector<const char*> children) {
    auto* i = new TMenuItem(frame);
    i->SetCaption(caption);
    i->SetGroupIndex(group);
    for (const char* c : children) Add(i, c, 0, {});
    if (children.empty()) i->OnClick = System::MethodOf<&OpenPicks::Pick>(&picks);
    parent->Add(i);
    return i;
  }
  // An MDI child whose menu holds one item at the group, with a sub-menu.
  TForm* Child(const char* caption, Byte group, const char* item) {
    auto* c = new TForm(Forms::Application, 1);
    c->AfterConstruction();
    c->SetCaption(caption);
    c->SetBounds(10, 10, 200, 150);
    c->SetFormStyle(fsMDIChild);
    auto* m = new TMainMenu(c);
    Add(m->Items(), item, group, {"Print", "Close"});
    c->SetMenu(m);
    wintest::Settle(50);
    return c;
  }
  TMenuItem* OpenItem(OpenLevel l) {
    switch (l) {
      case OpenLevel::PopupSubMenu:
        return sub;
      case OpenLevel::BarDropDown:
        return edit;
      case OpenLevel::MdiWindowMenu:
        return window;
      case OpenLevel::MergedChildDropDown:
        // Takes the first item of whichever menu is merged into the bar at that moment; with none
        // merged the result is null and the test stops at its assertion.
        return bar->Merged() ? bar->Merged()->Items()->Items(0) : nullptr;
    }
    return nullptr;
  }
  // Runs while the menu is on the screen. Parent, position and group are read up front because
  // several cases free the item or detach it from its parent.
  void Change(OpenChange c, TMenuItem* open) {
    TMenuItem* parent = open->Parent();
    const Integer at = open->MenuIndex();
    const Byte group = open->GroupIndex();
    switch (c) {
      case OpenChange::InsertAbove:
      case OpenChange::InsertBelow: {
        auto* n = new TMenuItem(frame);
        n->SetCaption("&Inserted");
        n->SetGroupIndex(group);
        // With the open item at 1, inserting at 1 pushes it to 2, while inserting at 2 leaves it
        // in place. Sharing its group keeps the siblings' groups in ascending order either way.
        parent->Insert(c == OpenChange::InsertAbove ? at : at + 1, n);
        break;
      }
      case OpenChange::Rename:
        open->SetCaption("&Renamed");
        break;
      case OpenChange::Disable:
        open->SetEnabled(false);
        break;
      case OpenChange::Hide:
        open->SetVisible(false);
        break;
      case OpenChange::MoveBelowNext:
        // The next item joins the open one's group first, so the swap keeps groups ascending:
        // Window goes from 9 to 3 before Edit moves behind it.
        if (at + 1 < parent->Count()) parent->Items(at + 1)->SetGroupIndex(group);
        open->SetMenuIndex(at + 1);
        break;
      case OpenChange::Free:
        System::Free(open);
        break;
      case OpenChange::ToAnotherMenu:
        // Remove only detaches, so the same live item can go into the other menu while its old
        // entry is still open.
        parent->Remove(open);
        other->Items()->Add(open);
        break;
      case OpenChange::ClearItsMenu:
        parent->Clear();
        break;
      case OpenChange::EmptyItsSubMenu:
        open->Clear();
        break;
      case OpenChange::MergeBefore:
      case OpenChange::MergeAfter: {
        auto* m = new TMainMenu(frame);
        // Group 1 sorts ahead of every item a bar row can open and 20 behind them, so the entry's
        // position shifts in one case and stays in the other.
        Add(m->Items(), "&Merged", c == OpenChange::MergeBefore ? 1 : 20, {"M1"});
        bar->Merge(m);
        break;
      }
      case OpenChange::ChildOpenedBefore:
      case OpenChange::ChildOpenedAfter:
        Child("Doc3", c == OpenChange::ChildOpenedBefore ? 1 : 20, "&Three");
        break;
      case OpenChange::ChildClosedBefore:
      case OpenChange::ChildClosedAfter:
        System::Free(second);
        second = nullptr;
        break;
    }
  }
  TForm* frame = nullptr;
  TMainMenu* bar = nullptr;
  TMenuItem *file = nullptr, *edit = nullptr, *window = nullptr, *sub = nullptr;
  TForm* doc = nullptr;
  TForm* second = nullptr;  // the child the closing rows close
  TPopupMenu *popup = nullptr, *other = nullptr, *next = nullptr;
  OpenPicks picks;
};

TEST_P(MenuOpenChange, TwoEscapesCloseEveryLevelAndTheNextMenuPicksRight) {
  const OpenRow& row = GetParam();
  st::LoopWatchdog watchdog("MenuOpenChange row " + row.name, 25000);
  // The child to be closed must exist before the menu opens, as closing it is the change under
  // test. Its group puts its item on the chosen side.
  if (row.change == OpenChange::ChildClosedBefore || row.change == OpenChange::ChildClosedAfter)
    second = Child("Doc2", row.change == OpenChange::ChildClosedBefore ? 1 : 20, "&Two");
  TMenuItem* open = OpenItem(row.level);
  ASSERT_NE(open, nullptr);
  // Taken before the change, since the item may be freed by it.
  HMENU openMenu = open->Handle();
  std::vector<std::function<void()>> steps;
  // Stays empty for the bar rows, where the click itself enters the menu loop.
  std::function<void()> start;
  if (row.level == OpenLevel::PopupSubMenu) {
    start = [this] { popup->Popup(120, 160); };
    // The first Down selects Top, the second Sub, and Right opens Sub's own menu.
    steps = {[] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RIGHT); }};
  } else {
    const int pos = EntryOf(GetMenu(frame->Handle()), open);
    RECT r{};
    // If EntryOf gave -1, the rectangle lookup fails and the row stops here rather than clicking
    // somewhere arbitrary.
    ASSERT_TRUE(GetMenuItemRect(frame->Handle(), GetMenu(frame->Handle()), UINT(pos), &r)) << pos;
    steps = {[r] { st::SendClick(st::Middle(r)); }};
  }
  // After this call open may point to a freed item, so nothing below uses it.
  const st::TOpenChange r = st::ChangeWhileOpen(steps, start, openMenu, [&] { Change(row.change, open); });
  EXPECT_TRUE(r.Closed) << "a menu stayed open after two Escapes";
  EXPECT_TRUE(r.Shown) << "the item's menu was not on the screen when it changed";
  EXPECT_TRUE(st::ShownMenus().empty());
  // Escape must leave without choosing, so no handler may have run. This also makes the final
  // comparison exact: only the pick from next can be in the list.
  EXPECT_TRUE(picks.Got.empty());
  // The changed menus list their items again, each under its own command.
  EXPECT_EQ(StrayEntries(GetMenu(frame->Handle())), std::vector<std::string>{});
  EXPECT_EQ(StrayEntries(popup->Handle()), std::vector<std::string>{});
  // The next menu works and picks the item chosen.
  EXPECT_TRUE(st::PickSecond(next, 140, 180));
  EXPECT_EQ(picks.Got, std::vector<std::string>{"P2"});
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuOpenChange, ::testing::ValuesIn(OpenRows()),
                         [](const ::testing::TestParamInfo<OpenRow>& i) { return i.param.name; });

}  // namespace
