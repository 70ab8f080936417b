// A skinned system dialog with extended borders under a real window manager:
// its border window's kind, owner and place, the hit tests and a click on
// its close button, the dialog's region, the picture it shows, and that it
// goes with the extended borders and with the dialog.
//
// Sizes come from the test skin (variants/EXDIALOGS: BORDERWIDTH 5, title
// 30, shadow margins 6, 5, 6, 5, ALIGNOFFSET 2, BIRIGHT 2, BISPACE 1,
// BICONCLOSE 20 x 18, BICONHELP 17 x 18) and the system metrics, not from
// the code under test.
#include "skin/hooks/acDialogBorderWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sBlendMoveWin.h"
#include "skin/hooks/acDialogWndWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/RectCheck.h"

// Named: the tests are built in batches with other files.
namespace dialogborder {
namespace {

constexpr int kSkinBorder = 5, kTitle = 30;
constexpr RECT kShadow{6, 5, 6, 5};
constexpr int kW = 320, kH = 220;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// Colours of the test skin (0xAARRGGBB as the cache holds them).
constexpr uint32_t kRed = 0xFFC82828;           // STATE_COLOURS[0]: template rows 0-9, x 0-9
constexpr uint32_t kGreen = 0xFF28C828;         // STATE_COLOURS[1]: template rows 0-9, x 10-19
constexpr uint32_t kWhite = 0xFFFFFFFF;         // the template's lower half inside its black edge
constexpr uint32_t kBorderActive = 0xFF28AA5A;  // DLGBORDER state 1

INT_PTR CALLBACK DlgProc(HWND w, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    DestroyWindow(w);
    return TRUE;
  }
  return FALSE;
}

HWND MakeDialog(DWORD style, DWORD exStyle) {
  std::vector<WORD> t(64, 0);
  auto* dt = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dt->style = style;
  dt->dwExtendedStyle = exStyle;
  dt->cx = 100;
  dt->cy = 60;
  size_t i = sizeof(DLGTEMPLATE) / sizeof(WORD);
  t[i++] = 0;  // no menu
  t[i++] = 0;  // the dialog class
  t[i++] = 'X';
  t[i++] = 0;
  HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dt, nullptr, DlgProc, 0);
  if (d) SetWindowPos(d, HWND_TOP, 150, 120, kW, kH, SWP_NOACTIVATE);
  return d;
}

RECT RectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

BOOL CALLBACK CountOwnWindow(HWND w, LPARAM lp) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == GetCurrentProcessId()) ++*reinterpret_cast<int*>(lp);
  return TRUE;
}

int TopLevelWindowsOfProcess() {
  int n = 0;
  EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&n));
  return n;
}

class DialogBorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("EXDIALOGS");
    ASSERT_TRUE(manager->Active());
    manager->UnInstallHook();
    manager->SetExtendedBorders(true);
    ASSERT_TRUE(manager->ExtendedBorders());
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    sbw = GetSystemMetrics(SM_CXFRAME);
    cy = GetSystemMetrics(SM_CYCAPTION);
  }
  void TearDown() override {
    wintest::MoveMouse({2, 2});
    Close();
    System::Free(manager);
    skintest::Pump();
  }
  // The dialog with its frame as the dialog provider makes it: styles read,
  // then the new-skin command; shown and active.
  void Open(DWORD exStyle = WS_EX_CONTEXTHELP) {
    dlg = MakeDialog(kStyle, exStyle);
    ASSERT_NE(dlg, nullptr);
    frame = System::Create<TacDialogWnd>(dlg, nullptr, manager, std::string("DIALOG"), false);
    frame->InitParams();
    SendMessageA(dlg, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinLoaded),
                 reinterpret_cast<LPARAM>(manager));
    ShowWindow(dlg, SW_SHOW);
    SetForegroundWindow(dlg);
    ASSERT_TRUE(wintest::PumpUntil([&] {
      bw = Acdialogwnd::BorderWindowOf(frame);
      return bw && IsWindowVisible(bw);
    })) << "no border window";
    skintest::Pump();
  }
  void Close() {
    if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
    dlg = nullptr;
    System::Free(frame);
    frame = nullptr;
  }
  // Where the border window must lie for the dialog's present rectangle.
  RECT Expected() const {
    const RECT f = RectOf(dlg);
    const int diffBorder = kSkinBorder - sbw, diffTitle = kTitle - cy - sbw;
    const int dx = diffBorder + kShadow.left, dy = diffTitle + kShadow.top;
    const int w = (f.right - f.left) + 2 * diffBorder + kShadow.left + kShadow.right;
    const int h = (f.bottom - f.top) + diffBorder + diffTitle + kShadow.top + kShadow.bottom;
    return {f.left - dx, f.top - dy, f.left - dx + w, f.top - dy + h};
  }
  // The close button in the border window: right edge W - BIRIGHT 2 -
  // shadow 6 - skin border 5, 20 wide; top (30 - 18) / 2 + shadow 5.
  RECT CloseRect() const {
    const RECT b = RectOf(bw);
    const int right = (b.right - b.left) - 2 - kShadow.right - kSkinBorder;
    return {right - 20, 11, right, 29};
  }
  POINT Screen(const RECT& inBorder) const {
    const RECT b = RectOf(bw);
    return {b.left + (inBorder.left + inBorder.right) / 2, b.top + (inBorder.top + inBorder.bottom) / 2};
  }

 public:
  // The frame freed from a timer while the border window drags.
  void FreeFromTheLoop(bool skinOff);
  bool Blending() const { return frame && (frame->FormState & Sborderform::Bits::BlendMoving); }

 protected:
  TsSkinManager* manager = nullptr;
  HWND dlg = nullptr;
  HWND bw = nullptr;
  TacDialogWnd* frame = nullptr;
  int sbw = 4, cy = 19;
};

using wintest::ExpectRect;

}  // namespace

TEST_F(DialogBorderTest, LayeredNonActivatingOwnedAndFollowing) {
  Open();
  const LONG ex = GetWindowLongA(bw, GWL_EXSTYLE);
  EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW),
            WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(bw, GW_OWNER), dlg);
  EXPECT_EQ(GetWindowLongA(bw, GWL_STYLE) & WS_CHILD, 0);
  ExpectRect(RectOf(bw), Expected(), "placed round the dialog");

  SetWindowPos(dlg, nullptr, 200, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  skintest::Pump();
  ExpectRect(RectOf(bw), Expected(), "after a move");
  SetWindowPos(dlg, nullptr, 0, 0, kW + 60, kH + 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  skintest::Pump();
  ExpectRect(RectOf(bw), Expected(), "after a resize");
  // Hidden with the dialog, back with it.
  ShowWindow(dlg, SW_HIDE);
  skintest::Pump();
  EXPECT_EQ(Acdialogwnd::BorderWindowOf(frame), nullptr);
  EXPECT_FALSE(IsWindow(bw));
  ShowWindow(dlg, SW_SHOW);
  ASSERT_TRUE(wintest::PumpUntil([&] {
    bw = Acdialogwnd::BorderWindowOf(frame);
    return bw && IsWindowVisible(bw);
  })) << "no border window after showing again";
  ExpectRect(RectOf(bw), Expected(), "shown again");
  SetForegroundWindow(dlg);
  skintest::Pump();

  // A click on the title leaves the dialog active.
  ASSERT_TRUE(wintest::Click(Screen({60, 10, 80, 30})));
  skintest::Pump();
  EXPECT_NE(GetForegroundWindow(), bw);
  EXPECT_EQ(GetActiveWindow(), dlg);
}

TEST_F(DialogBorderTest, TheDialogKeepsItsClientRectangle) {
  Open();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(dlg, rgn), ERROR);
  RECT box{};
  GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  // The client rectangle in window coordinates, from the system.
  RECT client{};
  GetClientRect(dlg, &client);
  MapWindowPoints(dlg, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const RECT w = RectOf(dlg);
  ExpectRect(box, {client.left - w.left, client.top - w.top, client.right - w.left, client.bottom - w.top},
             "region");
}

TEST_F(DialogBorderTest, SlotsOfCloseAndHelpAndAClickOnClose) {
  // Without glowing the title buttons do not fade: the frame repaints the
  // button itself.
  manager->Effects->AllowGlowing = false;
  Open(WS_EX_CONTEXTHELP);
  const RECT close = CloseRect();
  // Help left of close, one BISPACE apart, 17 wide.
  const RECT help{close.left - 1 - 17, close.top, close.left - 1, close.bottom};
  const POINT c = Screen(close), hp = Screen(help);
  // The border window takes the frame as non-client without acting on it;
  // the zone is worked out for the dialog.
  EXPECT_EQ(SendMessageA(bw, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), 19);
  EXPECT_EQ(frame->BorderWindow->Ex_WMNCHitTest({c.x, c.y}), HTCLOSE);
  EXPECT_EQ(frame->BorderWindow->Ex_WMNCHitTest({hp.x, hp.y}), HTHELP);
  const POINT title = Screen({60, 10, 80, 30});
  EXPECT_EQ(frame->BorderWindow->Ex_WMNCHitTest({title.x, title.y}), HTCAPTION);
  // Over the shadow: nothing, the mouse falls through.
  const RECT b = RectOf(bw);
  EXPECT_EQ(frame->BorderWindow->Ex_WMNCHitTest({b.left + 1, b.top + (b.bottom - b.top) / 2}), -1);

  // The mouse over close makes it hot: the button reaches the screen
  // through the border window's picture (BICONCLOSE: normal 200, 0, 0; hot
  // 255, 80, 80).
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, c.x, c.y), RGB(200, 0, 0));
  SendMessageA(bw, WM_NCMOUSEMOVE, HTOBJECT, MAKELPARAM(c.x, c.y));
  EXPECT_EQ(GetPixel(screen, c.x, c.y), RGB(255, 80, 80));
  SendMessageA(bw, WM_NCMOUSEMOVE, HTOBJECT, MAKELPARAM(title.x, title.y));
  EXPECT_EQ(GetPixel(screen, c.x, c.y), RGB(200, 0, 0));
  ReleaseDC(nullptr, screen);

  const int before = TopLevelWindowsOfProcess();
  ASSERT_TRUE(wintest::Click(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return !IsWindow(dlg); })) << "the dialog did not close";
  EXPECT_FALSE(IsWindow(bw));
  EXPECT_EQ(TopLevelWindowsOfProcess(), before - 2);
}

TEST_F(DialogBorderTest, ThePictureIsTheFrameWithItsShadow) {
  Open();
  ASSERT_TRUE(frame->SkinData);
  TBitmap* cache = frame->SkinData->CacheBitmap;
  ASSERT_NE(cache, nullptr);
  const RECT b = RectOf(bw);
  const int W = b.right - b.left, H = b.bottom - b.top;
  ASSERT_EQ(cache->Width(), W);
  ASSERT_EQ(cache->Height(), H);
  auto px = [&](int x, int y) { return static_cast<const uint32_t*>(cache->ScanLine(y))[x]; };
  // The template (EDITBORDER.BMP, 30 x 20, borders 9, 8, 9, 8) stretched
  // over the shadow band: the top band's middle is template column 15 of
  // rows 0-4 (green); the left band's first rows are template row 8 (red).
  EXPECT_EQ(px(W / 2, 2), kGreen);
  EXPECT_EQ(px(2, 9), kRed);
  // The frame: the dialog's border, opaque.
  EXPECT_EQ(px(kShadow.left + 1, H / 2), kBorderActive);
  // The border mask's transparent corner pixels show the template there:
  // top left (6, 5) from template (6, 5); bottom left (6, H - 6) from
  // template (6, 20 - 5 - 3 + 2) = (6, 14), inside its black edge.
  EXPECT_EQ(px(kShadow.left, kShadow.top), kRed);
  EXPECT_EQ(px(kShadow.left, H - kShadow.bottom - 1), kWhite);
  // What the layered window shows (opaque pixels need no blending).
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, b.left + W / 2, b.top + 2), RGB(40, 200, 40));
  EXPECT_EQ(GetPixel(screen, b.left + kShadow.left + 1, b.top + H / 2), RGB(40, 170, 90));
  ReleaseDC(nullptr, screen);
}

// Through the window hook, as an application's dialogs get their frame: the
// manager's skin commands reach the frame by the dialog provider.
TEST_F(DialogBorderTest, GoesWithTheExtendedBordersAndWithTheDialog) {
  manager->InstallHook();
  ASSERT_TRUE(manager->HookInstalled);
  const int before = TopLevelWindowsOfProcess();
  dlg = MakeDialog(kStyle, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  SetForegroundWindow(dlg);
  auto* hooked = dynamic_cast<TacDialogWnd*>(Acsbutils::WrapperOf(dlg));
  ASSERT_NE(hooked, nullptr);
  ASSERT_TRUE(wintest::PumpUntil([&] {
    bw = Acdialogwnd::BorderWindowOf(hooked);
    return bw && IsWindowVisible(bw);
  })) << "no border window";
  EXPECT_EQ(TopLevelWindowsOfProcess(), before + 2);

  manager->SetExtendedBorders(false);
  skintest::Pump();
  EXPECT_EQ(Acdialogwnd::BorderWindowOf(hooked), nullptr);
  EXPECT_FALSE(IsWindow(bw));
  EXPECT_EQ(TopLevelWindowsOfProcess(), before + 1);

  // Back on; then the dialog destroyed while its border window exists.
  manager->SetExtendedBorders(true);
  ASSERT_TRUE(wintest::PumpUntil([&] {
    bw = Acdialogwnd::BorderWindowOf(hooked);
    return bw && IsWindowVisible(bw);
  })) << "no border window after switching back on";
  DestroyWindow(dlg);
  dlg = nullptr;
  skintest::Pump();
  EXPECT_FALSE(IsWindow(bw));
  EXPECT_EQ(TopLevelWindowsOfProcess(), before);
  manager->UnInstallHook();
}

TEST_F(DialogBorderTest, StableOverDialogsShownAndClosed) {
  wintest::ExpectStableOverCycles(
      [&] {
        Open();
        const POINT c = Screen(CloseRect());
        SendMessageA(bw, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y));
        SendMessageA(dlg, WM_NCACTIVATE, FALSE, 0);
        SetWindowPos(dlg, nullptr, 0, 0, kW + 10, kH + 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        skintest::Pump();
        Close();
      },
      30);
}

}  // namespace dialogborder

namespace dialogborder {

// BORDERMODE 1 (variants/EXDIALOGS1, shadow margins 3 all round): the
// template is the frame. Its left side is 5 + 3 = 8 deep and stretches
// template rows 8-11 between the top and bottom margins (8 each), so three
// quarters down the border shows row 11: white inside the black edge, where
// the dialog's own border mask would have put its green.
TEST_F(DialogBorderTest, InBorderModeOneTheTemplateIsTheFrame) {
  manager->SetSkinName("EXDIALOGS1");
  ASSERT_TRUE(manager->Active());
  // Loading a skin puts the hook back; the frame is put on by hand here.
  manager->UnInstallHook();
  ASSERT_TRUE(manager->ExtendedBorders());
  Open();
  TBitmap* cache = frame->SkinData->CacheBitmap;
  ASSERT_NE(cache, nullptr);
  const RECT b = RectOf(bw);
  const int W = b.right - b.left, H = b.bottom - b.top;
  ASSERT_EQ(cache->Width(), W);
  // The border window lies 3 + 1 left of and 3 + 7 above the dialog.
  EXPECT_EQ(RectOf(dlg).left - b.left, 3 + kSkinBorder - sbw);
  EXPECT_EQ(RectOf(dlg).top - b.top, 3 + kTitle - cy - sbw);
  auto px = [&](int x, int y) { return static_cast<const uint32_t*>(cache->ScanLine(y))[x]; };
  EXPECT_EQ(px(4, 3 * H / 4), kWhite);
  EXPECT_EQ(px(W - 5, 3 * H / 4), kWhite);
  EXPECT_EQ(px(W / 2, 2), kGreen);
  // The close button is still hit through the shared slots.
  const int right = W - 2 - 3 - kSkinBorder;
  EXPECT_EQ(frame->BorderWindow->Ex_WMNCHitTest({b.left + right - 10, b.top + 3 + 6 + 9}), HTCLOSE);
}

// What a timer does while the border window's move loop runs: the dialog
// destroyed or the skin switched off, and the frame freed as the dialog's
// provider frees it then; the mouse released after.
struct TLoopFree {
  DialogBorderTest* test = nullptr;
  bool skinOff = false;
  bool done = false;
  bool inLoop = false;
  POINT at{};
  // Then another window is made and a box's message loop runs a while.
  bool another = false;
  HWND made = nullptr;
};

// A box's loop: every message of the thread dispatched for a while.
void RunABoxLoop(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(1);
  }
}
static TLoopFree* g_loopFree = nullptr;

static void CALLBACK FreeInTheLoop(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  TLoopFree* f = g_loopFree;
  if (!f || f->done) return;
  f->done = true;
  f->inLoop = f->test->Blending();
  f->test->FreeFromTheLoop(f->skinOff);
  if (f->another) {
    f->made = CreateWindowExA(0, "STATIC", "next", WS_POPUP | WS_VISIBLE, 40, 40, 120, 60, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    RunABoxLoop(200);
    DestroyWindow(f->made);
  }
  wintest::input_detail::Send(
      {wintest::input_detail::Mouse(wintest::input_detail::Up(wintest::Button::Left), f->at)});
  // With the window gone the release goes elsewhere; the loop ends on this.
  PostThreadMessageA(GetCurrentThreadId(), WM_LBUTTONUP, 0, 0);
}

void DialogBorderTest::FreeFromTheLoop(bool skinOff) {
  if (skinOff)
    manager->SetActive(false);
  else
    DestroyWindow(dlg);
  System::Free(frame);
  frame = nullptr;
}

// A dialog dragged by its border window with blend on moving: the move loop
// runs inside the border window's procedure, and the frame freed meanwhile
// goes only when that returns; nothing freed is read after the loop.
TEST_F(DialogBorderTest, FreedDuringTheMoveLoopOfItsBorderWindow) {
  for (bool skinOff : {false, true}) {
    SCOPED_TRACE(skinOff ? "skin switched off from a timer" : "dialog destroyed by a timer");
    manager->SetActive(true);
    int reads = 0;
    {
      wintest::FreedReadWatch watch;
      Open();
      manager->AnimEffects->BlendOnMoving->Active = true;
      TLoopFree f;
      f.test = this;
      f.skinOff = skinOff;
      f.at = Screen({60, 10, 80, 30});
      g_loopFree = &f;
      SetTimer(nullptr, 0, 150, &FreeInTheLoop);
      ASSERT_TRUE(wintest::ButtonDownAt(f.at));
      EXPECT_TRUE(wintest::PumpUntil([&] { return f.done; }));
      EXPECT_TRUE(f.inLoop) << "the timer came before the drag";
      wintest::Settle(100);
      g_loopFree = nullptr;
      Close();
      skintest::Pump();
      reads = watch.Reads();
    }
    EXPECT_EQ(reads, 0);
  }
}

// The blend timers the application holds.
int MoveTimers() {
  int n = 0;
  for (Integer i = 0; i < Forms::Application->ComponentCount(); ++i)
    if (dynamic_cast<TacMoveTimer*>(Forms::Application->Components(i))) ++n;
  return n;
}

// The same drag, and after the free the timer makes another window and runs
// a box's loop while the move loop still waits for the release: the blend
// timer ticks there, after the border window it showed went with the
// dialog, and reads nothing of it; none is left when the drag ends.
TEST_F(DialogBorderTest, FreedDuringItsBlendDragWhileAnotherWindowIsMade) {
  for (bool skinOff : {false, true}) {
    SCOPED_TRACE(skinOff ? "skin switched off from a timer" : "dialog destroyed by a timer");
    manager->SetActive(true);
    int reads = 0;
    {
      wintest::FreedReadWatch watch;
      Open();
      manager->AnimEffects->BlendOnMoving->Active = true;
      TLoopFree f;
      f.test = this;
      f.skinOff = skinOff;
      f.another = true;
      f.at = Screen({60, 10, 80, 30});
      const HWND border = bw;
      g_loopFree = &f;
      SetTimer(nullptr, 0, 150, &FreeInTheLoop);
      ASSERT_TRUE(wintest::ButtonDownAt(f.at));
      EXPECT_TRUE(wintest::PumpUntil([&] { return f.done; }));
      EXPECT_TRUE(f.inLoop) << "the timer came before the drag";
      EXPECT_NE(f.made, nullptr);
      wintest::Settle(100);
      g_loopFree = nullptr;
      EXPECT_FALSE(IsWindow(border));
      EXPECT_EQ(MoveTimers(), 0);
      Close();
      skintest::Pump();
      reads = watch.Reads();
    }
    EXPECT_EQ(reads, 0);
  }
}

}  // namespace dialogborder
