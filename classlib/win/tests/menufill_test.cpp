// Menus filled as they open: a sub-menu item or a menu-line item whose
// OnClick adds or removes its children while the menu opens (recent files,
// window lists). The user's real keys and clicks must reach the new items,
// and the program's next menu must work as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/Steps.h"

namespace {

namespace st = wintest::steps;

struct Picks {
  std::vector<std::string> Got;
  std::vector<std::string> Fill;  // the children an opening lists
  TComponent* Owner = nullptr;
  void Pick(TObject* Sender) { Got.push_back(static_cast<TMenuItem*>(Sender)->Caption()); }
  TMenuItem* Make(const std::string& caption, bool pickable = true) {
    auto* i = new TMenuItem(Owner);
    i->SetCaption(caption);
    if (pickable) i->OnClick = System::MethodOf<&Picks::Pick>(this);
    return i;
  }
  // Opening: the old listing goes, the current one comes.
  void Refill(TObject* Sender) {
    auto* item = static_cast<TMenuItem*>(Sender);
    item->Clear();
    for (const std::string& c : Fill) item->Add(Make(c));
  }
  // Opening: the first child has gone away (a closed window).
  void DropFirst(TObject* Sender) {
    auto* item = static_cast<TMenuItem*>(Sender);
    if (item->Count() > 0) System::Free(item->Items(0));
  }
};

// Ends a menu the steps left open, so that a fault fails the test instead
// of holding it.
bool gClosed = false;
void CALLBACK CloseLeftMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  gClosed = true;
  EndMenu();
  PostMessageA(Menus::PopupListWindow(), WM_CANCELMODE, 0, 0);
}

// Runs the steps 400 ms apart from a thread timer while open() runs (a
// popup's own loop) and afterwards; false when a menu had to be ended.
bool Drive(std::vector<std::function<void()>> steps, const std::function<void()>& open = nullptr) {
  steps.push_back([] {});
  st::TSteps s{std::move(steps)};
  st::gSteps = &s;
  gClosed = false;
  SetTimer(nullptr, 0, 400, st::StepTimer);
  const UINT_PTR guard = SetTimer(nullptr, 0, 400 * UINT(s.List.size()) + 4000, CloseLeftMenu);
  if (open) open();
  const bool done = wintest::PumpUntil([&] { return s.Done(); }, 30000);
  st::gSteps = nullptr;
  // A menu still open after the last step is a fault too.
  wintest::Settle(300);
  const bool open_ = st::InMenu(Menus::PopupListWindow());
  if (open_) {
    EndMenu();
    wintest::Settle(300);
  }
  KillTimer(nullptr, guard);
  return done && !gClosed && !open_;
}

class MenuFill : public ::testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(60, 60, 420, 300);
    form->Show();
    wintest::Settle(200);
    SetForegroundWindow(form->Handle());
    picks.Owner = form;
    picks.Fill = {"Alpha", "Beta"};
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  // A popup menu: a sub-menu item "Recent" holding `children`, then "Quit".
  TPopupMenu* PopupWith(TMenuItem*& sub, std::vector<std::string> children) {
    auto* m = new TPopupMenu(form);
    sub = picks.Make("&Recent", false);
    for (const std::string& c : children) sub->Add(picks.Make(c));
    m->Items()->Add(sub);
    m->Items()->Add(picks.Make("&Quit"));
    return m;
  }
  // The bar set on the form; the step that opens its first item's drop-down
  // with a click.
  std::function<void()> SetBar(TMainMenu* mm) {
    form->SetMenu(mm);
    wintest::Settle(200);
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(form->Handle(), GetMenu(form->Handle()), 0, &r));
    return [r] { st::SendClick(st::Middle(r)); };
  }
  std::function<void()> Open(TPopupMenu* m) {
    return [this, m] {
      RECT r{};
      GetWindowRect(form->Handle(), &r);
      m->Popup(r.left + 40, r.top + 60);
    };
  }
  TForm* form = nullptr;
  Picks picks;
};

TEST_F(MenuFill, TheUsersPickReachesItemsAddedOrRemovedAsTheMenuOpens) {
  enum class Kind { PopupSubMenu, MenuLineItem, ItemRemoved };
  struct Case {
    const char* name;
    Kind kind;
    std::vector<std::string> before;  // the children before the opening
    int downs;                        // key presses to the wanted child
    std::string want;
  } cases[] = {
      {"popup sub-menu", Kind::PopupSubMenu, {"(none)"}, 1, "Beta"},
      {"popup sub-menu, first filled", Kind::PopupSubMenu, {"(none)"}, 0, "Alpha"},
      {"menu-line item", Kind::MenuLineItem, {"(none)"}, 2, "Beta"},
      {"item removed", Kind::ItemRemoved, {"Gone", "Kept", "Last"}, 1, "Last"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picks.Got.clear();
    std::vector<std::function<void()>> steps;
    std::function<void()> open;
    TMenuItem* sub = nullptr;
    TComponent* menu = nullptr;
    if (c.kind == Kind::MenuLineItem) {
      auto* mm = new TMainMenu(form);
      sub = picks.Make("&Window", false);
      for (const std::string& b : c.before) sub->Add(picks.Make(b));
      mm->Items()->Add(sub);
      mm->Items()->Add(picks.Make("&Help"));
      menu = mm;
      steps.push_back(SetBar(mm));
    } else {
      TPopupMenu* m = PopupWith(sub, c.before);
      menu = m;
      open = Open(m);
      steps.push_back([] { st::SendKey(VK_DOWN); });
      // Right opens the sub-menu with its first item chosen.
      steps.push_back([] { st::SendKey(VK_RIGHT); });
    }
    if (c.kind == Kind::ItemRemoved)
      sub->OnClick = System::MethodOf<&Picks::DropFirst>(&picks);
    else
      sub->OnClick = System::MethodOf<&Picks::Refill>(&picks);
    for (int i = 0; i < c.downs; ++i) steps.push_back([] { st::SendKey(VK_DOWN); });
    steps.push_back([] { st::SendKey(VK_RETURN); });
    EXPECT_TRUE(Drive(steps, open));
    EXPECT_EQ(picks.Got, std::vector<std::string>{c.want});
    if (c.kind == Kind::MenuLineItem) form->SetMenu(nullptr);
    System::Free(menu);
    wintest::Settle(100);
  }
}

// An item's OnClick that shows another popup (at the mouse) while its menu
// opens: the system runs one menu loop a thread, so the other popup does
// not show, and once the opened level is closed the menu left (the bar, the
// popup) still ends by the program's EndMenu. Under Wine a second loop run
// inside the first and closed by the user left the first deaf to EndMenu.
TEST_F(MenuFill, APopupShownAsAMenuOpensLeavesTheMenuToEnd) {
  st::LoopWatchdog watchdog("MenuFill.APopupShownAsAMenuOpensLeavesTheMenuToEnd", 40000);
  auto* other = new TPopupMenu(form);
  other->Items()->Add(picks.Make("Elsewhere"));
  struct Shower {
    TPopupMenu* Other;
    void Show(TObject*) {
      POINT at{};
      GetCursorPos(&at);
      Other->Popup(at.x, at.y);
    }
  } shower{other};
  for (const bool bar : {true, false}) {
    SCOPED_TRACE(bar ? "bar drop-down" : "popup sub-menu");
    TMenuItem* sub = nullptr;
    TComponent* menu = nullptr;
    std::vector<std::function<void()>> steps;
    std::function<void()> open;
    if (bar) {
      auto* mm = new TMainMenu(form);
      sub = picks.Make("&File", false);
      sub->Add(picks.Make("Open"));
      mm->Items()->Add(sub);
      menu = mm;
      steps.push_back(SetBar(mm));
    } else {
      TPopupMenu* m = PopupWith(sub, {"One"});
      menu = m;
      open = Open(m);
      steps.push_back([] { st::SendKey(VK_DOWN); });
      steps.push_back([] { st::SendKey(VK_RIGHT); });
    }
    sub->OnClick = System::MethodOf<&Shower::Show>(&shower);
    bool otherShown = true, ended = false;
    steps.push_back([&] {
      const std::vector<HMENU> shown = st::ShownMenus();
      otherShown = std::find(shown.begin(), shown.end(), other->Handle()) != shown.end();
      // Shown, the user closes it first.
      if (otherShown) st::SendKey(VK_ESCAPE);
    });
    // The opened level closes; what is left is ended by the program.
    steps.push_back([] { st::SendKey(VK_ESCAPE); });
    steps.push_back([] { EndMenu(); });
    steps.push_back([&] {
      ended = !st::InMenu(form->Handle());
      // Left open: the user's Escapes end it, so that the case goes on.
      if (!ended)
        for (int i = 0; i < 3; ++i) st::SendKey(VK_ESCAPE);
    });
    EXPECT_TRUE(Drive(steps, open));
    EXPECT_FALSE(otherShown);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(picks.Got.empty());
    if (bar) form->SetMenu(nullptr);
    System::Free(menu);
    wintest::Settle(100);
  }
}

// After a menu filled as it opened, the program's next menus open and their
// sub-menus work: by keys and by the mouse.
TEST_F(MenuFill, TheNextMenusWorkAfterAFilledOne) {
  TMenuItem* recent = nullptr;
  TPopupMenu* filled = PopupWith(recent, {"(none)"});
  recent->OnClick = System::MethodOf<&Picks::Refill>(&picks);
  ASSERT_TRUE(
      Drive({[] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RIGHT); }, [] { st::SendKey(VK_RETURN); }},
            Open(filled)));
  EXPECT_EQ(picks.Got, std::vector<std::string>{"Alpha"});

  // Another popup with a fixed sub-menu, twice: keys, then the mouse.
  TMenuItem* more = nullptr;
  TPopupMenu* next = PopupWith(more, {"Deep", "Deeper"});
  picks.Got.clear();
  EXPECT_TRUE(Drive({[] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RIGHT); },
                     [] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RETURN); }},
                    Open(next)));
  EXPECT_EQ(picks.Got, std::vector<std::string>{"Deeper"});

  picks.Got.clear();
  RECT item{};
  EXPECT_TRUE(Drive({[] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RIGHT); },
                     [&] {
                       HMENU h = more->Handle();
                       if (GetMenuItemRect(nullptr, h, 0, &item)) st::SendClick(st::Middle(item));
                     }},
                    Open(next)));
  EXPECT_EQ(picks.Got, std::vector<std::string>{"Deep"});

  // The filled menu again: its new listing is picked once more.
  picks.Got.clear();
  picks.Fill = {"Gamma"};
  EXPECT_TRUE(
      Drive({[] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RIGHT); }, [] { st::SendKey(VK_RETURN); }},
            Open(filled)));
  EXPECT_EQ(picks.Got, std::vector<std::string>{"Gamma"});
}

}  // namespace

namespace {

std::vector<std::string> EntryTexts(HMENU m) {
  std::vector<std::string> r;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    char buf[64] = {};
    GetMenuStringA(m, UINT(i), buf, sizeof buf, MF_BYPOSITION);
    r.push_back(buf);
  }
  return r;
}

std::vector<std::string> VisibleCaptions(TMenuItem* item) {
  std::vector<std::string> r;
  for (Integer i = 0; i < item->Count(); ++i)
    if (item->Items(i)->Visible()) r.push_back(item->Items(i)->Caption());
  return r;
}

// Every kind of change made while a popup and its sub-menu are open (a
// program timer): both stay open on the same handles, the sub-menu lists
// what its item holds (while open each item once, new ones after the last
// and a blank held place for each one gone; in order once the loop is
// over), and the loop still ends by the user's keys.
TEST_F(MenuFill, ChangesWhileTheMenuIsOpenKeepItsHandles) {
  TBitmap glyph;
  glyph.SetSize(12, 12);
  struct Case {
    const char* name;
    std::function<void(TMenuItem* sub, TMenuItem* root)> change;
  } cases[] = {
      {"Add", [&](TMenuItem* s, TMenuItem*) { s->Add(picks.Make("New")); }},
      {"Insert", [&](TMenuItem* s, TMenuItem*) { s->Insert(0, picks.Make("New")); }},
      {"Delete", [](TMenuItem* s, TMenuItem*) { s->Delete(1); }},
      {"Remove", [](TMenuItem* s, TMenuItem*) { s->Remove(s->Items(0)); }},
      {"Free all but one",
       [](TMenuItem* s, TMenuItem*) {
         System::Free(s->Items(0));
         System::Free(s->Items(0));
       }},
      {"Clear and fill",
       [&](TMenuItem* s, TMenuItem*) {
         s->Clear();
         s->Add(picks.Make("New"));
       }},
      {"Free", [](TMenuItem* s, TMenuItem*) { System::Free(s->Items(1)); }},
      {"MenuIndex", [](TMenuItem* s, TMenuItem*) { s->Items(1)->SetMenuIndex(0); }},
      {"Caption", [](TMenuItem* s, TMenuItem*) { s->Items(1)->SetCaption("Renamed"); }},
      {"Visible", [](TMenuItem* s, TMenuItem*) { s->Items(0)->SetVisible(false); }},
      {"Enabled", [](TMenuItem* s, TMenuItem*) { s->Items(1)->SetEnabled(false); }},
      {"Checked", [](TMenuItem* s, TMenuItem*) { s->Items(1)->SetChecked(true); }},
      {"ImageIndex", [](TMenuItem* s, TMenuItem*) { s->Items(1)->SetImageIndex(0); }},
      {"Bitmap", [&](TMenuItem* s, TMenuItem*) { s->Items(1)->SetBitmap(&glyph); }},
      {"ShortCut",
       [](TMenuItem* s, TMenuItem*) { s->Items(1)->SetShortCut(Menus::ShortCut('K', {ssCtrl})); }},
      {"the open item's caption", [](TMenuItem* s, TMenuItem*) { s->SetCaption("&Files"); }},
      {"the open item's parent grows", [&](TMenuItem*, TMenuItem* r) { r->Add(picks.Make("Later")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuItem* sub = nullptr;
    TPopupMenu* m = PopupWith(sub, {"One", "Two", "Three"});
    HMENU root = m->Handle(), open = sub->Handle();
    bool stillOpen = false, sameHandles = false;
    std::vector<std::string> shown, want;
    EXPECT_TRUE(Drive({[] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RIGHT); },
                       [&] {
                         c.change(sub, m->Items());
                         stillOpen = st::InMenu(form->Handle());
                         sameHandles =
                             IsMenu(root) && IsMenu(open) && m->Handle() == root && sub->Handle() == open;
                         shown = EntryTexts(open);
                         want = VisibleCaptions(sub);
                         for (std::string& w : want)
                           if (TMenuItem* i = sub->Find(w); i && i->ShortCut())
                             w += "\t" + Menus::ShortCutToText(i->ShortCut());
                       },
                       [] { st::SendKey(VK_ESCAPE); }, [] { st::SendKey(VK_ESCAPE); }},
                      Open(m)));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(sameHandles);
    shown.erase(std::remove(shown.begin(), shown.end(), " "), shown.end());
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> sorted = want;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown, sorted) << "while open";
    EXPECT_EQ(EntryTexts(open), want) << "after the loop";
    EXPECT_TRUE(picks.Got.empty());
    System::Free(m);
  }
}

// A main menu's bar changed while its drop-down is open keeps both.
TEST_F(MenuFill, BarChangesWhileADropDownIsOpenKeepTheBar) {
  struct Case {
    const char* name;
    std::function<void(TMainMenu*)> change;
  } cases[] = {
      {"caption", [](TMainMenu* mm) { mm->Items()->Items(1)->SetCaption("&Later"); }},
      {"new bar item", [&](TMainMenu* mm) { mm->Items()->Add(picks.Make("&Extra")); }},
      {"bar item hidden", [](TMainMenu* mm) { mm->Items()->Items(1)->SetVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* mm = new TMainMenu(form);
    TMenuItem* file = picks.Make("&File", false);
    file->Add(picks.Make("Open"));
    file->Add(picks.Make("Save"));
    mm->Items()->Add(file);
    mm->Items()->Add(picks.Make("&Help"));
    form->SetMenu(mm);
    wintest::Settle(200);
    HWND h = form->Handle();
    HMENU bar = GetMenu(h), drop = file->Handle();
    RECT r{};
    ASSERT_TRUE(GetMenuItemRect(h, bar, 0, &r));
    bool kept = false;
    EXPECT_TRUE(
        Drive({[r] { st::SendClick(st::Middle(r)); },
               [&] {
                 c.change(mm);
                 kept = st::InMenu(h) && GetMenu(h) == bar && IsMenu(drop) && file->Handle() == drop;
               },
               [] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_DOWN); }, [] { st::SendKey(VK_RETURN); }}));
    EXPECT_TRUE(kept);
    EXPECT_EQ(picks.Got, std::vector<std::string>{"Save"});
    picks.Got.clear();
    form->SetMenu(nullptr);
    System::Free(mm);
  }
}

}  // namespace
