// The painters by skin manager under Wine (in the skin core's test program,
// which loads the test skin ACTEST): the background question to parents that
// answer and to one that does not, painting "now" at the asked offset, the
// check box's size and fallback, and the glow image look-up.
#include <gtest/gtest.h>

#include <memory>

#include "classlib/win/ExtCtrls.h"
#include "skin/core/tests/WinCoreTestUtil.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/graphics/sSkinPaintManagerWin.h"

using namespace skinwin;

namespace {

class SkinPaintManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(nullptr);
    manager->AfterConstruction();
    manager->SetSkinDirectory(SkinsDir());
    manager->SetSkinName("ACTEST");
    ASSERT_GE(manager->GetSkinIndex("BUTTON"), 0);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    skinned = new TTestPanel(form);
    skinned->SkinData->SetSkinSection("TOOLBAR");
    skinned->SetBounds(5, 5, 120, 100);
    skinned->SetParent(form);
    plain = new TPanel(form);
    plain->SetBounds(140, 5, 120, 100);
    plain->SetColor(0x0000FF);  // red
    plain->SetParent(form);
    form->Show();
    Pump();
  }
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    Pump();
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TTestPanel* skinned = nullptr;
  TPanel* plain = nullptr;
};

}  // namespace

TEST_F(SkinPaintManagerTest, BackgroundFromParentsThatAnswerAndOneThatDoesNot) {
  TacBGInfo info;
  EXPECT_TRUE(Sgraphutils::GetBGInfo(info, skinned, false));
  EXPECT_NE(info.Kind, btUnknown);

  TacBGInfo none;
  EXPECT_FALSE(Sgraphutils::GetBGInfo(none, plain, false));
  EXPECT_EQ(none.Kind, btFill);
  EXPECT_EQ(none.BackColor, TColor(0x0000FF));
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(none);
  EXPECT_FALSE(ci.Ready);
  EXPECT_EQ(ci.BackColor, TColor(0x0000FF));

  // Painting now: the panel paints its Area, seen from Origin, into the DC.
  std::unique_ptr<TBitmap> target(Acrasterwin::NewBmp32(60, 40));
  TacRaster t = Acrasterwin::RasterOf(target.get());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) t.Row32(y)[x] = TsColor::FromC(0xFF00FF00);
  TacBGInfo now;
  now.TargetDC = target->Canvas()->Handle();
  now.Origin = TPoint{20, 15};
  now.Area = TRect{4, 3, 30, 20};
  EXPECT_FALSE(Sgraphutils::GetBGInfo(now, plain, true));
  GdiFlush();
  t = Acrasterwin::RasterOf(target.get());
  EXPECT_EQ(t.Row32(3)[4].C() & 0xFFFFFF, 0xFF0000u);  // inside Area: the panel's red
  EXPECT_EQ(t.Row32(19)[29].C() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(t.Row32(2)[4].C() & 0xFFFFFF, 0x00FF00u);  // outside: untouched
  EXPECT_EQ(t.Row32(3)[30].C() & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SkinPaintManagerTest, CheckBoxFallsBackToTheSystemGlyph) {
  // The test skin has no small check images.
  EXPECT_EQ(Sgraphutils::CheckWidth(manager), Sgraphutils::SysCheckWidth());
  EXPECT_EQ(Sgraphutils::CheckHeight(nullptr), Sgraphutils::SysCheckHeight());
  std::unique_ptr<TBitmap> bmp(Acrasterwin::NewBmp32(40, 30));
  TCacheInfo ci;
  ci.BackColor = 0x00FF00;
  Sgraphutils::acDrawCheck(TRect{0, 0, 40, 30}, cbChecked, true, bmp.get(), ci, manager);
  TacRaster r = Acrasterwin::RasterOf(bmp.get());
  EXPECT_EQ(r.Row32(0)[0].C() & 0xFFFFFF, 0x00FF00u);  // the background behind the glyph
  const int cx = (40 - Sgraphutils::SysCheckWidth()) / 2 + 3,
            cy = (30 - Sgraphutils::SysCheckHeight()) / 2 + 3;
  EXPECT_NE(r.Row32(cy)[cx].C() & 0xFFFFFF, 0u);  // the box itself
}

TEST_F(SkinPaintManagerTest, GlowImagesComeFromTheManager) {
  Skinpaintmanager::Initialization();
  ASSERT_TRUE(Acglow::GlowImage);
  TacSkinImage image;
  ASSERT_TRUE(Acglow::GlowImage(manager, "BUTTON", "BORDERSMASK", image));
  EXPECT_EQ(image.BorderLeft, 3);
  EXPECT_EQ(image.StateCount, 3);
  EXPECT_FALSE(Acglow::GlowImage(manager, "BUTTON", "GLOW0", image));
  EXPECT_FALSE(Acglow::ManagerDestroying(manager));
  Skinpaintmanager::Finalization();
}
