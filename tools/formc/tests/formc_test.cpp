// The form compiler as the build runs it: its command line, its error
// reporting, and the table mx_add_forms links into a native program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "classlib/rtl/FormStream.h"
#include "formc_tests_forms.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, so a missing output shows up as a failed
// comparison, not as an exception.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is closed at the end of the statement, so the compiler started next sees
// the whole file.
void WriteFile(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}

class Formc : public ::testing::Test {
 protected:
  // The directory carries the test's name, so tests of this fixture don't share files. It is
  // emptied first in case an earlier run ended before TearDown. A failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    const char* exe = std::getenv("MX_FORMC");
    ASSERT_NE(exe, nullptr) << "MX_FORMC not set";
    exe_ = exe;
    dir_ = fs::temp_directory_path() /
           ("formc_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Exit code; stderr goes to dir/err.
  int Run(const std::string& args) {
    // The arguments reach the shell as they are, which lets a caller add its own redirection as
    // the classname call does. Paths are wrapped in single quotes, so they must not contain one.
    // Each run truncates err, so read it before the next Run.
    const std::string cmd = "'" + exe_ + "' " + args + " 2>'" + (dir_ / "err").string() + "'";
    const int rc = std::system(cmd.c_str());
    // A child that did not exit normally gives -1, so a crash can't pass for the expected error
    // codes 1 and 2.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string P(const char* name) const { return "'" + (dir_ / name).string() + "'"; }

  std::string exe_;
  fs::path dir_;
};

// Laid out exactly as the text command writes it, indentation and line ends included, because the
// round trip is compared byte for byte.
const char kForm[] =
    "object Fm: TFM_Kennwort\n"
    "  Caption = 'Kennwort'\n"
    "  Items = (\n"
    "    'a'\n"
    "    1.5)\n"
    "end\n";

}  // namespace

TEST_F(Formc, CompilesAndDecompiles) {
  WriteFile(dir_ / "in.txt", kForm);
  ASSERT_EQ(Run("compile " + P("in.txt") + " " + P("out.bin")), 0) << ReadFile(dir_ / "err");
  const std::string bin = ReadFile(dir_ / "out.bin");
  const Formstream::Bytes expect = Formstream::ObjectTextToBinary(kForm);
  EXPECT_EQ(bin, std::string(expect.begin(), expect.end()));

  ASSERT_EQ(Run("text " + P("out.bin") + " " + P("back.txt")), 0);
  EXPECT_EQ(ReadFile(dir_ / "back.txt"), kForm);

  ASSERT_EQ(Run("classname " + P("out.bin") + " >" + P("name")), 0);
  EXPECT_EQ(ReadFile(dir_ / "name"), "TFM_Kennwort\n");
}

// A file in a code page keeps its bytes through compiling, decompiling and
// compiling again, also where two of them would read as UTF-8.
TEST_F(Formc, ACodePageFileKeepsItsBytes) {
  // D1 A1 alone would be a valid two-byte UTF-8 sequence, but D4 F1 is not, and neither is the
  // lone 84 in the caption; the file as a whole must therefore be taken as code page bytes.
  const std::string text =
      "object Fm: TFm\n  Caption = '\x84MEN\xDC\x93'\n  Hint = '\xD1\xA1\xD4\xF1'\nend\n";
  WriteFile(dir_ / "in.txt", text);
  ASSERT_EQ(Run("compile " + P("in.txt") + " " + P("out.bin")), 0) << ReadFile(dir_ / "err");
  const std::string bin = ReadFile(dir_ / "out.bin");
  // After the property name come the string tag 06 and a length byte: six bytes for 84 M E N DC
  // 93, and four for the hint below. A conversion to or from UTF-8 would change the length as well
  // as the bytes.
  EXPECT_NE(bin.find(std::string("Caption\x06\x06\x84MEN\xDC\x93")), std::string::npos);
  EXPECT_NE(bin.find(std::string("Hint\x06\x04\xD1\xA1\xD4\xF1")), std::string::npos);
  ASSERT_EQ(Run("text " + P("out.bin") + " " + P("back.txt")), 0);
  ASSERT_EQ(Run("compile " + P("back.txt") + " " + P("again.bin")), 0) << ReadFile(dir_ / "err");
  EXPECT_EQ(ReadFile(dir_ / "again.bin"), bin);
}

// One encoding a file: a file marked UTF-8 is UTF-8 throughout or refused
// at its first byte that is not, and a UTF-16 file is refused by that name.
TEST_F(Formc, FilesInNoEncodingOfAFormTextAreRefusedByName) {
  // Widens each byte with a zero byte, which is right only for ASCII input. The braces build the
  // two-character string from a list, so the NUL is kept.
  const auto utf16 = [](const std::string& s, bool big) {
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : s) out += big ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  const std::string form = "object Fm: TFm\n  Caption = 'x'\nend\n";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"\xEF\xBB\xBFobject Fm: TFm\n  Caption = 'Men\xC3\xBC'\n  Hint = '\x84MEN\xDC\x93'\nend\n",
       "Not UTF-8 although the text starts with a UTF-8 byte-order mark on line 3"},
      {"\xEF\xBB\xBFobject Fm: TFm\n  Caption = '\xC3'\nend\n",
       "Not UTF-8 although the text starts with a UTF-8 byte-order mark on line 2"},
      {utf16(form, false), "The text is UTF-16 (little-endian)"},
      {utf16(form, true), "The text is UTF-16 (big-endian)"},
      {utf16(form, false).substr(2), "The text is UTF-16 (little-endian)"},
      {utf16(form, true).substr(2), "The text is UTF-16 (big-endian)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // All cases share one directory, so the output is removed first to make the check at the end
    // of the loop speak for this case only.
    fs::remove(dir_ / "out.bin");
    WriteFile(dir_ / "in.txt", c.text);
    EXPECT_EQ(Run("compile " + P("in.txt") + " " + P("out.bin")), 1);
    const std::string err = ReadFile(dir_ / "err");
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    // The encoding has to be the reported reason, not a syntax message about some expected token.
    EXPECT_EQ(err.find("expected"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
  }
  // Marked and UTF-8 throughout: each character is its code point.
  WriteFile(dir_ / "in.txt", "\xEF\xBB\xBFobject Fm: TFm\n  Caption = 'Men\xC3\xBC'\nend\n");
  ASSERT_EQ(Run("compile " + P("in.txt") + " " + P("out.bin")), 0) << ReadFile(dir_ / "err");
  // C3 BC decodes to U+00FC and is stored as the single byte FC, so the length is 4 and not 5.
  EXPECT_NE(ReadFile(dir_ / "out.bin").find("Caption\x06\x04Men\xFC"), std::string::npos);
}

TEST_F(Formc, ErrorsNameFileAndLineAndLeaveNoOutput) {
  WriteFile(dir_ / "bad.txt", "object Fm: TFm\n  Left = 1\n  Data = {123}\nend\n");
  EXPECT_EQ(Run("compile " + P("bad.txt") + " " + P("out.bin")), 1);
  const std::string err = ReadFile(dir_ / "err");
  EXPECT_NE(err.find("bad.txt"), std::string::npos) << err;
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir_ / "out.bin"));

  // The signature and the class name with its length byte 6 are complete, but the stream ends
  // there, before the component's name.
  WriteFile(dir_ / "bad.bin", "TPF0\x06TForm1");
  EXPECT_EQ(Run("text " + P("bad.bin") + " " + P("out.txt")), 1);
  EXPECT_FALSE(fs::exists(dir_ / "out.txt"));

  // An input that can't be read exits with 1 like a faulty form, while an unknown command exits
  // with 2.
  EXPECT_EQ(Run("compile " + P("missing.txt") + " " + P("out.bin")), 1);
  EXPECT_EQ(Run("frobnicate"), 2);
}

TEST_F(Formc, ResourceScriptNamesFormsByUpperCaseClass) {
  WriteFile(dir_ / "a.txt", kForm);
  WriteFile(dir_ / "b.txt", "object Other: TF_ChipCard\nend\n");
  ASSERT_EQ(Run("compile " + P("a.txt") + " " + P("a.bin")), 0);
  ASSERT_EQ(Run("compile " + P("b.txt") + " " + P("b.bin")), 0);
  ASSERT_EQ(Run("rc " + P("forms.rc") + " " + P("a.bin") + " " + P("b.bin")), 0);
  const std::string rc = ReadFile(dir_ / "forms.rc");
  // The script refers to the compiled file by its path, and the class name is taken from inside
  // that file: a.bin yields TFM_KENNWORT.
  EXPECT_NE(rc.find("TFM_KENNWORT RCDATA \"" + (dir_ / "a.bin").string() + "\"\n"), std::string::npos) << rc;
  EXPECT_NE(rc.find("TF_CHIPCARD RCDATA \"" + (dir_ / "b.bin").string() + "\"\n"), std::string::npos) << rc;

  // Two forms of one class would fight over one resource name.
  EXPECT_EQ(Run("rc " + P("dup.rc") + " " + P("a.bin") + " " + P("a.bin")), 1);
  EXPECT_FALSE(fs::exists(dir_ / "dup.rc"));
}

TEST(FormcTable, BuildLinksCompiledForms) {
  const fs::path src = fs::path(MX_SOURCE_DIR) / "tools/formc/tests/forms";
  const struct {
    const char* name;
    const char* file;
  } expect[] = {{"TFORMCTESTMAIN", "tformctestmain.txt"}, {"TFORMCTESTFRAME", "tformctestframe.txt"}};
  std::size_t n = 0;
  // The table ends at an entry with a null Name. The ASSERT stops a surplus entry before expect is
  // indexed past its end, and the count after the loop catches a table that is too short.
  for (const Formstream::TFormResource* r = mx_forms_formc_tests; r->Name; ++r, ++n) {
    ASSERT_LT(n, std::size(expect));
    EXPECT_STREQ(r->Name, expect[n].name);
    const Formstream::Bytes bin = Formstream::ObjectTextToBinary(ReadFile(src / expect[n].file));
    EXPECT_EQ(Formstream::Bytes(r->Data, r->Data + r->Size), bin);
  }
  EXPECT_EQ(n, std::size(expect));
}
