/*
 * Builds one private directory tree per process, holding a copy of the test skins, and points the
 * file system layer at it for each test. Root does the copying on its first call and returns the
 * same path afterwards. SetUp installs the mapping that Load depends on, and TearDown removes it
 * while the tree stays for the next test.
 */
#include "testing/skintest/SkinTestFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

#include "classlib/rtl/FileSystem.h"
#include "skin/core/Acntutils.h"

namespace fs = std::filesystem;

namespace skintest {

const std::string& Root() {
  static const std::string root = [] {
    fs::path r = fs::temp_directory_path() / ("skincore-" + std::to_string(::getpid()));
    // A killed run with the same process id may have left a tree, and the copy below fails on
    // files that already exist.
    fs::remove_all(r);
    fs::create_directories(r / "C" / "Work");
    fs::copy(MX_TEST_SKINS, r / "C" / "Skins", fs::copy_options::recursive);
    // The path is worked out again because a handler for atexit cannot capture r.
    std::atexit(
        [] { fs::remove_all(fs::temp_directory_path() / ("skincore-" + std::to_string(::getpid()))); });
    return r.string();
  }();
  return root;
}

std::vector<uint8_t> Slurp(const std::string& hostPath) {
  std::ifstream f(hostPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void SkinFsTest::SetUp() {
  Filesystem::SetCurrent(std::make_shared<Filesystem::NativeFileSystem>(Root()));
  Acntutils::AppPath = "C:\\App\\Bin\\";
}

void SkinFsTest::TearDown() {
  Filesystem::SetCurrent(nullptr);
}

std::unique_ptr<TacSkinTables> SkinFsTest::Load(const std::string& name, const std::string& dir,
                                                const TacSkinLoadOptions& options) {
  Sskinmanager::TacSkinRequest r;
  r.SkinDirectory = dir;
  r.SkinName = name;
  r.AppPath = Acntutils::AppPath;
  Sskinmanager::TacSkinChoice c = Sskinmanager::ChooseSkinSource(r);
  return Sskinmanager::LoadSkin(c, r, options);
}

}  // namespace skintest
