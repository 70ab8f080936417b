/*
 * Parses small INI texts with TacSkinIni and checks what each kind of read returns for good,
 * malformed and missing values. Most tests build their own reader from the shared text, so they
 * don't depend on each other. The inheritance test uses a text with parent links and swaps the
 * global system colour hook while it runs.
 */
#include "skin/core/acSkinIni.h"

#include <gtest/gtest.h>

#include "skin/graphics/sAlphaGraph.h"

namespace {

const char* const kText =
    "; comment\r\n"
    "  [ EDIT ]  \r\n"
    "  COLOR  =  0x00FF8000 \r\n"
    "HEX=$1F\r\n"
    "BIGHEX=0XFFFFFFFF\r\n"
    "SHORTHEX=0x\r\n"
    "BAD=12a\r\n"
    "NEG=-7\r\n"
    "EQ=a=b\r\n"
    "COLOR=1\r\n"
    "T1=true\r\nT2=1\r\nT3=yes\r\nT4=TRUE\r\nT5=0\r\n"
    "[edit]\r\nCOLOR=5\r\n"
    "[GLOBALINFO]\r\nVERSION=8.5\r\nV2=8,5\r\nV3=7.45\r\nV4=\r\nV5=1e3\r\nS1=12\r\nS2=abc\r\nS3= 12\r\n";

// $1F gives 16 + 15 = 31, and 0XFFFFFFFF wraps to -1 in the signed result. A prefix without
// digits, trailing letters as in 12a and a missing key all give the default 99.
TEST(SkinIni, IntegersAcceptDecimalAndBothHexFormsAndFallBackOnAnythingElse) {
  TacSkinIni ini(kText);
  struct Case {
    const char* key;
    Integer expected;
  } cases[] = {{"COLOR", 0x00FF8000}, {"HEX", 31}, {"BIGHEX", -1},  {"SHORTHEX", 99},
               {"BAD", 99},           {"NEG", -7}, {"MISSING", 99}, {"EQ", 99}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("EDIT", c.key, 99), c.expected) << c.key;
  EXPECT_EQ(ini.ReadString("EDIT", "EQ", ""), "a=b");
}

TEST(SkinIni, SectionsAndKeysAreCaseSensitiveAndTheFirstValueWins) {
  TacSkinIni ini(kText);
  EXPECT_EQ(ini.ReadInteger("edit", "COLOR", 0), 5);
  EXPECT_EQ(ini.ReadInteger("EDIT", "color", 0), 0);
  EXPECT_EQ((std::vector<std::string>{"EDIT", "edit", "GLOBALINFO"}), ini.Sections());
  auto keys = ini.Keys("EDIT");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "COLOR"), 1);
}

// A present key with any other word reads as false, not as the default: yes gives false although
// true is passed.
TEST(SkinIni, BooleansAreOneOrTrueInAnyCase) {
  TacSkinIni ini(kText);
  EXPECT_TRUE(ini.ReadBool("EDIT", "T1", false));
  EXPECT_TRUE(ini.ReadBool("EDIT", "T2", false));
  EXPECT_FALSE(ini.ReadBool("EDIT", "T3", true));
  EXPECT_TRUE(ini.ReadBool("EDIT", "T4", false));
  EXPECT_FALSE(ini.ReadBool("EDIT", "T5", true));
}

// A malformed version reads as 0 like a missing one: 8,5 is not cut to 8, nor is 1e3 taken as
// 1000.
TEST(SkinIni, VersionIgnoresTheLocaleAndTakesACommaAsMalformed) {
  TacSkinIni ini(kText);
  EXPECT_DOUBLE_EQ(ini.ReadVersion("GLOBALINFO", "VERSION"), 8.5);
  EXPECT_EQ(ini.ReadVersion("GLOBALINFO", "V2"), 0);
  EXPECT_DOUBLE_EQ(ini.ReadVersion("GLOBALINFO", "V3"), 7.45);
  EXPECT_EQ(ini.ReadVersion("GLOBALINFO", "V4"), 0);
  EXPECT_EQ(ini.ReadVersion("GLOBALINFO", "V5"), 0);
  EXPECT_EQ(ini.ReadVersion("GLOBALINFO", "NONE"), 0);
}

// Unlike ReadInteger, text such as abc raises instead of giving the default, which is itself
// passed as text.
TEST(SkinIni, StrictKeysRaiseOnText) {
  TacSkinIni ini(kText);
  EXPECT_EQ(ini.ReadStrict("GLOBALINFO", "S1", "0"), 12);
  EXPECT_EQ(ini.ReadStrict("GLOBALINFO", "S3", "0"), 12);
  EXPECT_EQ(ini.ReadStrict("GLOBALINFO", "MISSING", "-1"), -1);
  EXPECT_THROW(ini.ReadStrict("GLOBALINFO", "S2", "0"), EConvertError);
}

TEST(SkinIni, InheritanceFollowsTwoStepsAndConvertsParentColours) {
  TacSkinIni ini(
      "[A]\nFONTCOLOR=0x80000008\nCOLOR=0x01020304\nTEXT=base\n"
      "[B]\nPARENTCLASS=A\nTCLEFT=-1\n"
      "[C]\nPARENTCLASS=B\nFONTCOLOR=0x80000005\n"
      "[X]\nPARENTCLASS=Y\n[Y]\nPARENTCLASS=X\n"
      "[SELF]\nPARENTCLASS=SELF\n");
  auto saved = Acraster::SysColorToRGB;
  // Index 8 is the low part of 0x80000008. Fixed answers make a converted colour recognisable
  // whatever the desktop's own colours are.
  Acraster::SysColorToRGB = [](int index) -> TColor { return index == 8 ? 0x123456 : 0x654321; };
  // Found in the section itself: as written, even a system colour.
  EXPECT_EQ(ini.InheritedInteger("C", "FONTCOLOR", 0), Integer(0x80000005));
  // Two steps up: converted.
  EXPECT_EQ(ini.InheritedInteger("B", "FONTCOLOR", 0), 0x123456);
  // A parent's plain colour loses its top byte: 0x01020304 becomes 0x020304.
  EXPECT_EQ(ini.InheritedInteger("C", "COLOR", 0), 0x020304);
  EXPECT_EQ(ini.InheritedString("C", "TEXT", "?"), "base");
  // An explicit -1 counts as missing and the chain ends with the default.
  EXPECT_EQ(ini.InheritedInteger("C", "TCLEFT", 77), 77);
  // Loops and self-references end at the default.
  EXPECT_EQ(ini.InheritedInteger("X", "COLOR", 5), 5);
  EXPECT_EQ(ini.InheritedString("X", "TEXT", "def"), "def");
  EXPECT_EQ(ini.InheritedInteger("SELF", "COLOR", 6), 6);
  // The hook is global, so later tests would otherwise get the fake colours.
  Acraster::SysColorToRGB = saved;
}

TEST(SkinIni, OversizedTextIsRefused) {
  EXPECT_THROW(TacSkinIni(std::string(TacSkinIni::MaxTextSize + 1, ' ')), EacSkinError);
}

}  // namespace
