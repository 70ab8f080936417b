/*
 * Checks reading and writing of INI text in memory and on disk. The fixture loads kIni into a
 * TMemIniFile through a TStringList before each of its tests, so a deletion or a switch made by
 * one test does not reach the next. The other tests work in a scratch directory: TMemIniFile puts
 * its entries on disk through UpdateFile, while what TIniFile writes can be read from the file by
 * another object straight away.
 */
#include <string>
#include <vector>

#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/tests/RtlTestUtil.h"

namespace {

using V = std::vector<std::string>;

// Copies the list into a vector so that one comparison covers content, order and count.
V ItemsOf(const TStrings& s) {
  V r;
  for (Integer i = 0; i < s.Count(); ++i) r.push_back(s[i]);
  return r;
}

// Packs the parsing cases into one text: a key before any header, a commented key, blanks around
// names and values, a second equals sign inside a value, a header repeated in other case, and a
// section without keys.
const char* const kIni =
    "; leading comment\r\n"
    "stray=before any section\r\n"
    "[Main]\r\n"
    "  Key = Value with blanks  \r\n"
    ";Hidden=1\r\n"
    "Num=42\r\n"
    "Hex=0x1F\r\n"
    "Dollar=$10\r\n"
    "Bad=abc\r\n"
    "Flag=1\r\n"
    "Off=0\r\n"
    "Float=2.5\r\n"
    "Url=a=b\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "X=1\r\n"
    "[main]\r\n"
    "Late=yes\r\n"
    "[Empty]\r\n";

class MemIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rtltest::UseFixedLocale();
    TStringList text;
    text.SetText(kIni);
    ini.SetStrings(&text);
  }
  TMemIniFile ini{""};
};

TEST_F(MemIniTest, ReadsValuesCaseInsensitively) {
  EXPECT_EQ(ini.ReadString("MAIN", "key", "-"), "Value with blanks");
  // Only the first equals sign separates key and value, so Url=a=b reads as a=b.
  EXPECT_EQ(ini.ReadString("main", "URL", "-"), "a=b");
  EXPECT_EQ(ini.ReadString("Main", "Hidden", "-"), "-");  // comment
  EXPECT_EQ(ini.ReadString("Main", "Late", "-"), "yes");  // repeated header continues
  EXPECT_EQ(ini.ReadString("other", "x", "-"), "1");
  EXPECT_EQ(ini.ReadString("None", "x", "-"), "-");
  EXPECT_EQ(ini.ReadString("", "stray", "-"), "-");
  EXPECT_EQ(ini.ReadInteger("Main", "Num", 0), 42);
  // Both hex spellings count as numbers: 0x1F is 31 and $10 is 16. Text that is no number, such as
  // abc, gives the caller's default just as a missing key does.
  EXPECT_EQ(ini.ReadInteger("Main", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Main", "Dollar", 0), 16);
  EXPECT_EQ(ini.ReadInteger("Main", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Main", "Missing", 7), 7);
  EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
  EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
  EXPECT_TRUE(ini.ReadBool("Main", "Missing", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Float", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Bad", 1.25), 1.25);
}

TEST_F(MemIniTest, SectionsAndKeys) {
  TStringList s;
  ini.ReadSections(&s);
  // The later [main] header adds no fourth name because it continues Main, and [ Other ] is listed
  // without its blanks.
  EXPECT_EQ(ItemsOf(s), (V{"Main", "Other", "Empty"}));
  // The same list is passed again, so the call has to replace the old items; otherwise the section
  // names would still be in front of X.
  ini.ReadSection("other", &s);
  EXPECT_EQ(ItemsOf(s), (V{"X"}));
  ini.ReadSectionValues("OTHER", &s);
  EXPECT_EQ(ItemsOf(s), (V{"X=1"}));
  EXPECT_TRUE(ini.SectionExists("MAIN"));
  // A section needs at least one key to exist here, although ReadSections lists Empty.
  EXPECT_FALSE(ini.SectionExists("Empty"));  // no keys
  EXPECT_FALSE(ini.SectionExists("None"));
  EXPECT_TRUE(ini.ValueExists("main", "FLOAT"));
  EXPECT_FALSE(ini.ValueExists("main", "Hidden"));

  ini.DeleteKey("MAIN", "num");
  EXPECT_FALSE(ini.ValueExists("Main", "Num"));
  ini.EraseSection("other");
  ini.ReadSections(&s);
  EXPECT_EQ(ItemsOf(s), (V{"Main", "Empty"}));
}

TEST_F(MemIniTest, WritesAndGivesTheText) {
  TMemIniFile fresh("");
  fresh.WriteString("First", "A", "1");
  fresh.WriteInteger("First", "B", -5);
  fresh.WriteBool("Second", "On", true);
  fresh.WriteFloat("Second", "F", 0.5);
  fresh.WriteString("FIRST", "a", "2");  // replaces, keeps the first spelling's place
  TStringList out;
  fresh.GetStrings(&out);
  // The section header keeps its first spelling while the key takes the newest, so A=1 turns into
  // a=2 and stays ahead of B. A blank line follows each section, the last one included.
  EXPECT_EQ(out.Text(), "[First]\r\na=2\r\nB=-5\r\n\r\n[Second]\r\nOn=1\r\nF=0.5\r\n\r\n");
}

TEST_F(MemIniTest, CaseSensitiveSwitch) {
  // Switched after the text was loaded, so entries already held must now be found by exact
  // spelling, section and key alike.
  ini.SetCaseSensitive(true);
  EXPECT_EQ(ini.ReadString("Main", "Key", "-"), "Value with blanks");
  EXPECT_EQ(ini.ReadString("MAIN", "Key", "-"), "-");
  EXPECT_EQ(ini.ReadString("Main", "KEY", "-"), "-");
}

TEST(IniFiles, MemIniFileUpdateFileRoundTrip) {
  rtltest::ScratchDir dir;
  std::string name = dir.Path("Options.dat");
  {
    TMemIniFile missing(name);  // no file yet: empty
    TStringList s;
    missing.ReadSections(&s);
    EXPECT_EQ(s.Count(), 0);
    missing.WriteString("GLOBALINFO", "Version", "5.3");
    missing.WriteString("BUTTON", "Glow", "2");
    missing.UpdateFile();
  }
  TMemIniFile back(name);
  EXPECT_EQ(back.ReadString("globalinfo", "version", ""), "5.3");
  EXPECT_EQ(back.ReadInteger("Button", "GLOW", 0), 2);
  TMemIniFile bad(dir.Path("NoDir\\x.ini"));
  // Writing changes memory only and does not throw. NoDir was never created, so the failure
  // appears when UpdateFile tries to create the file.
  bad.WriteString("a", "b", "c");
  EXPECT_THROW(bad.UpdateFile(), EFCreateError);
}

TEST(IniFiles, IniFileWritesThrough) {
  rtltest::ScratchDir dir;
  std::string name = dir.Path("settings.ini");
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");  // no file
  ini.WriteString("Section", "Key", "Value");
  ini.WriteInteger("Section", "Count", 3);
  ini.WriteString("Other", "A", "1");
  EXPECT_TRUE(Sysutils::FileExists(name));
  // Another reader sees the values at once.
  TMemIniFile mem(name);
  EXPECT_EQ(mem.ReadString("section", "key", ""), "Value");
  EXPECT_EQ(TIniFile(name).ReadInteger("SECTION", "COUNT", 0), 3);

  TStringList s;
  ini.ReadSections(&s);
  // Names come back in the order they were written, not sorted; the same holds for Key before
  // Count.
  EXPECT_EQ(ItemsOf(s), (V{"Section", "Other"}));
  ini.ReadSection("section", &s);
  EXPECT_EQ(ItemsOf(s), (V{"Key", "Count"}));
  ini.ReadSectionValues("Section", &s);
  EXPECT_EQ(ItemsOf(s), (V{"Key=Value", "Count=3"}));
  EXPECT_TRUE(ini.ValueExists("Section", "count"));
  ini.DeleteKey("Section", "Key");
  EXPECT_EQ(ini.ReadString("Section", "Key", "gone"), "gone");
  ini.EraseSection("Other");
  EXPECT_FALSE(ini.SectionExists("Other"));
  ini.UpdateFile();
  // Count must survive both the deletions around it and the UpdateFile call.
  EXPECT_EQ(ini.ReadInteger("Section", "Count", 0), 3);
}

}  // namespace
