// The show animation of an 800 x 600 skinned form against its 12 ms tick
// (a frame must fit well inside it). One run hides the form and shows it
// again with the animation (120 ms: 11 frames); the animation clock of the
// timing sleeps as the real one does and notes the time around each sleep,
// so that the frames in between are timed one by one: each is the frame
// bitmap drawn (the aero kind stretches the picture every frame, the fading
// kind copies it once) and one layered update of the window. The first frame
// (before the first sleep, with the window set up) is not counted. After
// the step's own row (a whole run) a second row gives the single frames.
// The floor: one layered update of a picture of that size alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/forms/sAnimations.h"
#include "skin/forms/sMinAnim.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"

namespace {

using Steady = std::chrono::steady_clock;

class TFrameClock : public Sminanim::TacAnimClock {
 public:
  void Sleep(Cardinal Ms) override {
    const Steady::time_point before = Steady::now();
    if (woke_) frames.push_back(std::chrono::duration<double, std::milli>(before - *woke_).count());
    ::Sleep(Ms);
    // Only the frame ticks bound a frame (not the wait under composition).
    if (Ms == Sanimations::TickMs)
      woke_ = Steady::now();
    else
      woke_.reset();
  }
  // A new animation: the time before its first sleep is not a frame.
  void Restart() { woke_.reset(); }
  std::vector<double> frames;

 private:
  std::optional<Steady::time_point> woke_;
};

TFrameClock gClock;
TsSkinManager* gManager = nullptr;
Skinhost::TScene gScene;

void Open(TacAnimType mode) {
  gManager = Skinhost::MakeManager();
  if (!gManager) return;
  TacFormAnimation* show = gManager->AnimEffects->FormShow;
  show->Active = true;
  show->Time = 120;
  show->Mode = mode;
  gManager->AnimEffects->FormHide->Active = false;
  Sminanim::SetClock(&gClock);
  gScene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"));
  SetForegroundWindow(gScene.Form->Handle());
  gClock.frames.clear();
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void Close(const char* name) {
  // The warm-up runs' frames are in the list too: the first ten runs' go.
  std::vector<double> f = gClock.frames;
  const size_t warm = std::min(f.size(), size_t(10 * 10));
  f.erase(f.begin(), f.begin() + std::ptrdiff_t(warm));
  if (!f.empty())
    std::printf("| show-anim/%s | %.3f | %.3f | %.3f | %zu frames |\n", name, Percentile(f, 0.5),
                Percentile(f, 0.1), Percentile(f, 0.9), f.size());
  Skinhost::FreeScene(gScene);
  Sminanim::SetClock(nullptr);
  System::Free(gManager);
  gManager = nullptr;
}

void HideAndShow() {
  if (!gScene.Form) return;
  gScene.Form->Hide();
  gClock.Restart();
  gScene.Form->Show();
}

HWND FormWindow() {
  return gScene.Form ? gScene.Form->Handle() : nullptr;
}

// The floor of any frame: one layered update of an 800 x 600 picture on a
// bare layered window, the opacity changing every run.
HWND gLayered = nullptr;
TBitmap* gPicture = nullptr;
Byte gAlpha = 0;

void OpenLayered() {
  gPicture = Acraster::NewBmp32(800, 600);
  gLayered = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "", WS_POPUP, 40,
                             40, 800, 600, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ShowWindow(gLayered, SW_SHOWNOACTIVATE);
}

void LayeredUpdate() {
  SIZE size{800, 600};
  POINT src{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, gAlpha, AC_SRC_ALPHA};
  gAlpha = Byte(gAlpha + 23);
  HDC screen = GetDC(nullptr);
  Sgraphutils::UpdateLayeredWindow(gLayered, screen, nullptr, &size, gPicture->Canvas()->Handle(), &src,
                                   0x1FFFFFFF, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
}

void CloseLayered() {
  DestroyWindow(gLayered);
  gLayered = nullptr;
  delete gPicture;
  gPicture = nullptr;
}

Formtiming::TRegistrar steps({
    {"show-anim", "800 x 600 form hidden and shown, fading, 11 frames", [] { Open(atFading); }, HideAndShow,
     [] { Close("one frame, fading, 800 x 600"); }, FormWindow},
    {"show-anim", "800 x 600 form hidden and shown, aero, 11 frames", [] { Open(atAero); }, HideAndShow,
     [] { Close("one frame, aero, 800 x 600"); }, FormWindow},
    {"show-anim", "floor: one layered update, 800 x 600", OpenLayered, LayeredUpdate, CloseLayered,
     [] { return gLayered; }},
});

}  // namespace
