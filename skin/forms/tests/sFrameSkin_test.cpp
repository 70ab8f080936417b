// The frame geometry and region from the test skin variants/FORMS as the
// loader reads it; expectations from the sizes the skin generator documents
// (testing/skins/make_test_skins.py, "form frame").
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "skin/forms/sFormRegion.h"
#include "skin/forms/sFrameGeometry.h"
#include "testing/skintest/SkinTestFiles.h"

namespace sframeskin_test {

using namespace Sframegeometry;

namespace {

class FrameSkin : public skintest::SkinFsTest {
 protected:
  // A sizeable 400 x 300 form (frame 4, caption 19) on the given skin.
  TacFrameInput FormOn(const TacSkinTables& t) {
    TacFrameInput f;
    f.BorderStyle = TacFormBorder::Sizeable;
    f.Style = Ws::Caption | Ws::ThickFrame;
    f.WindowRect = Rect(0, 0, 400, 300);
    f.FormWidth = 400;
    f.FormHeight = 300;
    f.ClientWidth = 392;
    f.ClientHeight = 273;
    f.CxFrame = 4;
    f.CyCaption = 19;
    ReadSkinValues(f, t);
    return f;
  }
};

TEST_F(FrameSkin, ButtonImagesAndLayoutFromTheSkin) {
  auto t = Load("FORMS", "C:\\Skins\\variants");
  ASSERT_TRUE(t);
  TacFrameInput f = FormOn(*t);
  EXPECT_TRUE(f.GlobalInfoValid);
  EXPECT_EQ(f.BiRight, 2);
  EXPECT_EQ(f.BiSpace, 1);
  EXPECT_EQ(f.BiLeft, 3);
  EXPECT_EQ(f.BiTop, 2);
  EXPECT_EQ(f.SkinBorderWidth, 5);
  EXPECT_EQ(f.TitleHeight, 30);  // TITLEHEIGHT 0 reads as 30
  EXPECT_FALSE(f.Mask(TacTitleMask::BicloseAlone).Valid());
  EXPECT_FALSE(f.Mask(TacTitleMask::SiconHelp).Valid());
  EXPECT_EQ(f.Mask(TacTitleMask::GripImage).ImageWidth(), 12);
  EXPECT_EQ(UserButtonWidth(f, TacUserButton{}), 21);

  TacTitleButtons b;
  UpdateIconsIndexes(f, b);
  EXPECT_EQ(SysButtonWidth(f, b.Close), 20);
  EXPECT_EQ(SysButtonWidth(f, b.Max), 19);
  EXPECT_EQ(SysButtonWidth(f, b.Min), 18);
  EXPECT_EQ(ButtonHeight(f, b.Close), 18);
  std::vector<TacUserButton> users;
  CalcItems(f, b, users, false);
  // From x 400 - (2 + 4) leftwards with gaps of 1, centred on 19 / 2 + 2.
  EXPECT_EQ(b.Close.Rect, Rect(374, 2, 394, 20));
  EXPECT_EQ(b.Max.Rect, Rect(354, 2, 373, 20));
  EXPECT_EQ(b.Min.Rect, Rect(335, 2, 353, 20));
  // A tool window takes the small images, and the big help.
  TacFrameInput tool = f;
  tool.BorderStyle = TacFormBorder::ToolWindow;
  tool.BiHelp = true;
  UpdateIconsIndexes(tool, b);
  EXPECT_EQ(SysButtonWidth(tool, b.Close), 14);
  EXPECT_EQ(ButtonHeight(tool, b.Close), 12);
  EXPECT_EQ(b.Help.ImageIndex, f.Mask(TacTitleMask::BiconHelp).Index);

  // Without any title-button image: 21 x 21 buttons.
  auto bare = Load("NOTITLEBTNS", "C:\\Skins\\variants");
  ASSERT_TRUE(bare);
  TacFrameInput g = FormOn(*bare);
  TacTitleButtons gb;
  UpdateIconsIndexes(g, gb);
  EXPECT_EQ(SysButtonWidth(g, gb.Close), 21);
  EXPECT_EQ(ButtonHeight(g, gb.Close), 21);
}

TEST_F(FrameSkin, CornerRunsOfTheFormBorder) {
  // Images of a manager are usable; the owner stands for one.
  TacSkinLoadOptions owned;
  owned.Owner = this;
  auto t = Load("FORMS", "C:\\Skins\\variants", owned);
  ASSERT_TRUE(t);
  const Integer index = t->GetMaskIndex("FORM", "BORDERSMASK");
  ASSERT_TRUE(t->IsValidImgIndex(index));
  const TacSkinImage border = Smaskdata::ImageOf(t->Images[index], t->MasterBitmap.get());
  TAOR runs = Sformregion::FillArOR(&border, nullptr, 200, 100);
  std::sort(runs.begin(), runs.end(),
            [](const TRect& a, const TRect& b) { return std::tie(a.Top, a.Left) < std::tie(b.Top, b.Left); });
  // Staircases of 3, 2, 1 in every corner (corners 6 wide, placed for a
  // 200 x 100 window) and the two single pixels of the top-left row 4.
  const TAOR want{Rect(0, 0, 3, 1),    Rect(197, 0, 200, 1),   Rect(0, 1, 2, 2),   Rect(198, 1, 200, 2),
                  Rect(0, 2, 1, 3),    Rect(199, 2, 200, 3),   Rect(0, 4, 1, 5),   Rect(2, 4, 3, 5),
                  Rect(0, 97, 1, 98),  Rect(199, 97, 200, 98), Rect(0, 98, 2, 99), Rect(198, 98, 200, 99),
                  Rect(0, 99, 3, 100), Rect(197, 99, 200, 100)};
  EXPECT_EQ(runs, want);
  // Without the FORM section: no corners.
  auto noForm = Load("NOFORM", "C:\\Skins\\variants");
  ASSERT_TRUE(noForm);
  EXPECT_FALSE(noForm->IsValidImgIndex(noForm->GetMaskIndex("FORM", "BORDERSMASK")));
  EXPECT_TRUE(Sformregion::FillArOR(nullptr, nullptr, 200, 100).empty());
}

}  // namespace

}  // namespace sframeskin_test
