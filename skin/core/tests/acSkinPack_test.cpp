/*
 * Checks packed skin containers in both directions: loading them as skins, and packing and
 * unpacking folders. Loading tests compare a container's tables with those of the plain folder, or
 * expect an error that names the file. Unpacking tests look at the disk afterwards, since a
 * refused container must leave nothing behind. The library gets paths on drive C:, while the
 * checks reach the same files through Host, below the test root. Tests that expect warnings
 * install a message sink and take it off before their final checks.
 */
#include "skin/core/acSkinPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "skin/core/Acntutils.h"
#include "testing/skintest/SkinTestFiles.h"

namespace acskinpack_test {

using namespace Sskinmanager;
using skintest::Root;
using skintest::Slurp;

namespace fs = std::filesystem;

namespace {

class Container : public skintest::SkinFsTest {
 protected:
  // Goes through the same source choice as a real request instead of opening the file directly.
  // The check on the choice is not fatal, so a wrong choice is reported and the load is still
  // tried.
  std::unique_ptr<TacSkinTables> LoadPacked(const std::string& dir, const std::string& name) {
    TacSkinRequest r;
    r.SkinDirectory = dir;
    r.SkinName = name;
    TacSkinChoice c = ChooseSkinSource(r);
    EXPECT_EQ(c.Source, TacSkinSource::Packed) << name;
    return LoadSkin(c, r, {});
  }
  std::string Host(const std::string& rel) { return Root() + "/C/" + rel; }
};

// The size assertions come first because the loop indexes both lists with one counter. A failed
// ASSERT leaves only this helper, so the calling test carries on. Bitmaps are compared pixel by
// pixel, not by their files' bytes.
void ExpectSameSkin(const TacSkinTables& a, const TacSkinTables& b) {
  ASSERT_EQ(a.Sections.size(), b.Sections.size());
  ASSERT_EQ(a.Images.size(), b.Images.size());
  for (size_t i = 0; i < a.Images.size(); ++i) {
    EXPECT_EQ(a.Images[i].ImageName, b.Images[i].ImageName);
    EXPECT_EQ(a.Images[i].SourceRect, b.Images[i].SourceRect);
    EXPECT_EQ(a.Images[i].CornerKey, b.Images[i].CornerKey);
    if (a.Images[i].Bitmap) {
      ASSERT_TRUE(b.Images[i].Bitmap);
      const TacRaster &x = *a.Images[i].Bitmap, &y = *b.Images[i].Bitmap;
      ASSERT_EQ(x.Width(), y.Width());
      for (int32_t r = 0; r < x.Height(); ++r)
        for (int32_t c = 0; c < x.Width(); ++c) ASSERT_EQ(x.Row32(r)[c], y.Row32(r)[c]);
    }
  }
  EXPECT_EQ(a.MasterBitmap->Width(), b.MasterBitmap->Width());
}

TEST_F(Container, TheIndependentWritersFileLoadsLikeTheFolder) {
  auto folder = Load("ACTEST");
  auto packed = LoadPacked("C:\\Skins\\packed-by-python", "ACTEST");
  EXPECT_TRUE(packed->PackedSource);
  // The skin folder of a packed skin is the directory that holds the container, with a trailing
  // backslash.
  EXPECT_EQ(packed->CompanionSkinData.SkinFolder, "C:\\Skins\\packed-by-python\\");
  ExpectSameSkin(*folder, *packed);
}

TEST_F(Container, OurPackerWritesTheHeaderAndLoads) {
  auto bytes = Slurp(Host("Skins/packed-by-skinpack/ACTEST.asz"));
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{0x41, 0x53, 0x7A, 0x66, 0x05, 0x00, 0x00, 0x00}));
  ExpectSameSkin(*Load("ACTEST"), *LoadPacked("C:\\Skins\\packed-by-skinpack", "ACTEST"));
}

TEST_F(Container, PackDirThenUnpackGivesTheSameFiles) {
  // An empty folder has nothing to pack: PackDir must return false and must not leave an output
  // file.
  fs::create_directories(Host("Work/pack/empty"));
  EXPECT_FALSE(Acskinpack::PackDir("C:\\Work\\pack\\empty\\", "C:\\Work\\pack\\none.asz"));
  EXPECT_FALSE(fs::exists(Host("Work/pack/none.asz")));
  ASSERT_TRUE(Acskinpack::PackDir("C:\\Skins\\ACTEST\\", "C:\\Work\\pack\\ACTEST.asz"));
  ASSERT_TRUE(Acskinpack::UnpackSkinFile("C:\\Work\\pack\\ACTEST.asz", "C:\\Work\\pack\\out"));
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(Host("Skins/ACTEST"))) {
    ++n;
    EXPECT_EQ(Slurp(e.path().string()), Slurp(Host("Work/pack/out/") + e.path().filename().string()))
        << e.path().filename();
  }
  // The count keeps the comparison from passing without having compared anything, as it would over
  // an empty folder.
  EXPECT_EQ(n, 5u);
}

TEST_F(Container, DamagedContainersFailWithAClearError) {
  const char* damaged[] = {"truncated",    "badadler",  "hugen",  "hugel", "huges",
                           "sizemismatch", "sizeshort", "noopts", "empty", "nomagic"};
  for (const char* name : damaged) {
    SCOPED_TRACE(name);
    // Loading must throw, so reaching the line after it is a failure. That failure is not fatal,
    // and the remaining names are still tried. The message has to contain the file name, for
    // example truncated.asz, so that a user can tell which skin is bad.
    try {
      LoadPacked("C:\\Skins\\containers", name);
      ADD_FAILURE() << "loaded";
    } catch (const EacSkinError& e) {
      EXPECT_NE(e.Message().find(std::string(name) + ".asz"), std::string::npos) << e.Message();
    }
  }
}

TEST_F(Container, UnusualButSoundContainersLoad) {
  for (const char* name : {"good", "szero", "across64k", "caseopts"}) {
    SCOPED_TRACE(name);
    auto t = LoadPacked("C:\\Skins\\containers", name);
    EXPECT_GE(t->GetSkinIndex("COMBOBTN"), 0);
  }
  TacSkinConvertor c;
  auto bytes = Slurp(Host("Skins/containers/across64k.asz"));
  Acskinpack::DecodeContainer(bytes.data(), bytes.size(), c);
  ASSERT_EQ(c.Files.size(), 1u);
  EXPECT_GT(c.Files[0].Data->size(), 65000u);
  ASSERT_TRUE(c.Options);
  auto szero = Slurp(Host("Skins/containers/szero.asz"));
  Acskinpack::DecodeContainer(szero.data(), szero.size(), c);
  // An entry of zero length is kept, not dropped: it can be found by its upper-case name, has
  // empty data and still counts as a bitmap.
  EXPECT_TRUE(c.FindUpper("EMPTY.BMP")->Data->empty());
  EXPECT_FALSE(c.FindUpper("EMPTY.BMP")->IsBitmap == false);
}

TEST_F(Container, UnpackRefusesNamesThatLeaveTheFolder) {
  std::vector<std::string> warnings;
  // The sink collects the warnings instead of showing them. It holds a reference to a local
  // vector, so it must be removed before the test returns; that is why the fatal count check comes
  // after the removal.
  Acntutils::SetMessageSink([&](const std::string& t, Acntutils::TacMsgKind, int) {
    warnings.push_back(t);
    return 1;
  });
  for (const char* name : {"dotdot", "drive", "slash"}) {
    SCOPED_TRACE(name);
    std::string dest = std::string("C:\\Work\\unpack-") + name;
    EXPECT_FALSE(Acskinpack::UnpackSkinFile(std::string("C:\\Skins\\containers\\") + name + ".asz", dest));
    EXPECT_FALSE(fs::exists(Host(std::string("Work/unpack-") + name)));
  }
  EXPECT_FALSE(Acskinpack::UnpackSkinFile("C:\\Skins\\containers\\nomagic.asz", "C:\\Work\\unpack-nomagic"));
  // A file without the container mark only warns and returns false, but a damaged container
  // throws. Warnings therefore number 3 for the bad names + 1 for nomagic = 4, and the last one is
  // at index 3.
  EXPECT_THROW(Acskinpack::UnpackSkinFile("C:\\Skins\\containers\\badadler.asz", "C:\\Work\\unpack-bad"),
               EacSkinError);
  EXPECT_FALSE(fs::exists(Host("Work/unpack-bad")));
  Acntutils::SetMessageSink(nullptr);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[3].find("is not packed"), std::string::npos);
  // These are the places outside the destination where an escaping entry could have landed: the
  // drive's root and the parent folder.
  EXPECT_FALSE(fs::exists(Host("EVIL.BMP")));
  EXPECT_FALSE(fs::exists(Host("Work/EVIL.BMP")));
}

TEST_F(Container, UnpackChecksEveryNameLengthBeforeWriting) {
  // The long name is a sound entry: only a file cannot carry it.
  TacSkinConvertor c;
  auto bytes = Slurp(Host("Skins/containers/longname.asz"));
  Acskinpack::DecodeContainer(bytes.data(), bytes.size(), c);
  const TacImageItems& items = c.Files;
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items.back().Name.size(), 260u);

  std::vector<std::string> warnings;
  Acntutils::SetMessageSink([&](const std::string& t, Acntutils::TacMsgKind, int) {
    warnings.push_back(t);
    return 1;
  });
  // The sixth name is too long for any file; a deep folder leaves no room
  // for the first.
  const std::string deep = "C:\\Work\\" + std::string(240, 'd');
  EXPECT_FALSE(Acskinpack::UnpackSkinFile("C:\\Skins\\containers\\longname.asz", "C:\\Work\\unpack-long"));
  // The folder alone has 8 + 240 = 248 characters. The container is not to blame here, as the same
  // file unpacks into a short folder below.
  EXPECT_FALSE(Acskinpack::UnpackSkinFile("C:\\Skins\\containers\\good.asz", deep));
  Acntutils::SetMessageSink(nullptr);
  EXPECT_FALSE(fs::exists(Host("Work/unpack-long")));
  EXPECT_FALSE(fs::exists(Host("Work/" + std::string(240, 'd'))));
  ASSERT_EQ(warnings.size(), 2u);
  for (const std::string& w : warnings) EXPECT_NE(w.find("too long"), std::string::npos) << w;
  // A shallow folder takes the same container's files.
  EXPECT_TRUE(Acskinpack::UnpackSkinFile("C:\\Skins\\containers\\good.asz", "C:\\Work\\unpack-short"));
  EXPECT_TRUE(fs::exists(Host("Work/unpack-short/Options.dat")));
}

TEST_F(Container, LoadSkinFromAMissingFileKeepsThePreviousConvertor) {
  auto c = std::make_unique<TacSkinConvertor>();
  Acskinpack::LoadSkinFromFile("C:\\Skins\\containers\\good.asz", c, false);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->PackedData);
  EXPECT_EQ(c->ImageCount, 4);
  // The raw pointer shows that a missing file leaves the very same object in place, not an equal
  // new one. The four files inside must survive as well.
  TacSkinConvertor* before = c.get();
  Acskinpack::LoadSkinFromFile("C:\\Skins\\containers\\missing.asz", c, true);
  EXPECT_EQ(c.get(), before);
  EXPECT_EQ(c->Files.size(), 4u);
  // A bad one clears and drops it.
  EXPECT_THROW(Acskinpack::LoadSkinFromFile("C:\\Skins\\containers\\nomagic.asz", c, true), EacSkinError);
  EXPECT_FALSE(c);
}

}  // namespace

}  // namespace acskinpack_test
