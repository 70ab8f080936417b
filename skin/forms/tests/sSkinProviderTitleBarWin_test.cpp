// A form's title bar under the test skin variants/TITLEBAR: its items painted
// into the title where laid out (pixels against the skin's section colours),
// their hit codes, hover, press and click with real input, tabs switching
// on the press, an item freed while hot, and bars made and freed without
// leaking GDI objects.
#include "skin/forms/acTitleBarWin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/tests/PopupTestUtil.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace {

using wintest::posted;
using wintest::wparam;

// Section colours of variants/TITLEBAR as the screen shows them (0xRRGGBB).
constexpr unsigned kBtn = 0x804020, kBtnHot = 0xE0A030;
constexpr unsigned kTab = 0x206080, kTabHot = 0x40B0E0;
// FORMTITLE, inactive and active.
constexpr unsigned kTitle = 0x906030, kTitleActive = 0xD0A050;

// Within one step per channel (0xRRGGBB): a layered fade window's image is
// premultiplied.
bool Near(unsigned a, unsigned b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

// Counts an item's events.
struct Events : TObject {
  MX_CLASS(Events, TObject)
 public:
  int clicks = 0, entered = 0, left = 0;
  void Click(TObject*) { ++clicks; }
  void Enter(TObject*) { ++entered; }
  void Leave(TObject*) { ++left; }
};

TacTitleBarItem* AddItem(TsTitleBar* bar, TacBtnStyle style, TacItemAlign align, int width, int height,
                         const char* caption = "") {
  TacTitleBarItem* it = bar->Items->Add();
  it->AutoSize = false;
  it->Style = style;
  it->Align = align;
  it->Width = width;
  it->Height = height;
  it->Caption = caption;
  return it;
}

class TitleBarScene : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/TITLEBAR");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
    SetForegroundWindow(h);
    bar = new TsTitleBar(form);
    // 0: a button whose own section is missing (falls back to TB_BTN);
    // 1: a label with the title's look; 2: a spacing; 3, 4: two tabs of
    // one group on the right, the second down.
    button = AddItem(bar, bsButton, tbaLeft, 30, 18);
    button->SetSkinSection("NOSUCHSECTION");
    AddItem(bar, bsInfo, tbaLeft, 40, 18, "Info");
    AddItem(bar, bsSpacing, tbaLeft, 12, 18);
    tabA = AddItem(bar, bsTab, tbaRight, 28, 20, "A");
    tabB = AddItem(bar, bsTab, tbaRight, 28, 20, "B");
    tabB->Down = true;
    for (TacTitleBarItem* it : {button, tabA, tabB}) {
      it->OnClick = System::MethodOf<&Events::Click>(&events[it->Index()]);
      it->OnMouseEnter = System::MethodOf<&Events::Enter>(&events[it->Index()]);
      it->OnMouseLeave = System::MethodOf<&Events::Leave>(&events[it->Index()]);
    }
    p->SetTitleBar(bar);
    Repaint();
    RECT wr{};
    GetWindowRect(h, &wr);
    ASSERT_TRUE(wintest::PumpUntil([&] {
      return WindowFromPoint({(wr.left + wr.right) / 2, wr.top + 8}) == h;
    }));
    seq.OnlyMessages({WM_NCLBUTTONDOWN, WM_NCLBUTTONUP});
    seq.WatchControl(form, "form");
    seq.Clear();
  }
  void TearDown() override {
    seq.Unwatch(form);
    wintest::MoveMouse({2, 2});
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  void Repaint() {
    p->SkinData->BackgroundStale = true;
    SendMessageA(h, WM_NCPAINT, 0, 0);
    Skinhost::Pump();
  }
  void Settle() {
    const DWORD until = GetTickCount() + 150;
    wintest::PumpUntil([&] { return GetTickCount() >= until; });
  }
  // The window's pixel at a point of the frame (0xRRGGBB).
  unsigned Pixel(TPoint at) { return wintest::ReadWindow(h).At(at.X, at.Y); }
  // What the screen shows there, fade windows included (0xRRGGBB).
  unsigned ScreenPixel(TPoint at) {
    const POINT s = Screen(at);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, s.x, s.y);
    ReleaseDC(nullptr, screen);
    return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
  }
  POINT Screen(TPoint at) {
    RECT wr{};
    GetWindowRect(h, &wr);
    return {wr.left + at.X, wr.top + at.Y};
  }
  static TPoint Center(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  LRESULT HitAt(const TRect& r) {
    const POINT s = Screen(Center(r));
    return SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TForm* form = nullptr;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
  TsTitleBar* bar = nullptr;
  TacTitleBarItem *button = nullptr, *tabA = nullptr, *tabB = nullptr;
  Events events[5];
  wintest::MsgSeq seq;
};

}  // namespace

TEST_F(TitleBarScene, ItemsArePaintedWhereTheyAreLaidOut) {
  const TRect b = button->ItemRect, a = tabA->ItemRect, d = tabB->ItemRect;
  // The bar's room: after the icon, before the buttons; left items from
  // its left, the tabs ending at its right, standing on its bottom.
  ASSERT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.Left, bar->BarRect.Left);
  EXPECT_LE(bar->BarRect.Right, p->ButtonMin.ButtonRect.Left - 6);
  EXPECT_EQ(d.Right, bar->BarRect.Right);
  EXPECT_EQ(a.Right, d.Left);
  EXPECT_EQ(a.Bottom, bar->BarRect.Bottom);
  EXPECT_EQ(bar->Items->Item(1)->ItemRect.Left, b.Right);

  // The button falls back to TB_BTN: its colour fills its rectangle, and
  // not one pixel beyond.
  EXPECT_EQ(Pixel({b.Left, b.Top}), kBtn);
  EXPECT_EQ(Pixel({b.Right - 1, b.Bottom - 1}), kBtn);
  EXPECT_NE(Pixel({b.Left, b.Top - 1}), kBtn);
  EXPECT_NE(Pixel({b.Right, b.Top + 2}), kBtn);
  // The label in its normal state has the title's look.
  const unsigned label = Pixel(bar->Items->Item(1)->ItemRect.TopLeft());
  EXPECT_TRUE(label == kTitle || label == kTitleActive) << std::hex << label;
  // A tab that is not down starts two rows lower than the one that is,
  // which shows the section's hot row.
  EXPECT_NE(Pixel({a.Left + 1, a.Top + 1}), kTab);
  EXPECT_EQ(Pixel({a.Left + 1, a.Top + 2}), kTab);
  EXPECT_EQ(Pixel({d.Left + 1, d.Top}), kTabHot);
}

TEST_F(TitleBarScene, HitCodesFollowTheItems) {
  EXPECT_EQ(HitAt(button->ItemRect), 2000);
  EXPECT_EQ(HitAt(bar->Items->Item(1)->ItemRect), HTCAPTION);  // labels are never hit
  EXPECT_EQ(HitAt(bar->Items->Item(2)->ItemRect), HTCAPTION);  // nor spacings
  EXPECT_EQ(HitAt(tabA->ItemRect), 2003);
  EXPECT_EQ(HitAt(tabB->ItemRect), HTCAPTION);  // a tab that is down
  button->Enabled = false;
  EXPECT_EQ(HitAt(button->ItemRect), HTCAPTION);
}

TEST_F(TitleBarScene, HoverPressAndReleaseClickTheButtonOnce) {
  const POINT c = Screen(Center(button->ItemRect));
  ASSERT_TRUE(wintest::MoveMouse(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == 2000; }));
  EXPECT_EQ(button->GetState(), Actitlebar::StHot);
  EXPECT_EQ(events[0].entered, 1);
  // The hot look fades in over the title in the item's fade window.
  ASSERT_TRUE(wintest::PumpUntil([&] { return Near(ScreenPixel(button->ItemRect.TopLeft()), kBtnHot); }));

  ASSERT_TRUE(wintest::ButtonDownAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return button->GetState() == Actitlebar::StPressed; }));
  EXPECT_EQ(events[0].clicks, 0);  // a button clicks on release
  ASSERT_TRUE(wintest::ButtonUpAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return events[0].clicks == 1; }));
  Settle();
  EXPECT_EQ(events[0].clicks, 1);
  EXPECT_EQ(button->GetState(), Actitlebar::StHot);
  EXPECT_FALSE(Sskinprovider::TitleBtnDown);
  static const wintest::MsgEntry expected[] = {{WM_NCLBUTTONDOWN, posted | wparam, 2000, 0, "form"},
                                               {WM_NCLBUTTONUP, posted | wparam, 2000, 0, "form"},
                                               {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "click on a title-bar button"));

  // Away to the client area: normal again.
  RECT wr{};
  GetWindowRect(h, &wr);
  ASSERT_TRUE(wintest::MoveMouse({(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}));
  ASSERT_TRUE(wintest::PumpUntil([&] { return button->GetState() == Actitlebar::StNormal; }));
  EXPECT_EQ(events[0].left, 1);
  ASSERT_TRUE(
      wintest::PumpUntil([&] { return button->HoverAnimation && !button->HoverAnimation->FadeForm; }));
  ASSERT_TRUE(wintest::PumpUntil([&] { return Pixel(button->ItemRect.TopLeft()) == kBtn; }));
  EXPECT_TRUE(Near(ScreenPixel(button->ItemRect.TopLeft()), kBtn));
}

TEST_F(TitleBarScene, ATabSwitchesOnThePress) {
  const POINT c = Screen(Center(tabA->ItemRect));
  ASSERT_TRUE(wintest::ButtonDownAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return tabA->Down; }));
  EXPECT_EQ(events[3].clicks, 1);
  EXPECT_FALSE(tabB->Down);
  ASSERT_TRUE(wintest::ButtonUpAt(c));
  Settle();
  EXPECT_EQ(events[3].clicks, 1);  // no second click on release
  EXPECT_EQ(events[4].clicks, 0);
  // The codes follow: the new tab down gives none, the other one its own.
  EXPECT_EQ(HitAt(tabA->ItemRect), HTCAPTION);
  EXPECT_EQ(HitAt(tabB->ItemRect), 2004);
  // The tab that is down now shows from its top row, the other from two
  // rows lower.
  ASSERT_TRUE(wintest::PumpUntil([&] {
    return Pixel({tabA->ItemRect.Left + 1, tabA->ItemRect.Top}) == kTabHot;
  }));
  EXPECT_NE(Pixel({tabB->ItemRect.Left + 1, tabB->ItemRect.Top + 1}), kTab);
  EXPECT_EQ(Pixel({tabB->ItemRect.Left + 1, tabB->ItemRect.Top + 2}), kTab);
}

TEST_F(TitleBarScene, AnItemFreedWhileHotLeavesNoHotCode) {
  ASSERT_TRUE(wintest::MoveMouse(Screen(Center(button->ItemRect))));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == 2000; }));
  System::Free(button);
  button = nullptr;
  EXPECT_LT(p->HotHitCode, 2000);
  // The label moved into code 2000's place and is not hot.
  EXPECT_EQ(bar->Items->Item(0)->GetState(), Actitlebar::StNormal);
  Repaint();
  EXPECT_EQ(HitAt(bar->Items->Item(2)->ItemRect), 2002);
}

TEST_F(TitleBarScene, BarsMadeAndFreedLeaveNoGdiObjects) {
  auto cycle = [&] {
    auto* b = new TsTitleBar(form);
    AddItem(b, bsButton, tbaLeft, 30, 18, "Go")->SetSkinSection("TB_BTN");
    AddItem(b, bsMenu, tbaLeft, 40, 18, "Menu");
    AddItem(b, bsTab, tbaRight, 30, 20, "Tab")->Enabled = false;
    p->SetTitleBar(b);
    Repaint();
    System::Free(b);
    Repaint();
  };
  System::Free(bar);
  bar = nullptr;
  cycle();
  const size_t before = wintest::ProcessGdiObjects();
  for (int i = 0; i < 50; ++i) cycle();
  EXPECT_EQ(wintest::ProcessGdiObjects(), before);
  EXPECT_EQ(p->TitleBar(), nullptr);
}

// A title-bar item's drop-down menu whose chosen item rebuilds that menu
// (a recent-files list), frees the title-bar item or frees the form: the
// press that dropped the menu reads nothing of what went, and a rebuilt
// menu drops down again.
namespace titlebarmenufree_test {
namespace {

enum class Choice { RebuildsMenu, FreesItem, FreesForm };

class TRecentFiles : public TObject {
  MX_CLASS(TRecentFiles, TObject)
 public:
  Choice choice = Choice::RebuildsMenu;
  TForm** form = nullptr;
  TacTitleBarItem* item = nullptr;
  int chosen = 0;
  TPopupMenu* Build(TComponent* owner) {
    auto* menu = new TPopupMenu(owner);
    for (const char* caption : {"first.log", "second.log"}) {
      auto* i = new TMenuItem(owner);
      i->SetCaption(caption);
      i->OnClick = System::MethodOf<&TRecentFiles::Choose>(this);
      menu->Items()->Add(i);
    }
    return menu;
  }
  void Choose(TObject*) {
    ++chosen;
    switch (choice) {
      case Choice::RebuildsMenu: {
        TPopupMenu* old = item->DropdownMenu();
        item->SetDropdownMenu(Build(*form));
        System::Free(old);
        break;
      }
      case Choice::FreesItem:
        System::Free(item);
        item = nullptr;
        break;
      case Choice::FreesForm:
        System::FreeAndNil(*form);
        break;
    }
  }
};

const char* ChoiceName(Choice c) {
  switch (c) {
    case Choice::RebuildsMenu:
      return "the menu rebuilt";
    case Choice::FreesItem:
      return "the title-bar item freed";
    default:
      return "the form freed";
  }
}

}  // namespace

TEST(TitleBarMenu, AChosenItemThatRebuildsTheMenuOrFreesItsItemOrFormLeavesNothingFreedRead) {
  for (Choice choice : {Choice::RebuildsMenu, Choice::FreesItem, Choice::FreesForm}) {
    SCOPED_TRACE(ChoiceName(choice));
    int reads = 0;
    {
      wintest::FreedReadWatch watch;
      TsSkinManager* manager = Skinhost::MakeManager("variants/TITLEBAR");
      ASSERT_NE(manager, nullptr);
      Skinhost::TScene scene =
          Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
      TForm* form = scene.Form;
      HWND h = form->Handle();
      auto* bar = new TsTitleBar(form);
      TacTitleBarItem* item = AddItem(bar, bsMenu, tbaLeft, 40, 18, "Recent");
      TRecentFiles recent;
      recent.choice = choice;
      recent.form = &form;
      recent.item = item;
      item->SetDropdownMenu(recent.Build(form));
      scene.Provider->SetTitleBar(bar);
      scene.Provider->SkinData->BackgroundStale = true;
      SendMessageA(h, WM_NCPAINT, 0, 0);
      Skinhost::Pump();
      // Dropped by its press; the first entry is chosen with the keys.
      auto drop = [&](std::vector<WPARAM> keys) {
        bool opened = false;
        RECT wr{};
        GetWindowRect(h, &wr);
        const TRect r = recent.item->ItemRect;
        const POINT at{wr.left + (r.Left + r.Right) / 2, wr.top + (r.Top + r.Bottom) / 2};
        const LRESULT code = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
        popuptest::WithSteps(
            [&](int) {
              std::vector<HWND> open = popuptest::OpenMenus();
              if (open.empty() || opened) return false;
              opened = true;
              for (WPARAM k : keys) PostMessageA(open[0], WM_KEYDOWN, k, 0);
              return false;
            },
            [&] {
              SetCursorPos(at.x, at.y);
              SendMessageA(h, WM_NCLBUTTONDOWN, WPARAM(code), MAKELPARAM(at.x, at.y));
              if (IsWindow(h)) SendMessageA(h, WM_NCLBUTTONUP, WPARAM(code), MAKELPARAM(at.x, at.y));
            });
        Skinhost::Pump();
        return opened;
      };
      EXPECT_TRUE(drop({VK_DOWN, VK_RETURN}));
      EXPECT_EQ(recent.chosen, 1);
      EXPECT_TRUE(popuptest::OpenMenus().empty());
      if (choice == Choice::RebuildsMenu) {
        // The new menu drops down and is chosen from as the first was.
        EXPECT_TRUE(drop({VK_DOWN, VK_RETURN}));
        EXPECT_EQ(recent.chosen, 2);
      }
      if (!form) scene.Form = nullptr, scene.Provider = nullptr;
      Skinhost::FreeScene(scene);
      System::Free(manager);
      Skinhost::Pump();
      reads = watch.Reads();
    }
    EXPECT_EQ(reads, 0);
  }
}

}  // namespace titlebarmenufree_test
