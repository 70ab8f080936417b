// Registry round trips under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Registry.h"

namespace {

// Writes values with one registry object and reads them back with another, so that a match must
// have come from the registry itself. All keys lie below kTestKey, whose leading backslash makes a
// path absolute, and kTestKey + 1 is the same path without it. RegistryTest deletes that key after
// each test, so a test starts without leftovers from the one before.
const char* kTestKey = "\\SOFTWARE\\MxClasslibTest";

class RegistryTest : public testing::Test {
 protected:
  // Runs after a failed assertion too. Both roots are cleared because TRegIniFile and a TRegistry
  // without SetRootKey work under the current user. The results are ignored, as a test usually
  // leaves a key in only one of the two.
  void TearDown() override {
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    r.DeleteKey(kTestKey);
    TRegistry u;
    u.DeleteKey(kTestKey);
  }
};

TEST_F(RegistryTest, StringRoundTripUnderLocalMachine) {
  {
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(AnsiString(kTestKey) + "\\ParamList", true));
    // The last three bytes are above 0x7F, so the text must pass through unchanged in the
    // program's code page.
    r.WriteString("MailKenwort", "geheim \xE4\xF6\xFC");
    r.WriteInteger("Count", -7);
    r.CloseKey();
  }
  TRegistry r;
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKey(AnsiString(kTestKey) + "\\ParamList", false));
  EXPECT_EQ(r.ReadString("MailKenwort"), "geheim \xE4\xF6\xFC");
  // A registry DWORD has no sign, so -7 must come back by its bit pattern.
  EXPECT_EQ(r.ReadInteger("Count"), -7);
  // A missing string reads as empty, while a value of the wrong type raises, as the two throws
  // below show.
  EXPECT_EQ(r.ReadString("Missing"), "");
  EXPECT_TRUE(r.ValueExists("MailKenwort"));
  EXPECT_FALSE(r.ValueExists("Missing"));
  EXPECT_THROW(r.ReadInteger("MailKenwort"), ERegistryException);
  EXPECT_THROW(r.ReadString("Count"), ERegistryException);
  EXPECT_EQ(r.GetDataType("Count"), rdInteger);
  TStringList names;
  r.GetValueNames(&names);
  EXPECT_EQ(names.Count(), 2);
  EXPECT_TRUE(r.DeleteValue("Count"));
  EXPECT_FALSE(r.ValueExists("Count"));
}

TEST_F(RegistryTest, RelativeAndAbsoluteKeys) {
  TRegistry r;
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKey(kTestKey, true));
  ASSERT_TRUE(r.OpenKey("A\\B", true));  // below the current key
  // CurrentPath leaves out the leading backslash and joins the relative part to the key that was
  // open.
  EXPECT_EQ(r.CurrentPath(), AnsiString(kTestKey + 1) + "\\A\\B");
  r.WriteString("v", "1");
  ASSERT_TRUE(r.OpenKey(kTestKey, false));  // from the root again
  EXPECT_TRUE(r.KeyExists("A\\B"));
  EXPECT_TRUE(r.HasSubKeys());
  TStringList keys;
  r.GetKeyNames(&keys);
  // Only direct sub-keys are listed: B lies under A and does not count.
  ASSERT_EQ(keys.Count(), 1);
  EXPECT_EQ(keys.Get(0), "A");
  EXPECT_TRUE(r.DeleteKey("A"));  // with its sub-key
  EXPECT_FALSE(r.KeyExists("A"));
}

TEST_F(RegistryTest, AKeyThatCannotBeOpenedReportsFailure) {
  TRegistry r;
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(r.OpenKey(AnsiString(kTestKey) + "\\Nope", false));
  // A failed open must not leave a key that later calls would use.
  EXPECT_EQ(r.CurrentKey(), nullptr);
  EXPECT_FALSE(r.OpenKeyReadOnly(AnsiString(kTestKey) + "\\Nope"));
  // Writing without an open key or to a read-only key raises, not crashes.
  ASSERT_TRUE(r.OpenKey(kTestKey, true));
  r.CloseKey();
  ASSERT_TRUE(r.OpenKeyReadOnly(kTestKey));
  EXPECT_THROW(r.WriteString("x", "y"), ERegistryException);
}

TEST_F(RegistryTest, RegIniFileSectionsAndIdents) {
  {
    TRegIniFile ini(kTestKey + 1);
    ini.WriteString("Section", "Name", "value");
    ini.WriteInteger("Section", "Number", 42);
    ini.WriteBool("Other", "Flag", true);
  }
  TRegIniFile ini(kTestKey + 1);
  EXPECT_EQ(ini.ReadString("Section", "Name", "def"), "value");
  EXPECT_EQ(ini.ReadString("Section", "Missing", "def"), "def");
  EXPECT_EQ(ini.ReadString("NoSection", "Name", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("Section", "Number", 0), 42);
  // "Name" holds the text "value", which does not convert, so the default 5 comes back and nothing
  // is thrown.
  EXPECT_EQ(ini.ReadInteger("Section", "Name", 5), 5) << "not a number";
  EXPECT_TRUE(ini.ReadBool("Other", "Flag", false));
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.Count(), 2);
  ini.DeleteKey("Section", "Name");
  EXPECT_EQ(ini.ReadString("Section", "Name", "gone"), "gone");
  ini.EraseSection("Other");
  ini.ReadSections(&sections);
  // The list still held two names from before, so a count of 1 also shows that ReadSections
  // empties it first.
  EXPECT_EQ(sections.Count(), 1);
}

}  // namespace
