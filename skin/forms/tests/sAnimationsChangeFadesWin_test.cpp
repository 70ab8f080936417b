// The forms shown again after a skin change fade together on the virtual
// clock: one cover of their old looks fades out over all the shown forms
// (opacities worked out by hand from the show schedule), one sleep a tick,
// and every form ends shown, opaque, painted, with the cover hidden. A form
// hidden while the forms are locked gets no fade and paints when it is shown
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "classlib/win/ExtCtrls.h"

#include "skin/core/acAnimClock.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/LayeredUpdates.h"
#include "testing/skintest/ReadBack.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace change_fades_test {

using Update = skintest::TLayeredUpdate;
std::vector<Update>& gUpdates = skintest::LayeredUpdates();
Sgraphutils::TUpdateLayeredWindow& gRealUpdate = skintest::RealLayeredUpdate();
constexpr Sgraphutils::TUpdateLayeredWindow RecordUpdate = skintest::RecordLayeredUpdate;

std::vector<int> AlphasOf(HWND w) {
  std::vector<int> out;
  for (const Update& u : gUpdates)
    if (u.wnd == w) out.push_back(u.alpha);
  return out;
}

bool Layered(HWND h) {
  return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

class ChangeFades : public ::testing::Test {
 protected:
  void SetUp() override {
    Acanimclock::SetClock(&clock);
    gRealUpdate = Sgraphutils::UpdateLayeredWindow;
    ASSERT_NE(gRealUpdate, nullptr);
    Sgraphutils::UpdateLayeredWindow = RecordUpdate;
    gUpdates.clear();
    manager = Skinhost::MakeManager(Skinhost::FormsSkin);
    ASSERT_NE(manager, nullptr);
    TacAnimEffects* fx = manager->AnimEffects;
    fx->FormShow->Active = false;
    fx->FormHide->Active = false;
    fx->SkinChanging->Active = true;
    fx->SkinChanging->Time = 120;  // n = 10
    fx->SkinChanging->Mode = atFading;
    for (int i = 0; i < 3; ++i)
      scenes.push_back(Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true,
                                           TRect(40 + 260 * i, 80, 280 + 260 * i, 320)));
    Skinhost::Pump();
  }
  void TearDown() override {
    for (Skinhost::TScene& s : scenes) Skinhost::FreeScene(s);
    System::Free(manager);
    Skinhost::Pump();
    Sgraphutils::UpdateLayeredWindow = gRealUpdate;
    Acanimclock::SetClock(nullptr);
  }
  bool IsForm(HWND w) const {
    for (const Skinhost::TScene& s : scenes)
      if (s.Form->Handle() == w) return true;
    return false;
  }
  // The windows other than the forms that were given pictures.
  std::vector<HWND> Covers() const {
    std::vector<HWND> out;
    for (const Update& u : gUpdates)
      if (!IsForm(u.wnd) && std::find(out.begin(), out.end(), u.wnd) == out.end()) out.push_back(u.wnd);
    return out;
  }
  Acanimclock::TacVirtualClock clock;
  TsSkinManager* manager = nullptr;
  std::vector<Skinhost::TScene> scenes;
};

TEST_F(ChangeFades, ShownFormsFadeTogetherAndHiddenOnesPaintWhenShown) {
  struct Case {
    const char* name;
    int hidden;  // the scene hidden while locked, or -1
  };
  HWND cover = nullptr;
  for (const Case& c : {Case{"all shown", -1}, Case{"middle hidden while locked", 1}}) {
    SCOPED_TRACE(c.name);
    for (Skinhost::TScene& s : scenes) s.Form->Show();
    Skinhost::Pump();
    gUpdates.clear();
    clock.Sleeps.clear();

    Sstylesimply::LockForms(manager);
    if (c.hidden >= 0) scenes[size_t(c.hidden)].Form->Hide();
    Sstylesimply::UnLockForms(manager, true);

    // One cover over all the forms of the change.
    const std::vector<HWND> covers = Covers();
    EXPECT_EQ(covers.size(), 1u);
    // The old look at full opacity, then 255 - round((i + 1) x 25.5) until
    // the new look is whole, when the cover goes.
    const std::vector<int> out = {255, 229, 204, 179, 153, 127, 102, 77, 51, 25};
    for (HWND w : covers) {
      EXPECT_EQ(AlphasOf(w), out);
      // Hidden, and kept for the next change: one window for both.
      EXPECT_FALSE(IsWindowVisible(w));
      if (!cover) cover = w;
      EXPECT_EQ(w, cover);
    }
    // One sleep a tick for all forms: 11 frames.
    EXPECT_EQ(std::count(clock.Sleeps.begin(), clock.Sleeps.end(), 12u), 10);
    EXPECT_FALSE(Svclutils::InAnimationProcess);
    EXPECT_EQ(Svclutils::ow, nullptr);

    if (c.hidden >= 0) scenes[size_t(c.hidden)].Form->Show();
    Skinhost::Pump();
    for (size_t i = 0; i < scenes.size(); ++i) {
      SCOPED_TRACE(i);
      HWND h = scenes[i].Form->Handle();
      EXPECT_TRUE(IsWindowVisible(h));
      EXPECT_FALSE(Layered(h));
      EXPECT_FALSE(scenes[i].Provider->AnimationActive);
      EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
    }
  }
}

// Virtual time that lets a test look at the screen while a fade sleeps.
class TWatchedClock : public Acanimclock::TacVirtualClock {
 public:
  void Sleep(Cardinal Ms) override {
    TacVirtualClock::Sleep(Ms);
    if (OnSleep) OnSleep(Sleeps.size());
  }
  std::function<void(size_t)> OnSleep;
};

// 0x00RRGGBB of a screen point.
unsigned ScreenAt(POINT p) {
  wintest::DibPixels px(1, 1);
  HDC dc = GetDC(nullptr);
  BitBlt(px.DC(), 0, 0, 1, 1, dc, p.x, p.y, SRCCOPY);
  ReleaseDC(nullptr, dc);
  return px.At(0, 0);
}

unsigned Rgb(COLORREF c) {
  return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
}

// Old seen through new: the cover at opacity a (of 255) shows old over new.
unsigned Over(unsigned old, unsigned now, int a) {
  unsigned out = 0;
  for (int shift : {16, 8, 0}) {
    const int o = int((old >> shift) & 0xFF), n = int((now >> shift) & 0xFF);
    out |= unsigned((o * a + n * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

bool Near(unsigned a, unsigned b) {
  const int tolerance = 2;
  for (int shift : {16, 8, 0})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// The windows of this thread, other than the scenes' forms, that are shown
// or layered; the change's cover, kept hidden between changes, only when it
// shows.
struct TStrayWalk {
  const std::vector<Skinhost::TScene>* scenes;
  std::vector<HWND> found;
};

// Callbacks of the system: its calling convention, which 32-bit code does
// not give a lambda.
BOOL CALLBACK NoteStray(HWND w, LPARAM lp) {
  auto* k = reinterpret_cast<TStrayWalk*>(lp);
  for (const Skinhost::TScene& s : *k->scenes)
    if (s.Form->Handle() == w) return TRUE;
  const LONG_PTR ex = GetWindowLongPtrA(w, GWL_EXSTYLE);
  char cls[32] = {};
  GetClassNameA(w, cls, sizeof cls);
  const bool keptCover = std::string(cls) == "TacChangeCover";
  if (IsWindowVisible(w) || (!keptCover && (ex & WS_EX_LAYERED))) k->found.push_back(w);
  return TRUE;
}

std::vector<HWND> StrayWindows(const std::vector<Skinhost::TScene>& scenes) {
  TStrayWalk walk{&scenes, {}};
  EnumThreadWindows(GetCurrentThreadId(), NoteStray, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// The last form to freeze and what runs when it does (UnlockFreezingLast).
HWND gLast = nullptr;
std::function<void()> gOnFreeze;

LRESULT CALLBACK RunOnFreeze(int code, WPARAM wp, LPARAM lp) {
  const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && m->hwnd == gLast && m->message == WM_SETREDRAW && m->wParam == 0 && gOnFreeze) {
    std::function<void()> once = std::move(gOnFreeze);
    gOnFreeze = nullptr;
    once();
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The windows a button press was taken from, while a test watches.
std::vector<HWND>* gDown = nullptr;

LRESULT CALLBACK NoteButtonDown(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (code == HC_ACTION && wp == PM_REMOVE && m->message == WM_LBUTTONDOWN && gDown)
    gDown->push_back(m->hwnd);
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Each form of the scenes carries a plain panel whose colour changes while
// the forms are locked (the test skins' FORM sections share one client
// colour, so a skin change alone shows no difference there): the screen
// then shows the old colour blended with the new one in the middle of the
// fade, and the new one alone after.
class ChangeFadesOnScreen : public ChangeFades {
 protected:
  void SetUp() override {
    ChangeFades::SetUp();
    if (HasFatalFailure()) return;
    Acanimclock::SetClock(&watched);
    Sgraphutils::UpdateLayeredWindow = RecordUpdate;
    for (Skinhost::TScene& s : scenes) {
      auto* p = new TPanel(s.Form);
      p->SetBevelOuter(bvNone);
      p->SetColor(TColor(kOld));
      p->SetBounds(30, 30, 120, 80);
      p->SetParent(s.Form);
      panels.push_back(p);
    }
    Skinhost::Pump();
  }
  POINT PanelCentre(size_t i) const { return wintest::ScreenOf(panels[i], 60, 40); }
  // The cover's opacity now: its last update.
  int CoverAlpha() const {
    for (auto u = gUpdates.rbegin(); u != gUpdates.rend(); ++u)
      if (!IsForm(u->wnd)) return u->alpha;
    return -1;
  }
  // Unlocks the forms; OnFreeze runs as the last form is frozen on joining
  // the change's batch (the first two have joined already). False when it
  // did not run.
  bool UnlockFreezingLast(std::function<void()> OnFreeze) {
    gLast = scenes[2].Form->Handle();
    gOnFreeze = std::move(OnFreeze);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, RunOnFreeze, nullptr, GetCurrentThreadId());
    Sstylesimply::UnLockForms(manager, true);
    UnhookWindowsHookEx(hook);
    const bool ran = !gOnFreeze;
    gOnFreeze = nullptr;
    return ran;
  }
  static constexpr COLORREF kOld = RGB(200, 40, 30), kNew = RGB(20, 90, 210);
  TWatchedClock watched;
  std::vector<TPanel*> panels;
};

TEST_F(ChangeFadesOnScreen, OldAndNewBlendMidwayAndTheNewLookStaysAlone) {
  // The fade's middle: the fifth of its ten sleeps.
  const size_t middle = 5;
  struct Seen {
    int alpha = -1;
    std::vector<unsigned> panel, under;
    unsigned gap = 0;
  } seen;
  // Between the first two forms, inside the cover's rectangle but over no
  // form: the cover shows what is there.
  const POINT gap{290, 200};
  const unsigned gapBefore = ScreenAt(gap);
  watched.OnSleep = [&](size_t n) {
    if (n != middle) return;
    seen.alpha = CoverAlpha();
    for (size_t i = 0; i < panels.size(); ++i) {
      seen.panel.push_back(ScreenAt(PanelCentre(i)));
      seen.under.push_back(skintest::ClientPixel(panels[i]->Handle(), 60, 40));
    }
    seen.gap = ScreenAt(gap);
  };
  EXPECT_EQ(ScreenAt(PanelCentre(0)), Rgb(kOld));

  Sstylesimply::LockForms(manager);
  for (TPanel* p : panels) p->SetColor(TColor(kNew));
  Sstylesimply::UnLockForms(manager, true);
  watched.OnSleep = nullptr;

  ASSERT_EQ(Covers().size(), 1u);
  // The display takes the cover's going in its own time.
  wintest::PumpUntil([&] { return ScreenAt(PanelCentre(0)) == Rgb(kNew); }, 3000);
  ASSERT_GT(seen.alpha, 0);
  ASSERT_LT(seen.alpha, 255);
  ASSERT_EQ(seen.panel.size(), panels.size());
  for (size_t i = 0; i < panels.size(); ++i) {
    SCOPED_TRACE(i);
    // A display that composites layered windows shows old over new; a bare
    // virtual display shows the cover's partly transparent pixels over
    // black. The form under it has its new look either way.
    const unsigned blended = Over(Rgb(kOld), Rgb(kNew), seen.alpha), bare = Over(Rgb(kOld), 0, seen.alpha);
    EXPECT_TRUE(Near(seen.panel[i], blended) || Near(seen.panel[i], bare))
        << std::hex << seen.panel[i] << " is neither " << blended << " nor " << bare;
    EXPECT_EQ(seen.under[i], Rgb(kNew));
    EXPECT_EQ(ScreenAt(PanelCentre(i)), Rgb(kNew));
    HWND h = scenes[i].Form->Handle();
    EXPECT_FALSE(Layered(h));
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  }
  EXPECT_EQ(seen.gap, gapBefore);
  EXPECT_EQ(ScreenAt(gap), gapBefore);
  EXPECT_TRUE(StrayWindows(scenes).empty());
}

// The cover takes no mouse: a click during the fade reaches the form under
// it, and the active form stays the one that was.
TEST_F(ChangeFadesOnScreen, ClicksDuringTheFadeReachTheFormUnderTheCover) {
  scenes[0].Form->SetFocus();
  Skinhost::Pump();
  HWND active = GetActiveWindow();
  const POINT at = PanelCentre(1);
  ASSERT_TRUE(wintest::MoveMouse(at));
  bool clicked = false;
  HWND hit = nullptr;
  watched.OnSleep = [&](size_t n) {
    if (n != 5 || clicked) return;
    clicked = true;
    hit = WindowFromPoint(at);
    namespace in = wintest::input_detail;
    in::Send({in::Mouse(MOUSEEVENTF_LEFTDOWN, at), in::Mouse(MOUSEEVENTF_LEFTUP, at)});
  };
  std::vector<HWND> down;
  gDown = &down;
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, NoteButtonDown, nullptr, GetCurrentThreadId());
  Sstylesimply::LockForms(manager);
  Sstylesimply::UnLockForms(manager, true);
  watched.OnSleep = nullptr;
  EXPECT_EQ(GetActiveWindow(), active);
  wintest::PumpUntil([&] { return !down.empty(); }, 5000);
  UnhookWindowsHookEx(hook);
  gDown = nullptr;
  ASSERT_TRUE(clicked);
  EXPECT_EQ(hit, panels[1]->Handle());
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0], panels[1]->Handle());
}

// A form hidden and one minimised after they joined the fade get no cover
// over where they were: the screen there shows what is under them, in the
// fade's middle and after it.
TEST_F(ChangeFadesOnScreen, FormsHiddenOrMinimisedInTheBatchAreNotCovered) {
  const POINT hiddenAt = PanelCentre(0), minimisedAt = PanelCentre(1), shownAt = PanelCentre(2);
  std::vector<unsigned> mid;
  watched.OnSleep = [&](size_t n) {
    if (n == 5) mid = {ScreenAt(hiddenAt), ScreenAt(minimisedAt), ScreenAt(shownAt)};
  };
  Sstylesimply::LockForms(manager);
  for (TPanel* p : panels) p->SetColor(TColor(kNew));
  const bool hookRan = UnlockFreezingLast([&] {
    scenes[0].Form->Hide();
    ShowWindow(scenes[1].Form->Handle(), SW_MINIMIZE);
  });
  watched.OnSleep = nullptr;
  ASSERT_TRUE(hookRan);
  Skinhost::Pump();
  ASSERT_EQ(mid.size(), 3u);
  EXPECT_FALSE(IsWindowVisible(scenes[0].Form->Handle()));
  EXPECT_TRUE(IsIconic(scenes[1].Form->Handle()));
  EXPECT_EQ(mid[0], ScreenAt(hiddenAt));
  EXPECT_EQ(mid[1], ScreenAt(minimisedAt));
  EXPECT_NE(mid[0], Rgb(kOld));
  EXPECT_NE(mid[1], Rgb(kOld));
  EXPECT_NE(mid[2], Rgb(kNew));  // the shown form is still fading
  EXPECT_EQ(ScreenAt(shownAt), Rgb(kNew));
  EXPECT_TRUE(StrayWindows(scenes).empty());
}

// The aero kind fades each form with a window of its own; a form hidden
// after it joined the batch (frozen, so the hiding did not take) is really
// hidden once the fades end, and the screen there shows what is under it.
TEST_F(ChangeFadesOnScreen, AFormHiddenInAnAeroBatchIsHiddenAfterIt) {
  manager->AnimEffects->SkinChanging->Mode = atAero;
  const POINT hiddenAt = PanelCentre(0), shownAt = PanelCentre(2);
  Sstylesimply::LockForms(manager);
  for (TPanel* p : panels) p->SetColor(TColor(kNew));
  ASSERT_TRUE(UnlockFreezingLast([&] { scenes[0].Form->Hide(); }));
  Skinhost::Pump();
  EXPECT_FALSE(IsWindowVisible(scenes[0].Form->Handle()));
  EXPECT_NE(ScreenAt(hiddenAt), Rgb(kOld));
  EXPECT_NE(ScreenAt(hiddenAt), Rgb(kNew));
  EXPECT_EQ(ScreenAt(shownAt), Rgb(kNew));
  EXPECT_TRUE(StrayWindows(scenes).empty());
}

}  // namespace change_fades_test
