// The forms shown again after a skin change fade together on the virtual
// clock: each shown form gets a cover of its old look that fades out over it
// (opacities worked out by hand from the show schedule), one sleep a tick for
// all of them, and every form ends shown, opaque, painted, with no cover
// left. A form hidden while the forms are locked gets no fade and paints
// when it is shown again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "skin/core/acAnimClock.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/LayeredUpdates.h"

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
  for (const Case& c : {Case{"all shown", -1}, Case{"middle hidden while locked", 1}}) {
    SCOPED_TRACE(c.name);
    for (Skinhost::TScene& s : scenes) s.Form->Show();
    Skinhost::Pump();
    gUpdates.clear();
    clock.Sleeps.clear();

    Sstylesimply::LockForms(manager);
    if (c.hidden >= 0) scenes[size_t(c.hidden)].Form->Hide();
    Sstylesimply::UnLockForms(manager, true);

    const size_t shown = c.hidden >= 0 ? scenes.size() - 1 : scenes.size();
    const std::vector<HWND> covers = Covers();
    EXPECT_EQ(covers.size(), shown);
    // The old look at full opacity, then 255 - round((i + 1) x 25.5) until
    // the new look is whole, when the cover goes.
    const std::vector<int> out = {255, 229, 204, 179, 153, 127, 102, 77, 51, 25};
    for (HWND w : covers) {
      EXPECT_EQ(AlphasOf(w), out);
      EXPECT_FALSE(IsWindow(w));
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

}  // namespace change_fades_test
