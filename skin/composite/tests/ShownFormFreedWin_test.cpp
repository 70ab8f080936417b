// A skinned form freed whole while it is shown, in every way a program frees
// one (delete, Free, Release, a close that frees), with a focused control,
// with and without a title, with controls under the adapter's wrappers, with
// a title bar of items and with a title-button fade running: under the
// watch for reads of freed memory, another skinned form is then shown,
// repainted and hovered and the manager's skin changed (a walk of every
// provider and form the engine knows); nothing reads the freed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/forms/sTitleFadeWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"

namespace shownformfreedwin {

// Keeps the fades it is asked to arm; they never tick, so a fade begun runs
// until its form goes.
struct StillClock : Stitlefade::TacFadeClock {
  std::vector<Stitlefade::TacFadeTicker*> Armed;
  bool Arm(Stitlefade::TacFadeTicker* t, Cardinal) override {
    Armed.push_back(t);
    return true;
  }
  void Disarm(Stitlefade::TacFadeTicker* t) override { std::erase(Armed, t); }
};

// Hears when the form goes, and frees it when it is closed.
class TFormWatcher : public TComponent {
  MX_CLASS(TFormWatcher, TComponent)
 public:
  explicit TFormWatcher(TForm* f) : TComponent(nullptr), form(f) { f->FreeNotification(this); }
  void FreeOnClose(TObject*, TCloseAction& action) { action = caFree; }
  TForm* form;
  bool gone = false;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (c == form && op == opRemove) gone = true;
  }
};

enum THow { kDelete, kFree, kRelease, kCloseCaFree };
const char* const kHowNames[] = {"delete", "Free", "Release", "close with caFree"};

struct TCase {
  const char* scene;  // skinhost scene: with or without a title, adapter
  bool titleBar;      // a title bar of items on the provider
  bool fade;          // the close button's fade running
  bool menu;          // freed from a timer while its menu is dropped down
};

// The free of a form whose menu is open, run from a timer of the menu's loop.
std::function<void()> gFreeInMenu;
bool gSawMenu = false;
void CALLBACK FreeInMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  gSawMenu = GetGUIThreadInfo(GetCurrentThreadId(), &gui) && (gui.flags & GUI_INMENUMODE);
  if (gFreeInMenu) std::exchange(gFreeInMenu, nullptr)();
  // The user closes the menu: a deferred free comes when its loop ends.
  EndMenu();
}

class ShownFormFreed : public ::testing::Test {
 protected:
  void SetUp() override {
    Stitlefade::SetClock(&clock);
    manager = Skinhost::MakeManager("variants/FORMS");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
  }
  void TearDown() override {
    wintest::MoveMouse({2, 2});
    System::Free(manager);
    Skinhost::Pump();
    Stitlefade::SetClock(nullptr);
  }
  // The form of a scene shown in front, a control of its own focused.
  Skinhost::TScene Shown(const char* name, TRect at) {
    Skinhost::TScene s = Skinhost::MakeScene(*Skinhost::FindScene(name), true, at);
    auto* edit = new TEdit(s.Form);
    edit->SetParent(s.Form);
    edit->SetBounds(20, at.Height() - 120, 120, 24);
    SetForegroundWindow(s.Form->Handle());
    Skinhost::Pump();
    edit->SetFocus();
    Skinhost::Pump();
    return s;
  }
  void Free(TForm* f, THow how, bool inMenu) {
    TFormWatcher watcher(f);
    if (inMenu) {
      gSawMenu = false;
      gFreeInMenu = [=, this, &watcher] { FreeNow(f, how, watcher); };
      SetTimer(nullptr, 0, 200, FreeInMenu);
      PostMessageA(f->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
    } else {
      FreeNow(f, how, watcher);
    }
    EXPECT_TRUE(wintest::PumpUntil([&] { return watcher.gone; })) << "the form never went";
    Skinhost::Pump();
    if (inMenu) {
      EXPECT_TRUE(gSawMenu) << "the menu was not open";
    }
  }
  void FreeNow(TForm* f, THow how, TFormWatcher& watcher) {
    switch (how) {
      case kDelete:
        delete f;
        break;
      case kFree:
        System::Free(f);
        break;
      case kRelease:
        f->Release();
        break;
      case kCloseCaFree:
        f->OnClose = System::MethodOf<&TFormWatcher::FreeOnClose>(&watcher);
        f->Close();
        break;
    }
  }
  StillClock clock;
  TsSkinManager* manager = nullptr;
};

TEST_F(ShownFormFreed, NothingKeepsAFormFreedWhileShown) {
  const TCase cases[] = {
      {"sizeable", false, false, false}, {"none", false, false, false},    {"adapter", false, false, false},
      {"sizeable", true, false, false},  {"sizeable", false, true, false}, {"adapter", true, true, false},
      {"menuline", false, false, true},
  };
  for (const TCase& c : cases)
    for (THow how : {kDelete, kFree, kRelease, kCloseCaFree}) {
      // A window procedure is under the menu's loop: only a deferred free
      // is the program's right there.
      if (c.menu && how == kDelete) continue;
      SCOPED_TRACE(testing::Message()
                   << c.scene << (c.titleBar ? ", title bar" : "") << (c.fade ? ", fading" : "")
                   << (c.menu ? ", menu open" : "") << ", " << kHowNames[how]);
      wintest::FreedReadWatch watch;
      Skinhost::TScene s = Shown(c.scene, TRect(60, 40, 560, 400));
      if (c.titleBar) {
        auto* bar = new TsTitleBar(s.Form);
        bar->Items->Add()->SetSkinSection("BUTTON");
        bar->Items->Add()->SetSkinSection("BUTTON");
        s.Provider->SetTitleBar(bar);
        s.Provider->SkinData->BackgroundStale = true;
        RedrawWindow(s.Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      }
      if (c.fade) {
        const TRect& r = s.Provider->ButtonClose.ButtonRect;
        RECT wr{};
        GetWindowRect(s.Form->Handle(), &wr);
        ASSERT_TRUE(wintest::MoveMouse({wr.left + (r.Left + r.Right) / 2, wr.top + (r.Top + r.Bottom) / 2}));
        ASSERT_TRUE(wintest::PumpUntil([&] { return s.Provider->ButtonClose.FadeAnimation != nullptr; }))
            << "no fade began";
      }
      // What the screen keeps of the form is compared by address only.
      std::vector<const void*> parts{s.Form};
      for (Integer i = 0; i < s.Form->ComponentCount(); ++i) parts.push_back(s.Form->Components(i));
      auto isPart = [&](const void* p) { return std::find(parts.begin(), parts.end(), p) != parts.end(); };
      Free(s.Form, how, c.menu);
      EXPECT_FALSE(isPart(Forms::Screen->ActiveForm())) << "the screen's active form";
      EXPECT_FALSE(isPart(Forms::Screen->ActiveControl())) << "the screen's active control";
      for (Integer i = 0; i < Forms::Screen->CustomFormCount(); ++i)
        EXPECT_FALSE(isPart(Forms::Screen->CustomForms(i))) << "the screen's forms";
      EXPECT_TRUE(clock.Armed.empty()) << "a fade outlived its form";
      wintest::MoveMouse({2, 2});

      // Another skinned form, shown, repainted, hovered and reskinned.
      Skinhost::TScene other = Shown("sizeable", TRect(100, 80, 500, 380));
      RedrawWindow(other.Form->Handle(), nullptr, nullptr,
                   RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      const TRect& close = other.Provider->ButtonClose.ButtonRect;
      RECT wr{};
      GetWindowRect(other.Form->Handle(), &wr);
      wintest::MoveMouse({wr.left + (close.Left + close.Right) / 2, wr.top + (close.Top + close.Bottom) / 2});
      Skinhost::Pump();
      wintest::MoveMouse({2, 2});
      manager->SetSkinName("DARKFORMS");
      Skinhost::Pump();
      manager->SetSkinName("FORMS");
      Skinhost::Pump();
      Skinhost::FreeScene(other);
      EXPECT_EQ(watch.Reads(), 0) << "freed memory read";
      clock.Armed.clear();
    }
}

}  // namespace shownformfreedwin
