/*
 * Checks how skin text, image files and containers become a TacSkinTables, and which source a skin
 * name resolves to. Most tests load a skin from the test tree, find its sections and images by
 * name and compare the records with the values known for that skin. Loading from a chosen source
 * takes two steps: ChooseSkinSource on a request, then LoadSkin with the choice and a request. A
 * request only points at the memory lines and internal skins, so these must live until the load is
 * done. The system colour look-up is a global function pointer, which the SkinTables fixture
 * replaces for the length of each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "classlib/rtl/SysUtils.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sSkinManager.h"
#include "skin/graphics/sAlphaGraph.h"
#include "testing/skintest/SkinTestFiles.h"

namespace sskintables_test {

using namespace Sskinmanager;
using skintest::SkinFsTest;

namespace {

// Makes expected colours independent of the desktop's settings. Index 8 gets a value that is easy
// to recognise; index 15, the fallback of GetGlobalColor, gives 0x0F0F0F + 15 = 0x0F0F1E.
TColor FakeSysColor(int index) {
  return index == 8 ? 0x123456 : 0x0F0F0F + index;
}

class SkinTables : public SkinFsTest {
 protected:
  void SetUp() override {
    SkinFsTest::SetUp();
    // Saved before it is replaced, since the pointer is global and the fake would otherwise stay
    // in force for later tests in the same process.
    saved_ = Acraster::SysColorToRGB;
    Acraster::SysColorToRGB = FakeSysColor;
  }
  void TearDown() override {
    Acraster::SysColorToRGB = saved_;
    SkinFsTest::TearDown();
  }
  // The result refers into t and is valid only while t lives and keeps its sections. For an
  // unknown name, -1 becomes a huge size_t and at() throws, which ends the test instead of reading
  // outside the vector.
  const TsGeneralData& Sec(const TacSkinTables& t, const char* name) {
    Integer i = t.GetSkinIndex(name);
    EXPECT_GE(i, 0) << name;
    return t.Sections.at(size_t(i));
  }
  // Finds only an image stored under exactly this section and name; one inherited from a parent
  // section counts as missing here.
  const TsMaskData& Img(const TacSkinTables& t, const char* sec, const char* img) {
    Integer i = t.GetMaskIndex(sec, img);
    EXPECT_GE(i, 0) << sec << "." << img;
    return t.Images.at(size_t(i));
  }
  TColor (*saved_)(int) = nullptr;
};

TEST_F(SkinTables, GlobalValuesAndSectionRecords) {
  auto t = Load("ACTEST");
  const TsSkinData& d = t->CompanionSkinData;
  EXPECT_DOUBLE_EQ(d.SkinVersion, 8.0);
  EXPECT_EQ(d.FrameWidth, 5);
  EXPECT_EQ(d.FrameTitleHeight, 30);
  EXPECT_EQ(d.FrameMaxTitleHeight, 30);
  EXPECT_EQ(d.FrameContentOffset, 3);
  EXPECT_EQ(d.FrameColor, 0x102030);
  EXPECT_EQ(d.ShadowOffset, 2);
  EXPECT_EQ(d.ShadowBlur, -1);
  EXPECT_EQ(d.SkinFolder, "C:\\Skins\\ACTEST\\");
  // The global section comes first, which is why FixedIndexes.GlobalSection is 0 for this skin.
  ASSERT_EQ(t->Sections.front().SectionName, "GLOBALINFO");

  const TsGeneralData& button = Sec(*t, "BUTTON");
  EXPECT_TRUE(button.GiveOwnFont);
  EXPECT_FALSE(button.ShowFocus);  // "yes" is not a true value
  EXPECT_EQ(button.StateCount, 4);
  EXPECT_EQ(button.StateProps[1].Color, 0xD0D0FF);
  EXPECT_EQ(button.StateProps[0].GradientPercent, 40);
  ASSERT_EQ(button.Gradient->size(), 2u);
  // One gradient array shared by the flat fields and the normal state.
  EXPECT_EQ(button.Gradient.get(), button.StateProps[0].Gradient.get());
  (*button.Gradient)[0].Color1 = 0x010101;
  // A write through one holder shows up in the other, so code that changes gradients must treat
  // each array once, not once per holder.
  EXPECT_EQ((*button.StateProps[0].Gradient)[0].Color1, 0x010101);

  const TsGeneralData& plain = Sec(*t, "COMBOBOX");
  EXPECT_EQ(plain.Color, 0xFFFFFF);  // from EDIT
  const TsGeneralData& group = Sec(*t, "GROUPBOX");
  EXPECT_EQ(group.Transparency, 50);
  EXPECT_EQ(group.StateCount, 3);
  EXPECT_EQ(group.StateProps[1].Color, 0xFFFFFF);
}

TEST_F(SkinTables, InheritanceOverTwoStepsConvertsASystemColour) {
  auto t = Load("ACTEST");
  const TsGeneralData& cb = Sec(*t, "CHECKBOX");
  // The chain runs from CHECKBOX over PANEL_LOW to PANEL, and the values below are picked up along
  // it.
  EXPECT_EQ(cb.ParentSection, "PANEL_LOW");
  // The stored value 0x80000008 marks system colour 8, which the fake look-up turns into 0x123456
  // on the way to the child.
  EXPECT_EQ(cb.FontColor.Color, 0x123456);  // PANEL's clWindowText through two parents
  EXPECT_EQ(cb.Color, 0x406080);
  EXPECT_EQ(cb.Transparency, 10);
  EXPECT_EQ(cb.OuterGlow, 4);
  EXPECT_EQ(cb.FontColor.Left, -1);
  // The section that holds the value keeps it as written.
  EXPECT_EQ(Sec(*t, "PANEL").FontColor.Color, Integer(0x80000008));
}

// A section that gives no text colour (nor do its parents) gets one that
// reads on its face: black on a light face as ever, else the skin's text
// colour or white, whichever reads better; a colour the skin gives is kept,
// however it reads.
TEST_F(SkinTables, SectionWithoutTextColourGetsOneThatReadsOnItsFace) {
  // Red is the low byte: 0x483438 splits into 0x38 = 56, 0x34 = 52 and 0x48 = 72.
  const std::string dark = "COLOR=0x00483438\r\nHOTCOLOR=0x005A4046\r\n";  // (56, 52, 72), (70, 64, 90)
  const std::string sections = "[LIGHT]\r\nCOLOR=0x00C0C0C0\r\nHOTCOLOR=0x00202020\r\n[DARK]\r\n" + dark +
                               "[GIVEN]\r\n" + dark + "FONTCOLOR=0x00000000\r\nHOTFONTCOLOR=0x00000000\r\n" +
                               "[CHILD]\r\nPARENTCLASS=GIVEN\r\n" + dark;
  struct Case {
    const char* Globals;
    const char* Section;
    // The two faces are judged separately. LIGHT has the light face 0xC0C0C0 and gets black text,
    // but its hot face 0x202020 is dark and gets white.
    TColor Normal, Hot;
  } cases[] = {
      {"FONTCOLOR=0x00E6F0F0\r\n", "LIGHT", 0, 0xFFFFFF},
      {"FONTCOLOR=0x00E6F0F0\r\n", "DARK", 0xFFFFFF, 0xFFFFFF},  // white reads better than the skin's text
      {"FONTCOLOR=0x00FFFFFF\r\n", "DARK", 0xFFFFFF, 0xFFFFFF},
      {"FONTCOLOR=0x00101010\r\n", "DARK", 0xFFFFFF, 0xFFFFFF},  // the skin's text no better than black
      {"", "DARK", 0xFFFFFF, 0xFFFFFF},
      {"FONTCOLOR=0x00E6F0F0\r\n", "GIVEN", 0, 0},
      {"FONTCOLOR=0x00E6F0F0\r\n", "CHILD", 0, 0},  // the parent's colour is its own
  };
  for (const Case& c : cases) {
    // The text goes straight to the loader, with an empty folder and no container, as these
    // sections name no images.
    auto t = LoadSkinTables("[GLOBALINFO]\r\n" + std::string(c.Globals) + sections, "", nullptr, {});
    const TsGeneralData& s = Sec(*t, c.Section);
    EXPECT_EQ(s.FontColor.Color, c.Normal) << c.Section << " " << c.Globals;
    EXPECT_EQ(s.HotFontColor.Color, c.Hot) << c.Section << " " << c.Globals;
    // The first two states have to carry the same text colours as the flat fields, for the normal
    // and the hot look.
    EXPECT_EQ(s.StateProps[0].FontColors.Color, c.Normal) << c.Section;
    EXPECT_EQ(s.StateProps[1].FontColors.Color, c.Hot) << c.Section;
  }
}

// The leading character of an image value decides how it is read: the "!" images here own a
// bitmap, while the "^" one is only a rectangle of the master bitmap.
TEST_F(SkinTables, EachImageValueForm) {
  auto t = Load("ACTEST");
  const TsMaskData& edit = Img(*t, "EDIT", "BORDERSMASK");  // "!" with a BMP and its mask
  ASSERT_TRUE(edit.Bitmap);
  // Three states side by side make 30 pixels of width, and 10 rows of picture over 10 rows of mask
  // make 20 of height.
  EXPECT_EQ(edit.SourceRect, (TRect{0, 0, 30, 20}));
  EXPECT_EQ(edit.StateCount, 3);
  EXPECT_EQ(edit.MaskKind, 1);
  // The default border is a third of one state: three states times 3 gives the divisor 9, and
  // picture plus mask times 3 gives 6. Remainders are dropped, so both come to 3.
  EXPECT_EQ(edit.BorderLeft, 3);  // default: 30 div 9
  EXPECT_EQ(edit.BorderTop, 3);   // 20 div 6
  EXPECT_EQ(edit.PaintMode, 1);
  // The order is blue, green, red, alpha, so this is an opaque red.
  EXPECT_EQ(edit.Bitmap->Row32(0)[0], (TsColor{40, 40, 200, 255}));

  const TsMaskData& button = Img(*t, "BUTTON", "BORDERSMASK");  // "!" with a PNG, premultiplied at 8.0
  EXPECT_EQ(button.BorderLeft, 3);
  TsColor corner = button.Bitmap->Row32(0)[0];
  EXPECT_EQ(corner.A, 60);
  // Premultiplied red is 200 * 60 / 255 = 47; the tolerance of 1 leaves the rounding open.
  EXPECT_NEAR(corner.R, 200 * 60 / 255, 1);

  const TsMaskData& combo = Img(*t, "COMBOBTN", "BORDERSMASK");  // "^"
  EXPECT_FALSE(combo.Bitmap);
  EXPECT_EQ(combo.SourceRect, (TRect{0, 0, 30, 20}));
  EXPECT_EQ(combo.StateCount, 3);
  EXPECT_EQ(combo.MaskKind, 1);
  EXPECT_EQ(combo.BorderRight, 3);
  EXPECT_EQ(combo.CornerKey, 1);  // the magenta pixel at its top-left corner
  EXPECT_EQ(t->MasterBitmap->Row32(0)[0].C(), 0x00FF00FFu);

  const TsMaskData& glyph = Img(*t, "GLOBALINFO", "BOXCHECKED");  // "@"
  EXPECT_EQ(glyph.ImageKind, itisaGlyph);
  EXPECT_EQ(glyph.SourceRect, (TRect{30, 0, 60, 10}));
  EXPECT_EQ(glyph.StateCount, 3);

  const TsMaskData& tab = Img(*t, "TABTOP", "BORDERSMASK");  // "#"
  EXPECT_EQ(tab.SourceRect, (TRect{80, 0, 110, 20}));
  EXPECT_EQ(tab.MaskKind, 1);
  EXPECT_EQ(tab.PaintMode, 1);
  EXPECT_EQ(tab.CornerKey, 0);

  const TsMaskData& tex = Img(*t, "SCROLLBTNTOP", "PATTERN");  // "~"
  EXPECT_EQ(tex.ImageKind, itisaTexture);
  EXPECT_EQ(tex.PaintMode, 1);

  const TsMaskData& jpeg = Img(*t, "TOOLBAR", "PATTERN");  // a small JPEG becomes an image
  EXPECT_EQ(jpeg.ImageKind, itisaTexture);
  EXPECT_EQ(jpeg.SourceRect, (TRect{0, 0, 16, 16}));
  // JPEG has no alpha channel, so decoding has to make the pixels opaque.
  EXPECT_EQ(jpeg.Bitmap->Row32(8)[8].A, 255);
  EXPECT_TRUE(t->Textures.empty());

  // The rectangle is 30 wide and holds three states, which gives 10 for each; its height of 10 is
  // not divided.
  EXPECT_EQ(t->MaskWidthLeft(t->GetMaskIndex("GLOBALINFO", "BOXCHECKED")), 10);
  EXPECT_EQ(t->MaskWidthTop(t->GetMaskIndex("GLOBALINFO", "BOXCHECKED")), 10);
}

TEST_F(SkinTables, FixedAndSectionIndexes) {
  auto t = Load("ACTEST");
  const TConstantSkinData& f = t->FixedIndexes;
  EXPECT_EQ(f.GlobalSection, 0);
  // The fixed indexes hold what a look-up by name would find, so each is compared with that
  // look-up and not with a number that depends on the order of the images.
  EXPECT_EQ(f.BoxCheckedImage, t->GetMaskIndex("GLOBALINFO", "BOXCHECKED"));
  EXPECT_EQ(f.BoxGrayedImage, -1);
  EXPECT_EQ(f.ExtBorderImage, -1);
  EXPECT_EQ(f.TabTopBorder, t->GetMaskIndex("TABTOP", "BORDERSMASK"));
  EXPECT_EQ(f.TabBottomBorder, f.TabTopBorder);  // through its parent
  EXPECT_EQ(f.TabLeftSection, -1);
  EXPECT_EQ(f.ScrollBtnTopTexture, t->GetMaskIndex("SCROLLBTNTOP", "PATTERN"));
  // SCROLLBTNTOP and the horizontal slider end up with one and the same texture, as the slider's
  // section has none of its own and inherits it.
  EXPECT_EQ(f.SliderHTexture, f.ScrollBtnTopTexture);
  EXPECT_EQ(f.ComboBtnSection, t->GetSkinIndex("COMBOBTN"));
  EXPECT_EQ(f.ComboBtnBorderImage, t->GetMaskIndex("COMBOBTN", "BORDERSMASK"));
  EXPECT_EQ(f.ComboGlyphImage, -1);
  EXPECT_EQ(f.WebButtonSection, -1);
  // The section record already holds the inherited image, so its users need not climb to EDIT
  // themselves.
  EXPECT_EQ(Sec(*t, "COMBOBOX").BorderImage, t->GetMaskIndex("EDIT", "BORDERSMASK"));
  EXPECT_EQ(Sec(*t, "TOOLBAR").TextureImage, t->GetMaskIndex("TOOLBAR", "PATTERN"));
  EXPECT_EQ(Sec(*t, "TOOLBAR").StateProps[0].Texture, Sec(*t, "TOOLBAR").TextureImage);
  EXPECT_EQ(Sec(*t, "PANEL").CornerTopLeft, -1);

  t->Clear();
  // Clear has to reset the cached indexes along with the tables, or they would point into vectors
  // that are now empty.
  EXPECT_EQ(t->FixedIndexes.GlobalSection, -1);
  EXPECT_EQ(t->FixedIndexes.BoxCheckedImage, -1);
  EXPECT_FALSE(t->IsValidSkinIndex(0));
}

TEST_F(SkinTables, RecordsStartWithAbsentImageIndexes) {
  TConstantSkinData f;
  // Reads the record as 16-bit numbers, which holds only while it begins with at least 76 such
  // members and no gaps. A member left at 0 would not mean absent: 0 is the index of the first
  // section or image.
  const auto* p = reinterpret_cast<const int16_t*>(&f);
  for (int i = 0; i < 76; ++i) EXPECT_EQ(p[i], -1) << i;
  EXPECT_EQ(f.WebButtonSection, -1);
  // The same rule for section and state records: before loading fills them in, they must not
  // appear to own image 0.
  TsGeneralData g;
  EXPECT_EQ(g.BorderImage, -1);
  EXPECT_EQ(g.TextureImage, -1);
  EXPECT_EQ(g.StateProps[1].Texture, -1);
}

TEST_F(SkinTables, LookUpsAndColourQueries) {
  auto t = Load("ACTEST");
  EXPECT_EQ(t->GetSkinIndex(""), -1);
  // Look-ups are case-sensitive and section names are upper case, so the lower-case form finds
  // nothing although BUTTON exists.
  EXPECT_EQ(t->GetSkinIndex("button"), -1);
  Integer slider = t->GetSkinIndex("SCROLLSLIDERH");
  // Given a section index, the look-up climbs to the parents and finds the image of SCROLLBTNTOP.
  // The form with two names, below, takes only an exact match and returns -1.
  EXPECT_EQ(t->GetMaskIndex(slider, "SCROLLSLIDERH", "PATTERN"), t->GetMaskIndex("SCROLLBTNTOP", "PATTERN"));
  EXPECT_EQ(t->GetMaskIndex("SCROLLSLIDERH", "PATTERN"), -1);
  EXPECT_EQ(t->GetTextureIndex(slider, "SCROLLSLIDERH", "PATTERN"),
            t->GetMaskIndex("SCROLLBTNTOP", "PATTERN"));
  // The image exists but is a border and not a texture, so the texture look-up rejects it.
  EXPECT_EQ(t->GetTextureIndex(t->GetSkinIndex("EDIT"), "EDIT", "BORDERSMASK"), -1);
  EXPECT_EQ(t->GetPatternIndex(0, "TOOLBAR", "PATTERN"), -1);  // no textures kept encoded

  EXPECT_EQ(t->GetGlobalColor(), 0xE0E0E0);
  EXPECT_EQ(t->GetGlobalFontColor(), 0x10);
  EXPECT_EQ(t->GetActiveEditColor(), 0xC0FFC0);
  EXPECT_EQ(t->GetActiveEditFontColor(), 0x80);
  EXPECT_EQ(t->GetHighLightColor(true), 0xA00000);
  EXPECT_EQ(t->GetHighLightColor(false), 0x800000);
  EXPECT_EQ(t->GetHighLightFontColor(true), 0x00FFFF);
  EXPECT_EQ(t->GetHighLightFontColor(false), 0xFFFFFF);

  TacSkinTables empty;
  empty.InitConstantIndexes();
  // With no skin loaded the queries fall back to system colours. The global colour comes back
  // converted to RGB, while the two below keep the system colour form with the high bit set.
  EXPECT_EQ(empty.GetGlobalColor(), FakeSysColor(15));
  EXPECT_EQ(empty.GetHighLightColor(true), Integer(0x8000000D));
  EXPECT_EQ(empty.GetActiveEditFontColor(), Integer(0x80000008));
}

TEST_F(SkinTables, CommonSectionsAddNewSectionsAndImages) {
  TacSkinLoadOptions o;
  // One ini line per entry, read as if it were the text of a further skin. A section that the skin
  // already has is not overridden.
  o.CommonSections = {"[EDIT]",
                      "COLOR=0x00000001",
                      "[MYBTN]",
                      "PARENTCLASS=button",
                      "FONTCOLOR=0x00ABCDEF",
                      "BORDERSMASK=#MYBTN (0,0,30,20) (3,1,2,1)"};
  auto t = Load("ACTEST", "C:\\Skins", o);
  EXPECT_EQ(Sec(*t, "EDIT").Color, 0xFFFFFF);  // the skin's own section stays
  const TsGeneralData& mine = Sec(*t, "MYBTN");
  // The parent was written in lower case and is stored in upper case, without which the
  // case-sensitive look-up of BUTTON would fail.
  EXPECT_EQ(mine.ParentSection, "BUTTON");
  EXPECT_EQ(mine.Color, 0xC0C0C0);  // from the parent record
  EXPECT_EQ(mine.StateCount, 4);
  EXPECT_EQ(mine.FontColor.Color, 0xABCDEF);
  EXPECT_EQ(mine.StateProps[1].Color, 0xD0D0FF);
  const TsMaskData& img = Img(*t, "MYBTN", "BORDERSMASK");
  // The third number of (3,1,2,1) is the border and applies to the sides; the default for this
  // rectangle would have been 20 div 6 = 3.
  EXPECT_EQ(img.CommonBorder, 2);
  EXPECT_EQ(img.BorderBottom, 2);
}

TEST_F(SkinTables, CommonSectionJpegsAreTexturesFromFilesWhateverTheirSize) {
  TacSkinLoadOptions o;
  o.CommonSections = {"[EDIT]", "PATTERN=CTEX.JPG", "HOTPATTERN=NONE.JPG"};
  auto t = Load("COMMONJPG", "C:\\Skins\\variants", o);
  ASSERT_EQ(t->Textures.size(), 1u);  // the missing file is skipped
  const TsPatternData& p = t->Textures[0];
  EXPECT_EQ(p.SectionName, "EDIT");
  EXPECT_EQ(p.ImageName, "PATTERN");
  EXPECT_EQ(p.Picture->Width, 20);
  EXPECT_EQ(p.Picture->Height, 10);
  // The position within Textures, which is counted separately from the indexes into Images.
  EXPECT_EQ(t->GetPatternIndex(t->GetSkinIndex("EDIT"), "EDIT", "PATTERN"), 0);
  EXPECT_EQ(t->GetMaskIndex("EDIT", "PATTERN"), -1);  // small, yet no image

  // Files only: the packed ACTEST holds TEXTURE.JPG, its directory does not.
  o.CommonSections = {"[PANEL]", "PATTERN=TEXTURE.JPG"};
  // This load shows that the line itself works, so the empty result of the packed load below comes
  // from where the file is looked for.
  EXPECT_EQ(Load("ACTEST", "C:\\Skins", o)->Textures.size(), 1u);
  EXPECT_TRUE(Load("ACTEST", "C:\\Skins\\packed-by-python", o)->Textures.empty());
}

TEST_F(SkinTables, ShadowMarginsOfExtendedBorders) {
  // ACTEST's FORMOFFSET is 3.
  struct Case {
    const char* skin;
    bool enabled, defaults;
    // Four distances in the order left, top, right, bottom, not a rectangle. For borders 2, 3, 4,
    // 1 and an offset of 3 the differences are -1, 0, 1, -2, which clamp to {0, 0, 1, 0}.
    TRect margins;
  } cases[] = {
      {"ACTEST", true, true, {9, 9, 9, 9}},                 // no EXBORDER: the default shadows
      {"ACTEST", true, false, {0, 0, 0, 0}},                // ... and none to use
      {"variants\\EXBORDER", true, true, {3, 3, 3, 3}},     // BORDERMODE 1: FORMOFFSET
      {"variants\\EXBORDER0", true, true, {7, 8, 9, 10}},   // borders 10..13 less FORMOFFSET
      {"variants\\EXBORDERLOW", true, true, {0, 0, 1, 0}},  // borders 2, 3, 4, 1: never negative
      {"variants\\EXBORDER0", false, true, {0, 0, 0, 0}},   // inactive or extended borders off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + (c.enabled ? " on" : " off") + (c.defaults ? "" : " no defaults"));
    std::string name = c.skin, dir = "C:\\Skins";
    // Splits "variants\EXBORDER" into the directory "C:\Skins\variants" and the name "EXBORDER"; a
    // plain name stays in "C:\Skins". The directory is extended first because it needs the part
    // that is then cut from the name.
    if (size_t slash = name.rfind('\\'); slash != std::string::npos) {
      dir += "\\" + name.substr(0, slash);
      name = name.substr(slash + 1);
    }
    auto t = Load(name, dir);
    // The margins depend on these two flags as well as on the skin, so they are checked after this
    // call and not straight after the load.
    t->CheckShadowMargins(c.enabled, c.defaults);
    EXPECT_EQ(t->ShadowMargins, c.margins);
    t->Clear();
    EXPECT_EQ(t->ShadowMargins, (TRect{}));
  }
}

TEST_F(SkinTables, ShadowTemplatesAreStatesOfTheExBorderImage) {
  auto px = [](const TacRaster& r, int32_t x, int32_t y) { return r.Row32(y)[x].C(); };
  // Alpha is the top byte, followed by red, green and blue, so 0xFFC82828 is the opaque red with
  // 0xC8 = 200.
  const uint32_t red = 0xFFC82828, green = 0xFF28C828, blue = 0xFF2828C8;
  // EDITBORDER.BMP: three 10 x 10 states over their mask.
  auto three = Load("EXBORDER", "C:\\Skins\\variants");
  // The inactive form takes the first state and the active form the second; the third, blue, is
  // not used. The mask rows are left out, hence a height of 10 and not 20.
  TacRaster inactive = three->ShadowTemplateRaster(false), active = three->ShadowTemplateRaster(true);
  ASSERT_EQ(inactive.Width(), 10);
  ASSERT_EQ(inactive.Height(), 10);
  ASSERT_EQ(active.Width(), 10);
  ASSERT_EQ(active.Height(), 10);
  EXPECT_EQ(inactive.PixelFormat(), Acraster::pf32bit);
  // Corners of the 10 x 10 square, which would show a neighbouring state or mask rows if the cut
  // were off by a pixel.
  for (auto [x, y] : {std::pair{0, 0}, {9, 9}, {9, 0}}) {
    EXPECT_EQ(px(inactive, x, y), red);
    EXPECT_EQ(px(active, x, y), green);
  }
  // One state cut from the master bitmap: both forms get it, key pixel
  // included.
  auto one = Load("EXBORDERLOW", "C:\\Skins\\variants");
  inactive = one->ShadowTemplateRaster(false);
  active = one->ShadowTemplateRaster(true);
  ASSERT_EQ(inactive.Width(), 30);
  ASSERT_EQ(inactive.Height(), 10);
  EXPECT_EQ(px(inactive, 0, 0), 0x00FF00FFu);
  EXPECT_EQ(px(inactive, 1, 1), red);
  // Red, green and blue all lie within this one state, so finding them at x = 1, 15 and 29 shows
  // that its full width of 30 is kept.
  EXPECT_EQ(px(inactive, 15, 9), green);
  EXPECT_EQ(px(inactive, 29, 5), blue);
  ASSERT_EQ(active.Width(), 30);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(px(active, x, y), px(inactive, x, y)) << x << "," << y;

  // A skin without an EXBORDER image gives an empty raster and does not throw.
  EXPECT_TRUE(Load("ACTEST")->ShadowTemplateRaster(true).Empty());
}

struct Variant {
  const char* name;
  bool loads;
  // Only this part has to occur in the message, so the wording around it can change freely.
  const char* messagePart;  // for failures
};

TEST_F(SkinTables, FaultVariantsFailWithAMessageNamingTheFault) {
  // Some numbers are chosen to look harmless once cut to 16 bits: 65539 would become 3 and 65536
  // would become 0. The range checks must therefore see the full number, before it is narrowed.
  const Variant variants[] = {
      {"STRICT", false, "SHADOW1BLUR"},
      {"BADCOLS", false, "too short"},
      {"BADNUMBER", false, "00x0"},
      {"STATE0", false, "state count 0"},
      {"STATE0FILE", false, "state count 0"},
      {"STATEBIG", false, "state count 100000"},
      {"STATE65539", false, "state count 65539"},
      {"MASKBIG", false, "mask kind 65536"},
      {"MASKNEG", false, "mask kind -1"},
      {"NEGTYPE", false, "negative image type"},
      {"FILLMODE", false, "fill mode 15"},
      {"OUTSIDE", false, "outside the master bitmap"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    try {
      Load(v.name, "C:\\Skins\\variants");
      // Reached only if the load did not throw. The failure is recorded without leaving the loop,
      // so the remaining variants are still tried.
      ADD_FAILURE() << "loaded";
    } catch (const EacSkinError& e) {
      EXPECT_NE(e.Message().find(v.messagePart), std::string::npos) << e.Message();
      // The message must also say which skin failed, by the end of its path.
      EXPECT_NE(e.Message().find(std::string("variants\\") + v.name), std::string::npos) << e.Message();
    }
  }
}

TEST_F(SkinTables, VariantsThatLoad) {
  auto load = [&](const char* name) { return Load(name, "C:\\Skins\\variants"); };
  auto noGlobal = load("NOGLOBAL");
  // A skin without a global section still loads; what would be looked up in that section is
  // absent, and colours come from the system.
  EXPECT_EQ(noGlobal->FixedIndexes.GlobalSection, -1);
  EXPECT_EQ(noGlobal->FixedIndexes.BoxCheckedImage, -1);
  EXPECT_EQ(noGlobal->GetGlobalColor(), FakeSysColor(15));
  // The bitmap object exists even when there are no pixels, so it can be used without a null
  // check.
  EXPECT_TRUE(noGlobal->MasterBitmap->Empty());

  struct V {
    const char* name;
    double version;
    int cls;
  } versions[] = {
      {"NOVERSION", 0, -1}, {"V899", 8.99, 1}, {"V898", 8.98, 0}, {"VCOMMA", 0, -1}, {"V744", 7.44, 0}};
  for (const V& v : versions) {
    // The class changes from 0 to 1 between 8.98 and 8.99, while a version that reads as 0 has
    // class -1.
    auto t = load(v.name);
    EXPECT_DOUBLE_EQ(t->CompanionSkinData.SkinVersion, v.version) << v.name;
    EXPECT_EQ(VersionClass(t->CompanionSkinData.SkinVersion), v.cls) << v.name;
  }
  EXPECT_EQ(FormatSkinVersion(8.99), "8.99");

  // PNG images are premultiplied from 7.45 on only.
  TsColor c744 = Img(*load("V744"), "BUTTON", "BORDERSMASK").Bitmap->Row32(0)[0];
  // The tables are a temporary that lasts to the end of the statement, long enough because the
  // pixel is copied out.
  TsColor c745 = Img(*load("V745"), "BUTTON", "BORDERSMASK").Bitmap->Row32(0)[0];
  EXPECT_EQ(c744, (TsColor{40, 40, 200, 60}));
  EXPECT_EQ(c745.A, 60);
  EXPECT_NEAR(c745.R, 47, 1);
  int calls = 0;
  TacSkinLoadOptions o;
  // The callback refers to the local counter, so it may be used only while this test runs; the
  // load below calls it before returning.
  o.UpdateTransPixels = [&](TacRaster&) { ++calls; };
  Load("V744", "C:\\Skins\\variants", o);
  EXPECT_EQ(calls, 1);

  auto loop = load("LOOP");
  // Look-ups through parents that form a loop have to end by themselves. An image found nowhere on
  // the way then gives -1, as for any other section.
  const TsGeneralData& a = Sec(*loop, "LOOPA");
  EXPECT_EQ(a.StateProps[1].Color, 0x123456);
  EXPECT_EQ(a.Color, 0xFFFFFF);
  EXPECT_EQ(loop->GetMaskIndex(loop->GetSkinIndex("LOOPA"), "LOOPA", "BORDERSMASK"), -1);

  auto states1 = load("STATES1");
  const TsGeneralData& one = Sec(*states1, "ONESTATE");
  // A section with a single state has its second record filled too, so code that reads the hot
  // state finds usable values there.
  EXPECT_EQ(one.StateProps[1].Color, 0x010203);
  EXPECT_EQ(one.StateProps[1].Gradient.get(), one.StateProps[0].Gradient.get());

  // An image value that is not taken up does not fail the load; the image is merely absent.
  EXPECT_EQ(load("LOWERPNG")->GetMaskIndex("BUTTON", "BORDERSMASK"), -1);

  auto big = load("BIGJPEG");
  ASSERT_EQ(big->Textures.size(), 1u);
  EXPECT_EQ(big->Textures[0].SectionName, "TOOLBAR");
  EXPECT_EQ(big->Textures[0].Picture->Width, 1000);
  EXPECT_EQ(big->GetPatternIndex(big->GetSkinIndex("TOOLBAR"), "TOOLBAR", "PATTERN"), 0);
  // A JPEG 999 pixels wide still becomes an image, whereas the one above, 1000 wide, stays in
  // Textures.
  EXPECT_EQ(Img(*big, "PANEL", "PATTERN").SourceRect, (TRect{0, 0, 999, 900}));

  auto ex = load("EXBORDER");
  EXPECT_EQ(ex->FixedIndexes.ExtBorderImage, ex->GetMaskIndex("GLOBALINFO", "EXBORDER"));
  // The comparison above would also hold if both sides were -1, so the index is checked on its
  // own.
  EXPECT_GE(ex->FixedIndexes.ExtBorderImage, 0);
  EXPECT_EQ(ex->CompanionSkinData.FrameMode, 1);
  // The two settings behind the hue test on title buttons: with 1 both buttons keep their hue
  // there, with 2 only the close button does.
  EXPECT_EQ(load("KEEPHUE1")->CompanionSkinData.TitleBtnKeepHue, 1);
  EXPECT_EQ(load("KEEPHUE2")->CompanionSkinData.TitleBtnKeepHue, 2);
}

// ---------------------------------------------------------- source choice

namespace fs = std::filesystem;

class SkinSource : public SkinFsTest {
 protected:
  void SetUp() override {
    SkinFsTest::SetUp();
    // The one place where a skin exists both as a folder and as a packed file. It is built apart
    // from the Skins directory, so that the choices made there stay as they are.
    fs::path both = fs::path(skintest::Root()) / "C" / "Work" / "both";
    // The copies are made once and then reused; copying a file onto an existing one without an
    // overwrite option would throw.
    if (!fs::exists(both)) {
      fs::create_directories(both);
      fs::path skins = fs::path(skintest::Root()) / "C" / "Skins";
      fs::copy(skins / "ACTEST", both / "ACTEST", fs::copy_options::recursive);
      fs::copy(skins / "containers" / "good.asz", both / "ACTEST.asz");
    }
  }
  // Builds a request that ends with the call, so the choice is returned by value and a test that
  // goes on to load makes a request of its own.
  TacSkinChoice Choose(const std::string& dir, const std::string& name, bool unpackedFirst = false,
                       const std::vector<std::string>* mem = nullptr,
                       const std::vector<TacStoredSkinData>* internal = nullptr) {
    TacSkinRequest r;
    r.SkinDirectory = dir;
    r.SkinName = name;
    r.UnPackedFirst = unpackedFirst;
    r.MemSkinFile = mem;
    r.InternalSkins = internal;
    r.AppPath = Acntutils::AppPath;
    return ChooseSkinSource(r);
  }
};

TEST_F(SkinSource, FolderPackedAndBoth) {
  using S = TacSkinSource;
  EXPECT_EQ(Choose("C:\\Skins", "ACTEST").Source, S::Folder);
  EXPECT_EQ(Choose("C:\\Skins\\packed-by-python", "ACTEST").Source, S::Packed);
  // With both forms present the packed file wins, unless the request asks for the unpacked one
  // first.
  EXPECT_EQ(Choose("C:\\Work\\both", "ACTEST").Source, S::Packed);
  EXPECT_EQ(Choose("C:\\Work\\both", "ACTEST", true).Source, S::Folder);
  TacSkinChoice upper = Choose("C:\\Skins\\packed-by-python", "ACTEST.ASZ");
  EXPECT_EQ(upper.Source, S::Packed);
  // An extension given with the name is removed whatever its case, and the path gets the extension
  // in lower case.
  EXPECT_EQ(upper.SkinName, "ACTEST");
  EXPECT_EQ(upper.Path, "C:\\Skins\\packed-by-python\\ACTEST.asz");
  // Without internal skins to fall back on, an unknown name gives None and no exception.
  EXPECT_EQ(Choose("C:\\Skins", "NOSUCH").Source, S::None);
}

TEST_F(SkinSource, UnknownNameTakesTheFirstInternalSkin) {
  std::vector<TacStoredSkinData> internal{
      {"INT1", skintest::Slurp(skintest::Root() + "/C/Skins/containers/good.asz")},
      {"INT2", skintest::Slurp(skintest::Root() + "/C/Skins/containers/caseopts.asz")}};
  TacSkinChoice c = Choose("C:\\Skins", "NOSUCH", false, nullptr, &internal);
  EXPECT_EQ(c.Source, TacSkinSource::Internal);
  EXPECT_EQ(c.SkinName, "INT1");
  // The fallback reports the name and index of the skin it really chose, not the name asked for.
  EXPECT_EQ(c.InternalIndex, 0);
  c = Choose("C:\\Skins", "INT2", false, nullptr, &internal);
  EXPECT_EQ(c.InternalIndex, 1);
  // The choice identifies the skin by its index, so this request must carry the same list of
  // internal skins as the one it was chosen from.
  TacSkinRequest r;
  r.SkinDirectory = "C:\\Skins";
  r.SkinName = "INT2";
  r.InternalSkins = &internal;
  auto t = LoadSkin(c, r, {});
  EXPECT_TRUE(t->PackedSource);
  // An image and a filled master bitmap show that files were read from the container and not just
  // its options.
  EXPECT_GE(t->GetMaskIndex("COMBOBTN", "BORDERSMASK"), 0);
  EXPECT_FALSE(t->MasterBitmap->Empty());
}

TEST_F(SkinTables, MemoryTextWinsOverAPackedFileOfThatName) {
  std::vector<std::string> mem{"[GLOBALINFO]", "VERSION=7.5", "[MEMONLY]", "COLOR=0x00000102"};
  TacSkinRequest r;
  r.SkinDirectory = "C:\\Skins\\packed-by-python";
  r.SkinName = "ACTEST";
  r.MemSkinFile = &mem;
  r.AppPath = Acntutils::AppPath;
  TacSkinChoice c = ChooseSkinSource(r);
  EXPECT_EQ(c.Source, TacSkinSource::Memory);
  auto t = LoadSkin(c, r, {});
  // The version and the section MEMONLY come from the lines above, which shows that the load
  // follows the choice and does not open the packed file.
  EXPECT_DOUBLE_EQ(t->CompanionSkinData.SkinVersion, 7.5);
  EXPECT_EQ(Sec(*t, "MEMONLY").Color, 0x000102);
}

// Records what the loader's globals name while an image is decoded.
class TacWatchingDecoder : public TacImageDecoder {
 public:
  // Notes the globals and then hands over to the real decoder, so the load runs as it would
  // without the watch.
  std::shared_ptr<TacRaster> DecodeBmp(const uint8_t* data, size_t size) override {
    seen.push_back({Sskinmanager::SkinFile, Sskinmanager::sc});
    return TacImageDecoder::DecodeBmp(data, size);
  }
  // Meant for comparison with null only: the objects pointed to belong to the load and are gone
  // when the test looks at this list.
  std::vector<std::pair<const TacSkinIni*, const TacSkinConvertor*>> seen;
};

TEST_F(SkinTables, LoadStepsAreTheLoadAndItsIniAndContainerAreOpenOnlyWhileItRuns) {
  // A container load: both globals name the load's ini and container while
  // images are decoded, and nothing afterwards, also after a failed load.
  TacWatchingDecoder watch;
  TacSkinLoadOptions o;
  // The options hold just a pointer, so the decoder must outlive every load that uses them.
  o.Decoder = &watch;
  std::vector<TacStoredSkinData> internal{
      {"INT1", skintest::Slurp(skintest::Root() + "/C/Skins/containers/good.asz")}};
  TacSkinRequest r;
  r.SkinDirectory = "C:\\Skins";
  r.SkinName = "INT1";
  r.InternalSkins = &internal;
  TacSkinChoice c = ChooseSkinSource(r);
  ASSERT_EQ(c.Source, TacSkinSource::Internal);
  auto packed = LoadSkin(c, r, o);
  // If no BMP had been decoded, the loop below would pass without checking anything.
  ASSERT_FALSE(watch.seen.empty());
  for (const auto& [ini, container] : watch.seen) {
    EXPECT_NE(ini, nullptr);
    EXPECT_NE(container, nullptr);
  }
  EXPECT_EQ(Sskinmanager::SkinFile, nullptr);
  EXPECT_EQ(Sskinmanager::sc, nullptr);
  EXPECT_THROW(LoadSkinTables("[A]\r\nX=^bad\r\n", "", nullptr, {}), Exception);
  // The global must be reset on the way out of an exception too, or it would go on pointing at the
  // ini of the failed load.
  EXPECT_EQ(Sskinmanager::SkinFile, nullptr);

  // The three steps over a folder skin's ini rebuild the tables the load
  // made; each drops what it fills before, so a second run adds nothing.
  auto loaded = Load("ACTEST");
  const std::string text = [] {
    auto b = skintest::Slurp(skintest::Root() + "/C/Skins/ACTEST/Options.dat");
    return std::string(b.begin(), b.end());
  }();
  TacSkinIni ini(text);
  TacSkinTables steps;
  // The steps are given no directory as an argument, so the tables must know the folder before the
  // first one runs.
  steps.CompanionSkinData.SkinFolder = loaded->CompanionSkinData.SkinFolder;
  for (int run = 0; run < 2; ++run) {
    LoadAllMasks(steps, ini, nullptr, {});
    LoadAllPatterns(steps, ini, nullptr, {});
    // Runs last because section records store indexes into the image table, which must be complete
    // by then.
    LoadAllGeneralData(steps, ini, {});
  }
  // The fixed indexes are looked up in the finished tables, so this has to follow the three steps.
  steps.InitConstantIndexes();
  EXPECT_DOUBLE_EQ(steps.CompanionSkinData.SkinVersion, loaded->CompanionSkinData.SkinVersion);
  EXPECT_EQ(steps.CompanionSkinData.FrameWidth, loaded->CompanionSkinData.FrameWidth);
  // Sizes are asserted and not just expected, because the loops below use one index for both sets.
  ASSERT_EQ(steps.Images.size(), loaded->Images.size());
  ASSERT_EQ(steps.Textures.size(), loaded->Textures.size());
  ASSERT_EQ(steps.Sections.size(), loaded->Sections.size());
  EXPECT_EQ(steps.MasterBitmap->Width(), loaded->MasterBitmap->Width());
  for (size_t i = 0; i < steps.Images.size(); ++i) {
    EXPECT_EQ(steps.Images[i].SectionName, loaded->Images[i].SectionName);
    EXPECT_EQ(steps.Images[i].ImageName, loaded->Images[i].ImageName);
    EXPECT_EQ(steps.Images[i].SourceRect, loaded->Images[i].SourceRect);
  }
  for (size_t i = 0; i < steps.Sections.size(); ++i) {
    EXPECT_EQ(steps.Sections[i].SectionName, loaded->Sections[i].SectionName);
    EXPECT_EQ(steps.Sections[i].Color, loaded->Sections[i].Color);
    EXPECT_EQ(steps.Sections[i].BorderImage, loaded->Sections[i].BorderImage);
  }
  EXPECT_EQ(steps.FixedIndexes.GlobalSection, loaded->FixedIndexes.GlobalSection);
  EXPECT_EQ(steps.FixedIndexes.CloseBtnImage, loaded->FixedIndexes.CloseBtnImage);

  steps.FreeBitmaps();
  steps.FreeJpegs();
  EXPECT_TRUE(steps.Images.empty());
  EXPECT_TRUE(steps.Textures.empty());
  // The master bitmap is emptied and not set to null, so the tables remain usable after the
  // release.
  EXPECT_TRUE(steps.MasterBitmap && steps.MasterBitmap->Empty());
  EXPECT_FALSE(steps.Sections.empty());  // the sections are not theirs
}

TEST(SkinPaths, FullSkinDirectory) {
  const std::string app = "D:\\App\\Bin\\";
  // Each leading ".." drops one folder from the application's path: D:\App\Bin becomes D:\App
  // before Skins is added. The results carry no trailing backslash.
  EXPECT_EQ(GetFullSkinDirectory("..\\Skins", app), "D:\\App\\Skins");
  EXPECT_EQ(GetFullSkinDirectory("Skins", app), "D:\\App\\Bin\\Skins");
  EXPECT_EQ(GetFullSkinDirectory(".\\Skins", app), "D:\\App\\Bin\\Skins");
  // Two leading backslashes mark a network path, which is absolute like one with a drive letter
  // and is returned unchanged.
  EXPECT_EQ(GetFullSkinDirectory("\\\\server\\share", app), "\\\\server\\share");
  EXPECT_EQ(GetFullSkinDirectory("D:\\Skins", app), "D:\\Skins");
}

// A name may itself contain a dot. Cut at the first one, "Dark.Blue" would be listed as "Dark" and
// could not be found again.
TEST_F(SkinSource, ListingStripsOnlyTheFinalExtension) {
  TStringList list;
  std::string first = GetExternalSkinNames("C:\\Skins\\listing", list, stAllSkins);
  EXPECT_EQ(list.Text(), "Alpha\r\nBeta\r\nDark.Blue\r\n");
  EXPECT_FALSE(first.empty());
  GetExternalSkinNames("C:\\Skins\\listing", list, stPacked);
  // Each call refills the list, so Alpha from the call before is gone.
  EXPECT_EQ(list.Text(), "Beta\r\nDark.Blue\r\n");
  GetExternalSkinNames("C:\\Skins\\listing", list, stUnpacked);
  EXPECT_EQ(list.Text(), "Alpha\r\n");
  // The list is sorted, but the result is the first internal name as passed in, Zed, and not the
  // first entry of the list.
  EXPECT_EQ(GetSkinNames("C:\\Skins\\listing", {"Zed", "Aaa"}, list, stAllSkins), "Zed");
  EXPECT_EQ(list.Text(), "Aaa\r\nAlpha\r\nBeta\r\nDark.Blue\r\nZed\r\n");
  EXPECT_EQ(GetExternalSkinNames("C:\\Skins\\nosuchdir", list, stAllSkins), "");
  // A directory that does not exist empties the list as well and raises no error.
  EXPECT_EQ(list.Count(), 0);

  // The listed name loads.
  TacSkinChoice c = Choose("C:\\Skins\\listing", "Dark.Blue");
  // ".Blue" must be kept as part of the name here and not removed like ".asz".
  EXPECT_EQ(c.Source, TacSkinSource::Packed);
  TacSkinRequest r;
  r.SkinDirectory = "C:\\Skins\\listing";
  r.SkinName = "Dark.Blue";
  EXPECT_GT(LoadSkin(c, r, {})->Sections.size(), 10u);
}

}  // namespace

namespace {

TEST(SkinLoader, WordRectangleCountsDoNotWrapWhenNarrowed) {
  TacSkinConvertor none;
  auto t = LoadSkinTables("[A]\r\nX=#A (0,0,10,10) (65536,65535,70000,1)\r\n", "", &none, {});
  const TsMaskData& m = t->Images.at(0);
  // Numbers too large for 16 bits are held at the top of the range. Simply cut, 65536 would become
  // 0 and 70000 would become 4464, both of which look like plausible values.
  EXPECT_EQ(m.StateCount, 32767);
  EXPECT_EQ(m.MaskKind, 32766);
  EXPECT_EQ(m.CommonBorder, 32767);
}

}  // namespace

}  // namespace sskintables_test
