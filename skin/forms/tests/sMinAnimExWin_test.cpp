// The minimize animation and the skin change of a skinned form whose frame
// is shown by its extended-border window (variants/EXFORMS): the border
// window flies instead of a cover and comes back round the restored form;
// a form freed during it leaves no window; the picture of the whole form is
// the border window's with the client painted in; a skin change shows that
// picture on the border window while the form is locked and the new skin's
// frame after it.
//
// Colours come from the test skin generator (testing/skins/make_test_skins.py):
// FORMTITLE of EXFORMS COLOR 0x00306090 / HOTCOLOR 0x0050A0D0, of EXFORMS2
// COLOR 0x00408020 / HOTCOLOR 0x0080C040; shadow margins 6, 5, 6, 5.
#include "skin/forms/sMinAnimWin.h"

#include <gtest/gtest.h>

#include <memory>

#include "classlib/win/ExtCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"

// Named: the window tests are compiled in batches of several files.
namespace minanimex_test {

constexpr TRect kShadow{6, 5, 6, 5};
constexpr COLORREF kTitleHot = RGB(0xD0, 0xA0, 0x50);     // EXFORMS FORMTITLE HOTCOLOR
constexpr COLORREF kTitleHotNew = RGB(0x40, 0xC0, 0x80);  // EXFORMS2 FORMTITLE HOTCOLOR

class FastClock : public Sminanim::TacAnimClock {
 public:
  Cardinal TickInterval(Cardinal) override { return 1; }
  void Sleep(Cardinal) override {}
};

BOOL CALLBACK CountTop(HWND, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  return TRUE;
}

// Top-level windows of the program (all on this thread).
int TopLevelWindows() {
  int n = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountTop, reinterpret_cast<LPARAM>(&n));
  return n;
}

RECT RectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Layered(HWND h) {
  return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

bool HasRegion(HWND w) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  const bool has = GetWindowRgn(w, r) != ERROR;
  DeleteObject(r);
  return has;
}

class ExBorderAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    Sminanim::SetClock(&clock);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    windowsBefore = TopLevelWindows();
    manager = Skinhost::MakeManager("variants/EXFORMS");
    ASSERT_NE(manager, nullptr);
    manager->SetExtendedBorders(true);
    manager->AnimEffects->Minimizing->Active = true;
    manager->AnimEffects->Minimizing->Time = 150;  // 10 ticks
    scene = Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(120, 100, 520, 400));
    p = scene.Provider;
    h = scene.Form->Handle();
    SetForegroundWindow(h);
    ASSERT_TRUE(WaitForBorder()) << "no border window";
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    if (manager) System::Free(manager);
    Skinhost::Pump();
    Sminanim::SetClock(nullptr);
  }
  bool WaitForBorder() {
    return wintest::PumpUntil([&] {
      bw = Sskinprovider::BorderWindowOf(p);
      return bw && IsWindowVisible(bw);
    });
  }
  TacMinTimer* Timer() const { return dynamic_cast<TacMinTimer*>(p->AnimTimer); }
  bool RunToEnd() {
    return Skinhost::PumpUntil([](void* q) { return !static_cast<TsSkinProvider*>(q)->FormAnimating; }, p);
  }
  // A few frames by hand, the timer held: the flight stops half way
  // whatever the machine's speed.
  void Ticks(int n) {
    Timer()->SetEnabled(false);
    for (int i = 0; i < n; ++i) Timer()->TimeHandler();
  }
  void Minimize() { SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0); }
  void Restore() { SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0); }
  // Where the border window lies round the form: the form's rectangle
  // widened by the frame's offsets, as the border window's tests work it
  // out (the skin's border 5 and title 30 against the system's).
  RECT Around() const {
    const int sbw = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYCAPTION);
    const RECT f = RectOf(h);
    const int dx = 5 + kShadow.Left - sbw, dy = kShadow.Top + 30 - sbw - cy;
    const int diffBorder = 5 - sbw, diffTitle = 30 - cy - sbw;
    const int w = (f.right - f.left) + 2 * diffBorder + kShadow.Left + kShadow.Right;
    const int hh = (f.bottom - f.top) + diffBorder + diffTitle + kShadow.Top + kShadow.Bottom;
    return {f.left - dx, f.top - dy, f.left - dx + w, f.top - dy + hh};
  }

  FastClock clock;
  int windowsBefore = 0;
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
  HWND bw = nullptr;
};

TEST_F(ExBorderAnimation, TheBorderWindowFliesAndComesBackRoundTheForm) {
  const int withForm = TopLevelWindows();
  const RECT start = RectOf(bw);
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  // No cover (the one new window is the timer's): the border window is the
  // animation window, above all others, without its hole, not following
  // the form meanwhile.
  EXPECT_EQ(TopLevelWindows(), withForm + 1);
  EXPECT_EQ(Timer()->AnimForm, nullptr);
  EXPECT_EQ(Timer()->AnimWindow(), bw);
  EXPECT_TRUE(p->BorderWindow->Locked);
  EXPECT_TRUE(GetWindowLongA(bw, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(HasRegion(bw));
  EXPECT_TRUE(Layered(h));
  EXPECT_EQ(Timer()->Schedule.StartRect, Rect(start.left, start.top, start.right, start.bottom));
  // The saved picture is the border window's size.
  ASSERT_NE(Timer()->SavedImage, nullptr);
  EXPECT_EQ(Timer()->SavedImage->Width(), start.right - start.left);
  EXPECT_EQ(Timer()->SavedImage->Height(), start.bottom - start.top);

  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(Layered(h));
  EXPECT_FALSE(IsWindow(bw)) << "the border window of a minimised form is freed";
  EXPECT_EQ(Sskinprovider::BorderWindowOf(p), nullptr);
  ASSERT_NE(p->BorderWindow, nullptr);
  EXPECT_FALSE(p->BorderWindow->Locked);
  EXPECT_EQ(TopLevelWindows(), withForm);
  EXPECT_FALSE(p->FormState & (Formstate::Minimizing | Formstate::Restoring));

  Restore();
  // Made again for the flight back, shown empty until the first frame.
  HWND again = Sskinprovider::BorderWindowOf(p);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Timer()->AnimWindow(), again);
  EXPECT_TRUE(p->BorderWindow->Locked);
  EXPECT_EQ(TopLevelWindows(), withForm + 1);
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(Layered(h));
  EXPECT_FALSE(p->BorderWindow->Locked);
  bw = Sskinprovider::BorderWindowOf(p);
  ASSERT_NE(bw, nullptr);
  EXPECT_TRUE(IsWindowVisible(bw));
  // Back in the form's stacking with its hole, placed round the form.
  EXPECT_FALSE(GetWindowLongA(bw, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(HasRegion(bw));
  EXPECT_TRUE(SameRect(RectOf(bw), Around()));
  EXPECT_EQ(TopLevelWindows(), withForm + 1);
  // And it follows the form again.
  SetWindowPos(h, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Skinhost::Pump();
  EXPECT_TRUE(SameRect(RectOf(bw), Around()));
}

TEST_F(ExBorderAnimation, RestoreDuringMinimizeTurnsRound) {
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  Ticks(3);
  ASSERT_GT(Timer()->Schedule.Alpha, 0);
  ASSERT_LT(Timer()->Schedule.Alpha, 255);
  Restore();
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(IsIconic(h));
  EXPECT_FALSE(Layered(h));
  bw = Sskinprovider::BorderWindowOf(p);
  ASSERT_NE(bw, nullptr);
  EXPECT_TRUE(IsWindowVisible(bw));
  EXPECT_FALSE(p->BorderWindow->Locked);
  EXPECT_TRUE(SameRect(RectOf(bw), Around()));
}

TEST_F(ExBorderAnimation, FormFreedMidFlightOrMinimizedLeavesNoWindow) {
  struct Case {
    const char* what;
    bool toTheEnd;
  };
  for (const Case c : {Case{"mid flight", false}, Case{"minimised", true}}) {
    SCOPED_TRACE(c.what);
    if (!scene.Form) {
      scene = Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(120, 100, 520, 400));
      p = scene.Provider;
      h = scene.Form->Handle();
      ASSERT_TRUE(WaitForBorder());
    }
    Minimize();
    ASSERT_NE(Timer(), nullptr);
    if (c.toTheEnd) {
      ASSERT_TRUE(RunToEnd());
    } else {
      Ticks(3);
      ASSERT_TRUE(p->FormAnimating);
    }
    Skinhost::FreeScene(scene);
    scene = {};
    for (int i = 0; i < 20; ++i) Skinhost::Pump();
  }
  System::Free(manager);
  manager = nullptr;
  Skinhost::Pump();
  EXPECT_EQ(TopLevelWindows(), windowsBefore);
}

// Extended borders dropped during the flight (the skin lost them) take the
// animation window along: the form is given back visible, no longer
// layered or animating, instead of staying invisible.
TEST_F(ExBorderAnimation, BorderWindowGoneMidFlightGivesTheFormBack) {
  Minimize();
  ASSERT_NE(Timer(), nullptr);
  Ticks(3);
  ASSERT_TRUE(Layered(h));
  p->InitExBorders(false);
  ASSERT_EQ(p->BorderWindow, nullptr);
  Timer()->TimeHandler();
  EXPECT_FALSE(Timer()->Enabled());
  EXPECT_FALSE(Layered(h));
  EXPECT_FALSE(p->FormAnimating);
  EXPECT_FALSE(p->FormState & (Formstate::Minimizing | Formstate::Restoring));
  ShowWindow(h, SW_RESTORE);
}

// The application coming back to the front (after the system restored it
// behind the animation's back) places the border window round the form
// again, while the minimize animation is on.
TEST_F(ExBorderAnimation, ActivatingTheApplicationPlacesTheBorderWindowAgain) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "animation on" : "animation off");
    manager->AnimEffects->Minimizing->Active = on;
    SetWindowPos(bw, nullptr, 3, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(RectOf(bw).left, 3);
    SendMessageA(h, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(SameRect(RectOf(bw), Around()), on);
  }
}

TEST_F(ExBorderAnimation, CyclesLeaveNoWindowsOrGdiObjects) {
  wintest::ExpectStableOverCycles(
      [&] {
        Minimize();
        RunToEnd();
        Restore();
        RunToEnd();
      },
      20);
  EXPECT_FALSE(IsIconic(h));
  bw = Sskinprovider::BorderWindowOf(p);
  ASSERT_NE(bw, nullptr);
  EXPECT_TRUE(SameRect(RectOf(bw), Around()));
}

// The picture of the whole form is the border window's: the cache (frame
// and shadow, with their alpha) with the client painted in at the frame's
// offsets, opaque there.
TEST_F(ExBorderAnimation, FormImageIsTheBorderWindowsPictureWithTheClient) {
  // A windowed child of a colour of its own lands at its place in the client.
  auto* panel = new TPanel(scene.Form);
  panel->SetParent(scene.Form);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(TColor(0x0000FF));  // red
  panel->SetBounds(20, 20, 100, 60);
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Skinhost::Pump();
  ASSERT_TRUE(wintest::PumpUntil([&] { return !p->SkinData->BackgroundStale; }));
  TBitmap* cache = p->SkinData->CacheBitmap;
  ASSERT_NE(cache, nullptr);
  std::unique_ptr<TBitmap> img(Sskinprovider::GetFormImage(p, false));
  ASSERT_NE(img, nullptr);
  const RECT b = RectOf(bw);
  ASSERT_EQ(img->Width(), b.right - b.left);
  ASSERT_EQ(img->Height(), b.bottom - b.top);
  TacRaster pic = Acraster::Bits32(img.get());
  TacRaster from = Acraster::Bits32(cache);
  auto same = [&](int x, int y) {
    const auto a = pic.Row32(y)[x], c = from.Row32(y)[x];
    return a.R == c.R && a.G == c.G && a.B == c.B && a.A == c.A;
  };
  // Shadow corner, shadow side, frame: the cache's pixels, alpha included.
  EXPECT_TRUE(same(1, 1));
  EXPECT_TRUE(same(2, (b.bottom - b.top) / 2));
  EXPECT_TRUE(same(kShadow.Left + 1, (b.bottom - b.top) / 2));
  // The client's centre: what the form shows there, opaque.
  RECT cr;
  GetClientRect(h, &cr);
  POINT c{cr.right / 2, cr.bottom / 2};
  ClientToScreen(h, &c);
  HDC screen = GetDC(nullptr);
  const COLORREF shown = GetPixel(screen, c.x, c.y);
  ReleaseDC(nullptr, screen);
  const auto px = pic.Row32(c.y - b.top)[c.x - b.left];
  EXPECT_EQ(RGB(px.R, px.G, px.B), shown);
  EXPECT_EQ(px.A, 255);
  const int ox = p->OffsetX(), oy = p->OffsetY();
  auto isRed = [&](int x, int y) {
    const auto q = pic.Row32(oy + y)[ox + x];
    return RGB(q.R, q.G, q.B) == RGB(255, 0, 0);
  };
  // The panel's edges, client coordinates (20, 20) to (120, 80).
  EXPECT_TRUE(isRed(20, 20));
  EXPECT_TRUE(isRed(119, 79));
  EXPECT_FALSE(isRed(19, 50));
  EXPECT_FALSE(isRed(50, 19));
  EXPECT_FALSE(isRed(120, 50));
  EXPECT_FALSE(isRed(50, 80));
  int seeThrough = 0;
  for (int y = oy; y < oy + int(cr.bottom); ++y)
    for (int x = ox; x < ox + int(cr.right); ++x) seeThrough += pic.Row32(y)[x].A != 255;
  EXPECT_EQ(seeThrough, 0);
}

// ---------------------------------------------------------------------------
// Skin change

// What the form looked like when its painting was stopped and started again
// (WM_SETREDRAW from the form locking), seen by a hook on the thread.
struct LockWatch {
  HWND form = nullptr;
  TsSkinProvider* provider = nullptr;
  bool locked = false, unlocked = false;
  unsigned stateAtLock = 0, stateAtUnlock = 0;
  bool regionAtLock = true;
  bool snapshotAtLock = false;
};
LockWatch* gWatch = nullptr;

LRESULT CALLBACK WatchLocks(int code, WPARAM wp, LPARAM lp) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && gWatch && m->hwnd == gWatch->form && m->message == WM_SETREDRAW) {
    if (m->wParam == 0 && !gWatch->locked) {
      gWatch->locked = true;
      gWatch->stateAtLock = gWatch->provider->FormState;
      HWND w = Sskinprovider::BorderWindowOf(gWatch->provider);
      gWatch->regionAtLock = w && HasRegion(w);
      gWatch->snapshotAtLock = gWatch->provider->SnapshotBmp != nullptr;
    } else if (m->wParam == 1 && !gWatch->unlocked) {
      gWatch->unlocked = true;
      gWatch->stateAtUnlock = gWatch->provider->FormState;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

class ExBorderSkinChange : public ExBorderAnimation {
 protected:
  void SetUp() override {
    ExBorderAnimation::SetUp();
    if (HasFatalFailure()) return;
    manager->AnimEffects->SkinChanging->Active = true;
    ASSERT_TRUE(wintest::PumpUntil([&] { return p->FormIsActive; }));
  }
  // The title band's colour on the screen, in the border window's picture
  // (the title's middle, clear of the icon, text and buttons).
  COLORREF TitleOnScreen() {
    const RECT b = RectOf(bw);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, (b.left + b.right) / 2,
                                b.top + kShadow.Top + (GetSystemMetrics(SM_CXFRAME) + 30) / 2);
    ReleaseDC(nullptr, screen);
    return c;
  }
  // Changes the skin with the locking watched.
  LockWatch Change(const char* skin) {
    LockWatch w;
    w.form = h;
    w.provider = p;
    gWatch = &w;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchLocks, nullptr, GetCurrentThreadId());
    manager->SetSkinName(skin);
    UnhookWindowsHookEx(hook);
    gWatch = nullptr;
    Skinhost::Pump();
    return w;
  }
};

TEST_F(ExBorderSkinChange, TheSnapshotCoversTheChangeAndTheNewSkinFollows) {
  ASSERT_EQ(TitleOnScreen(), kTitleHot);
  struct Step {
    const char* skin;
    COLORREF title;
  };
  for (const Step s : {Step{"EXFORMS2", kTitleHotNew}, Step{"EXFORMS", kTitleHot}}) {
    SCOPED_TRACE(s.skin);
    const LockWatch w = Change(s.skin);
    ASSERT_TRUE(w.locked);
    ASSERT_TRUE(w.unlocked);
    // Locked: the snapshot was taken and the border window shows it whole.
    EXPECT_TRUE(w.stateAtLock & Formstate::SkinChangeImage);
    EXPECT_FALSE(w.regionAtLock);
    EXPECT_TRUE(w.stateAtUnlock & Formstate::SkinChangeImage);
    ASSERT_TRUE(w.snapshotAtLock);
    // The change's cross-fade took the snapshot over as its old picture.
    EXPECT_EQ(p->SnapshotBmp, nullptr);
    // Over: the bit is gone, the window follows again with its hole and
    // shows the new skin's frame.
    EXPECT_FALSE(p->FormState & Formstate::SkinChangeImage);
    EXPECT_FALSE(p->FormState & Formstate::SkinChangeLocked);
    EXPECT_FALSE(p->AnimationActive);
    bw = Sskinprovider::BorderWindowOf(p);
    ASSERT_NE(bw, nullptr);
    EXPECT_TRUE(HasRegion(bw));
    EXPECT_EQ(TitleOnScreen(), s.title);
    EXPECT_TRUE(SameRect(RectOf(bw), Around()));
  }
}

// A change that leaves a form without locking it leaves no change state on
// it either, so its border window follows it again: a form the change took a
// snapshot of but did not lock (its window hidden behind the class library's
// back), and a change whose skin fails to load (the old skin stays).
TEST_F(ExBorderSkinChange, AChangeThatEndsWithoutALockLeavesNoState) {
  struct Case {
    const char* what;
    bool hide;
    const char* skin;
    int messages;  // error boxes
    COLORREF title;
  };
  const Case cases[] = {
      {"skin fails to load", false, "STRICT", 1, kTitleHot},
      {"window hidden, not locked", true, "EXFORMS2", 0, kTitleHotNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    static int boxes;
    boxes = 0;
    Forms::SetMessageSink([](const AnsiString&, const AnsiString&, UINT) {
      ++boxes;
      return IDOK;
    });
    if (c.hide) {
      ShowWindow(h, SW_HIDE);
      Skinhost::Pump();
      ASSERT_TRUE(scene.Form->Visible());
    }
    const LockWatch w = Change(c.skin);
    Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
      ADD_FAILURE() << "unexpected message box: " << text;
      return IDOK;
    });
    EXPECT_EQ(boxes, c.messages);
    EXPECT_FALSE(w.locked);
    EXPECT_FALSE(p->FormState & (Formstate::SkinChangeImage | Formstate::SkinChangeLocked));
    EXPECT_FALSE(p->AnimationActive);
    if (c.hide) {
      ShowWindow(h, SW_SHOWNOACTIVATE);
      SetForegroundWindow(h);
    }
    SetWindowPos(h, nullptr, 160, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    p->FollowExBorders(true);
    ASSERT_TRUE(WaitForBorder());
    ASSERT_TRUE(wintest::PumpUntil([&] { return p->FormIsActive; }));
    p->SkinData->BackgroundStale = true;
    p->FollowExBorders(true);
    Skinhost::Pump();
    EXPECT_TRUE(SameRect(RectOf(bw), Around()));
    EXPECT_EQ(TitleOnScreen(), c.title);
  }
}

// The skin's side of the change as the call table gives it: the snapshot
// replaces the last one, the border window shows it without a region, and
// the refresh gives the region back.
TEST_F(ExBorderSkinChange, CallTableEntriesOfTheChange) {
  using Acskincalls::Calls;
  ASSERT_NE(Calls.TakeFormImage, nullptr);
  ASSERT_NE(Calls.CoverExBorders, nullptr);
  ASSERT_NE(Calls.RefreshExBorders, nullptr);
  TacProviderLock lock;
  ASSERT_TRUE(Calls.ProviderLock(p, lock));
  EXPECT_EQ(lock.ExBorderWindow, bw);
  const size_t gdi = wintest::ProcessGdiObjects();
  for (int i = 0; i < 3; ++i) Calls.TakeFormImage(p);
  ASSERT_NE(p->SnapshotBmp, nullptr);
  EXPECT_EQ(p->SnapshotBmp->Width(), RectOf(bw).right - RectOf(bw).left);
  const size_t withSnapshot = wintest::ProcessGdiObjects();
  Calls.TakeFormImage(p);
  EXPECT_EQ(wintest::ProcessGdiObjects(), withSnapshot) << "the last snapshot is freed when replaced";
  EXPECT_GE(withSnapshot, gdi);
  p->FormState |= Formstate::SkinChangeImage;
  Calls.CoverExBorders(p);
  EXPECT_FALSE(HasRegion(bw));
  p->FormState &= ~Formstate::SkinChangeImage;
  Calls.RefreshExBorders(p);
  EXPECT_TRUE(HasRegion(bw));
  EXPECT_TRUE(SameRect(RectOf(bw), Around()));
}

}  // namespace minanimex_test
