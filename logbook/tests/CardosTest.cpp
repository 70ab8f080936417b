/*
 * Checks the card command layer, from single commands up to personalising a blank card, against
 * the virtual card's log, files and faults. The functions share Cardos::State: c_get_version or
 * c_check_card stores the card version there, and later steps such as reading the file size depend
 * on it, so tests call one of them first. Results are 0 for success, 2 for a refused answer or
 * request and, where reading or formatting gets no answer at all, 1. Formatting starts from an
 * empty image and ends with files that c_check_card accepts.
 */
#include <cstring>

#include "logbook/Cardos.h"
#include "logbook/tests/CardFixture.h"

namespace cardos_test {

using namespace cardtest;
using mxtest::VirtualLogbookCard;

namespace {

class CardosTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    // Two files' worth of zero bytes: 0x0101 and 0x0102 exist, 0x0103 does not.
    card.SetImage(std::vector<uint8_t>(2 * 7768, 0));
    Connect();
  }
};

// The accepted life cycle depends on the version: 0xC806 and 0xC80B pass only with 0x10, 0xC002
// also with 0x20. 0xC805 is refused even with 0x10. Whatever the result, the check leaves no file
// marked as selected.
TEST_F(CardosTest, CardOsVersionAndLifeCycleDecideAcceptance) {
  struct Case {
    uint16_t version;
    uint8_t lifeCycle;
    int result;
  } cases[] = {
      {0xC806, 0x10, 0}, {0xC80B, 0x10, 0}, {0xC002, 0x10, 0}, {0xC002, 0x20, 0},
      {0xC806, 0x20, 2}, {0xC80B, 0x20, 2}, {0xC002, 0x30, 2}, {0xC805, 0x10, 2},
  };
  for (const auto& c : cases) {
    card.SetVersion(c.version);
    card.SetLifeCycle(c.lifeCycle);
    EXPECT_EQ(Cardos::c_check_card(0x0101), c.result)
        << std::hex << c.version << " " << int(c.lifeCycle);
    EXPECT_EQ(Cardos::State.selectedId, 0);
    EXPECT_EQ(Cardos::State.selectedSize, 0);
  }
}

// A version that cannot be read gives 2 in all three ways shown, even when GET DATA gets no
// answer. State.version then holds 0xFFFF, so no earlier version remains in use.
TEST_F(CardosTest, VersionNotReadGivesUnexpectedAnswer) {
  card.SetGetDataSupported(false);
  EXPECT_EQ(Cardos::c_check_card(0x0101), 2);
  EXPECT_EQ(Cardos::State.version, 0xFFFF);
  card.SetGetDataSupported(true);
  card.AddFault(VirtualLogbookCard::Fault::Status(0xCA, 1, 0x6E00));
  EXPECT_EQ(Cardos::c_check_card(0x0101), 2);
  card.AddFault(VirtualLogbookCard::Fault::Mute(0xCA, 0));
  EXPECT_EQ(Cardos::c_check_card(0x0101), 2);
  EXPECT_EQ(Cardos::State.version, 0xFFFF);
}

TEST_F(CardosTest, FileSizeIsReadWhereTheVersionPutsIt) {
  for (uint16_t v : {0xC806, 0xC80B, 0xC002}) {
    card.SetVersion(v);
    card.SetFile(0x0102, std::vector<uint8_t>(5000));
    // The version has to be read again after each SetVersion, because it decides where the size is
    // looked for.
    Cardos::c_get_version();
    EXPECT_EQ(Cardos::c_select_file(0x0101), 0) << std::hex << v;
    EXPECT_EQ(Cardos::State.selectedSize, 7768);
    // Selecting demands the logbook size of 7768, so a file of 5000 bytes gives 2 although it
    // exists. c_file_size still reports its real size, and 0 for a missing file.
    EXPECT_EQ(Cardos::c_select_file(0x0102), 2) << std::hex << v;
    EXPECT_EQ(Cardos::c_file_size(0x0102), 5000) << std::hex << v;
    EXPECT_EQ(Cardos::c_file_size(0x0103), 0);
  }
}

TEST_F(CardosTest, WholeFileGoesInChunksOf112) {
  Cardos::c_get_version();
  std::vector<uint8_t> data(7768);
  // The pattern makes neighbouring chunks differ: offset 0 holds 3, offset 112 holds 787 - 768 =
  // 19. A chunk written twice in a row would show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  card.ResetCounters();
  ASSERT_EQ(Cardos::c_write_file(0x0102, 0, data.data(), 7768), 0);
  EXPECT_EQ(card.File(0x0102), data);
  const auto& log = card.Log();
  ASSERT_EQ(log.size(), 71u);  // one SELECT, 70 UPDATE BINARY
  // SELECT carries two data bytes, the file number 0x0102 with the high byte first.
  EXPECT_EQ(log[0], (std::vector<uint8_t>{0x00, 0xA4, 0x08, 0x00, 0x02, 0x01, 0x02, 0x00}));
  for (size_t k = 1; k < log.size(); ++k) {
    const unsigned offset = (log[k][2] << 8) | log[k][3];
    EXPECT_EQ(log[k][1], 0xD6);
    EXPECT_EQ(offset, 112 * (k - 1));
    // 69 chunks of 112 bytes cover 7728, which leaves 40 for the seventieth.
    EXPECT_EQ(log[k][4], k < 70 ? 112 : 40);
    EXPECT_EQ(log[k].size(), 5u + log[k][4]);
  }
  std::vector<uint8_t> back(7768);
  card.ResetCounters();
  ASSERT_EQ(Cardos::c_read_file(0x0102, 0, back.data(), 7768), 0);
  EXPECT_EQ(back, data);
  EXPECT_EQ(card.Count().readBinary, 70u);
  // The last read starts at 7728 = 0x1E30 and asks for the remaining 40 = 0x28 bytes.
  EXPECT_EQ(card.Log().back(), (std::vector<uint8_t>{0x00, 0xB0, 0x1E, 0x30, 0x28}));
}

TEST_F(CardosTest, ReadAnswersOfTheWrongLengthAreRefused) {
  Cardos::c_get_version();
  // c_read_binary takes no file number and works on the selected file, so the selection must come
  // first.
  ASSERT_EQ(Cardos::c_select_file(0x0101), 0);
  uint8_t buf[16 + 8];
  // The eight bytes behind the 16 requested act as a guard: an overlong answer must be refused
  // before it is copied past them.
  std::memset(buf, 0xEE, sizeof buf);
  card.AddFault(VirtualLogbookCard::Fault::Length(0xB0, 1, -1));
  card.AddFault(VirtualLogbookCard::Fault::Length(0xB0, 2, 200));
  card.AddFault(VirtualLogbookCard::Fault::Status(0xB0, 3, 0x6281));
  EXPECT_EQ(Cardos::c_read_binary(0, buf, 16), 2);
  EXPECT_EQ(Cardos::c_read_binary(0, buf, 16), 2);
  for (size_t i = 16; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0xEE);  // nothing past the buffer
  EXPECT_EQ(Cardos::c_read_binary(0, buf, 16), 2);
  EXPECT_EQ(Cardos::c_read_binary(0, buf, 16), 0);
  card.SetMute(true);
  EXPECT_EQ(Cardos::c_read_binary(0, buf, 16), 1);
}

// The refusal leaves nothing behind that disturbs the next selection, which succeeds at once.
TEST_F(CardosTest, SelectAnswerLongerThanTheAnswerBufferIsRefused) {
  Cardos::c_get_version();
  card.AddFault(VirtualLogbookCard::Fault::Length(0xA4, 1, 200));
  EXPECT_EQ(Cardos::c_select_file(0x0101), 2);
  EXPECT_EQ(Cardos::c_select_file(0x0101), 0);
}

// The range is checked before any READ BINARY: 7700 + 100 = 7800 lies past 7768, while 7700 + 68
// ends exactly at the file end and is allowed.
TEST_F(CardosTest, RangePastTheFileEndSendsNothing) {
  Cardos::c_get_version();
  std::vector<uint8_t> buf(200);
  card.ResetCounters();
  EXPECT_EQ(Cardos::c_read_file(0x0101, 7700, buf.data(), 100), 2);
  EXPECT_EQ(card.Count().readBinary, 0u);
  EXPECT_EQ(Cardos::c_read_file(0x0101, 7700, buf.data(), 68), 0);
}

TEST_F(CardosTest, ErrorTextNamesTheStatusWord) {
  Cardos::c_get_version();
  EXPECT_EQ(Cardos::c_select_file(0x0107), 2);
  EXPECT_EQ(Cardos::c_error_text(2), "Fehler CardOs 6A82");
  EXPECT_EQ(Cardos::c_error_text(0), "");  // the terminal has no error
  // Eight bytes hold seven characters and the terminating zero, so the text is cut after the
  // blank.
  char small[8];
  Cardos::c_error_text(2, small, sizeof small);
  EXPECT_STREQ(small, "Fehler ");
}

}  // namespace

namespace {

class FormatCardTest : public CardFixture {
 protected:
  // Leaves an empty card of the given version and life cycle, connected and with its version in
  // State, which c_format_card works from.
  void Blank(uint16_t version, uint8_t lifeCycle) {
    card.SetImage({});
    card.ResetCounters();
    card.SetVersion(version);
    card.SetLifeCycle(lifeCycle);
    Connect();
    Cardos::c_check_card(0x0101);  // stores the version; there is no file yet
    ASSERT_EQ(Cardos::State.version, version);
  }
};

TEST_F(FormatCardTest, CreatesTheFourLogbookFilesOnAnFcpCard) {
  for (uint16_t v : {0xC806, 0xC80B}) {
    Blank(v, 0x10);
    EXPECT_EQ(Cardos::c_format_card(), 0) << std::hex << v;
    EXPECT_EQ(Cardos::State.filesCreated, 4u);
    EXPECT_EQ(card.LifeCycle(), 0x10);
    // The file count covers the four logbook files only; 0xCF13 exists besides them.
    EXPECT_EQ(card.FileCount(), 4);
    EXPECT_EQ(card.File(0x0104).size(), 7768u);
    EXPECT_EQ(card.File(0xCF13).size(), 161u);
    // Key change and secure-messaging command follow the version.
    const auto& p = card.PersonalisationLog();
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p[0], (std::vector<uint8_t>{0x80, 0x10, 0x00, 0x00}));
    EXPECT_EQ(p[1][1], 0x06);
    EXPECT_EQ(p[2][5], v == 0xC806 ? 0x3C : 0x71);
    EXPECT_EQ(p[3].size(), v == 0xC806 ? 37u : 45u);
    // The card now reads as an empty logbook card of four files.
    EXPECT_EQ(Cardos::c_check_card(0x0104), 0);
  }
}

TEST_F(FormatCardTest, C002CardGetsAsManyFilesAsFit) {
  Blank(0xC002, 0x30);
  // After three files 100 bytes remain, too few for a fourth. That is still a success, and
  // State.filesCreated tells how many were made.
  card.SetAvailableMemory(3 * 7768 + 100);
  EXPECT_EQ(Cardos::c_format_card(), 0);
  EXPECT_EQ(Cardos::State.availableSize, 3 * 7768 + 100);
  EXPECT_EQ(Cardos::State.filesCreated, 3u);
  EXPECT_EQ(card.FileCount(), 3);
  EXPECT_EQ(card.LifeCycle(), 0x10);
  card.SetLifeCycle(0x10);
  EXPECT_EQ(Cardos::c_check_card(0x0103), 0);
}

TEST_F(FormatCardTest, FailuresStopThePersonalisation) {
  Blank(0xC806, 0x10);
  card.AddFault(VirtualLogbookCard::Fault::Status(0xE0, 3, 0x6A84));  // third logbook file
  EXPECT_EQ(Cardos::c_format_card(), 2);
  // The count is 0 after a failure, even though the fault came only at the third logbook file.
  EXPECT_EQ(Cardos::State.filesCreated, 0u);
  Blank(0xC806, 0x20);
  card.SetLifeCycle(0x40);  // neither initial state
  EXPECT_EQ(Cardos::c_format_card(), 2);
  // Formatting and checking want different life cycles on this version: c_check_card accepts 0x10
  // and refuses 0x30, c_format_card the reverse.
  Blank(0xC002, 0x10);  // not in the initial state 0x30
  EXPECT_EQ(Cardos::c_format_card(), 2);
  Blank(0xC806, 0x10);
  card.AddFault(VirtualLogbookCard::Fault::Mute(0xE0, 2));  // the first logbook file
  EXPECT_EQ(Cardos::c_format_card(), 1);
  card.SetVersion(0xC123);
  // The check returns no success here, but it stores the changed version, for which no formatting
  // exists.
  Cardos::c_check_card(0x0101);
  EXPECT_EQ(Cardos::c_format_card(), 2);
}

}  // namespace

}  // namespace cardos_test
