/*
 * Checks the numeric and binary formats the skin core exchanges through messages: how a code and a
 * flag pack into one wParam, how answers turn into booleans, and how a copy-data block becomes
 * three strings. The constants test runs their initialization itself before reading them. The
 * copy-data tests share a builder that lays out a raw block by hand, so the parser is checked
 * against fixed offsets.
 */
#include "skin/core/Smessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "skin/core/sConst.h"
#include "skin/core/sSkinManager.h"

namespace smessages_test {

using namespace Smessages;

namespace {

TEST(Smessages, CodeAndFlagShareWParam) {
  Initialization();
  EXPECT_EQ(SM_ALPHACMD, 0xA100u);
  // The code sits in the high word and the flag in the low word, so code 8 with true gives
  // 0x00080001.
  EXPECT_EQ(MakeAlphaWParam(accSetUpdating, true), 0x00080001u);
  EXPECT_EQ(AlphaCode(MakeAlphaWParam(accQueryBGInfo)), accQueryBGInfo);
  // The code is the unsigned high word of the 32-bit value.
  EXPECT_EQ(AlphaCode(uintptr_t(0xFFFF0000u)), 0xFFFF);
  EXPECT_TRUE(AlphaFlag(MakeAlphaWParam(accSetUrgent, true)));
  // A flag word of 2 reads as false, so being non-zero is not enough.
  EXPECT_FALSE(AlphaFlag(MakeAlphaWParam(accSetUrgent, uint16_t(2))));
}

TEST(Smessages, BooleanAnswersOfTheTwoForms) {
  EXPECT_TRUE(WindowAnswerTrue(1));
  EXPECT_FALSE(WindowAnswerTrue(2));
  EXPECT_FALSE(WindowAnswerTrue(-1));
  EXPECT_TRUE(ControlAnswerTrue(2));
  // 256 is 0x100, whose low byte is zero, and it counts as false although 2 counts as true.
  EXPECT_FALSE(ControlAnswerTrue(256));
}

TEST(Sconst, StartValues) {
  Sconst::Initialization(17);
  EXPECT_FALSE(Sconst::EmptyCI.Ready);
  EXPECT_EQ(Sconst::EmptyCI.OffsetX, -99);
  EXPECT_EQ(Sconst::EmptyCI.OffsetY, -99);
  EXPECT_EQ(Sconst::EmptyCI.BackColor, 0xFF00FF);
  EXPECT_EQ(Sconst::acScrollBtnLength, 17);
  EXPECT_EQ(Sconst::acs_InvalidDate, "Invalid date");
  EXPECT_TRUE(Sconst::sEditCtrls.Contains(231));
  EXPECT_FALSE(Sconst::sEditCtrls.Contains(19));
  EXPECT_TRUE(Sconst::sForbidMouse.Contains(161));
  EXPECT_FALSE(Sconst::sCanNotBeHot.Contains(53));
}

// Builds a block with the magic at 0 in little-endian order, then name at 4 (128 bytes), directory
// at 132 (513) and ini text at 645 (30001), ending at 30646. Longer strings are cut to their
// field, and shorter ones are followed by zeros. A smaller size must still hold these fields.
std::vector<uint8_t> Record(uint32_t magic, const std::string& name, const std::string& dir,
                            const std::string& ini, size_t size = Sskinmanager::CopyDataSize) {
  std::vector<uint8_t> b(size, 0);
  for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(magic >> (8 * i));
  std::memcpy(b.data() + 4, name.data(), std::min<size_t>(name.size(), 128));
  std::memcpy(b.data() + 132, dir.data(), std::min<size_t>(dir.size(), 513));
  std::memcpy(b.data() + 645, ini.data(), std::min<size_t>(ini.size(), 30001));
  return b;
}

TEST(CopyData, OnlyAFullRecordWithTheMagicUnderWParam7IsTaken) {
  Sskinmanager::TacCopyDataSkin s;
  auto good = Record(0xA400, "Preview", "C:\\Skins", "[GLOBALINFO]\r\nVERSION=8.0\r\n");
  ASSERT_TRUE(Sskinmanager::ParseCopyData(7, good.data(), good.size(), s));
  EXPECT_EQ(s.SkinName, "Preview");
  EXPECT_EQ(s.SkinDirectory, "C:\\Skins");
  EXPECT_EQ(s.IniText, "[GLOBALINFO]\r\nVERSION=8.0\r\n");
  EXPECT_FALSE(Sskinmanager::ParseCopyData(6, good.data(), good.size(), s));
  EXPECT_FALSE(Sskinmanager::ParseCopyData(7, nullptr, good.size(), s));
  auto wrong = Record(0xA401, "x", "", "");
  EXPECT_FALSE(Sskinmanager::ParseCopyData(7, wrong.data(), wrong.size(), s));
  // A short block is refused before any field is read (ASan would see a read past it).
  auto* shortBlock = new uint8_t[30645];
  std::memcpy(shortBlock, good.data(), 30645);
  EXPECT_FALSE(Sskinmanager::ParseCopyData(7, shortBlock, 30645, s));
  delete[] shortBlock;
}

TEST(CopyData, FieldsWithoutTerminatorEndAtTheirLength) {
  // Each string fills its field completely, so no zero byte separates the name from the directory
  // or the directory from the ini text.
  std::string name(128, 'N'), dir(513, 'D'), ini(30001, 'I');
  auto b = Record(0xA400, name, dir, ini);
  Sskinmanager::TacCopyDataSkin s;
  ASSERT_TRUE(Sskinmanager::ParseCopyData(7, b.data(), b.size(), s));
  EXPECT_EQ(s.SkinName, name);
  EXPECT_EQ(s.SkinDirectory, dir);
  EXPECT_EQ(s.IniText, ini);
}

}  // namespace

}  // namespace smessages_test
