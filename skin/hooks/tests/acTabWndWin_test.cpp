// The tab, page, up-down and group-box wrappers under Wine on the test skin
// variants/TABS (colours as the generator documents them): painted pixels
// per state, the up-down's wrapper kept while its window stays, and page
// wrappers that go with their windows.
#include "skin/hooks/acTabWndWin.h"

#include <gtest/gtest.h>

#include <string>

#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acPanelWndWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "testing/skinhost/DialogScenes.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

namespace {

constexpr unsigned TabRgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// variants/TABS.
constexpr unsigned kPage = TabRgb(60, 100, 140);
constexpr unsigned kTab[2] = {TabRgb(220, 180, 40), TabRgb(40, 180, 220)};
constexpr unsigned kTabBorder[3] = {TabRgb(150, 90, 20), TabRgb(20, 90, 150), TabRgb(200, 30, 160)};
constexpr unsigned kSpin[2] = {TabRgb(30, 160, 30), TabRgb(160, 30, 160)};
constexpr unsigned kArrowLeft[3] = {TabRgb(250, 0, 0), TabRgb(0, 250, 0), TabRgb(0, 0, 250)};
constexpr unsigned kArrowRight[3] = {TabRgb(250, 250, 0), TabRgb(0, 250, 250), TabRgb(250, 0, 250)};
constexpr unsigned kPageBottom = TabRgb(110, 30, 70);
constexpr unsigned kGroup = TabRgb(90, 60, 30);
constexpr unsigned kGroupFont = TabRgb(250, 250, 250);
constexpr unsigned kGroupBorder = TabRgb(10, 120, 200);
struct TabSideColours {
  unsigned tab[2], border[3], font[2], page;
};
constexpr TabSideColours kLeft = {{TabRgb(200, 100, 60), TabRgb(60, 100, 200)},
                                  {TabRgb(120, 40, 40), TabRgb(40, 40, 120), TabRgb(230, 120, 0)},
                                  {TabRgb(255, 255, 0), TabRgb(0, 255, 255)},
                                  TabRgb(80, 80, 30)};
constexpr TabSideColours kRight = {{TabRgb(100, 200, 60), TabRgb(200, 60, 100)},
                                   {TabRgb(40, 120, 40), TabRgb(120, 40, 120), TabRgb(0, 120, 230)},
                                   {TabRgb(255, 128, 0), TabRgb(128, 0, 255)},
                                   TabRgb(30, 80, 80)};

constexpr int kTabW = 150, kTabH = 80, kItemW = 60, kItemH = 20;

class TabsSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/TABS");
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 240);
    form->Show();
  }
  void TearDown() override {
    if (wrapper) Acsbutils::UninitializeACWnd(window, true, false, wrapper);
    if (window) DestroyWindow(window);
    System::Free(form);
    System::Free(manager);
    skintest::Pump();
  }
  // A single-line tab control of fixed-width tabs "A", "B", ...
  HWND MakeTabs(int count, int selected, DWORD style = 0, int w = kTabW, int h = kTabH) {
    HWND t = CreateWindowExA(0, WC_TABCONTROLA, "",
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FIXEDWIDTH | style, 10, 10, w, h,
                             form->Handle(), nullptr, nullptr, nullptr);
    SendMessageA(t, TCM_SETITEMSIZE, 0, MAKELPARAM(kItemW, kItemH));
    for (int i = 0; i < count; ++i) {
      char text[2] = {char('A' + i), 0};
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      SendMessageA(t, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(t, TCM_SETCURSEL, WPARAM(selected), 0);
    return t;
  }
  static RECT ItemRect(HWND t, int i) {
    RECT r{};
    SendMessageA(t, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The window printed into a 32-bit DIB, pixel (x, y).
  static unsigned Printed(HWND w, int x, int y) {
    RECT r{};
    GetWindowRect(w, &r);
    wintest::DibPixels dib(r.right - r.left, r.bottom - r.top);
    SendMessageA(w, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    return dib.At(x, y) & 0xFFFFFF;
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  HWND window = nullptr;
  TacMainWnd* wrapper = nullptr;
};

using TabWrapTest = TabsSkinTest;

TacTabControlWnd* TabWrapper(TacMainWnd* w) {
  return static_cast<TacTabControlWnd*>(w);
}

}  // namespace

// Six tabs of 60 in a control of 150: one line with arrows. The selected
// tab (state 2) is 2 pixels larger each side and painted last, over its
// neighbour; the others show the normal state.
TEST_F(TabWrapTest, SelectedTabOnTopInItsStateColour) {
  window = MakeTabs(6, 1);
  wrapper = System::Create<TacTabControlWnd>(window, nullptr, manager, "", true);
  skintest::Pump();
  EXPECT_EQ(wrapper->SkinData->SkinSection(), "PAGECONTROL");
  // The control scrolls the selected tab to the front when they do not
  // fit; its right neighbour is tab 2.
  const RECT i1 = ItemRect(window, 1), i2 = ItemRect(window, 2);
  ASSERT_GT(i1.right - i1.left, 10);
  ASSERT_EQ(i2.left, i1.right);
  const int y = i1.top + kItemH / 2;
  // Selected: its border from 2 columns left of its item, its inside, and
  // its right border over the neighbour's left one.
  EXPECT_EQ(Printed(window, i1.left - 2, y), kTabBorder[2]);
  EXPECT_EQ(Printed(window, i1.left + 4, y), kTab[1]);
  EXPECT_EQ(Printed(window, i2.left, y), kTabBorder[2]);
  EXPECT_EQ(Printed(window, i2.left + 1, y), kTabBorder[2]);
  // The neighbour: inside and right border (its last column dropped) in
  // the normal state.
  EXPECT_EQ(Printed(window, i2.left + 5, y), kTab[0]);
  EXPECT_EQ(Printed(window, i2.right - 2, y), kTabBorder[0]);
  EXPECT_EQ(Printed(window, i2.right - 4, y), kTabBorder[0]);
  // The page frame's section below the tabs.
  EXPECT_EQ(Printed(window, 20, kTabH - 15), kPage);
}

// The arrows of the strip: both halves normal with the cursor away; the
// half under the cursor with the button down shows the pressed state, its
// arrow image too, the other stays normal.
TEST_F(TabWrapTest, UpDownArrowsNormalAndPressed) {
  window = MakeTabs(6, 0);
  wrapper = System::Create<TacTabControlWnd>(window, nullptr, manager, "", true);
  Printed(window, 0, 0);
  TacSpinWnd* spin = TabWrapper(wrapper)->UpDownWrapper;
  HWND ud = FindWindowExA(window, nullptr, "msctls_updown32", nullptr);
  ASSERT_NE(ud, nullptr);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->WindowHandle, ud);
  EXPECT_EQ(spin->SkinData->SkinSection(), "UPDOWNBTN");
  EXPECT_FALSE(spin->IsVertical());
  RECT ur{};
  GetWindowRect(ud, &ur);
  const int w = ur.right - ur.left, h = ur.bottom - ur.top;
  // Halves by hand: first (0, 0, w/2 + w%2, h), second (w/2, 0, w, h).
  const int firstMid = (w / 2 + w % 2) / 2, secondMid = w / 2 + (w - w / 2) / 2;
  SetCursorPos(ur.right + 100, ur.bottom + 100);
  EXPECT_EQ(Printed(ud, 1, 1), kSpin[0]);
  EXPECT_EQ(Printed(ud, w - 2, h - 2), kSpin[0]);
  EXPECT_EQ(Printed(ud, firstMid, h / 2), kArrowLeft[0]);
  EXPECT_EQ(Printed(ud, secondMid, h / 2), kArrowRight[0]);

  SetCursorPos(ur.left + secondMid, ur.top + h / 2);
  SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(secondMid, h / 2));
  EXPECT_EQ(Printed(ud, w - 2, h - 2), kSpin[1]);
  EXPECT_EQ(Printed(ud, secondMid, h / 2), kArrowRight[2]);
  EXPECT_EQ(Printed(ud, 1, 1), kSpin[0]);
  EXPECT_EQ(Printed(ud, firstMid, h / 2), kArrowLeft[0]);
  SendMessageA(ud, WM_LBUTTONUP, 0, MAKELPARAM(secondMid, h / 2));
  // Released under the cursor: hot, which paints with the hot colour and
  // the hot arrow image.
  EXPECT_EQ(Printed(ud, secondMid, h / 2), kArrowRight[1]);
  SetCursorPos(ur.right + 100, ur.bottom + 100);
  EXPECT_EQ(Printed(ud, secondMid, h / 2), kArrowRight[0]);
}

// Every erase looks for the up-down; the same window keeps the same
// wrapper object.
TEST_F(TabWrapTest, UpDownWrapperKeptOverErases) {
  window = MakeTabs(6, 0);
  wrapper = System::Create<TacTabControlWnd>(window, nullptr, manager, "", true);
  Printed(window, 0, 0);
  ASSERT_NE(TabWrapper(wrapper)->UpDownWrapper, nullptr);
  const System::TWeakObject first(TabWrapper(wrapper)->UpDownWrapper);
  HDC dc = GetDC(window);
  for (int i = 0; i < 5; ++i) SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(window, dc);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  skintest::Pump();
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_EQ(first.Get(), TabWrapper(wrapper)->UpDownWrapper);
}

// A tab control with two page windows: the page control wrapper wraps both,
// their background is the tab control's page section, and the page
// wrappers go with their windows, also over many controls made and freed.
TEST_F(TabWrapTest, PageWrappersGoWithTheirWindows) {
  const size_t start = Actabwnd::PageWrappers().size();
  int round = 0;
  // Left and right tabs take turns with top tabs: their captions use
  // turned fonts.
  const DWORD positions[] = {0, TCS_VERTICAL | TCS_MULTILINE, TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE};
  auto cycle = [&](bool check) {
    HWND t = MakeTabs(check ? 2 : 6, 0, positions[round++ % 3]);
    HWND pages[2];
    for (HWND& p : pages)
      p = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 4, 28, 100, 40, t, nullptr, nullptr,
                          nullptr);
    TacMainWnd* w = System::Create<TacPageControlWnd>(t, nullptr, manager, "", true);
    if (check) {
      EXPECT_EQ(Actabwnd::PageWrappers().size(), start + 2);
      EXPECT_NE(Acsbutils::WrapperOf(pages[0]), nullptr);
      Printed(t, 0, 0);
      EXPECT_EQ(Printed(pages[1], 50, 20), kPage);
      // Asked again, a wrapped page gets no second wrapper.
      static_cast<TacPageControlWnd*>(w)->InitPages();
      EXPECT_EQ(Actabwnd::PageWrappers().size(), start + 2);
    }
    Printed(t, 0, 0);
    Printed(pages[0], 0, 0);
    Acsbutils::UninitializeACWnd(t, true, false, w);
    DestroyWindow(t);
  };
  cycle(true);
  skintest::Pump();
  EXPECT_EQ(Actabwnd::PageWrappers().size(), start);
  wintest::ExpectStableOverCycles([&] { cycle(false); }, 50);
  EXPECT_EQ(Actabwnd::PageWrappers().size(), start);
}

// A group box: the frame from half the caption height down, its line cut
// where the caption box lies (6 in, 8 wider than the text), the caption in
// the section's font colour.
TEST_F(TabWrapTest, GroupBoxCaptionAndFrame) {
  constexpr int W = 160, H = 80;
  window = CreateWindowExA(0, "BUTTON", "Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 20, 20, W, H,
                           form->Handle(), nullptr, nullptr, nullptr);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  wrapper = System::Create<TacGroupBoxWnd>(window, nullptr, manager, "", true);
  EXPECT_EQ(wrapper->SkinData->SkinSection(), "GROUPBOX");
  // The caption's size from the font, measured here.
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, font);
  SIZE t{};
  GetTextExtentPoint32A(mem, "Group", 5, &t);
  SelectObject(mem, old);
  DeleteDC(mem);
  const int capBottom = std::max<int>(4, t.cy) + 2, line = capBottom / 2, capRight = 6 + t.cx + 8;

  wintest::DibPixels dib(W, H);
  SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
  auto at = [&](int x, int y) { return dib.At(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(0, line + 5), kGroupBorder);
  EXPECT_EQ(at(W - 1, H - 1), kGroupBorder);
  EXPECT_EQ(at(capRight + 10, line), kGroupBorder);
  EXPECT_EQ(at(W / 2, H / 2), kGroup);
  // Above the line and behind the caption: what lies under the box.
  const unsigned behind = at(2, 0);
  EXPECT_NE(behind, kGroupBorder);
  EXPECT_EQ(at(7, line), behind);
  EXPECT_EQ(at(capRight - 1, line), behind);
  int fontPixels = 0;
  for (int y = 0; y < capBottom; ++y)
    for (int x = 6; x < capRight; ++x) fontPixels += at(x, y) == kGroupFont;
  EXPECT_GT(fontPixels, 0);
  Acsbutils::UninitializeACWnd(window, true, false, wrapper);
  DestroyWindow(window);
  window = nullptr;
  DeleteObject(font);
}

// A system dialog with a tab control, an up-down and a group box: the
// dialog provider gives each the wrapper its unit registered (the up-down
// with its two columns kept, the group box in dialog mode), and dialogs
// made, painted and destroyed leave nothing behind.
TEST_F(TabWrapTest, DialogChildrenGetTheseWrappers) {
  ASSERT_TRUE(manager->HookInstalled);
  // Other suites of this run put stand-ins in the registry.
  Acspinwnd::Initialization();
  Actabwnd::Initialization();
  Acpanelwnd::Initialization();
  const std::vector<Skinhost::DlgItem> items = {
      {"SysTabControl32", WS_VISIBLE, 0, "", 4, 4, 120, 40, 1001},
      {"msctls_updown32", WS_VISIBLE, 0, "", 130, 4, 10, 14, 1002},
      {"BUTTON", WS_VISIBLE | BS_GROUPBOX, 0, "Group", 4, 50, 120, 50, 1003},
  };
  // The hook frees a destroyed dialog's provider at its next window.
  auto close = [](HWND w) {
    DestroyWindow(w);
    DestroyWindow(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  };
  auto open = [&] {
    HWND d = Skinhost::CreateSceneDialog("tabs", items);
    skintest::Pump();
    return d;
  };
  HWND d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_NE(dynamic_cast<TacTabControlWnd*>(Acsbutils::WrapperOf(GetDlgItem(d, 1001))), nullptr);
  auto* spin = dynamic_cast<TacSpinWnd*>(Acsbutils::WrapperOf(GetDlgItem(d, 1002)));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->LeftInset, 2);
  auto* group = dynamic_cast<TacGroupBoxWnd*>(Acsbutils::WrapperOf(GetDlgItem(d, 1003)));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->InDialogMode);
  close(d);
  skintest::Pump();
  wintest::ExpectStableOverCycles(
      [&] {
        HWND w = open();
        RedrawWindow(w, nullptr, nullptr,
                     RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_UPDATENOW | RDW_ALLCHILDREN);
        close(w);
      },
      20);
}

// Side tabs, three in a column, the middle one selected. Each side paints
// with its own sections: the selected tab in state 2 (its border over the
// neighbour above, which it overlaps by 2 rows), the others in state 0, the
// captions in the state's font colour, turned: left captions run upward
// (their heavy start at the bottom), right ones downward, centred in the
// tab. Expected rectangles from the item rectangles by hand.
TEST_F(TabWrapTest, SideTabsSelectedOnTopTurnedCaptions) {
  struct Side {
    const char* what;
    DWORD style;
    TabSideColours c;
    bool left;
  };
  const Side sides[] = {{"left", TCS_VERTICAL, kLeft, true},
                        {"right", TCS_VERTICAL | TCS_RIGHT, kRight, false}};
  constexpr int W = 160, H = 200;
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  for (const Side& side : sides) {
    SCOPED_TRACE(side.what);
    window = MakeTabs(3, 1, side.style | TCS_MULTILINE, W, H);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    char caption[] = "WWW......";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    SendMessageA(window, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    wrapper = System::Create<TacTabControlWnd>(window, nullptr, manager, "", true);
    wintest::DibPixels dib(W, H);
    SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    auto at = [&](int x, int y) { return dib.At(x, y) & 0xFFFFFF; };
    const RECT i0 = ItemRect(window, 0), i1 = ItemRect(window, 1);
    ASSERT_EQ(i0.bottom, i1.top);
    ASSERT_GT(i1.bottom - i1.top, 40);
    // Selected: left (-1, -2, +3, +1), right (-3, -2, +1, +2); the others:
    // left (0, -1, +3, 0), right (-2, -1, -1, 0).
    const RECT a = side.left ? RECT{i1.left - 1, i1.top - 2, i1.right + 3, i1.bottom + 1}
                             : RECT{i1.left - 3, i1.top - 2, i1.right + 1, i1.bottom + 2};
    const RECT n = side.left ? RECT{i0.left, i0.top - 1, i0.right + 3, i0.bottom}
                             : RECT{i0.left - 2, i0.top - 1, i0.right - 1, i0.bottom};
    const int ax = (a.left + a.right) / 2, nx = (n.left + n.right) / 2;
    // The outer edge of each tab is its border in its state.
    EXPECT_EQ(at(side.left ? a.left : a.right - 1, a.top + 6), side.c.border[2]);
    EXPECT_EQ(at(side.left ? n.left : n.right - 1, n.top + 6), side.c.border[0]);
    EXPECT_EQ(at(ax, a.top + 3), side.c.tab[1]);
    EXPECT_EQ(at(nx, n.top + 3), side.c.tab[0]);
    // The selected tab lies over the lower rows of its neighbour.
    EXPECT_EQ(at(ax, a.top), side.c.border[2]);
    EXPECT_EQ(at(ax, i1.top - 1), side.c.border[2]);
    EXPECT_EQ(at(W / 2, H / 2), side.c.page);

    // The captions: ink is what is not the tab's colour inside its border.
    int hot = 0, normalInSelected = 0, normal = 0;
    int top = H, bottom = -1, l = W, r = -1;
    for (int y = a.top + 3; y < a.bottom - 3; ++y)
      for (int x = a.left + 3; x < a.right - 3; ++x) {
        const unsigned p = at(x, y);
        hot += p == side.c.font[1];
        normalInSelected += p == side.c.font[0];
        if (p == side.c.tab[1]) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        l = std::min(l, x);
        r = std::max(r, x);
      }
    for (int y = n.top + 3; y < n.bottom - 3; ++y)
      for (int x = n.left + 3; x < n.right - 3; ++x) normal += at(x, y) == side.c.font[0];
    EXPECT_GT(hot, 0);
    EXPECT_EQ(normalInSelected, 0);
    EXPECT_GT(normal, 0);
    ASSERT_GT(bottom, top);
    // Turned: longer down than across, centred in the tab (a right tab's
    // content 2 left and 1 up).
    EXPECT_GT(bottom - top, 2 * (r - l + 1));
    const int cx = side.left ? ax : ax - 2,
              cy = side.left ? (a.top + a.bottom) / 2 : (a.top + a.bottom) / 2 - 1;
    EXPECT_NEAR((top + bottom) / 2, cy, 3);
    EXPECT_NEAR((l + r) / 2, cx, 3);
    // The heavy "WWW" starts the caption: at the bottom on the left, at
    // the top on the right.
    int upper = 0, lower = 0;
    const int mid = (top + bottom) / 2;
    for (int y = top; y <= bottom; ++y)
      for (int x = l; x <= r; ++x)
        if (at(x, y) != side.c.tab[1]) (y < mid ? upper : lower) += 1;
    if (side.left)
      EXPECT_GT(lower, 2 * upper);
    else
      EXPECT_GT(upper, 2 * lower);

    Acsbutils::UninitializeACWnd(window, true, false, wrapper);
    DestroyWindow(window);
    window = nullptr;
  }
  DeleteObject(font);
}

// The arrows a dialog's tab control shows when its tabs do not fit have one
// wrapper: the tab control's (its spin section), also when the dialog looks
// its children over again before the tab control's next erase. An
// owner-drawn tab control gets no wrapper; its arrows are the provider's,
// as any up-down of a dialog.
TEST_F(TabWrapTest, TabArrowsHaveOneWrapper) {
  ASSERT_TRUE(manager->HookInstalled);
  Acspinwnd::Initialization();
  Actabwnd::Initialization();
  Acpanelwnd::Initialization();
  struct Case {
    const char* what;
    DWORD style;
    bool tabWrapped;
  };
  const Case cases[] = {{"plain", 0, true}, {"owner-drawn", TCS_OWNERDRAWFIXED, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND d = Skinhost::CreateSceneDialog(
        "arrows", {{"SysTabControl32", WS_VISIBLE | c.style, 0, "", 4, 4, 100, 40, 1001}});
    ASSERT_NE(d, nullptr);
    skintest::Pump();
    TacProvider* provider = nullptr;
    for (TacProvider* p : *Acdials::acSupportedList)
      if (p && p->DlgHandle == d) provider = p;
    ASSERT_NE(provider, nullptr);
    HWND tab = GetDlgItem(d, 1001);
    for (int i = 0; i < 10; ++i) {
      char text[] = "Tab page";
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      SendMessageA(tab, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    HWND ud = FindWindowExA(tab, nullptr, "msctls_updown32", nullptr);
    ASSERT_NE(ud, nullptr);
    // The dialog looks its children over now, before any erase.
    SendMessageA(d, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(28), 0);
    RedrawWindow(d, nullptr, nullptr,
                 RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_UPDATENOW | RDW_ALLCHILDREN);
    skintest::Pump();
    auto* spin = dynamic_cast<TacSpinWnd*>(Acsbutils::WrapperOf(ud));
    ASSERT_NE(spin, nullptr);
    auto* tabWrapper = dynamic_cast<TacTabControlWnd*>(Acsbutils::WrapperOf(tab));
    EXPECT_EQ(tabWrapper != nullptr, c.tabWrapped);
    if (c.tabWrapped) {
      EXPECT_EQ(provider->FindCtrlInList(ud), nullptr);
      EXPECT_EQ(tabWrapper->UpDownWrapper, spin);
      EXPECT_EQ(spin->SkinData->SkinSection(), "UPDOWNBTN");
    } else {
      EXPECT_EQ(provider->FindCtrlInList(ud), spin);
      EXPECT_EQ(spin->SkinData->SkinSection(), "SPEEDBUTTON_SMALL");
      EXPECT_EQ(spin->LeftInset, 2);
    }
    DestroyWindow(d);
    DestroyWindow(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    skintest::Pump();
  }
}

// Bottom tabs paint with the top tab's images (the bottom section's
// parent): the selected tab 1 row lower and 2 columns wider each side than
// its item, over its left neighbour, in state 2; the neighbour in state 0
// from 2 rows above its item; the page frame in the bottom frame section.
TEST_F(TabWrapTest, BottomTabsSelectedOnTop) {
  window = MakeTabs(3, 1, TCS_BOTTOM, 220, 100);
  wrapper = System::Create<TacTabControlWnd>(window, nullptr, manager, "", true);
  const RECT i0 = ItemRect(window, 0), i1 = ItemRect(window, 1);
  ASSERT_EQ(i0.right, i1.left);
  ASSERT_GT(i1.top, 50);
  const int y = (i1.top + i1.bottom) / 2;
  // The selected tab's bottom border row is its item's bottom (+1).
  EXPECT_EQ(Printed(window, (i1.left + i1.right) / 2, i1.bottom), kTabBorder[2]);
  // Inside, clear of the centred caption.
  EXPECT_EQ(Printed(window, i1.left + 6, y), kTab[1]);
  EXPECT_EQ(Printed(window, i1.left - 2, y), kTabBorder[2]);
  EXPECT_EQ(Printed(window, i1.left - 1, y), kTabBorder[2]);
  EXPECT_EQ(Printed(window, i0.left + 6, y), kTab[0]);
  EXPECT_EQ(Printed(window, i0.left, y), kTabBorder[0]);
  EXPECT_EQ(Printed(window, 110, 20), kPageBottom);
}
