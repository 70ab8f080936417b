// Skinned popup menus after their skin manager goes: every way a popup gets
// the menu painter's handlers (its form's provider, a skinned control, a
// drop-down speed button, the application's menus through UpdateMenus on a
// form without a provider) crossed with when the manager goes (between two
// showings, from a timer while the menu is open, from a sub-menu item's
// OnClick while it opens, from a chosen item's OnClick, or the skin switched
// off while open instead). Under the freed-read watch nothing freed is read,
// the menu still opens and is painted unskinned, and a new manager (the skin
// on again) skins it once more; the pixels come from the MENUS test skin.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/PopupTestUtil.h"
#include "testing/wintest/WinPixels.h"

namespace popupsmanagergone_test {
namespace {

// The MENUS variant's popup item (make_test_skins.py) as 0x00RRGGBB.
constexpr unsigned kSkinnedItem = (230u << 16) | (200u << 8) | 160u;

unsigned SystemMenuColour() {
  const COLORREF c = GetSysColor(COLOR_MENU);
  return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
}

enum class Hooked { ProviderForm, SkinnedControl, DropDownButton, AppPopup };
enum class Goes { BetweenShowings, TimerWhileOpen, SubMenuOnClick, ItemOnClick, SkinOffWhileOpen };

const char* HookedName(Hooked h) {
  switch (h) {
    case Hooked::ProviderForm:
      return "provider form's popup";
    case Hooked::SkinnedControl:
      return "skinned control's popup";
    case Hooked::DropDownButton:
      return "drop-down speed button's menu";
    default:
      return "application popup of a form without provider";
  }
}

const char* GoesName(Goes g) {
  switch (g) {
    case Goes::BetweenShowings:
      return "manager freed between showings";
    case Goes::TimerWhileOpen:
      return "manager freed from a timer while open";
    case Goes::SubMenuOnClick:
      return "manager freed in a sub-menu item's OnClick";
    case Goes::ItemOnClick:
      return "manager freed in the chosen item's OnClick";
    default:
      return "skin off from a timer while open";
  }
}

// The program's side: the item events that take the manager away.
class TManagerTaker : public TObject {
  MX_CLASS(TManagerTaker, TObject)
 public:
  TsSkinManager** manager = nullptr;
  bool skinOff = false;
  int taken = 0;
  void Take() {
    if (taken++ || !*manager) return;
    if (skinOff) {
      (*manager)->SetActive(false);
      return;
    }
    TsSkinManager* m = *manager;
    *manager = nullptr;
    System::Free(m);
  }
  void Click(TObject*) { Take(); }
};

// The first item as shown: its background right of the text, and whether
// its caption was drawn (pixels of another colour in its rectangle).
struct TItemLook {
  unsigned back = 0xFFFFFFFFu;
  bool text = false;
};

// What one showing saw: the first item when the menu came up and, for a
// row acting while it is open, after the act and a repaint.
struct TShowing {
  bool opened = false;
  TItemLook first, afterAct;
};

TItemLook FirstItemLook(HWND menuWnd, HMENU menu) {
  UpdateWindow(menuWnd);
  TItemLook look;
  RECT wr{}, ir{};
  GetWindowRect(menuWnd, &wr);
  if (!GetMenuItemRect(nullptr, menu, 0, &ir)) return look;
  wintest::DibPixels px(wr.right - wr.left, wr.bottom - wr.top);
  HDC dc = GetWindowDC(menuWnd);
  BitBlt(px.DC(), 0, 0, px.Width(), px.Height(), dc, 0, 0, SRCCOPY);
  ReleaseDC(menuWnd, dc);
  OffsetRect(&ir, -wr.left, -wr.top);
  look.back = px.At(ir.right - 6, (ir.top + ir.bottom) / 2);
  for (int y = ir.top + 1; y < ir.bottom - 1 && !look.text; ++y)
    for (int x = ir.left + 1; x < ir.right - 1 && !look.text; ++x) look.text = px.At(x, y) != look.back;
  return look;
}

class PopupsManagerGone : public ::testing::Test {
 protected:
  void TearDown() override { FreeScene(); }
  void FreeScene() {
    System::FreeAndNil(form);
    System::FreeAndNil(plain);
    for (TPopupMenu* p : loose) System::Free(p);
    loose.clear();
    System::FreeAndNil(manager);
    Skinhost::Pump();
  }
  void MakeManager() { manager = Skinhost::MakeManager("variants/MENUS"); }
  // Plain (read), Sub > Child, Go (the row's OnClick).
  TPopupMenu* MakePopup(TComponent* owner) {
    auto* p = new TPopupMenu(owner);
    auto add = [&](TMenuItem* parent, const char* caption) {
      auto* i = new TMenuItem(owner);
      i->SetCaption(caption);
      parent->Add(i);
      return i;
    };
    add(p->Items(), "Plain");
    TMenuItem* sub = add(p->Items(), "Sub");
    add(sub, "Child");
    add(p->Items(), "Go");
    return p;
  }
  // The form with the provider owns its popup; the plain form, which no
  // provider skins (its tag keeps the dialog hook off), owns its own, which
  // only the application-wide hook (UpdateMenus) reaches; the panel's and
  // the speed button's are made at run time without an owner.
  void MakeScene() {
    plain = new TForm(Forms::Application, 1);
    plain->AfterConstruction();
    plain->SetTag(-98);
    plain->SetBounds(520, 80, 240, 200);
    plain->SetPopupMenu(MakePopup(plain));
    form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    form->SetBounds(80, 80, 420, 300);
    form->SetPopupMenu(MakePopup(form));
    panel = new TsPanel(form);
    panel->SetParent(form);
    panel->SetBounds(20, 20, 150, 80);
    loose.push_back(MakePopup(nullptr));
    panel->SetPopupMenu(loose.back());
    speed = new TsSpeedButton(form);
    speed->SetParent(form);
    speed->SetBounds(200, 20, 90, 30);
    speed->SetButtonStyle(tbsDropDown);
    loose.push_back(MakePopup(nullptr));
    speed->SetDropdownMenu(loose.back());
    form->HandleNeeded();
    auto* provider = new TsSkinProvider(form);
    provider->AfterConstruction();
    form->Show();
    plain->Show();
    Skinhost::Pump();
  }
  // The skin comes to the shown forms: the provider hooks its form's menus.
  void TakeSkin(Hooked h) {
    MakeManager();
    if (manager && h == Hooked::AppPopup) TakeApplicationMenus();
    Skinhost::Pump();
  }
  // What the program does when its menus are to be skinned (UpdateMenus,
  // as a change of SkinnedPopups does): all the application's menus are
  // hooked, the form without a provider's among them.
  void TakeApplicationMenus() { Sskinmenus::MenusOf(manager)->UpdateMenus(); }
  TPopupMenu* Menu(Hooked h) const {
    switch (h) {
      case Hooked::ProviderForm:
        return form->PopupMenu();
      case Hooked::SkinnedControl:
        return panel->PopupMenu();
      case Hooked::DropDownButton:
        return speed->DropdownMenu();
      default:
        return plain->PopupMenu();
    }
  }
  // The user's way to the row's menu; returns when its loop is over.
  void Open(Hooked h) {
    auto context = [](TWinControl* c) {
      const TPoint p = c->ClientToScreen(TPoint{10, 10});
      SendMessageA(c->Handle(), WM_CONTEXTMENU, WPARAM(c->Handle()), MAKELPARAM(p.X, p.Y));
    };
    switch (h) {
      case Hooked::ProviderForm:
        context(form);
        break;
      case Hooked::SkinnedControl:
        // The hook a skinned control's common handler makes on
        // WM_CONTEXTMENU, through the call table, before the menu opens.
        if (manager) Acskincalls::Calls.HookPopupMenu(panel->PopupMenu(), manager->Active());
        context(panel);
        break;
      case Hooked::DropDownButton:
        speed->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        speed->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        break;
      case Hooked::AppPopup:
        context(plain);
        break;
    }
  }
  // One showing of the row's menu; Act (when given) runs while it is open
  // and the menu is repainted after it. Keys (when given) are posted to
  // the menu after it came up, and it stays open until Done says so.
  TShowing Show(Hooked h, const std::function<void()>& act, const std::vector<WPARAM>& keys,
                const std::function<bool()>& done) {
    TShowing s;
    TPopupMenu* menu = Menu(h);
    HMENU hmenu = menu->Items()->Handle();
    bool posted = false;
    popuptest::WithSteps(
        [&](int) {
          std::vector<HWND> open = popuptest::OpenMenus();
          if (open.empty()) return false;
          if (!s.opened) {
            s.opened = true;
            s.first = FirstItemLook(open[0], hmenu);
            if (act) {
              act();
              InvalidateRect(open[0], nullptr, TRUE);
              s.afterAct = FirstItemLook(open[0], hmenu);
            }
          }
          if (!posted) {
            posted = true;
            for (WPARAM k : keys) PostMessageA(open[0], WM_KEYDOWN, k, 0);
            if (!keys.empty()) return false;
          }
          if (done && !done()) return false;
          // Repainted once more before it goes: a sub-menu opened by a key.
          for (HWND w : open) {
            InvalidateRect(w, nullptr, TRUE);
            UpdateWindow(w);
          }
          return true;
        },
        [&] { Open(h); });
    Skinhost::Pump();
    return s;
  }
  TShowing ShowPlain(Hooked h) { return Show(h, nullptr, {}, nullptr); }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TForm* plain = nullptr;
  TsPanel* panel = nullptr;
  TsSpeedButton* speed = nullptr;
  std::vector<TPopupMenu*> loose;
};

}  // namespace

TEST_F(PopupsManagerGone, NothingFreedIsReadAndTheMenuPaintsUnskinnedThenSkinnedAgain) {
  const unsigned unskinned = SystemMenuColour();
  ASSERT_NE(unskinned, kSkinnedItem);
  const Hooked hooks[] = {Hooked::ProviderForm, Hooked::SkinnedControl, Hooked::DropDownButton,
                          Hooked::AppPopup};
  const Goes goes[] = {Goes::BetweenShowings, Goes::TimerWhileOpen, Goes::SubMenuOnClick, Goes::ItemOnClick,
                       Goes::SkinOffWhileOpen};
  for (Hooked h : hooks) {
    for (Goes g : goes) {
      SCOPED_TRACE(std::string(HookedName(h)) + ", " + GoesName(g));
      int reads = 0;
      {
        wintest::FreedReadWatch watch;
        MakeScene();
        TakeSkin(h);
        ASSERT_NE(manager, nullptr);
        TManagerTaker taker;
        taker.manager = &manager;
        taker.skinOff = g == Goes::SkinOffWhileOpen;
        TPopupMenu* menu = Menu(h);
        TMenuItem* sub = menu->Items()->Items(1);
        TMenuItem* go = menu->Items()->Items(2);
        auto take = [&] { taker.Take(); };
        TShowing first;
        switch (g) {
          case Goes::BetweenShowings:
            first = ShowPlain(h);
            take();
            break;
          case Goes::TimerWhileOpen:
          case Goes::SkinOffWhileOpen:
            first = Show(h, take, {}, nullptr);
            break;
          case Goes::SubMenuOnClick:
            sub->OnClick = System::MethodOf<&TManagerTaker::Click>(&taker);
            first = Show(h, nullptr, {VK_DOWN, VK_DOWN, VK_RIGHT},
                         [] { return popuptest::OpenMenus().size() >= 2; });
            break;
          case Goes::ItemOnClick:
            go->OnClick = System::MethodOf<&TManagerTaker::Click>(&taker);
            first = Show(h, nullptr, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, nullptr);
            break;
        }
        EXPECT_EQ(taker.taken, 1);
        ASSERT_TRUE(first.opened);
        EXPECT_EQ(first.first.back, kSkinnedItem) << "skinned at first";
        if (g == Goes::TimerWhileOpen || g == Goes::SkinOffWhileOpen) {
          EXPECT_EQ(first.afterAct.back, unskinned) << "repainted unskinned while open";
          EXPECT_TRUE(first.afterAct.text) << "caption repainted while open";
        }
        EXPECT_TRUE(popuptest::OpenMenus().empty());

        const TShowing after = ShowPlain(h);
        EXPECT_TRUE(after.opened);
        EXPECT_EQ(after.first.back, unskinned) << "unskinned after";
        EXPECT_TRUE(after.first.text) << "caption shown after";

        if (taker.skinOff) {
          manager->SetActive(true);
          if (h == Hooked::AppPopup) TakeApplicationMenus();
          Skinhost::Pump();
        } else {
          TakeSkin(h);
        }
        ASSERT_NE(manager, nullptr);
        const TShowing again = ShowPlain(h);
        EXPECT_TRUE(again.opened);
        EXPECT_EQ(again.first.back, kSkinnedItem) << "skinned again";
        EXPECT_TRUE(again.first.text) << "caption shown again";

        FreeScene();
        reads = watch.Reads();
      }
      EXPECT_EQ(reads, 0);
    }
  }
}

}  // namespace popupsmanagergone_test
