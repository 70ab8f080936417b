// The provider's menu line under a real window: the line count of a
// wrapping menu bar, the MDI Window menu's child listing and where
// WM_INITMENUPOPUP goes.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "classlib/win/Menus.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/Steps.h"
#include "testing/wintest/WinPixels.h"

namespace {

using wintest::sent;
using wintest::wparam;

std::string MenuText(HMENU m, int pos) {
  char buf[128] = {};
  GetMenuStringA(m, UINT(pos), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

// "-" for a separator, "*" after a checked entry; owner-drawn entries by
// their item's caption.
std::vector<std::string> Entries(HMENU m) {
  std::vector<std::string> r;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
    GetMenuItemInfoA(m, UINT(i), TRUE, &mi);
    // An owner-drawn entry carries its item.
    const std::string text = (mi.fType & MFT_OWNERDRAW) && mi.dwItemData
                                 ? reinterpret_cast<TMenuItem*>(mi.dwItemData)->Caption()
                                 : MenuText(m, i);
    if (mi.fType & MFT_SEPARATOR)
      r.push_back("-");
    else
      r.push_back(text + ((mi.fState & MFS_CHECKED) ? "*" : ""));
  }
  return r;
}

TMenuItem* Item(TComponent* owner, TMenuItem* parent, const char* caption) {
  auto* i = new TMenuItem(owner);
  i->SetCaption(caption);
  parent->Add(i);
  return i;
}

// A skinned MDI main form with File and Window menus and three children; a
// recorder below the provider sees what the provider passes on.
class WindowMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Forms::Application->MainForm(), nullptr);
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    Forms::Application->CreateForm(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(30, 30, 600, 450);
    auto* menu = new TMainMenu(frame);
    file = Item(frame, menu->Items(), "&File");
    Item(frame, file, "&New");
    window = Item(frame, menu->Items(), "&Window");
    Item(frame, window, "&Cascade");
    Item(frame, window, "&Tile");
    frame->SetMenu(menu);
    frame->SetWindowMenu(window);
    below.OnlyMessages({WM_INITMENUPOPUP});
    below.WatchControl(frame, "below");
    provider = new TsSkinProvider(frame);
    provider->AfterConstruction();
    frame->Show();
    for (const char* c : {"Alpha", "Beta", "Gamma"}) {
      auto* child = new TForm(Forms::Application, 1);
      child->AfterConstruction();
      child->SetCaption(c);
      child->SetBounds(0, 0, 200, 150);
      child->SetFormStyle(fsMDIChild);
    }
    Skinhost::Pump();
    ASSERT_EQ(frame->MDIChildCount(), 3);
  }
  void TearDown() override {
    below.Unwatch(frame);
    while (frame->MDIChildCount() > 0) System::Free(frame->MDIChildren(0));
    System::Free(frame);
    System::Free(manager);
    Skinhost::Pump();
  }
  LRESULT Open(HMENU popup) {
    return SendMessageA(frame->Handle(), WM_INITMENUPOPUP, WPARAM(popup), MAKELPARAM(1, FALSE));
  }
  // The own items, one separator, then each visible child once, the active
  // one checked.
  std::vector<std::string> Expected() {
    std::vector<std::string> r = {"&Cascade", "&Tile", "-"};
    for (Integer i = 0; i < frame->MDIChildCount(); ++i) {
      TCustomForm* c = frame->MDIChildren(i);
      r.push_back(c->Caption() + (c == frame->ActiveMDIChild() ? "*" : ""));
    }
    return r;
  }
  TsSkinManager* manager = nullptr;
  TForm* frame = nullptr;
  TsSkinProvider* provider = nullptr;
  TMenuItem* file = nullptr;
  TMenuItem* window = nullptr;
  wintest::MsgSeq below;
};

}  // namespace

TEST_F(WindowMenuTest, ListsEachChildOnceAndKeepsOneListingOverOpenings) {
  HMENU popup = window->Handle();
  below.Clear();
  EXPECT_EQ(Open(popup), 0);
  EXPECT_EQ(Entries(popup), Expected());
  // Answered by the provider: the form below never saw it.
  static const wintest::MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(below.Matches(none, "window menu"));

  const Integer components = provider->ComponentCount();
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Open(popup), 0);
  EXPECT_EQ(Entries(popup), Expected());
  // The previous listings are freed, not kept by the provider.
  EXPECT_EQ(provider->ComponentCount(), components);
  EXPECT_EQ(provider->WindowMenuItems.size(), 3u);

  // Another popup goes on to the form untouched.
  const int fileCount = GetMenuItemCount(file->Handle());
  Open(file->Handle());
  const wintest::MsgEntry passed[] = {{WM_INITMENUPOPUP, sent | wparam, WPARAM(file->Handle()), 0, "below"},
                                      {0, 0}};
  EXPECT_TRUE(below.Matches(passed, "file menu"));
  EXPECT_EQ(GetMenuItemCount(file->Handle()), fileCount);
}

TEST_F(WindowMenuTest, ChoosingAChildActivatesItAndAClosedOneDoesNothing) {
  HMENU popup = window->Handle();
  ASSERT_EQ(Open(popup), 0);
  ASSERT_EQ(provider->WindowMenuItems.size(), 3u);
  TMenuItem* first = provider->WindowMenuItems[0];
  TCustomForm* target = frame->MDIChildren(int(first->Tag() & ~0x200));
  SendMessageA(frame->Handle(), WM_COMMAND, first->Command(), 0);
  Skinhost::Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), target);

  // The last child's item, chosen after that child has gone.
  TMenuItem* last = provider->WindowMenuItems[2];
  EXPECT_EQ(last->Tag(), 0x202);
  System::Free(frame->MDIChildren(2));
  Skinhost::Pump();
  ASSERT_EQ(frame->MDIChildCount(), 2);
  TCustomForm* active = frame->ActiveMDIChild();
  SendMessageA(frame->Handle(), WM_COMMAND, last->Command(), 0);
  Skinhost::Pump();
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->ActiveMDIChild(), active);

  // The next opening lists the two that are left.
  ASSERT_EQ(Open(popup), 0);
  EXPECT_EQ(Entries(popup), Expected());
}

// The popup backgrounds were painted from the old skin: a new skin and the
// skin's removal both empty the cache.
TEST_F(WindowMenuTest, NewAndRemovedSkinEmptyThePopupCache) {
  for (uint16_t command : {Smessages::accSkinLoaded, Smessages::accSkinUnloaded}) {
    SCOPED_TRACE(command);
    TacMenuInfo stale;
    stale.FirstItem = file;
    stale.Bmp = new TBitmap();
    Sskinmenus::MenuInfoArray.push_back(stale);
    SendMessageA(frame->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(command),
                 reinterpret_cast<LPARAM>(manager));
    EXPECT_TRUE(Sskinmenus::MenuInfoArray.empty());
    Sskinmenus::ClearCache();
  }
}

TEST_F(WindowMenuTest, WithoutSkinnedPopupsTheFormNeverSeesThePopupOpening) {
  manager->SetSkinnedPopups(false);
  below.Clear();
  const std::vector<std::string> before = Entries(window->Handle());
  EXPECT_EQ(Open(file->Handle()), 0);
  EXPECT_EQ(Open(window->Handle()), 0);
  static const wintest::MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(below.Matches(none, "popups off"));
  EXPECT_EQ(Entries(window->Handle()), before);
  EXPECT_TRUE(provider->WindowMenuItems.empty());
}

// ---------------------------------------------------------------------------

// The unit's menu forms: a form's menu components hooked for skinned
// drawing and unhooked again, frames and main-menu items followed down;
// and which entries of a system menu carry a text.
TEST(ProviderMenuForms, HookComponentsAndTellTextEntries) {
  TsSkinManager* manager = Skinhost::MakeManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->SkinnedPopups());
  auto* form = new TForm(Forms::Application, 1);
  form->AfterConstruction();
  auto* menu = new TMainMenu(form);
  TMenuItem* file = Item(form, menu->Items(), "File");
  TMenuItem* open = Item(form, file, "Open");
  auto* popup = new TPopupMenu(form);
  TMenuItem* copy = Item(form, popup->Items(), "Copy");
  auto* provider = new TsSkinProvider(form);
  provider->AfterConstruction();
  const struct {
    const char* name;
    TComponent* component;
    TMenuItem* item;  // hooked with it
  } cases[] = {{"main menu", menu, file}, {"popup", popup, copy}, {"popup item", copy, copy}};
  for (bool active : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (active ? " hooked" : " unhooked"));
      Sskinprovider::HookMenuComponent(provider, c.component, active);
      EXPECT_EQ(c.item->OnAdvancedDrawItem.Assigned(), active);
    }
  }
  // A main menu's sub-item is left to its popup's hooking.
  Sskinprovider::HookMenuComponent(provider, open, true);
  EXPECT_FALSE(open->OnAdvancedDrawItem.Assigned());

  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 1, "Cascade");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_OWNERDRAW, 2, reinterpret_cast<LPCSTR>(copy));
  AppendMenuA(m, MF_STRING, 3, "&1 Child");
  const bool texts[] = {true, false, false, true, false};
  for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(Sskinprovider::MenuTextAt(m, pos), texts[pos]) << pos;
  EXPECT_FALSE(Sskinprovider::MenuTextAt(nullptr, 0));
  DestroyMenu(m);
  System::Free(form);
  System::Free(manager);
  Skinhost::Pump();
}

TEST(MenuLineCount, FollowsTheWrappingOfTheMenuBar) {
  TsSkinManager* manager = Skinhost::MakeManager();
  ASSERT_NE(manager, nullptr);
  auto* form = new TForm(Forms::Application, 1);
  form->AfterConstruction();
  auto* menu = new TMainMenu(form);
  for (int i = 0; i < 9; ++i) Item(form, menu->Items(), ("Item" + std::to_string(i)).c_str());
  form->SetMenu(menu);
  auto* provider = new TsSkinProvider(form);
  provider->AfterConstruction();
  form->SetBounds(40, 40, 640, 300);
  form->Show();
  Skinhost::Pump();
  HWND h = form->Handle();
  // The lines as the system laid them out: the distinct tops of the items.
  auto systemLines = [&] {
    std::set<LONG> tops;
    HMENU bar = GetMenu(h);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      RECT r{};
      if (GetMenuItemRect(h, bar, UINT(i), &r)) tops.insert(r.top);
    }
    return int(tops.size());
  };
  struct Case {
    int width;
    bool wraps;
  };
  for (const Case& c : std::vector<Case>{{640, false}, {150, true}, {90, true}, {640, false}}) {
    SCOPED_TRACE(c.width);
    form->SetWidth(c.width);
    Skinhost::Pump();
    provider->MenuLinesCache = -1;
    const int expected = systemLines();
    EXPECT_EQ(expected > 1, c.wraps);
    EXPECT_EQ(provider->GetLinesCount(), expected);
    // Answered from the cache until something resets it.
    EXPECT_EQ(provider->MenuLinesCache, expected);
  }
  // Minimised: no lines, nothing cached.
  ShowWindow(h, SW_MINIMIZE);
  Skinhost::Pump();
  provider->MenuLinesCache = -1;
  EXPECT_EQ(provider->GetLinesCount(), 0);
  EXPECT_EQ(provider->MenuLinesCache, -1);
  System::Free(form);
  System::Free(manager);
  Skinhost::Pump();
}

// ---------------------------------------------------------------------------
// The menu line as the screen shows it, on the menu-line test skin: items over
// MENUITEM's normal colour (230, 200, 160), their text in MENUITEM's font
// colour (10, 10, 10) (testing/skins/make_test_skins.py, "menu line skin").

namespace {

constexpr unsigned kItemColour = 0xE6C8A0;  // (230, 200, 160)
constexpr unsigned kLineActive = 0x64B4B4;  // MENULINE hot (100, 180, 180): the form is active

struct Shot {
  explicit Shot(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    w = r.right - r.left;
    hgt = r.bottom - r.top;
    HDC dc = GetWindowDC(h);
    wintest::DibPixels dib(w, hgt, dc);
    BitBlt(dib.DC(), 0, 0, w, hgt, dc, 0, 0, SRCCOPY);
    px = dib.All();
    ReleaseDC(h, dc);
  }
  unsigned At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
  int w = 0, hgt = 0;
  std::vector<unsigned> px;
};

}  // namespace

// A form with a two-item menu line on a menu-line skin variant; `check`
// looks at the window's pixels and the items' rectangles (window
// coordinates).
void OnMenuLine(const char* variant,
                const std::function<void(const Shot&, const std::vector<RECT>&)>& check) {
  TsSkinManager* manager = Skinhost::MakeManager(variant);
  ASSERT_NE(manager, nullptr);
  auto* form = new TForm(Forms::Application, 1);
  form->AfterConstruction();
  auto* menu = new TMainMenu(form);
  Item(form, menu->Items(), "FILE");
  Item(form, menu->Items(), "EDIT");
  form->SetMenu(menu);
  auto* provider = new TsSkinProvider(form);
  provider->AfterConstruction();
  form->SetBounds(40, 40, 400, 300);
  form->Show();
  Skinhost::Pump();
  HWND h = form->Handle();
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Skinhost::Pump();
  EXPECT_TRUE(provider->HasMenuLine());
  RECT wr;
  GetWindowRect(h, &wr);
  std::vector<RECT> items;
  for (int i = 0; i < 2; ++i) {
    RECT ir{};
    EXPECT_TRUE(GetMenuItemRect(h, GetMenu(h), UINT(i), &ir));
    items.push_back({ir.left - wr.left, ir.top - wr.top, ir.right - wr.left, ir.bottom - wr.top});
  }
  check(Shot(h), items);
  System::Free(form);
  System::Free(manager);
  Skinhost::Pump();
}

// Pixels of the item's rectangle equal to the colour.
int CountOf(const Shot& shot, const RECT& r, unsigned colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += shot.At(x, y) == colour;
  return n;
}

unsigned Rgb(COLORREF c) {
  return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
}

TEST(MenuLinePixels, ItemsArePaintedFromTheSkin) {
  OnMenuLine("variants/MENULINE", [](const Shot& shot, const std::vector<RECT>& items) {
    for (const RECT& ir : items) {
      SCOPED_TRACE(ir.left);
      // The item's corners show its background; inside lies its dark text.
      EXPECT_EQ(shot.At(ir.left + 1, ir.top + 1), kItemColour);
      EXPECT_EQ(shot.At(ir.right - 2, ir.bottom - 2), kItemColour);
      int text = 0;
      for (int y = ir.top; y < ir.bottom; ++y)
        for (int x = ir.left; x < ir.right; ++x) {
          const unsigned p = shot.At(x, y);
          if ((p >> 16) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++text;
        }
      EXPECT_GT(text, 5);
    }
    // Right of the last item the line shows its own section, in the active
    // form's state.
    const RECT& second = items[1];
    EXPECT_EQ(shot.At(second.right + 20, (second.top + second.bottom) / 2), kLineActive);
  });
}

// Without a MENUITEM section the items take the menu colour and their text
// the menu text colour: readable, not a black block.
TEST(MenuLinePixels, WithoutAnItemSectionItemsTakeTheMenuColours) {
  OnMenuLine("variants/NOMENUITEM", [](const Shot& shot, const std::vector<RECT>& items) {
    const unsigned menu = Rgb(GetSysColor(COLOR_MENU)), text = Rgb(GetSysColor(COLOR_MENUTEXT));
    ASSERT_NE(menu, text);
    for (const RECT& ir : items) {
      SCOPED_TRACE(ir.left);
      EXPECT_EQ(shot.At(ir.left + 1, ir.top + 1), menu);
      EXPECT_EQ(shot.At(ir.right - 2, ir.bottom - 2), menu);
      EXPECT_GT(CountOf(shot, ir, text), 5);
    }
  });
}

// ---------------------------------------------------------------------------

// A skinned form's menus filled as they open (recent files, window lists):
// the user's real keys reach the new items, the items show the skin's look,
// and the form's next menu works as before.
namespace {

namespace st = wintest::steps;

struct FillPicks {
  std::vector<std::string> Got;
  TComponent* Owner = nullptr;
  void Pick(TObject* Sender) { Got.push_back(static_cast<TMenuItem*>(Sender)->Caption()); }
  TMenuItem* Make(const char* caption) {
    auto* i = new TMenuItem(Owner);
    i->SetCaption(caption);
    i->OnClick = System::MethodOf<&FillPicks::Pick>(this);
    return i;
  }
  void Refill(TObject* Sender) {
    auto* item = static_cast<TMenuItem*>(Sender);
    item->Clear();
    for (const char* c : {"Alpha", "Beta"}) item->Add(Make(c));
  }
};

bool gFillClosed = false;
void CALLBACK CloseLeftFillMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  gFillClosed = true;
  EndMenu();
}

// The steps from a thread timer, 400 ms apart; a menu left open is ended
// and fails the run instead of holding the test.
bool DriveFill(std::vector<std::function<void()>> steps) {
  steps.push_back([] {});
  st::TSteps s{std::move(steps)};
  st::gSteps = &s;
  gFillClosed = false;
  SetTimer(nullptr, 0, 400, st::StepTimer);
  const UINT_PTR guard = SetTimer(nullptr, 0, 400 * UINT(s.List.size()) + 4000, CloseLeftFillMenu);
  const bool done = wintest::PumpUntil([&] { return s.Done(); }, 30000);
  st::gSteps = nullptr;
  wintest::Settle(300);
  const bool left = st::InMenu(Menus::PopupListWindow());
  if (left) {
    EndMenu();
    wintest::Settle(300);
  }
  KillTimer(nullptr, guard);
  return done && !gFillClosed && !left;
}

}  // namespace

TEST(SkinnedMenuFill, NewItemsAreSkinnedAndPickedAndTheNextMenuWorks) {
  enum class Kind { MenuLineItem, PopupSubMenu };
  for (Kind kind : {Kind::MenuLineItem, Kind::PopupSubMenu}) {
    SCOPED_TRACE(kind == Kind::MenuLineItem ? "menu-line item" : "popup sub-menu");
    TsSkinManager* manager = Skinhost::MakeManager("variants/MENULINE");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->SkinnedPopups());
    auto* form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    FillPicks picks;
    picks.Owner = form;
    auto* sub = new TMenuItem(form);
    sub->SetCaption("&Window");
    sub->Add(picks.Make("(none)"));
    sub->OnClick = System::MethodOf<&FillPicks::Refill>(&picks);
    auto* menu = new TMainMenu(form);
    auto* popup = new TPopupMenu(form);
    TMenuItem* fixed = nullptr;  // a sub-menu of the next menu
    if (kind == Kind::MenuLineItem) {
      menu->Items()->Add(sub);
      fixed = Item(form, menu->Items(), "&Tools");
    } else {
      Item(form, menu->Items(), "&File");
      popup->Items()->Add(sub);
      fixed = Item(form, popup->Items(), "&Tools");
    }
    fixed->Add(picks.Make("Deep"));
    form->SetMenu(menu);
    form->SetPopupMenu(popup);
    auto* provider = new TsSkinProvider(form);
    provider->AfterConstruction();
    form->SetBounds(40, 40, 420, 320);
    form->Show();
    Skinhost::Pump();
    SetForegroundWindow(form->Handle());
    wintest::Settle(300);
    HWND h = form->Handle();
    RECT bar0{}, bar1{};
    ASSERT_TRUE(GetMenuItemRect(h, GetMenu(h), 0, &bar0));
    if (kind == Kind::MenuLineItem) {
      ASSERT_TRUE(GetMenuItemRect(h, GetMenu(h), 1, &bar1));
    }
    const POINT inside = wintest::ScreenOf(h, 200, 200);
    // Opens the menu holding `item` and, on a popup, chooses the item.
    auto open = [&](int barItem, bool right) -> std::vector<std::function<void()>> {
      if (kind == Kind::MenuLineItem) {
        const RECT r = barItem == 0 ? bar0 : bar1;
        return {[r] { st::SendClick(st::Middle(r)); }};
      }
      std::vector<std::function<void()>> s{[inside] {
                                             INPUT in[3] = {
                                                 wintest::input_detail::Mouse(MOUSEEVENTF_MOVE, inside),
                                                 wintest::input_detail::Mouse(MOUSEEVENTF_RIGHTDOWN, inside),
                                                 wintest::input_detail::Mouse(MOUSEEVENTF_RIGHTUP, inside)};
                                             SendInput(3, in, sizeof(INPUT));
                                           },
                                           [] { st::SendKey(VK_DOWN); }};
      if (barItem == 1) s.push_back([] { st::SendKey(VK_DOWN); });
      if (right) s.push_back([] { st::SendKey(VK_RIGHT); });
      return s;
    };
    // The filled menu: Beta, its second new item, is read at rest, then
    // picked.
    unsigned beta = 0;
    bool betaSkinned = false;
    std::vector<std::function<void()>> steps = open(0, true);
    steps.push_back([&] {
      RECT r{};
      if (!GetMenuItemRect(nullptr, sub->Handle(), 1, &r)) return;
      const wintest::ScreenPixels px(r);
      beta = px.At(r.right - 6, (r.top + r.bottom) / 2);
      betaSkinned = sub->Count() == 2 && sub->Items(1)->OnAdvancedDrawItem.Assigned();
    });
    // A menu-line drop-down opens with nothing chosen.
    if (kind == Kind::MenuLineItem) steps.push_back([] { st::SendKey(VK_DOWN); });
    steps.push_back([] { st::SendKey(VK_DOWN); });
    steps.push_back([] { st::SendKey(VK_RETURN); });
    EXPECT_TRUE(DriveFill(steps));
    EXPECT_EQ(picks.Got, std::vector<std::string>{"Beta"});
    EXPECT_TRUE(betaSkinned);
    EXPECT_EQ(beta, kItemColour) << std::hex << beta;

    // The next menu: the other sub-menu opens and its item is picked.
    picks.Got.clear();
    steps = open(1, true);
    if (kind == Kind::MenuLineItem) steps.push_back([] { st::SendKey(VK_DOWN); });
    steps.push_back([] { st::SendKey(VK_RETURN); });
    EXPECT_TRUE(DriveFill(steps));
    EXPECT_EQ(picks.Got, std::vector<std::string>{"Deep"});

    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
}

// ---------------------------------------------------------------------------

// A skinned form's menus changed while the user has them open (a program
// timer): the skinned popup's sub-menu, the skinned menu line's drop-down
// and a title-bar item's menu. The painter's owner-drawn entries and the
// skin's popup windows must not keep the system's loop from closing: two
// Escapes close every level, no menu window stays, the next menu picks
// right. A loop that hangs ends the run naming its row.
namespace {

enum class SkinnedLevel { PopupSubMenu, MenuLineDropDown, TitleBarItemMenu };
enum class SkinnedChange {
  InsertAbove,
  InsertBelow,
  Rename,
  Hide,
  Free,
  ToAnotherMenu,
  ClearItsMenu,
  EmptyItsSubMenu
};

struct SkinnedRow {
  SkinnedLevel level;
  SkinnedChange change;
  std::string name;
};

std::vector<SkinnedRow> SkinnedRows() {
  static const char* levels[] = {"PopupSubMenu", "MenuLineDropDown", "TitleBarItemMenu"};
  static const char* changes[] = {"InsertAbove", "InsertBelow",   "Rename",       "Hide",
                                  "Free",        "ToAnotherMenu", "ClearItsMenu", "EmptyItsSubMenu"};
  std::vector<SkinnedRow> rows;
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 8; ++c)
      rows.push_back({SkinnedLevel(l), SkinnedChange(c), std::string(levels[l]) + "_" + changes[c]});
  return rows;
}

void PrintTo(const SkinnedRow& r, std::ostream* os) {
  *os << r.name;
}

struct SkinnedPicks {
  std::vector<std::string> Got;
  void Pick(TObject* Sender) { Got.push_back(static_cast<TMenuItem*>(Sender)->Caption()); }
};

class SkinnedMenuOpenChange : public ::testing::TestWithParam<SkinnedRow> {
 protected:
  void SetUp() override {
    const bool titleBar = GetParam().level == SkinnedLevel::TitleBarItemMenu;
    manager = Skinhost::MakeManager(titleBar ? "variants/TITLEBAR" : "variants/MENULINE");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->SkinnedPopups());
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    auto* bar = new TMainMenu(form);
    Add(bar->Items(), "&File", {"New"});
    edit = Add(bar->Items(), "&Edit", {"Cut", "Copy"});
    Add(bar->Items(), "&Help", {"About"});
    form->SetMenu(bar);
    popup = new TPopupMenu(form);
    Add(popup->Items(), "&Top", {});
    sub = Add(popup->Items(), "&Sub", {"S1", "S2"});
    Add(popup->Items(), "&Bottom", {});
    form->SetPopupMenu(popup);
    other = new TPopupMenu(form);
    next = new TPopupMenu(form);
    Add(next->Items(), "P1", {});
    Add(next->Items(), "P2", {});
    provider = new TsSkinProvider(form);
    provider->AfterConstruction();
    if (titleBar) {
      auto* tb = new TsTitleBar(form);
      item = tb->Items->Add();
      item->AutoSize = false;
      item->Style = bsMenu;
      item->Align = tbaLeft;
      item->Width = 40;
      item->Height = 18;
      item->Caption = "Menu";
      item->SetDropdownMenu(popup);
      provider->SetTitleBar(tb);
    }
    form->SetBounds(60, 60, 460, 340);
    form->Show();
    Skinhost::Pump();
    SetForegroundWindow(form->Handle());
    ASSERT_TRUE(wintest::PumpUntil([this] { return GetForegroundWindow() == form->Handle(); }));
    wintest::Settle(300);
  }
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
  TMenuItem* Add(TMenuItem* parent, const char* caption, std::vector<const char*> children) {
    auto* i = new TMenuItem(form);
    i->SetCaption(caption);
    for (const char* c : children) Add(i, c, {});
    if (children.empty()) i->OnClick = System::MethodOf<&SkinnedPicks::Pick>(&picks);
    parent->Add(i);
    return i;
  }
  void Change(SkinnedChange c, TMenuItem* open) {
    TMenuItem* parent = open->Parent();
    const Integer at = open->MenuIndex();
    switch (c) {
      case SkinnedChange::InsertAbove:
      case SkinnedChange::InsertBelow: {
        auto* n = new TMenuItem(form);
        n->SetCaption("&Inserted");
        parent->Insert(c == SkinnedChange::InsertAbove ? at : at + 1, n);
        break;
      }
      case SkinnedChange::Rename:
        open->SetCaption("&Renamed");
        break;
      case SkinnedChange::Hide:
        open->SetVisible(false);
        break;
      case SkinnedChange::Free:
        System::Free(open);
        break;
      case SkinnedChange::ToAnotherMenu:
        parent->Remove(open);
        other->Items()->Add(open);
        break;
      case SkinnedChange::ClearItsMenu:
        parent->Clear();
        break;
      case SkinnedChange::EmptyItsSubMenu:
        open->Clear();
        break;
    }
  }
  // Steps that open the level's sub-menu; start() runs the popup's loop.
  std::vector<std::function<void()>> OpenSteps(SkinnedLevel l, std::function<void()>& start) {
    HWND h = form->Handle();
    std::vector<std::function<void()>> s;
    if (l == SkinnedLevel::MenuLineDropDown) {
      RECT r{};
      GetMenuItemRect(h, GetMenu(h), 1, &r);
      // Hot first, as a user's mouse comes.
      s.push_back([r] { st::SendMove(st::Middle(r)); });
      s.push_back([r] { st::SendClick(st::Middle(r)); });
      return s;
    }
    if (l == SkinnedLevel::PopupSubMenu) {
      start = [this] { popup->Popup(160, 180); };
    } else {
      RECT wr{};
      GetWindowRect(h, &wr);
      const POINT at{wr.left + (item->ItemRect.Left + item->ItemRect.Right) / 2,
                     wr.top + (item->ItemRect.Top + item->ItemRect.Bottom) / 2};
      s.push_back([at] { st::SendMove(at); });
      s.push_back([at] { st::SendClick(at); });
    }
    s.push_back([] { st::SendKey(VK_DOWN); });
    s.push_back([] { st::SendKey(VK_DOWN); });
    s.push_back([] { st::SendKey(VK_RIGHT); });
    return s;
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
  TacTitleBarItem* item = nullptr;
  TMenuItem *edit = nullptr, *sub = nullptr;
  TPopupMenu *popup = nullptr, *other = nullptr, *next = nullptr;
  SkinnedPicks picks;
};

TEST_P(SkinnedMenuOpenChange, TwoEscapesCloseEveryLevelAndTheNextMenuPicksRight) {
  const SkinnedRow& row = GetParam();
  st::LoopWatchdog watchdog("SkinnedMenuOpenChange row " + row.name, 25000);
  TMenuItem* open = row.level == SkinnedLevel::MenuLineDropDown ? edit : sub;
  HMENU openMenu = open->Handle();
  std::function<void()> start;
  std::vector<std::function<void()>> steps = OpenSteps(row.level, start);
  const st::TOpenChange r = st::ChangeWhileOpen(steps, start, openMenu, [&] { Change(row.change, open); });
  EXPECT_TRUE(r.Closed) << "a menu stayed open after two Escapes";
  EXPECT_TRUE(r.Shown) << "the item's menu was not on the screen when it changed";
  EXPECT_TRUE(st::ShownMenus().empty());
  EXPECT_TRUE(picks.Got.empty());
  // The next menu works and picks the item chosen.
  EXPECT_TRUE(st::PickSecond(next, 160, 200));
  EXPECT_EQ(picks.Got, std::vector<std::string>{"P2"});
}

INSTANTIATE_TEST_SUITE_P(Rows, SkinnedMenuOpenChange, ::testing::ValuesIn(SkinnedRows()),
                         [](const ::testing::TestParamInfo<SkinnedRow>& i) { return i.param.name; });

}  // namespace
