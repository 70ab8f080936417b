// The minimize animation of a skinned form on a real window, driven by a
// fast clock: it ends iconic and back, leaves no windows or GDI objects, a
// form freed during it takes the animation along; the form's picture equals
// what the form paints; the taskbar and composition services fail quietly
// where the system has none.
#include "skin/forms/sMinAnimWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/WinPixels.h"

namespace {

// Ticks as fast as the window timer goes; sleeps are only counted.
class FastClock : public Sminanim::TacAnimClock {
 public:
  Cardinal TickInterval(Cardinal) override { return 1; }
  void Sleep(Cardinal Ms) override { slept += Ms; }
  Cardinal slept = 0;
};

bool Layered(HWND h) {
  return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

class MinimizeAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    Sminanim::SetClock(&clock);
    windowsBefore = wintest::ThreadWindowCount();
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    manager->AnimEffects->Minimizing->Active = true;
    manager->AnimEffects->Minimizing->Time = 150;  // 10 ticks
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(100, 100, 500, 400));
    Skinhost::Pump();
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
    Sminanim::SetClock(nullptr);
  }
  HWND Form() const { return scene.Form->Handle(); }
  TacMinTimer* Timer() const { return dynamic_cast<TacMinTimer*>(scene.Provider->AnimTimer); }
  // Runs the ticks until the animation is over (bounded, not timed).
  bool RunToEnd() {
    return Skinhost::PumpUntil([](void* p) { return !static_cast<TsSkinProvider*>(p)->FormAnimating; },
                               scene.Provider);
  }
  // A few frames by hand, the timer held: the flight stops half way
  // whatever the machine's load.
  void Ticks(int n) {
    Timer()->SetEnabled(false);
    for (int i = 0; i < n; ++i) Timer()->TimeHandler();
  }
  void Minimize() { SendMessageA(Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }
  void Restore() { SendMessageA(Form(), WM_SYSCOMMAND, SC_RESTORE, 0); }

  FastClock clock;
  int windowsBefore = 0;
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

}  // namespace

TEST_F(MinimizeAnimation, MinimizeEndsIconicAndRestoreShowsTheFormAgain) {
  HWND h = Form();
  const int withForm = wintest::ThreadWindowCount();
  Minimize();
  // The form is gone from sight at once; its picture flies in a cover.
  ASSERT_NE(Timer(), nullptr);
  EXPECT_TRUE(scene.Provider->FormAnimating);
  EXPECT_TRUE(scene.Provider->FormState & Formstate::Minimizing);
  EXPECT_TRUE(Layered(h));
  ASSERT_NE(Timer()->AnimForm, nullptr);
  HWND cover = Timer()->AnimForm->Handle();
  EXPECT_TRUE(IsWindowVisible(cover));
  EXPECT_TRUE(GetWindowLongPtrA(cover, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(Layered(h));
  EXPECT_FALSE(scene.Provider->FormState & (Formstate::Minimizing | Formstate::Restoring));
  EXPECT_TRUE(Timer()->Schedule.Minimized);
  EXPECT_EQ(Timer()->Schedule.Alpha, 0);
  // Kept hidden for the restore.
  EXPECT_FALSE(IsWindowVisible(cover));
  // Without a taskbar button the picture heads for a point, not a button.
  EXPECT_EQ(Timer()->Schedule.DstRect.Width(), 0);
  EXPECT_EQ(Timer()->Schedule.DstRect.Height(), 0);

  Restore();
  EXPECT_TRUE(scene.Provider->FormState & Formstate::Restoring);
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(Layered(h));
  EXPECT_FALSE(scene.Provider->FormState & (Formstate::Minimizing | Formstate::Restoring));
  EXPECT_FALSE(Timer()->Schedule.Minimized);
  EXPECT_EQ(Timer()->AnimForm, nullptr);
  EXPECT_FALSE(IsWindow(cover));
  // Only the timer stays (with its message window) until the provider goes.
  EXPECT_EQ(wintest::ThreadWindowCount(), withForm + 1);
  // The settle pause went through the clock.
  EXPECT_EQ(clock.slept, Sminanim::RestoreSettleMs);
}

TEST_F(MinimizeAnimation, RestoreDuringMinimizeTurnsRound) {
  HWND h = Form();
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  // A few ticks, then the restore while the picture is half way.
  Ticks(3);
  ASSERT_GT(Timer()->Schedule.Alpha, 0);
  ASSERT_LT(Timer()->Schedule.Alpha, 255);
  Restore();
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(Layered(h));
  EXPECT_EQ(Timer()->Schedule.Alpha, 255);
  EXPECT_EQ(Timer()->AnimForm, nullptr);
}

// Hidden and shown again while the picture flies: the flight is dropped
// and the form is seen, not left see-through under a frozen cover.
TEST_F(MinimizeAnimation, ShownAgainMidFlightDropsTheFlight) {
  HWND h = Form();
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  Ticks(3);
  ASSERT_NE(Timer()->AnimForm, nullptr);
  HWND cover = Timer()->AnimForm->Handle();
  Timer()->SetEnabled(true);  // still flying when the form is shown
  scene.Form->Hide();
  scene.Form->Show();
  EXPECT_EQ(scene.Provider->AnimTimer, nullptr);
  EXPECT_FALSE(IsWindow(cover));
  EXPECT_FALSE(scene.Provider->FormAnimating);
  EXPECT_EQ(scene.Provider->FormState & (Formstate::Minimizing | Formstate::Restoring), 0u);
  EXPECT_FALSE(Layered(h));
  EXPECT_TRUE(IsWindowVisible(h));
  // A later minimize flies again from the start.
  ShowWindow(h, SW_RESTORE);
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(IsIconic(h));
  Restore();
  ASSERT_TRUE(RunToEnd());
}

// The work area changes while the picture flies: it heads for the new
// target from there on; other settings leave the flight alone.
TEST_F(MinimizeAnimation, WorkAreaChangeSendsTheFlightToTheNewTarget) {
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  Ticks(2);
  TacMinTimer* t = Timer();
  t->SetEnabled(true);
  const TRect stale = Rect(1, 2, 3, 4);
  t->Schedule.DstRect = stale;
  SendMessageA(Form(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
  EXPECT_EQ(t->Schedule.DstRect, stale);
  SendMessageA(Form(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  const TRect target = t->GetRectTo();
  EXPECT_EQ(t->Schedule.DstRect, target);
  EXPECT_EQ(t->Schedule.Left, target.Left);
  EXPECT_EQ(t->Schedule.Top, target.Top);
  EXPECT_EQ(t->Schedule.Right, target.Right);
  EXPECT_EQ(t->Schedule.Bottom, target.Bottom);
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(IsIconic(Form()));
}

TEST_F(MinimizeAnimation, CyclesLeaveNoWindowsOrGdiObjects) {
  wintest::ExpectStableOverCycles(
      [&] {
        Minimize();
        RunToEnd();
        Restore();
        RunToEnd();
      },
      30);
  EXPECT_FALSE(IsIconic(Form()));
}

TEST_F(MinimizeAnimation, FormFreedMidMinimizeTakesTheAnimationAlong) {
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  Ticks(3);
  ASSERT_TRUE(scene.Provider->FormAnimating);
  Skinhost::FreeScene(scene);
  for (int i = 0; i < 20; ++i) Skinhost::Pump();
  // The manager's windows stay; the form's and the animation's are gone.
  System::Free(manager);
  manager = nullptr;
  Skinhost::Pump();
  EXPECT_EQ(wintest::ThreadWindowCount(), windowsBefore);
}

TEST_F(MinimizeAnimation, FormFreedWhileMinimizedFreesTheKeptCover) {
  Minimize();
  ASSERT_TRUE(RunToEnd());
  ASSERT_NE(Timer()->AnimForm, nullptr);
  HWND cover = Timer()->AnimForm->Handle();
  Skinhost::FreeScene(scene);
  Skinhost::Pump();
  EXPECT_FALSE(IsWindow(cover));
  System::Free(manager);
  manager = nullptr;
  Skinhost::Pump();
  EXPECT_EQ(wintest::ThreadWindowCount(), windowsBefore);
}

TEST_F(MinimizeAnimation, InactiveLeavesMinimizeToTheSystem) {
  manager->AnimEffects->Minimizing->Active = false;
  Minimize();
  EXPECT_TRUE(IsIconic(Form()));
  EXPECT_EQ(Timer(), nullptr);
  EXPECT_FALSE(scene.Provider->FormAnimating);
  EXPECT_FALSE(Layered(Form()));
  ShowWindow(Form(), SW_RESTORE);
}

TEST_F(MinimizeAnimation, FormImageEqualsThePaintedForm) {
  HWND h = Form();
  // A windowed child of a colour of its own: it lands under the frame.
  auto* panel = new TPanel(scene.Form);
  panel->SetParent(scene.Form);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(TColor(0x0000FF));  // red
  panel->SetBounds(20, 20, 100, 60);
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Skinhost::Pump();
  RECT wr;
  GetWindowRect(h, &wr);
  const int w = wr.right - wr.left, ht = wr.bottom - wr.top;
  std::unique_ptr<TBitmap> img(Sskinprovider::GetFormImage(scene.Provider, false));
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->Width(), w);
  ASSERT_EQ(img->Height(), ht);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  const bool cut = GetWindowRgn(h, rgn) != ERROR;
  HDC wdc = GetWindowDC(h);
  wintest::DibPixels screen(w, ht, wdc);
  BitBlt(screen.DC(), 0, 0, w, ht, wdc, 0, 0, SRCCOPY);
  ReleaseDC(h, wdc);
  wintest::DibPixels pic(w, ht);
  BitBlt(pic.DC(), 0, 0, w, ht, img->Canvas()->Handle(), 0, 0, SRCCOPY);
  int differ = 0, shown = 0;
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) {
      if (cut && !PtInRegion(rgn, x, y)) continue;
      ++shown;
      if (screen.At(x, y) != pic.At(x, y)) ++differ;
    }
  DeleteObject(rgn);
  EXPECT_GT(shown, w * ht / 2);
  EXPECT_EQ(differ, 0);
  // The client area has the FORM section's colour of the test skin: its hot
  // colour while the form is active.
  EXPECT_EQ(pic.At(w / 2, ht / 2), scene.Provider->FormIsActive ? 0x6080A0u : 0x204060u);
  POINT pc{70, 50};
  ClientToScreen(h, &pc);
  EXPECT_EQ(pic.At(pc.x - wr.left, pc.y - wr.top), 0xFF0000u);
  // Opaque everywhere: the picture is shown as a layered window.
  TacRaster r = Acraster::RasterOf(img.get());
  int transparent = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) transparent += r.Row32(y)[x].A != 255;
  EXPECT_EQ(transparent, 0);
  // Without a cache there is no picture; asking to free it frees it.
  std::unique_ptr<TBitmap> again(Sskinprovider::GetFormImage(scene.Provider, true));
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(scene.Provider->SkinData->CacheBitmap, nullptr);
  EXPECT_EQ(Sskinprovider::GetFormImage(scene.Provider, false), nullptr);
  scene.Provider->SkinData->BackgroundStale = true;
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

TEST_F(MinimizeAnimation, TaskbarSearchFailsCleanlyWithoutAShellToolbar) {
  // No rebar with a task list here: an empty answer, nothing left open.
  const DWORD handles = [] {
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
  }();
  TRect r = Rect(1, 2, 3, 4);
  EXPECT_FALSE(Sskinprovider::FindTaskbarButton(Form(), Forms::Application->Handle(), r));
  EXPECT_EQ(r, TRect());
  DWORD after = 0;
  GetProcessHandleCount(GetCurrentProcess(), &after);
  EXPECT_EQ(after, handles);
}

TEST_F(MinimizeAnimation, CompositionEntriesWithoutTheirFunctions) {
  HWND h = Form();
  // A loaded library without the composition functions stands for a
  // system whose dwmapi lacks them.
  Sskinprovider::FreeDwmApi();
  Sskinprovider::hDWMAPI = LoadLibraryA("kernel32.dll");
  const size_t gdi = wintest::ProcessGdiObjects();
  EXPECT_FALSE(Sskinprovider::AeroIsEnabled());
  EXPECT_FALSE(Sskinprovider::SetThumbIcon(h, scene.Provider, 200, 100));
  EXPECT_FALSE(Sskinprovider::SetPreviewBmp(h, scene.Provider));
  DWORD v = 1;
  EXPECT_EQ(Acskincalls::Calls.DwmSetWindowAttribute(h, 3, &v, sizeof v), HRESULT(0x80004001L));
  Acskincalls::Calls.DwmInvalidateIconicBitmaps(h);
  TMessage m{};
  m.Msg = 0x323;
  m.LParam = MAKELPARAM(100, 200);
  EXPECT_FALSE(Acskincalls::Calls.ThumbnailMessage(manager, m));
  EXPECT_EQ(m.Result, 0);
  EXPECT_FALSE(scene.Provider->FormState & Formstate::Previews);
  EXPECT_EQ(wintest::ProcessGdiObjects(), gdi);
  Sskinprovider::FreeDwmApi();

  // With the system's own library (whatever it answers) the state bit and
  // the pictures do not stay behind; a zero size is refused.
  EXPECT_FALSE(Sskinprovider::SetThumbIcon(h, scene.Provider, 0, 100));
  Sskinprovider::SetThumbIcon(h, scene.Provider, 200, 100);
  Sskinprovider::SetPreviewBmp(h, scene.Provider);
  EXPECT_FALSE(scene.Provider->FormState & Formstate::Previews);
  EXPECT_EQ(wintest::ProcessGdiObjects(), gdi);
}

namespace {

// A tray of our own built like the shell's: rebar, task-switch window and a
// toolbar whose buttons carry pointers to records starting with a window
// handle. Our process plays the shell, so the search opens itself and reads
// records of our own bitness.
class FakeTray {
 public:
  FakeTray() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MinAnimTestTray";
    RegisterClassA(&wc);
    wc.lpszClassName = "MSTaskSwWClass";
    RegisterClassA(&wc);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&icc);
    tray = CreateWindowExA(0, "MinAnimTestTray", "", WS_POPUP, 0, 700, 800, 40, nullptr, nullptr,
                           wc.hInstance, nullptr);
    HWND rebar = CreateWindowExA(0, "ReBarWindow32", "", WS_CHILD, 0, 0, 800, 40, tray, nullptr, wc.hInstance,
                                 nullptr);
    HWND sw = CreateWindowExA(0, "MSTaskSwWClass", "", WS_CHILD, 0, 0, 800, 40, rebar, nullptr, wc.hInstance,
                              nullptr);
    toolbar =
        CreateWindowExA(0, "ToolbarWindow32", "", WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | TBSTYLE_LIST,
                        30, 2, 700, 36, sw, nullptr, wc.hInstance, nullptr);
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(100, 30));
  }
  ~FakeTray() { DestroyWindow(tray); }
  // A button for the window: state and style as given, its record kept here.
  void Add(HWND owner, BYTE state, BYTE style) {
    records.push_back(std::make_unique<HWND>(owner));
    TBBUTTON b{};
    b.iBitmap = I_IMAGENONE;
    b.idCommand = int(records.size());
    b.fsState = state;
    b.fsStyle = style;
    b.dwData = reinterpret_cast<DWORD_PTR>(records.back().get());
    b.iString = -1;
    SendMessageA(toolbar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
  }
  TRect ScreenRectOf(int index) const {
    RECT r{}, t{};
    SendMessageA(toolbar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    GetWindowRect(toolbar, &t);
    return Rect(r.left + t.left, r.top + t.top, r.right + t.left, r.bottom + t.top);
  }
  HWND tray = nullptr;
  HWND toolbar = nullptr;
  std::vector<std::unique_ptr<HWND>> records;
};

DWORD OpenHandles() {
  DWORD n = 0;
  GetProcessHandleCount(GetCurrentProcess(), &n);
  return n;
}

}  // namespace

TEST_F(MinimizeAnimation, TaskbarButtonFoundInAShellLikeToolbar) {
  HWND h = Form();
  HWND stranger = Forms::Application->Handle();
  FakeTray t;
  t.Add(h, TBSTATE_ENABLED, BTNS_SEP);                      // separator: not a window's button
  t.Add(h, TBSTATE_ENABLED | TBSTATE_HIDDEN, BTNS_BUTTON);  // hidden
  t.Add(stranger, TBSTATE_ENABLED, BTNS_BUTTON);            // another window
  t.Add(h, TBSTATE_ENABLED, BTNS_BUTTON);                   // the form's
  ASSERT_EQ(SendMessageA(t.toolbar, TB_BUTTONCOUNT, 0, 0), 4);
  const DWORD handles = OpenHandles();
  TRect r;
  ASSERT_TRUE(Sskinprovider::FindTaskbarButtonIn(t.tray, h, nullptr, r));
  EXPECT_EQ(r, t.ScreenRectOf(3));
  EXPECT_GT(r.Width(), 0);
  // The other window given too: its button comes first.
  ASSERT_TRUE(Sskinprovider::FindTaskbarButtonIn(t.tray, h, stranger, r));
  EXPECT_EQ(r, t.ScreenRectOf(2));
  // No button of this window: empty.
  HWND none = t.tray;
  EXPECT_FALSE(Sskinprovider::FindTaskbarButtonIn(t.tray, none, nullptr, r));
  EXPECT_EQ(r, TRect());
  // The shell's process and memory are let go on every path.
  EXPECT_EQ(OpenHandles(), handles);
}
