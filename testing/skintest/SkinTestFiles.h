// Test skins for the skin folders' native tests: the generated skins copied
// once under a private root that a native file system maps as "C:\Skins",
// and a writable "C:\Work".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/core/sSkinManager.h"

namespace skintest {

// Host path of the private root.
const std::string& Root();
// Bytes of a host file.
std::vector<uint8_t> Slurp(const std::string& hostPath);

// Installs the private file system for the lifetime of the fixture.
class SkinFsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads a skin of C:\Skins (or another directory) through the source
  // choice, as the manager does.
  std::unique_ptr<TacSkinTables> Load(const std::string& name, const std::string& dir = "C:\\Skins",
                                      const TacSkinLoadOptions& options = {});
};

}  // namespace skintest
