// The native tool bar wrapper on a real tool bar under Wine: each button's
// state colour from the BARS test skin, the icon placed and pushed by a
// press, the separator's divider, a disabled button dimmed over the bar,
// the drop-down arrow, the text, and the hot button under the cursor.
#include "skin/hooks/acToolBarWndWin.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace toolwrap {

// variants/BARS (make_test_skins.py), (r, g, b) as 0xRRGGBB.
constexpr unsigned kTool[2] = {0x5A8CC8, 0xC88C5A};
constexpr unsigned kDivider = 0x14C878;
constexpr unsigned kArrow = 0xFF5000;
constexpr unsigned kFont = 0x1414A0;
constexpr COLORREF kIcon = RGB(250, 20, 140);
constexpr unsigned kIconPx = 0xFA148C;

enum { bNormal, bSeparator, bPressed, bDisabled, bDropDown, bCount };

class ToolWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/BARS");
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 200);
    form->Show();
    wnd = MakeBar();
    ASSERT_NE(wnd, nullptr);
    // The cursor away from the bar.
    ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(form->Handle(), 300, 150)));
    wrapper = System::Create<TacToolBarWnd>(wnd, nullptr, manager, "CHECKBOX", true);
  }
  // A bar of the five buttons on the form, sharing the one image list.
  HWND MakeBar() {
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                               WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 10,
                               10, 360, 50, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!bar) return nullptr;
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (!images) {
      images = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
      HDC screen = GetDC(nullptr);
      HBITMAP icon = CreateCompatibleBitmap(screen, 16, 16);
      HDC dc = CreateCompatibleDC(screen);
      HGDIOBJ old = SelectObject(dc, icon);
      HBRUSH b = CreateSolidBrush(kIcon);
      RECT all{0, 0, 16, 16};
      FillRect(dc, &all, b);
      DeleteObject(b);
      SelectObject(dc, old);
      DeleteDC(dc);
      ReleaseDC(nullptr, screen);
      ImageList_Add(images, icon, nullptr);
      DeleteObject(icon);
    }
    SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    TBBUTTON buttons[bCount] = {
        {0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>("Go")},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {0, 101, TBSTATE_ENABLED | TBSTATE_PRESSED, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>("Go")},
        {0, 102, 0, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>("Go")},
        {0, 103, TBSTATE_ENABLED, BTNS_WHOLEDROPDOWN, {}, 0, reinterpret_cast<INT_PTR>("Go")},
    };
    SendMessageA(bar, TB_ADDBUTTONSA, bCount, reinterpret_cast<LPARAM>(buttons));
    return bar;
  }
  void TearDown() override {
    if (wrapper) Acsbutils::UninitializeACWnd(wnd, true, false, wrapper);
    if (wnd && IsWindow(wnd)) DestroyWindow(wnd);
    if (images) ImageList_Destroy(images);
    System::Free(form);
    System::Free(manager);
    skintest::Pump();
  }
  TRect Button(int i) {
    RECT r{};
    SendMessageA(wnd, TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return Rect(r.left, r.top, r.right, r.bottom);
  }
  void Print(wintest::DibPixels& dib) {
    SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
  }
  int Count(const wintest::DibPixels& dib, const TRect& r, unsigned colour) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += dib.At(x, y) == colour;
    return n;
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  HWND wnd = nullptr;
  HIMAGELIST images = nullptr;
  TacMainWnd* wrapper = nullptr;
};

// Normal and pressed buttons: their state's colour, the icon centred 4 down
// (a pressed one a pixel right and down), the text under the icon.
TEST_F(ToolWrapTest, ButtonsInTheirStates) {
  wintest::DibPixels dib(360, 50);
  Print(dib);
  const TRect n = Button(bNormal), p = Button(bPressed);
  EXPECT_EQ(dib.At(n.Left + 1, n.Bottom - 2), kTool[0]);
  EXPECT_EQ(dib.At(p.Left + 1, p.Bottom - 2), kTool[1]);
  const int nx = n.Left + (n.Width() - 16) / 2, px = p.Left + (p.Width() - 16) / 2;
  EXPECT_EQ(dib.At(nx, n.Top + 4), kIconPx);
  EXPECT_EQ(dib.At(nx + 15, n.Top + 19), kIconPx);
  EXPECT_NE(dib.At(nx - 1, n.Top + 4), kIconPx);
  EXPECT_EQ(dib.At(px, p.Top + 4), kTool[1]);
  EXPECT_EQ(dib.At(px + 1, p.Top + 5), kIconPx);
  EXPECT_EQ(dib.At(px + 16, p.Top + 20), kIconPx);
  // The caption below the icon.
  EXPECT_GT(Count(dib, Rect(n.Left, n.Top + 20, n.Right, n.Bottom), kFont), 0);
}

// The separator: a 4-wide divider 2 in from top and bottom, one left of the
// middle; the rest is the bar.
TEST_F(ToolWrapTest, SeparatorShowsTheDivider) {
  wintest::DibPixels dib(360, 50);
  Print(dib);
  const TRect s = Button(bSeparator);
  const int left = s.Left + s.Width() / 2 - 1;
  for (int x = left; x < left + 4; ++x) {
    EXPECT_EQ(dib.At(x, s.Top + 2), kDivider) << x;
    EXPECT_EQ(dib.At(x, s.Bottom - 3), kDivider) << x;
  }
  EXPECT_NE(dib.At(left, s.Top + 1), kDivider);
  EXPECT_NE(dib.At(left - 1, s.Top + 5), kDivider);
  EXPECT_NE(dib.At(left + 4, s.Top + 5), kDivider);
}

// A disabled button: the normal state blended with the bar behind it at
// weight 0.4 (four tenths of the button stay).
TEST_F(ToolWrapTest, DisabledButtonIsDimmed) {
  wintest::DibPixels dib(360, 50);
  Print(dib);
  const TRect d = Button(bDisabled);
  // The bar itself, right of the last button.
  const unsigned bar = dib.At(355, 45);
  const unsigned got = dib.At(d.Left + 1, d.Bottom - 2);
  for (int s = 0; s < 24; s += 8) {
    const int want = int(((kTool[0] >> s) & 0xFF) * 0.4 + ((bar >> s) & 0xFF) * 0.6 + 0.5);
    EXPECT_NEAR(int((got >> s) & 0xFF), want, 2) << s;
  }
}

// A drop-down button: the arrow 2 in from the right, centred down; the icon
// centred in what is left.
TEST_F(ToolWrapTest, DropDownArrowAndIcon) {
  wintest::DibPixels dib(360, 50);
  Print(dib);
  const TRect b = Button(bDropDown);
  const int ax = b.Right - 2 - 6, ay = b.Top + (b.Height() - 4) / 2;
  EXPECT_EQ(dib.At(ax, ay), kArrow);
  EXPECT_EQ(dib.At(ax + 5, ay + 3), kArrow);
  EXPECT_NE(dib.At(ax + 6, ay), kArrow);
  const int ix = b.Left + (b.Width() - 22) / 2;
  EXPECT_EQ(dib.At(ix, b.Top + 4), kIconPx);
  EXPECT_NE(dib.At(ix - 1, b.Top + 4), kIconPx);
}

// The cursor over a button makes it hot at the next paint; the bar becomes
// the manager's hot window.
TEST_F(ToolWrapTest, ButtonUnderTheCursorIsHot) {
  const TRect n = Button(bNormal);
  ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(wnd, n.Left + 3, n.Top + 3)));
  skintest::Pump();
  EXPECT_EQ(Sskinmanager::DefaultManager->HotWindow, wnd);
  wintest::DibPixels dib(360, 50);
  Print(dib);
  EXPECT_EQ(dib.At(n.Left + 1, n.Bottom - 2), kTool[1]);
  const TRect p = Button(bDropDown);
  EXPECT_EQ(dib.At(p.Left + 1, p.Bottom - 2), kTool[0]);
}

// A hundred bars made, wrapped, painted and freed leave nothing behind.
TEST_F(ToolWrapTest, BarsComeAndGoWithoutLeaks) {
  wintest::ExpectStableOverCycles(
      [this] {
        HWND bar = MakeBar();
        ASSERT_NE(bar, nullptr);
        TacMainWnd* w = System::Create<TacToolBarWnd>(bar, nullptr, manager, "CHECKBOX", true);
        wintest::DibPixels dib(360, 50);
        SendMessageA(bar, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        Acsbutils::UninitializeACWnd(bar, true, false, w);
        DestroyWindow(bar);
      },
      100);
}

}  // namespace toolwrap
