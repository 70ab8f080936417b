// The show and hide animations and blend on moving on real windows, driven
// by a fast clock: every picture the layered windows are given is recorded
// (window, opacity) through the layered-update seam, and the opacities are
// compared with the schedule worked out by hand; the form ends shown or
// hidden, opaque, not layered, with no animation state left.
#include "skin/forms/sAnimationsWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sFormState.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/LayeredUpdates.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/Steps.h"

// A namespace of its own: the unity build joins this suite with others.
namespace form_animations_test {

class FastClock : public Sminanim::TacAnimClock {
 public:
  Cardinal TickInterval(Cardinal) override { return interval; }
  void Sleep(Cardinal Ms) override { sleeps.push_back(Ms); }
  std::vector<Cardinal> sleeps;
  Cardinal interval = 1;
};

// A tick interval no test lives to see: a timer armed with it stays at its
// first frame until the test sets it going.
constexpr Cardinal kHeld = 600000;

using Update = skintest::TLayeredUpdate;
std::vector<Update>& gUpdates = skintest::LayeredUpdates();
Sgraphutils::TUpdateLayeredWindow& gRealUpdate = skintest::RealLayeredUpdate();
constexpr Sgraphutils::TUpdateLayeredWindow RecordUpdate = skintest::RecordLayeredUpdate;

bool Layered(HWND h) {
  return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// The opacities one window was given, in order.
std::vector<int> AlphasOf(HWND w) {
  std::vector<int> out;
  for (const Update& u : gUpdates)
    if (u.wnd == w) out.push_back(u.alpha);
  return out;
}

// The window that got the first recorded update other than the form.
HWND AnimWindow(HWND form) {
  for (const Update& u : gUpdates)
    if (u.wnd != form) return u.wnd;
  return nullptr;
}

class FormAnimations : public ::testing::Test {
 protected:
  void SetUp() override { Start(Skinhost::FormsSkin); }
  void Start(const std::string& skin, bool exBorders = false) {
    Sminanim::SetClock(&clock);
    gRealUpdate = Sgraphutils::UpdateLayeredWindow;
    ASSERT_NE(gRealUpdate, nullptr);
    Sgraphutils::UpdateLayeredWindow = RecordUpdate;
    // A hide an earlier suite left running would tick into the record.
    Svclutils::FreeHideTimer();
    gUpdates.clear();
    manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    if (exBorders) manager->SetExtendedBorders(true);
    TacAnimEffects* fx = manager->AnimEffects;
    fx->FormShow->Active = true;
    fx->FormShow->Time = 120;  // n = 10
    fx->FormShow->Mode = atFading;
    fx->FormHide->Active = true;
    fx->FormHide->Time = 120;
    fx->FormHide->Mode = atAero;
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), false, TRect(100, 100, 500, 400));
    scene.Provider->OnAfterAnimation = System::MethodOf<&FormAnimations::AfterAnimation>(this);
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
    Sgraphutils::UpdateLayeredWindow = gRealUpdate;
    Sminanim::SetClock(nullptr);
  }
  void AfterAnimation(TacAnimEvent e) { events.push_back(e); }
  HWND Form() const { return scene.Form->Handle(); }
  void ExpectNoAnimationLeft() {
    EXPECT_FALSE(Svclutils::InAnimationProcess);
    EXPECT_FALSE(scene.Provider->AnimationActive);
    EXPECT_FALSE(scene.Provider->FormAnimating);
    EXPECT_FALSE(Layered(Form()));
  }
  bool HideWindowGone() {
    TacHideTimer* t = Svclutils::acHideTimer;
    return !t || !t->AnimWindow();
  }
  // Ticks until the hide window is gone (bounded, not timed).
  // The held hide timer set ticking on the fast clock again.
  void ReleaseHide() {
    clock.interval = 1;
    if (Svclutils::acHideTimer) Svclutils::acHideTimer->SetInterval(clock.TickInterval(Sanimations::TickMs));
  }
  bool RunHideToEnd() {
    return Skinhost::PumpUntil([](void* p) { return static_cast<FormAnimations*>(p)->HideWindowGone(); },
                               this, 10000);
  }
  FastClock clock;
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  std::vector<TacAnimEvent> events;
};

// Show, 120 ms to 255: the window starts transparent, then frame i shows
// round((i + 1) x 25.5) (halves to even), a 12 ms sleep after each of the 11
// frames, and the picture itself at 255 last.
TEST_F(FormAnimations, ShowFadesInALayeredWindowAndLeavesTheFormOpaque) {
  scene.Form->Show();
  Skinhost::Pump();
  HWND anim = AnimWindow(Form());
  ASSERT_NE(anim, nullptr);
  const std::vector<int> expected = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255, 255, 255};
  EXPECT_EQ(AlphasOf(anim), expected);
  EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 12u), 11);
  EXPECT_FALSE(IsWindow(anim));  // the animation's own form went
  EXPECT_TRUE(IsWindowVisible(Form()));
  ExpectNoAnimationLeft();
  EXPECT_EQ(events, std::vector<TacAnimEvent>{aeShowing});
}

// Hide, aero, 120 ms: the cover laid over the form as it goes shows it at
// 255 and becomes the animation's window; the first frame is shown at once
// at 255 - 25.5, then one frame a tick down to 0; the window goes after the
// last one and the form hears of it once.
TEST_F(FormAnimations, HideFadesOutOnTheTimerAndEndsHidden) {
  scene.Form->Show();
  Skinhost::Pump();
  gUpdates.clear();
  events.clear();
  scene.Form->Hide();
  EXPECT_FALSE(IsWindowVisible(Form()));
  ASSERT_NE(Svclutils::acHideTimer, nullptr);
  HWND anim = Svclutils::acHideTimer->AnimWindow();
  ASSERT_NE(anim, nullptr);
  EXPECT_FALSE(Svclutils::InAnimationProcess);
  ASSERT_TRUE(RunHideToEnd());
  const std::vector<int> expected = {255, 255, 230, 204, 178, 153, 128, 102, 76, 51, 26, 0, 0};
  EXPECT_EQ(AlphasOf(anim), expected);
  EXPECT_FALSE(IsWindow(anim));
  EXPECT_FALSE(IsWindowVisible(Form()));
  ExpectNoAnimationLeft();
  EXPECT_EQ(events, std::vector<TacAnimEvent>{aeHiding});
  EXPECT_FALSE(scene.Provider->FormState & Formstate::HideImageTaken && scene.Provider->HideCover);
}

TEST_F(FormAnimations, ShowAndHideCyclesLeaveNothingBehind) {
  scene.Form->Show();
  Skinhost::Pump();
  scene.Form->Hide();
  ASSERT_TRUE(RunHideToEnd());
  wintest::ExpectStableOverCycles(
      [&] {
        scene.Form->Show();
        Skinhost::Pump();
        scene.Form->Hide();
        RunHideToEnd();
      },
      50);
  ExpectNoAnimationLeft();
}

TEST_F(FormAnimations, FormFreedMidHideRaisesTheEventFirst) {
  scene.Form->Show();
  Skinhost::Pump();
  events.clear();
  scene.Form->Hide();
  ASSERT_NE(Svclutils::acHideTimer, nullptr);
  HWND anim = Svclutils::acHideTimer->AnimWindow();
  Skinhost::FreeScene(scene);
  EXPECT_EQ(events, std::vector<TacAnimEvent>{aeHiding});
  // The picture finishes on its own and goes.
  ASSERT_TRUE(RunHideToEnd());
  EXPECT_FALSE(IsWindow(anim));
}

// A shown form freed outright (its window destroyed while visible) fades
// out as a hidden one does, with the picture it had.
TEST_F(FormAnimations, FormFreedWhileShownFadesOut) {
  scene.Form->Show();
  Skinhost::Pump();
  RECT was{};
  GetWindowRect(Form(), &was);
  gUpdates.clear();
  // Held: the free pumps messages, and on 1 ms ticks a loaded machine runs
  // the whole fade there before the window could be looked at.
  clock.interval = kHeld;
  Skinhost::FreeScene(scene);
  ASSERT_NE(Svclutils::acHideTimer, nullptr);
  HWND anim = Svclutils::acHideTimer->AnimWindow();
  ASSERT_NE(anim, nullptr);
  RECT at{};
  GetWindowRect(anim, &at);
  EXPECT_TRUE(EqualRect(&at, &was)) << "where the form was";
  ReleaseHide();
  ASSERT_TRUE(RunHideToEnd());
  // Shown at 255 as it was, then the ten frames down to 0 and the last tick.
  const std::vector<int> expected = {255, 230, 204, 178, 153, 128, 102, 76, 51, 26, 0, 0};
  EXPECT_EQ(AlphasOf(anim), expected);
  EXPECT_FALSE(IsWindow(anim));
  EXPECT_FALSE(Svclutils::InAnimationProcess);
}

// Windows made on the thread while a hook counts them.
int gMade = 0;
LRESULT CALLBACK CountCreations(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND) ++gMade;
  return CallNextHookEx(nullptr, code, w, l);
}

// A shown form freed: its fade costs a window only where there is a fade to
// see; none for a fade shorter than a frame or while the application is
// minimised (the free made a cover and threw it away).
TEST_F(FormAnimations, FormFreedMakesAFadeWindowOnlyWhereAFadeIsSeen) {
  struct Case {
    const char* what;
    Word time;
    bool appMinimised;
    bool fades;
  } cases[] = {
      {"fade of ten frames", 120, false, true},
      {"fade shorter than a frame", 6, false, false},
      {"application minimised", 120, true, false},
  };
  HWND app = Forms::Application->Handle();
  const bool appShown = IsWindowVisible(app) != 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->AnimEffects->FormHide->Time = c.time;
    Skinhost::TScene s =
        Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(150, 150, 450, 400));
    Skinhost::Pump();
    if (c.appMinimised) ShowWindow(app, SW_MINIMIZE);
    gMade = 0;
    HHOOK hook = SetWindowsHookExA(WH_CBT, CountCreations, nullptr, GetCurrentThreadId());
    Skinhost::FreeScene(s);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(gMade > 0, c.fades) << gMade << " windows made";
    if (c.appMinimised) {
      // Back as it was: restoring shows the application's window.
      ShowWindow(app, SW_RESTORE);
      if (!appShown) ShowWindow(app, SW_HIDE);
    }
    ASSERT_TRUE(RunHideToEnd());
  }
}

// The hide timers the application holds.
int HideTimers() {
  int n = 0;
  for (Integer i = 0; i < Forms::Application->ComponentCount(); ++i)
    if (dynamic_cast<TacHideTimer*>(Forms::Application->Components(i))) ++n;
  return n;
}

// Shown forms freed outright while another form fades out: the running fade
// hears of its end before its picture is replaced (also when its form is
// freed next), and every hide runs on the one timer, none left behind.
TEST_F(FormAnimations, FormsFreedWhileAnotherFadesOutKeepOneTimerAndItsEvent) {
  scene.Form->Show();
  Skinhost::Pump();
  std::vector<Skinhost::TScene> others;
  for (int i = 0; i < 3; ++i)
    others.push_back(
        Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(150 + 10 * i, 150, 450, 400)));
  Skinhost::Pump();
  events.clear();
  scene.Form->Hide();
  ASSERT_NE(Svclutils::acHideTimer, nullptr);
  ASSERT_NE(Svclutils::acHideTimer->AnimWindow(), nullptr);
  for (Skinhost::TScene& other : others) Skinhost::FreeScene(other);
  EXPECT_EQ(events, std::vector<TacAnimEvent>{aeHiding});
  Skinhost::FreeScene(scene);
  EXPECT_EQ(events, std::vector<TacAnimEvent>{aeHiding});
  ASSERT_TRUE(RunHideToEnd());
  EXPECT_EQ(HideTimers(), 1);
}

// Which form heard of the end of which animation, in order; the first
// hiding a form hears may start what the program does next.
struct TNamedEvents {
  std::vector<std::string>* Log = nullptr;
  std::string Name;
  std::function<void()> Then;
  void After(TacAnimEvent e) {
    Log->push_back(Name + (e == aeHiding ? " hidden" : " shown"));
    if (e != aeHiding || !Then) return;
    auto then = std::move(Then);
    Then = nullptr;
    then();
  }
};

// A hide started from another form's OnAfterAnimation(aeHiding), that event
// raised in the middle of a step of the hide timer: as a later hide (B,
// closed by a click on its close button) takes the timer from A's running
// fade, or as B's fade ends. The hide started there (C) fades out to the
// end and hears of it; a fade it replaces hears of its end first.
TEST_F(FormAnimations, HideStartedFromAnotherFormsEventKeepsItsFadeAndEvent) {
  struct Case {
    const char* what;
    bool fromA;  // A's event as B's hide replaces A's fade; else B's at its end
    std::vector<std::string> order;
  } cases[] = {
      {"as B's hide replaces A's fade", true, {"A hidden", "B hidden", "C hidden"}},
      {"as B's fade ends", false, {"B hidden", "C hidden"}},
  };
  const Skinhost::TSceneDef& sizeable = *Skinhost::FindScene("sizeable");
  const TacAfterAnimation fixtureEvent = scene.Provider->OnAfterAnimation;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int reads = 0;
    std::vector<std::string> log;
    std::vector<HWND> cAnim;
    {
      wintest::FreedReadWatch watch;
      scene.Form->Show();
      // Apart from A, whose fade window lies where A was.
      Skinhost::TScene b = Skinhost::MakeScene(sizeable, true, TRect(560, 100, 860, 340));
      Skinhost::TScene c = Skinhost::MakeScene(sizeable, true, TRect(560, 420, 860, 660));
      Skinhost::Pump();
      ASSERT_TRUE(RunHideToEnd());
      TNamedEvents ea{&log, "A", {}}, eb{&log, "B", {}}, ec{&log, "C", {}};
      (k.fromA ? ea : eb).Then = [&] {
        c.Form->Hide();
        cAnim.push_back(Svclutils::acHideTimer ? Svclutils::acHideTimer->AnimWindow() : nullptr);
      };
      scene.Provider->OnAfterAnimation = System::MethodOf<&TNamedEvents::After>(&ea);
      b.Provider->OnAfterAnimation = System::MethodOf<&TNamedEvents::After>(&eb);
      c.Provider->OnAfterAnimation = System::MethodOf<&TNamedEvents::After>(&ec);
      if (k.fromA) {
        // A's fade long enough to be running when B closes.
        manager->AnimEffects->FormHide->Time = 60000;
        scene.Form->Hide();
        manager->AnimEffects->FormHide->Time = 120;
        EXPECT_FALSE(IsWindowVisible(Form()));
      }
      gUpdates.clear();
      const POINT close = wintest::steps::FindHit(b.Form->Handle(), HTCLOSE);
      ASSERT_NE(close.x, -1);
      ASSERT_TRUE(wintest::Click(close));
      EXPECT_TRUE(wintest::PumpUntil([&] { return !IsWindowVisible(b.Form->Handle()); }));
      ASSERT_TRUE(RunHideToEnd());
      EXPECT_FALSE(IsWindowVisible(c.Form->Handle()));
      EXPECT_EQ(log, k.order);
      ASSERT_EQ(cAnim.size(), 1u);
      ASSERT_NE(cAnim[0], nullptr);
      // Shown at 255, then every frame of the aero fade down to 0.
      const std::vector<int> expected = {255, 255, 230, 204, 178, 153, 128, 102, 76, 51, 26, 0, 0};
      EXPECT_EQ(AlphasOf(cAnim[0]), expected);
      EXPECT_FALSE(IsWindow(cAnim[0]));
      EXPECT_EQ(HideTimers(), 1);
      EXPECT_FALSE(Svclutils::InAnimationProcess);
      scene.Provider->OnAfterAnimation = fixtureEvent;
      Skinhost::FreeScene(c);
      Skinhost::FreeScene(b);
      Skinhost::Pump();
      reads = watch.Reads();
    }
    EXPECT_EQ(reads, 0);
  }
}

// A skin without a FORM section: the provider has no picture to show; the
// form shows at once and nothing stays busy or locked.
class NoFormSection : public FormAnimations {
 protected:
  void SetUp() override { Start("variants/NOFORM"); }
};

TEST_F(NoFormSection, ShowLeavesNoAnimationState) {
  scene.Form->Show();
  Skinhost::Pump();
  EXPECT_TRUE(IsWindowVisible(Form()));
  ExpectNoAnimationLeft();
  scene.Form->Hide();
  RunHideToEnd();
  EXPECT_FALSE(IsWindowVisible(Form()));
  EXPECT_FALSE(Svclutils::InAnimationProcess);
}

// A cross-fade with nothing to show (no picture of the form): the caller
// froze the form for the change; it must not stay frozen.
TEST_F(NoFormSection, CrossFadeWithoutAPictureUnfreezesTheForm) {
  manager->AnimEffects->FormShow->Active = false;
  scene.Form->Show();
  Skinhost::Pump();
  SendMessageA(Form(), WM_SETREDRAW, 0, 0);
  ASSERT_FALSE(IsWindowVisible(Form()));
  Svclutils::AnimShowControl(scene.Form, 120, 255, atFading);
  EXPECT_TRUE(IsWindowVisible(Form()));
  EXPECT_FALSE(Svclutils::InAnimationProcess);
  EXPECT_EQ(Svclutils::ow, nullptr);
}

// The cross-fade of a form with extended borders (after a skin change):
// the border window showing the old look is handed over, a new one fades the
// new look in where the border window belongs, the old one fades out over
// the first third and goes.
class ExBorderCrossFade : public FormAnimations {
 protected:
  void SetUp() override {
    Start("variants/EXFORMS", true);
    manager->AnimEffects->FormShow->Active = false;
    manager->AnimEffects->FormHide->Active = false;
    scene.Form->Show();
    ASSERT_TRUE(Skinhost::PumpUntil(
        [](void* p) {
          HWND bw = Sskinprovider::BorderWindowOf(static_cast<TsSkinProvider*>(p));
          return bw && IsWindowVisible(bw);
        },
        scene.Provider, 10000));
    Skinhost::Pump();
  }
};

TEST_F(ExBorderCrossFade, NewLookFadesInOverTheOldBorderWindow) {
  HWND oldBw = Sskinprovider::BorderWindowOf(scene.Provider);
  RECT before{};
  GetWindowRect(oldBw, &before);
  gUpdates.clear();
  clock.sleeps.clear();
  Svclutils::AnimShowControl(scene.Form, 120, 255, atFading);

  HWND newBw = Sskinprovider::BorderWindowOf(scene.Provider);
  ASSERT_NE(newBw, nullptr);
  EXPECT_NE(newBw, oldBw);
  EXPECT_FALSE(IsWindow(oldBw));
  EXPECT_TRUE(IsWindowVisible(newBw));
  // n = 10: shown transparent, then round((i + 1) x 25.5) for 11 frames.
  const std::vector<int> in = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255, 255};
  std::vector<int> got = AlphasOf(newBw);
  ASSERT_GE(got.size(), in.size());
  got.resize(in.size());
  EXPECT_EQ(got, in);
  // The old look at 3 x (255 - new), clamped: gone once the new one is at 2/3.
  const std::vector<int> out = {255, 255, 255, 255, 255, 255, 231, 153, 75, 0, 0};
  EXPECT_EQ(AlphasOf(oldBw), out);
  EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 12u), 11);
  // The new window lies where the border window of the form belongs.
  RECT after{};
  GetWindowRect(newBw, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_FALSE(Svclutils::InAnimationProcess);
  EXPECT_EQ(Svclutils::ow, nullptr);
}

// Freed while shown, the form fades out on its border window, which no
// longer goes with the form's own window.
TEST_F(ExBorderCrossFade, FormFreedWhileShownFadesOutOnItsBorderWindow) {
  manager->AnimEffects->FormHide->Active = true;
  HWND bw = Sskinprovider::BorderWindowOf(scene.Provider);
  ASSERT_NE(bw, nullptr);
  gUpdates.clear();
  clock.interval = kHeld;  // not run to its end by the free's own pumping
  Skinhost::FreeScene(scene);
  ASSERT_NE(Svclutils::acHideTimer, nullptr);
  EXPECT_EQ(Svclutils::acHideTimer->AnimWindow(), bw);
  EXPECT_TRUE(IsWindow(bw));
  ReleaseHide();
  ASSERT_TRUE(RunHideToEnd());
  // Shown at 255 as it was, then the ten frames down to 0 and the last tick.
  const std::vector<int> expected = {255, 230, 204, 178, 153, 128, 102, 76, 51, 26, 0, 0};
  EXPECT_EQ(AlphasOf(bw), expected);
  EXPECT_FALSE(IsWindow(bw));
}

TEST_F(ExBorderCrossFade, CyclesLeaveNothingBehind) {
  wintest::ExpectStableOverCycles([&] { Svclutils::AnimShowControl(scene.Form, 36, 255, atAero); }, 30);
  EXPECT_NE(Sskinprovider::BorderWindowOf(scene.Provider), nullptr);
  EXPECT_FALSE(Svclutils::InAnimationProcess);
}

// Blend on moving: the caption pressed starts the system's move loop with
// the form layered; a timer of the test reads the form's opacity during the
// loop and ends it with Return.
HWND gDragged = nullptr;
int gTicks = 0;
BYTE gAlphaDuringDrag = 0;
bool gLayeredDuringDrag = false;
bool gBlendBitDuringDrag = false;
TsSkinProvider* gDragProvider = nullptr;

void CALLBACK DragTick(HWND, UINT, UINT_PTR id, DWORD) {
  if (++gTicks < 5) return;
  KillTimer(nullptr, id);
  gLayeredDuringDrag = Layered(gDragged);
  COLORREF key = 0;
  DWORD flags = 0;
  GetLayeredWindowAttributes(gDragged, &key, &gAlphaDuringDrag, &flags);
  gBlendBitDuringDrag = gDragProvider && (gDragProvider->FormState & Formstate::BlendMoving);
  PostMessageA(gDragged, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(FormAnimations, DraggingTheCaptionBlendsTheFormAndRestoresIt) {
  manager->AnimEffects->FormShow->Active = false;
  TacBlendOnMoving* blend = manager->AnimEffects->BlendOnMoving;
  blend->Active = true;
  blend->Time = 12;  // the second tick already shows the blend value
  blend->BlendValue = 150;
  // Blend on moving is for systems that drag full windows.
  BOOL full = FALSE;
  SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
  SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  struct Restore {
    BOOL was;
    ~Restore() { SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, was, nullptr, 0); }
  } restore{full};
  scene.Form->Show();
  Skinhost::Pump();
  gDragged = Form();
  gDragProvider = scene.Provider;
  gTicks = 0;
  SetTimer(nullptr, 0, 20, DragTick);
  RECT wr{};
  GetWindowRect(Form(), &wr);
  SendMessageA(Form(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(wr.left + 60, wr.top + 8));
  EXPECT_TRUE(gLayeredDuringDrag);
  EXPECT_EQ(gAlphaDuringDrag, 150);
  EXPECT_TRUE(gBlendBitDuringDrag);
  // Released: opaque and not layered, the bit and the timer gone.
  EXPECT_FALSE(Layered(Form()));
  EXPECT_FALSE(scene.Provider->FormState & Formstate::BlendMoving);
  EXPECT_EQ(scene.Provider->AnimTimer, nullptr);
  EXPECT_TRUE(IsWindowVisible(Form()));
}

}  // namespace form_animations_test
