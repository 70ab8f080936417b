/*
 * Checks the replacement of single images in a loaded skin by files on disk. Each test loads fresh
 * tables through the fixture, calls ChangeImageInSkin and reads the tables back. Bitmaps end up in
 * Images and JPEG patterns in Textures, so replacing one kind by the other moves an entry between
 * the lists, and the indexes that sections keep must follow. A refused request returns false and
 * leaves the lists as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/core/sSkinManager.h"
#include "testing/skintest/SkinTestFiles.h"

namespace sskinimagereplace_test {

using namespace Sskinmanager;
using skintest::SkinFsTest;

namespace {

const std::string Bmp = "C:\\Skins\\replace\\REPLACE.BMP";
const std::string LowerBmp = "C:\\Skins\\replace\\lower\\replace.bmp";
const std::string Jpg = "C:\\Skins\\replace\\REPLACE.JPG";
const std::string Broken = "C:\\Skins\\replace\\BROKEN.BMP";

// REPLACE.BMP is 12 x 8; the generator colours pixel (x, y) like this.
void ExpectReplacePixels(const TacRaster& b) {
  // A failed ASSERT leaves just this helper, and the caller goes on. Size and format come first
  // because the loop reads rows 0 to 7 as 32-bit pixels.
  ASSERT_EQ(b.Width(), 12);
  ASSERT_EQ(b.Height(), 8);
  ASSERT_EQ(b.PixelFormat(), pf32bit);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const TsColor p = b.Row32(y)[x];
      // Pixel (3, 2) must have red 10 + 60 = 70 and green 200 - 40 = 160. At the far corner (11,
      // 7) the values are 230 and 60, so nothing leaves the range of a byte.
      ASSERT_EQ(p.R, 10 + x * 20) << x << "," << y;
      ASSERT_EQ(p.G, 200 - y * 20) << x << "," << y;
      ASSERT_EQ(p.B, 77) << x << "," << y;
    }
}

// Every index the tables keep must name the entry it was looked up for.
void ExpectIndexesConsistent(const TacSkinTables& t) {
  for (const TsGeneralData& s : t.Sections) {
    if (s.SectionName == "GLOBALINFO") continue;
    for (auto [index, image] :
         {std::pair{s.BorderImage, "BORDERSMASK"}, std::pair{s.TextureImage, "PATTERN"}}) {
      // A negative index means that the section has no such image, so there is no entry to
      // compare.
      if (index < 0) continue;
      // The range is asserted before the index is used on Images; a stale index ends the helper
      // here instead of reading past the list.
      ASSERT_TRUE(t.IsValidImgIndex(index)) << s.SectionName << " " << image;
      EXPECT_EQ(t.Images[size_t(index)].ImageName, image) << s.SectionName;
    }
  }
}

class ImageReplace : public SkinFsTest {
 protected:
  std::unique_ptr<TacSkinTables> LoadLoaded(const char* name, const char* dir = "C:\\Skins") {
    auto t = Load(name, dir);
    // ChangeImageInSkin refuses tables whose Loaded flag is false, so without this line the
    // replacements would all return false.
    t->CompanionSkinData.Loaded = true;  // as after the manager's announcement
    return t;
  }
  // Returns a reference into Images, so a caller that needs the old entry after a replacement has
  // to copy it. A missing image gives -1, which becomes a huge size_t and makes at() throw.
  static const TsMaskData& Img(const TacSkinTables& t, const char* sec, const char* img) {
    Integer i = t.GetMaskIndex(sec, img);
    EXPECT_GE(i, 0) << sec << "." << img;
    return t.Images.at(size_t(i));
  }
};

TEST_F(ImageReplace, BitmapPatternReplacesJpegTexture) {
  auto t = LoadLoaded("BIGJPEG", "C:\\Skins\\variants");
  ASSERT_EQ(t->Textures.size(), 1u);
  const size_t images = t->Images.size();
  // Lower-case names and extension: a pattern takes a bitmap in any case.
  ASSERT_TRUE(ChangeImageInSkin("toolbar", "pattern", "C:\\Skins\\replace\\REPLACE.bmp", *t, t.get()));
  EXPECT_TRUE(t->Textures.empty());
  // The JPEG left Textures and the bitmap came in as a new entry, so one list shrinks by one while
  // the other grows by one.
  ASSERT_EQ(t->Images.size(), images + 1);
  const TsMaskData& m = Img(*t, "TOOLBAR", "PATTERN");
  EXPECT_EQ(m.ImageKind, itisaTexture);
  EXPECT_EQ(m.StateCount, 1);
  EXPECT_EQ(m.SourceRect, (TRect{0, 0, 12, 8}));
  // The owner is the pointer handed over as the last argument of the call.
  EXPECT_EQ(m.Owner, t.get());
  ASSERT_TRUE(m.Bitmap);
  ExpectReplacePixels(*m.Bitmap);
  const Integer toolbar = t->GetSkinIndex("TOOLBAR");
  EXPECT_EQ(t->GetPatternIndex(toolbar, "TOOLBAR", "PATTERN"), -1);
  // The section paints the new image from now on.
  EXPECT_EQ(t->Sections[size_t(toolbar)].TextureImage, t->GetMaskIndex("TOOLBAR", "PATTERN"));
}

TEST_F(ImageReplace, BitmapPatternReplacesImageInPlace) {
  auto t = LoadLoaded("ACTEST");
  const Integer i = t->GetMaskIndex("TOOLBAR", "PATTERN");  // the small JPEG, an image
  ASSERT_GE(i, 0);
  const size_t images = t->Images.size();
  ASSERT_TRUE(ChangeImageInSkin("TOOLBAR", "PATTERN", Bmp, *t));
  EXPECT_EQ(t->Images.size(), images);
  // The entry keeps its index, so whatever refers to it by number stays right without an update.
  EXPECT_EQ(t->GetMaskIndex("TOOLBAR", "PATTERN"), i);
  EXPECT_EQ(t->Images[size_t(i)].SourceRect, (TRect{0, 0, 12, 8}));
  ExpectReplacePixels(*t->Images[size_t(i)].Bitmap);

  // A hot pattern the section did not have is added and found.
  ASSERT_TRUE(ChangeImageInSkin("PANEL", "HOTPATTERN", Bmp, *t));
  EXPECT_EQ(t->Images.size(), images + 1);
  // The new entry goes to the end: with n entries numbered 0 to n - 1 before the call, its index
  // is n.
  EXPECT_EQ(t->GetTextureIndex(t->GetSkinIndex("PANEL"), "PANEL", "HOTPATTERN"), Integer(images));
}

TEST_F(ImageReplace, JpegPatternReplacesImageAndKeepsIndexesSound) {
  auto t = LoadLoaded("ACTEST");
  // A pattern of PANEL added behind TOOLBAR's moves into its place.
  ASSERT_TRUE(ChangeImageInSkin("PANEL", "PATTERN", Bmp, *t));
  const Integer gone = t->GetMaskIndex("TOOLBAR", "PATTERN");
  ASSERT_GE(gone, 0);
  // The entry to be removed must not be the last one, or no other entry would have to move and the
  // index checks below would prove nothing.
  ASSERT_LT(size_t(gone) + 1, t->Images.size());
  // Copied, because the replacement shortens Images and a reference to its last element would
  // dangle.
  const TsMaskData last = t->Images.back();
  ASSERT_EQ(last.SectionName, "PANEL");
  const size_t images = t->Images.size();
  ASSERT_TRUE(ChangeImageInSkin("Toolbar", "Pattern", Jpg, *t));
  ASSERT_EQ(t->Textures.size(), 1u);
  EXPECT_EQ(t->Textures[0].SectionName, "TOOLBAR");
  EXPECT_EQ(t->Textures[0].ImageName, "PATTERN");
  EXPECT_EQ(t->Textures[0].Picture->Width, 24);
  EXPECT_EQ(t->Textures[0].Picture->Height, 10);
  EXPECT_EQ(t->Textures[0].Picture->Bytes,
            skintest::Slurp(skintest::Root() + "/C/Skins/replace/REPLACE.JPG"));
  ASSERT_EQ(t->Images.size(), images - 1);
  EXPECT_EQ(t->GetMaskIndex("TOOLBAR", "PATTERN"), -1);
  // Removal fills the gap with the last entry instead of shifting the rest, so just one other
  // index changes.
  EXPECT_EQ(t->Images[size_t(gone)].SectionName, last.SectionName);
  EXPECT_EQ(t->Images[size_t(gone)].ImageName, last.ImageName);
  EXPECT_EQ(t->Sections[size_t(t->GetSkinIndex("TOOLBAR"))].TextureImage, -1);
  // PANEL pointed at the old last position and must now point at the filled gap; TOOLBAR has no
  // image left and gets -1.
  EXPECT_EQ(t->Sections[size_t(t->GetSkinIndex("PANEL"))].TextureImage, gone);
  ExpectIndexesConsistent(*t);
  // The fixed indexes are kept apart from the sections, so they are compared with a fresh look-up
  // as well.
  EXPECT_EQ(t->FixedIndexes.ComboBtnBorderImage, t->GetMaskIndex("COMBOBTN", "BORDERSMASK"));

  // Now a texture of that name exists: the next JPEG replaces its picture.
  ASSERT_TRUE(ChangeImageInSkin("TOOLBAR", "PATTERN", Jpg, *t));
  EXPECT_EQ(t->Textures.size(), 1u);
  EXPECT_EQ(t->Images.size(), images - 1);
}

TEST_F(ImageReplace, OtherImagesTakeUpperCaseBitmapNames) {
  auto t = LoadLoaded("ACTEST");
  // An image with a bitmap of its own.
  const TsMaskData edit = Img(*t, "EDIT", "BORDERSMASK");
  ASSERT_TRUE(edit.Bitmap);
  ASSERT_TRUE(ChangeImageInSkin("edit", "bordersmask", Bmp, *t));
  const TsMaskData& e = Img(*t, "EDIT", "BORDERSMASK");
  ExpectReplacePixels(*e.Bitmap);
  EXPECT_EQ(e.SourceRect, (TRect{0, 0, 12, 8}));
  EXPECT_EQ(e.StateCount, edit.StateCount);
  EXPECT_EQ(e.MaskKind, edit.MaskKind);
  EXPECT_EQ(e.ImageKind, edit.ImageKind);
  EXPECT_EQ(e.CornerKey, 0);
  // A border whose corner shows through is painted with its corners updated.
  ASSERT_TRUE(ChangeImageInSkin("EDIT", "BORDERSMASK", "C:\\Skins\\replace\\KEYCORNER.BMP", *t));
  EXPECT_EQ(Img(*t, "EDIT", "BORDERSMASK").CornerKey, 1);
  // Going back to the first bitmap must also clear the corner key, which shows that it is worked
  // out anew for each bitmap.
  ASSERT_TRUE(ChangeImageInSkin("EDIT", "BORDERSMASK", Bmp, *t));
  EXPECT_EQ(Img(*t, "EDIT", "BORDERSMASK").CornerKey, 0);

  // An image cut from the master bitmap gets a bitmap of its own; the
  // master is left as it was.
  const TsMaskData combo = Img(*t, "COMBOBTN", "BORDERSMASK");
  // Without a bitmap of its own the entry is a rectangle of the master. That rectangle must differ
  // from 12 x 8 at the origin, or the later check could not tell old from new.
  ASSERT_FALSE(combo.Bitmap);
  ASSERT_NE(combo.SourceRect, (TRect{0, 0, 12, 8}));
  const TacRaster master = *t->MasterBitmap;
  ASSERT_TRUE(ChangeImageInSkin("COMBOBTN", "BORDERSMASK", Bmp, *t));
  const TsMaskData& c = Img(*t, "COMBOBTN", "BORDERSMASK");
  ASSERT_TRUE(c.Bitmap);
  ExpectReplacePixels(*c.Bitmap);
  EXPECT_EQ(c.SourceRect, (TRect{0, 0, 12, 8}));
  EXPECT_EQ(c.BorderLeft, combo.BorderLeft);
  ASSERT_EQ(t->MasterBitmap->Width(), master.Width());
  for (int32_t y = 0; y < master.Height(); ++y)
    for (int32_t x = 0; x < master.Width(); ++x)
      ASSERT_EQ(t->MasterBitmap->Row32(y)[x].C(), master.Row32(y)[x].C());
}

TEST_F(ImageReplace, RefusedRequestsChangeNothing) {
  struct Case {
    const char* why;
    std::string section, image, file;
    // Rows that leave this out count as loaded; the first row alone sets it to false.
    bool loaded = true;
  } cases[] = {
      {"skin not loaded", "TOOLBAR", "PATTERN", Bmp, false},
      {"empty section", "", "PATTERN", Bmp},
      {"empty image name", "TOOLBAR", "", Bmp},
      {"empty file name", "TOOLBAR", "PATTERN", ""},
      {"missing file", "TOOLBAR", "PATTERN", "C:\\Skins\\replace\\NONE.BMP"},
      {"missing JPEG", "TOOLBAR", "PATTERN", "C:\\Skins\\replace\\NONE.JPG"},
      {"lower-case .bmp for a non-pattern image", "EDIT", "BORDERSMASK", LowerBmp},
      {"no such image", "EDIT", "NOSUCHIMAGE", Bmp},
      {"no such section", "NOSUCHSECTION", "BORDERSMASK", Bmp},
      {"broken bitmap for a pattern", "TOOLBAR", "PATTERN", Broken},
      {"broken bitmap for an image", "EDIT", "BORDERSMASK", Broken},
      {"texture that is no JPEG", "TOOLBAR", "PATTERN", "C:\\Skins\\ACTEST\\Options.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts from newly loaded tables, so a wrongly accepted request cannot disturb the
    // cases after it.
    auto t = LoadLoaded("ACTEST");
    t->CompanionSkinData.Loaded = c.loaded;
    // Names are paired with bitmap addresses, so a swapped bitmap, a lost entry or a changed order
    // shows up without comparing pixels.
    std::vector<std::pair<std::string, const TacRaster*>> before;
    for (const TsMaskData& m : t->Images)
      before.emplace_back(m.SectionName + "." + m.ImageName, m.Bitmap.get());
    EXPECT_FALSE(ChangeImageInSkin(c.section, c.image, c.file, *t));
    std::vector<std::pair<std::string, const TacRaster*>> after;
    for (const TsMaskData& m : t->Images)
      after.emplace_back(m.SectionName + "." + m.ImageName, m.Bitmap.get());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(t->Textures.empty());
  }
}

}  // namespace

}  // namespace sskinimagereplace_test
