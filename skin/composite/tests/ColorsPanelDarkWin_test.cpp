// The colour swatch panel of the scene "formfile" under the dark test
// skins, read back from the screen: between and around its swatches it
// shows its section's colour, not a system white; its swatches, given no
// colours, are the white of an empty swatch. Expected colours come from
// make_test_skins.py (PANEL COLOR $00406080 in DARKFORMS and DARKPLAIN).
#include <gtest/gtest.h>

#include <string>

#include "skin/controls/sPanelWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace colors_panel_dark_test {

constexpr unsigned kPanelFace = 0x806040;
constexpr unsigned kEmptySwatch = 0xFFFFFF;

TEST(ColorsPanelDark, FaceIsTheSectionColourAroundWhiteEmptySwatches) {
  for (const char* skin : {"variants/DARKFORMS", "variants/DARKPLAIN"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene =
        Skinhost::MakeScene(*Skinhost::FindScene("formfile"), true, TRect(40, 40, 840, 640));
    wintest::Settle(400);
    auto* p = dynamic_cast<TsColorsPanel*>(scene.Form->FindComponent("ColorsPanel"));
    ASSERT_NE(p, nullptr);
    RECT r{};
    GetClientRect(p->Handle(), &r);
    MapWindowPoints(p->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    const wintest::ScreenPixels px(r);
    // Swatch (row, col) of the default grid spans 27c + 6 .. 27c + 27
    // across and 27r + 6 .. 27r + 27 down.
    const struct {
      int x, y;
      unsigned want;
      const char* what;
    } kPoints[] = {
        {2, 2, kPanelFace, "the margin"},
        {30, 16, kPanelFace, "the gap between swatches"},
        {16, 30, kPanelFace, "the gap between rows"},
        {16, 16, kEmptySwatch, "the first swatch"},
        {97, 37, kEmptySwatch, "the fourth swatch of the second row"},
    };
    for (const auto& pt : kPoints)
      EXPECT_EQ(wintest::Hex(px.Local(pt.x, pt.y)), wintest::Hex(pt.want)) << pt.what;
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace colors_panel_dark_test
