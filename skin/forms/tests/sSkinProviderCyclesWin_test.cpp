// Leaks of skinned forms: GDI objects, windows and window records stay the
// same over show/hide cycles, skin changes and providers made and freed.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"

namespace {

// Every test stores its form in the fixture's scene, then hands one lambda and a repeat count to
// the cycle checker. SetUp makes the skin manager before a test builds its scene, and TearDown
// frees the scene first, so the form and its provider go while the manager still exists.
class SkinnedFormCycles : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

}  // namespace

TEST_F(SkinnedFormCycles, ShowAndHide) {
  scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(30, 30, 430, 330));
  TForm* f = scene.Form;
  wintest::ExpectStableOverCycles(
      [&] {
        f->Hide();
        f->Show();
        Skinhost::Pump();
      },
      1000);
  EXPECT_EQ(scene.Provider->RedrawLocks, 0);
}

TEST_F(SkinnedFormCycles, SkinChanges) {
  scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(30, 30, 430, 330));
  bool other = false;
  wintest::ExpectStableOverCycles(
      [&] {
        // Flipped before use: the first pass picks NOTITLEBTNS, the second FORMS, so no pass
        // repeats the name set by the one before.
        other = !other;
        manager->SetSkinName(other ? "NOTITLEBTNS" : "FORMS");
        Skinhost::Pump();
      },
      50);
  EXPECT_TRUE(scene.Provider->SkinData->Skinned(true));
}

TEST_F(SkinnedFormCycles, ProvidersMadeAndFreed) {
  scene = Skinhost::MakeScene(*Skinhost::FindScene("single"), true, TRect(30, 30, 430, 330));
  System::Free(scene.Provider);
  // TearDown still passes this scene to FreeScene, so it must not keep a pointer to the freed
  // provider.
  scene.Provider = nullptr;
  TForm* f = scene.Form;
  wintest::ExpectStableOverCycles(
      [&] {
        auto* p = new TsSkinProvider(f);
        p->AfterConstruction();
        // RDW_UPDATENOW makes the window repaint before the call returns, so each provider lives
        // through a frame paint before it is freed.
        RedrawWindow(f->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        System::Free(p);
      },
      200);
}
