// The skinned dialog's own system menu under Wine: dropped from the title
// icon by the dialog's frame (the creation hook skinned the dialog), the
// items it shows, and the command a key press on the open menu sends.
#include "skin/hooks/acSysMenuDlgWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acDialogWndWin.h"
#include "skin/hooks/acDialsWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/PopupTestUtil.h"

using wintest::MsgEntry;

namespace {

INT_PTR CALLBACK SysMenuDlgProc(HWND w, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    DestroyWindow(w);
    return TRUE;
  }
  return FALSE;
}

HWND MakeSysMenuDialog(DWORD style) {
  std::vector<WORD> t(64, 0);
  auto* dt = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dt->style = style;
  dt->cx = 120;
  dt->cy = 70;
  size_t i = sizeof(DLGTEMPLATE) / sizeof(WORD);
  t[i++] = 0;  // no menu
  t[i++] = 0;  // the dialog class
  t[i++] = 'S';
  t[i++] = 0;
  HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dt, nullptr, SysMenuDlgProc, 0);
  if (d) SetWindowPos(d, HWND_TOP, 60, 60, 300, 200, SWP_NOACTIVATE);
  return d;
}

// The visible items' captions of a menu window, "-" for a separator.
std::vector<std::string> ShownSysItems(HWND menuWnd) {
  std::vector<std::string> out;
  HMENU m = reinterpret_cast<HMENU>(SendMessageA(menuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0));
  const int n = m ? GetMenuItemCount(m) : 0;
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_DATA;
    GetMenuItemInfoA(m, UINT(i), TRUE, &mi);
    if (mi.fType & MFT_SEPARATOR) {
      out.push_back("-");
      continue;
    }
    // Owner-drawn items keep their text in the item object.
    if (auto* item = reinterpret_cast<TMenuItem*>(mi.dwItemData)) {
      out.push_back(item->Caption());
      continue;
    }
    char buf[128] = {};
    GetMenuStringA(m, UINT(i), buf, sizeof buf - 1, MF_BYPOSITION);
    std::string s = buf;
    if (size_t tab = s.find('\t'); tab != std::string::npos) s.resize(tab);
    out.push_back(s);
  }
  return out;
}

class DialogSysMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("POPUPS");
    ASSERT_TRUE(manager->Active());
  }
  void TearDown() override {
    System::Free(manager);
    skintest::Pump();
  }
  TsSkinManager* manager = nullptr;
};

}  // namespace

// Dropped from the title icon; a key on the open menu then. Alt+F4 is
// Close's shortcut: the menu loop would eat it, the dialog must get the
// command. Alt alone still just closes the menu.
TEST_F(DialogSysMenuTest, DroppedFromTheIconItemsAndKeys) {
  struct Case {
    const char* what;
    DWORD style;
    std::vector<WORD> keys;  // pressed in order, released in reverse
    std::vector<std::string> items;
    bool closes;
  };
  const DWORD modal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const DWORD sizeable = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  const Case cases[] = {
      {"Alt+F4 on a modal frame", modal, {VK_MENU, VK_F4}, {"Move", "-", "Close"}, true},
      {"Alt alone", modal, {VK_MENU}, {"Move", "-", "Close"}, false},
      {"Alt+F4 on a sizeable frame",
       sizeable,
       {VK_MENU, VK_F4},
       {"Restore", "Move", "Size", "-", "Close"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND dlg = MakeSysMenuDialog(c.style);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    SetForegroundWindow(dlg);
    skintest::Pump();
    // The creation hook skinned it.
    TacProvider* provider = Acdials::FindFormInList(dlg);
    ASSERT_NE(provider, nullptr);
    auto* frame = dynamic_cast<TacDialogWnd*>(provider->DialogFrame);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->SysMenu, nullptr);
    wintest::MsgSeq seq;
    seq.WatchWindow(dlg, "dlg");
    seq.OnlyMessages({WM_SYSCOMMAND});

    std::vector<std::string> items;
    bool pressed = false, closedMenu = false;
    popuptest::WithSteps(
        [&](int) {
          const std::vector<HWND> open = popuptest::OpenMenus();
          if (!pressed) {
            if (open.empty()) return false;
            items = ShownSysItems(open[0]);
            using wintest::input_detail::Key;
            std::vector<INPUT> in;
            for (WORD k : c.keys) in.push_back(Key(k, false));
            for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) in.push_back(Key(*k, true));
            wintest::input_detail::Send(in);
            pressed = true;
            return false;
          }
          return false;
        },
        [&] {
          // A left press on the title icon drops the menu from the frame's procedure.
          RECT r{};
          GetWindowRect(dlg, &r);
          SendMessageA(dlg, WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(r.left + 8, r.top + 8));
          closedMenu = popuptest::OpenMenus().empty();
          skintest::PumpUntil([&] { return !IsWindow(dlg) || !seq.Got().empty(); }, c.closes ? 5000 : 200);
        });

    EXPECT_EQ(items, c.items);
    // The keys ended the menu, not the steps' limit.
    EXPECT_TRUE(closedMenu);
    EXPECT_LT(popuptest::CurrentTick(), 400);
    static const MsgEntry closed[] = {{WM_SYSCOMMAND, wintest::sent | wintest::wparam, SC_CLOSE, 0, "dlg"},
                                      {0, 0}};
    static const MsgEntry nothing[] = {{0, 0}};
    EXPECT_TRUE(seq.Matches(c.closes ? closed : nothing, c.what));
    if (IsWindow(dlg)) DestroyWindow(dlg);
    skintest::Pump();
  }
}
