/*
 * Checks the exact bytes the log writes, its fresh start and its behaviour when it is off or can't
 * be opened. The fixture gives each test an empty directory of its own and turns logging on; Bytes
 * then reads export.txt back in binary, so CR LF is compared as written.
 */
#include "appcore/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("mx_log_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The reset turns logging off, so LogEnabled has to be set after it. It leaves the directory
    // alone, which is why TearDown clears that separately.
    Log::ResetForTests();
    Log::SetLogDirectory(dir.string());
    Log::LogEnabled = true;
  }
  void TearDown() override {
    Log::ResetForTests();
    Log::SetLogDirectory("");
  }
  std::string Bytes() {
    std::ifstream f(dir / "export.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir;
};

TEST_F(LogTest, LinesGetOneLineEnd) {
  LogPrintf("Connect");
  LogPrintf("%s:%08X\r\n", "EventState", 0x22u);
  LogPrintf("");
  LogPrintf("Fahrer= %s", "-1");
  EXPECT_EQ(Bytes(), "Connect\r\nEventState:00000022\r\n\r\nFahrer= -1\r\n");
}

TEST_F(LogTest, HexDumpsBreakAfter21Bytes) {
  std::vector<uint8_t> b(22);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(0xF0 + i);
  LogHexDump("T", b.data(), 21);
  LogHexDump("U", b.data(), 22);
  // With a title, an empty dump still writes its heading; without one the next call writes
  // nothing.
  LogHexDump("Z", b.data(), 0);
  LogHexDump("", b.data(), 0);
  const std::string line21 =
      "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF 00 01 02 03 04 \r\n";
  EXPECT_EQ(line21.size(), 65u);
  EXPECT_EQ(Bytes(), " ---- T ----len=21\r\n" + line21 + " ---- U ----len=22\r\n" + line21 +
                         "05 \r\n ---- Z ----len=0\r\n");
}

TEST_F(LogTest, FirstWriteOfARunStartsAfresh) {
  LogPrintf("one");
  Log::ResetForTests();  // a new run
  Log::LogEnabled = true;
  EXPECT_EQ(Bytes(), "one\r\n");  // nothing written yet: the old file stays
  LogPrintf("two");
  LogPrintf("three");
  EXPECT_EQ(Bytes(), "two\r\nthree\r\n");
}

TEST_F(LogTest, OffMeansNothing) {
  Log::LogEnabled = false;
  LogPrintf("x");
  EXPECT_FALSE(std::filesystem::exists(dir / "export.txt"));
}

TEST_F(LogTest, UnwritableLogSwitchesOffOnDumps) {
  Log::SetLogDirectory((dir / "missing").string());
  // Neither writer can open a file here, as fopen creates no directories. LogPrintf loses its text
  // and leaves the log on; the dump switches it off.
  LogPrintf("lost");
  EXPECT_TRUE(Log::LogEnabled);
  uint8_t b = 1;
  LogHexDump("t", &b, 1);
  EXPECT_FALSE(Log::LogEnabled);
}

TEST_F(LogTest, LongTextsAreCut) {
  LogPrintf(std::string(6000, 'a'));
  LogPrintf("%s%s", std::string(3000, 'b'), std::string(3000, 'c'));
  const std::string got = Bytes();
  // The limit of 4999 bytes applies to the text before CR LF is added, so 3000 b and 1999 c remain
  // of 6000.
  EXPECT_EQ(got, std::string(4999, 'a') + "\r\n" + std::string(3000, 'b') + std::string(1999, 'c') + "\r\n");
}

}  // namespace
