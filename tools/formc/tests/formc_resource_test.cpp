// Windows builds: mx_add_forms links each compiled form as RCDATA named
// after its class in upper case.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <fstream>
#include <iterator>
#include <string>

#include "classlib/rtl/FormStream.h"

namespace {

std::string ReadSource(const char* name) {
  std::ifstream in(std::string(MX_SOURCE_DIR) + "/tools/formc/tests/forms/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Formstream::Bytes Resource(const char* name) {
  HRSRC res = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!res) return {};
  HGLOBAL h = LoadResource(nullptr, res);
  const auto* p = static_cast<const std::uint8_t*>(LockResource(h));
  return Formstream::Bytes(p, p + SizeofResource(nullptr, res));
}

}  // namespace

TEST(FormcResources, FormsAreRcDataNamedAfterTheirClass) {
  const struct {
    const char* res;
    const char* file;
  } forms[] = {{"TFORMCTESTMAIN", "tformctestmain.txt"}, {"TFORMCTESTFRAME", "tformctestframe.txt"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.res);
    const std::string text = ReadSource(f.file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Resource(f.res), Formstream::ObjectTextToBinary(text));
  }
  // Resource names ignore case, as the form constructor relies on.
  EXPECT_FALSE(Resource("TFormcTestMain").empty());
  EXPECT_TRUE(Resource("TNOSUCHFORM").empty());
}
