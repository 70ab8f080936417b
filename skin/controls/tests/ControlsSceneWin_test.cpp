// The skinhost scene "controls" under its test skin: every control comes up
// skinned on a panel that paints the skin's gradient, and making and freeing
// the whole scene leaves nothing behind.
#include <gtest/gtest.h>

#include "skin/controls/sPanelWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsScene.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

namespace {

class ControlsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Skinhost::RegisterControlsScene();
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    def = Skinhost::FindScene("controls");
    ASSERT_NE(def, nullptr);
  }
  void TearDown() override {
    System::Free(manager);
    skintest::Pump();
  }
  Skinhost::TScene Make() { return Skinhost::MakeScene(*def, true, TRect(0, 0, 700, 500)); }

  TsSkinManager* manager = nullptr;
  const Skinhost::TSceneDef* def = nullptr;
};

TsPanel* GradientPanel(TForm* f) {
  for (Integer i = 0; i < f->ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TsPanel*>(f->Components(i)); p && p->Parent() == f) return p;
  return nullptr;
}

}  // namespace

TEST_F(ControlsSceneTest, EveryControlSkinnedOnAGradientPanel) {
  Skinhost::TScene sc = Make();
  skintest::Pump();
  for (TControl* c : Skinhost::ControlsUnskinned(sc.Form))
    ADD_FAILURE() << "not skinned: " << (c ? c->ClassName() : std::string("no control at all"));
  EXPECT_TRUE(Skinhost::CheckScene("controls", sc));

  // The panel's section mixes a gradient in: its top and bottom rows (left
  // of every child) differ, and neither is the section's plain colour.
  TsPanel* panel = GradientPanel(sc.Form);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->SkinData()->Skinned());
  const TsGeneralData& s = manager->Sections[size_t(panel->SkinData()->SectionIndex)];
  ASSERT_GT(s.GradientPercent, 0);
  wintest::DibPixels dib(panel->Width(), panel->Height());
  panel->Perform(WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
  const unsigned top = dib.At(8, 4), bottom = dib.At(8, panel->Height() - 5);
  const auto c = unsigned(Graphics::ColorToRGB(s.Color));
  const unsigned plain = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  EXPECT_NE(top, bottom);
  EXPECT_NE(top, plain);
  EXPECT_NE(bottom, plain);
  Skinhost::FreeScene(sc);
}

TEST_F(ControlsSceneTest, StableOverCycles) {
  wintest::ExpectStableOverCycles(
      [&] {
        Skinhost::TScene sc = Make();
        skintest::Pump();
        Skinhost::FreeScene(sc);
      },
      100);
}
