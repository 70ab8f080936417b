// Popup menu windows under Wine: real menus run by TrackPopupMenu, driven
// from a timer inside the menu's own loop, get their wrapper from the
// creation hook; their opacity, their frame colour read back from the
// screen, the wrapper list over submenus and many popups, and the skinned
// dialog's own system menu with what reaches the dialog.
#include "skin/hooks/acMnuWndWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/hooks/acDialsWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/PopupTestUtil.h"

namespace {

// variants/POPUPS: MAINMENU's colour (0x00RRGGBB), from the generator's notes.
constexpr unsigned kMainMenu = 0xC06030;

TacMnuWnd* MenuWrapper(HWND w) {
  return dynamic_cast<TacMnuWnd*>(Acsbutils::WrapperOf(w));
}

// Runs Menu from TrackPopupMenu with Step called on every tick.
void RunMenu(HWND owner, HMENU menu, std::function<bool(int)> step) {
  popuptest::WithSteps(std::move(step), [&] {
    SetForegroundWindow(owner);
    TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, 60, 60, 0, owner, nullptr);
  });
  skintest::Pump();
}

void SendKey(WORD vk) {
  wintest::input_detail::Send({wintest::input_detail::Key(vk, false), wintest::input_detail::Key(vk, true)});
}

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("POPUPS");
    ASSERT_TRUE(manager->Active());
    ASSERT_TRUE(manager->SkinnedPopups());
    start = Acdials::MnuArray.size();
    owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 20, 20, 200, 150, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 21, "Inner one");
    AppendMenuA(sub, MF_STRING, 22, "Inner two");
    menu = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
    AppendMenuA(menu, MF_STRING, 11, "One");
    AppendMenuA(menu, MF_STRING, 12, "Two");
    skintest::Pump();
  }
  void TearDown() override {
    DestroyMenu(menu);  // the submenu with it
    DestroyWindow(owner);
    System::Free(manager);
    Sskinmenus::acCanHookMenu = false;
    skintest::Pump();
  }
  // The skinned menus have measured an item: the wrapper paints.
  static void MenusMeasured() { Sskinmenus::acCanHookMenu = true; }

  TsSkinManager* manager = nullptr;
  size_t start = 0;
  HWND owner = nullptr;
  HMENU menu = nullptr;
  HMENU sub = nullptr;
};

}  // namespace

TEST_F(PopupMenuTest, OpacityFollowsTheMenuAlphaBlend) {
  struct Case {
    Byte alpha;
    bool layered;
  } cases[] = {{255, false}, {200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.alpha));
    manager->MenuSupport->AlphaBlend = c.alpha;
    MenusMeasured();
    bool seen = false, wrapped = false;
    LONG_PTR ex = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    RunMenu(owner, menu, [&](int) {
      const std::vector<HWND> open = popuptest::OpenMenus();
      if (open.empty()) return false;
      TacMnuWnd* w = MenuWrapper(open[0]);
      wrapped = w != nullptr;
      if (w && !w->Shown) return false;
      seen = true;
      ex = GetWindowLongPtrA(open[0], GWL_EXSTYLE);
      if (ex & WS_EX_LAYERED) GetLayeredWindowAttributes(open[0], nullptr, &alpha, &flags);
      return true;
    });
    ASSERT_TRUE(wrapped);
    ASSERT_TRUE(seen);
    EXPECT_EQ((ex & WS_EX_LAYERED) != 0, c.layered);
    if (c.layered) {
      EXPECT_EQ(alpha, c.alpha);
      EXPECT_TRUE(flags & LWA_ALPHA);
    }
  }
}

// Wine's menu window has no non-client area and paints its own edge in
// its client: the frame is read right after the menu painted and the frame
// painting followed, through the window's DC.
TEST_F(PopupMenuTest, FrameTakesTheMainMenuColour) {
  manager->MenuSupport->AlphaBlend = 255;
  MenusMeasured();
  std::vector<unsigned> got;
  RunMenu(owner, menu, [&](int) {
    const std::vector<HWND> open = popuptest::OpenMenus();
    if (open.empty() || !MenuWrapper(open[0]) || !MenuWrapper(open[0])->Shown) return false;
    UpdateWindow(open[0]);
    SendMessageA(open[0], WM_NCPAINT, 1, 0);
    RECT r{};
    GetWindowRect(open[0], &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC dc = GetWindowDC(open[0]);
    auto at = [&](int x, int y) {
      const COLORREF c = GetPixel(dc, x, y);
      return unsigned((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    // Each side of the 3-pixel frame: outer, middle and inner column or row.
    for (int d = 0; d < 3; ++d) {
      got.push_back(at(d, h / 2));
      got.push_back(at(w - 1 - d, h / 2));
      got.push_back(at(w / 2, d));
      got.push_back(at(w / 2, h - 1 - d));
    }
    ReleaseDC(open[0], dc);
    return true;
  });
  ASSERT_EQ(got.size(), 12u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], kMainMenu) << "pixel " << i;
}

TEST_F(PopupMenuTest, ClosedSubmenuKeepsTheListTheLastMenuEmptiesIt) {
  MenusMeasured();
  size_t withBoth = 0, afterSub = 0;
  bool subGone = false;
  int stage = 0;
  RunMenu(owner, menu, [&](int) {
    const std::vector<HWND> open = popuptest::OpenMenus();
    switch (stage) {
      case 0:
        if (open.size() != 1) return false;
        SendKey(VK_DOWN);
        SendKey(VK_RIGHT);
        stage = 1;
        return false;
      case 1:
        if (open.size() != 2) return false;
        withBoth = Acdials::MnuArray.size();
        SendKey(VK_LEFT);
        stage = 2;
        return false;
      case 2:
        if (open.size() != 1) return false;
        afterSub = Acdials::MnuArray.size();
        subGone = true;
        return true;
      default:
        return true;
    }
  });
  ASSERT_TRUE(subGone);
  EXPECT_EQ(withBoth, start + 2);
  EXPECT_EQ(afterSub, withBoth);
  EXPECT_EQ(Acdials::MnuArray.size(), start);
  EXPECT_FALSE(Sskinmenus::acCanHookMenu);
}

TEST_F(PopupMenuTest, PopupCyclesLeaveNothingBehind) {
  manager->MenuSupport->AlphaBlend = 200;
  wintest::ExpectStableOverCycles([&] {
    MenusMeasured();
    RunMenu(owner, menu, [](int) {
      const std::vector<HWND> open = popuptest::OpenMenus();
      return !open.empty() && MenuWrapper(open[0]) && MenuWrapper(open[0])->Shown;
    });
  });
  EXPECT_EQ(Acdials::MnuArray.size(), start);
  EXPECT_EQ(System::PendingFrees(), 0u);
}

namespace {

int g_destroys = 0;

LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DESTROY || m == WM_NCDESTROY) ++g_destroys;
  return DefWindowProcA(w, m, wp, lp);
}

HWND CountingWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "PopupMenuTestCounting";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, wc.hInstance,
                         nullptr);
}

}  // namespace

TEST_F(PopupMenuTest, LastWrapperGoesAfterItsOwnDestroyMessage) {
  HWND h = CountingWindow();
  ASSERT_NE(h, nullptr);
  auto* w = System::Create<TacMnuWnd>(h, nullptr, manager, std::string("MAINMENU"), false);
  Acdials::MnuArray.push_back(w);
  System::TWeakObject weak(w);
  MenusMeasured();
  g_destroys = 0;
  DestroyWindow(h);
  // Its own procedure emptied the list with it inside; freed once it returned.
  EXPECT_EQ(weak.Get(), nullptr);
  EXPECT_EQ(Acdials::MnuArray.size(), start);
  EXPECT_FALSE(Sskinmenus::acCanHookMenu);
  EXPECT_EQ(System::PendingFrees(), 0u);
  EXPECT_EQ(g_destroys, 2);
}

TEST_F(PopupMenuTest, DestroyWithoutAProcedureBelowIsNotSentAgain) {
  HWND h = CountingWindow();
  ASSERT_NE(h, nullptr);
  auto* w = System::Create<TacMnuWnd>(h, nullptr, manager, std::string("MAINMENU"), false);
  TacMainWnd* ref = w;
  Acsbutils::UninitializeACWnd(h, false, false, ref);
  ASSERT_FALSE(w->HasSavedProc());
  g_destroys = 0;
  for (UINT msg : {UINT(WM_DESTROY), UINT(WM_NCDESTROY)}) {
    TMessage m{msg, 0, 0, 0};
    w->WndProcEntry(m);
  }
  // Handled by the default procedure, never handed to the window again.
  EXPECT_EQ(g_destroys, 0);
  System::Free(w);
  DestroyWindow(h);
}

// A popup menu of ours hooked into the skinned menus: its items are
// measured by them (no test sets the switch), its window wrapped, made
// translucent and framed, and everything let go when it closes.
TEST_F(PopupMenuTest, SkinnedPopupMenuOfOursEndToEnd) {
  auto* popup = new TPopupMenu(nullptr);
  for (const char* text : {"Alpha", "Beta", "Gamma"}) {
    auto* it = new TMenuItem(popup);
    it->SetCaption(text);
    popup->Items()->Add(it);
  }
  ASSERT_NE(Acskincalls::Calls.HookPopupMenu, nullptr);
  Acskincalls::Calls.HookPopupMenu(popup, true);
  // The items are owner-drawn by the hooked handlers; OwnerDraw stays the user's.
  for (Integer i = 0; i < popup->Items()->Count(); ++i) ASSERT_TRUE(popup->Items()->Items(i)->IsOwnerDrawn());
  EXPECT_FALSE(popup->StoredOwnerDraw());
  manager->MenuSupport->AlphaBlend = 200;
  bool measured = false;
  BYTE alpha = 0;
  unsigned frame = 0;
  popuptest::WithSteps(
      [&](int) {
        const std::vector<HWND> open = popuptest::OpenMenus();
        if (open.empty() || !MenuWrapper(open[0]) || !MenuWrapper(open[0])->Shown) return false;
        measured = Sskinmenus::acCanHookMenu;
        DWORD flags = 0;
        GetLayeredWindowAttributes(open[0], nullptr, &alpha, &flags);
        // The screen shows the translucent window: read the frame through
        // the window's own DC instead.
        RECT r{};
        GetWindowRect(open[0], &r);
        HDC dc = GetWindowDC(open[0]);
        const COLORREF c = GetPixel(dc, 1, (r.bottom - r.top) / 2);
        ReleaseDC(open[0], dc);
        frame = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        return true;
      },
      [&] { popup->Popup(60, 60); });
  skintest::Pump();
  EXPECT_TRUE(measured);
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(frame, kMainMenu);
  EXPECT_EQ(Acdials::MnuArray.size(), start);
  EXPECT_FALSE(Sskinmenus::acCanHookMenu);
  System::Free(popup);
}

// The skinned menus set a menu window's region and border once after each
// background painting: they ask with command 8 and announce with 14.
TEST_F(PopupMenuTest, RegionHandShakeWithTheSkinnedMenus) {
  HWND h = CountingWindow();
  ASSERT_NE(h, nullptr);
  auto* w = System::Create<TacMnuWnd>(h, nullptr, manager, std::string("MAINMENU"), false);
  MenusMeasured();
  auto ask = [&] { return SendMessageA(h, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(8), 0); };
  auto tell = [&] { SendMessageA(h, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(14), 0); };
  EXPECT_EQ(ask(), 0);
  tell();  // a hidden window's region counts for nothing
  EXPECT_EQ(ask(), 0);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  tell();
  EXPECT_EQ(ask(), 1);
  HDC dc = GetDC(h);
  SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(h, dc);
  EXPECT_EQ(ask(), 0);
  // Skin commands stop at the wrapper; it answers as a skinned window.
  EXPECT_EQ(
      SendMessageA(h, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0), 1);
  System::Free(w);
  DestroyWindow(h);
}
