/*
 * Runs the card session layer against a virtual card and a scripted reader terminal, and judges it
 * by the commands the card counted, the lines in the UI recorder and the virtual clock. Reads and
 * writes pass through a file cache, so tests reset the card's counters before an access to tell
 * cached bytes from real traffic. Reader states arrive through CheckCardState, PollTick and
 * CardLost, either pushed into the terminal's script or caused by removing and inserting the card.
 * The fixture hands over a connected sample card that was opened once and closed again.
 */
#include <cstring>

#include "logbook/tests/CardFixture.h"

namespace cardfunc_test {

using namespace cardtest;
using mxtest::VirtualLogbookCard;

namespace {

class SessionTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    Use(mxtest::SampleCardFiles());
    Connect();
    // File access follows an opening, which learns the card OS version.
    ASSERT_EQ(Cardfunc::CardOpen(0x0101), 7768);
    // CardOpen returns the file length on success, here 7768, and -1 on failure. Ending the access
    // lets a test start without an opening in progress.
    Cardfunc::EndCardAccess();
  }
};

// A request is served from memory only if it lies inside the range already read. 28 bytes take one
// READ BINARY; the 7768 that follow take 69 chunks of 112 bytes and one of 40, so 70 more and 71
// in all. The last call adds none.
TEST_F(SessionTest, ReadCacheServesWhatWasReadBefore) {
  std::vector<uint8_t> buf(7768);
  card.ResetCounters();
  ASSERT_TRUE(Cardfunc::CardReadFile(0x0101, buf.data(), 28));
  EXPECT_EQ(card.Count().readBinary, 1u);
  ASSERT_TRUE(Cardfunc::CardReadFile(0x0101, buf.data(), 7768));
  EXPECT_EQ(card.Count().readBinary, 71u);  // the whole range again
  ASSERT_TRUE(Cardfunc::CardReadFile(0x0101, buf.data(), 28));
  EXPECT_EQ(card.Count().readBinary, 71u);
  EXPECT_EQ(buf, card.File(0x0101));
  EXPECT_FALSE(Cardfunc::CardReadFile(0x0109, buf.data(), 28));  // no such slot
}

TEST_F(SessionTest, FailedWriteInvalidatesTheCache) {
  std::vector<uint8_t> buf(7768), data(7768, 0x5A);
  ASSERT_TRUE(Cardfunc::CardReadFile(0x0102, buf.data(), 7768));
  // The fault hits the third UPDATE BINARY, so 2 * 112 = 224 bytes of 0x5A are already on the card
  // when the write stops. Neither the old cache nor the new data matches that mixture, so the
  // cached length drops to 0 and the next read fetches all 70 chunks.
  card.AddFault(VirtualLogbookCard::Fault::Status(0xD6, 3, 0x6581));
  EXPECT_FALSE(Cardfunc::CardWriteFile(0x0102, data.data(), 7768));
  EXPECT_EQ(Cardfunc::CachedLength(0x0102), 0);
  EXPECT_FALSE(ui.busy);
  card.ResetCounters();
  ASSERT_TRUE(Cardfunc::CardReadFile(0x0102, buf.data(), 7768));
  EXPECT_EQ(card.Count().readBinary, 70u);
  EXPECT_EQ(buf, card.File(0x0102));  // two chunks written, the rest old
}

TEST_F(SessionTest, WrittenFileIsServedFromTheCache) {
  std::vector<uint8_t> data(7768), buf(7768);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  // A complete write fills the cache with the written bytes, so reading them back sends no command
  // at all.
  ASSERT_TRUE(Cardfunc::CardWriteFile(0x0103, data.data(), 7768));
  card.ResetCounters();
  ASSERT_TRUE(Cardfunc::CardReadFile(0x0103, buf.data(), 7768));
  EXPECT_EQ(card.Count().commands, 0u);
  EXPECT_EQ(buf, data);
  EXPECT_EQ(card.File(0x0103), data);
}

// A state is reported only when bit 0x8000 is set: 0x802D gives a report, 0x002D leaves the UI
// untouched. The protocol of the new connection matters too: 0x8041 with protocol 0 gives error
// 323.
TEST_F(SessionTest, StateChangesGetTheirReports) {
  struct Case {
    uint16_t state;
    int16_t protocol;
    const char* report;  // null: no report
  } cases[] = {
      {0x802D, 1, "HideCardStatus 1"},       {0x8044, 1, "ShowCardErrorById 324"},
      {0x8055, 1, "ShowCardErrorById 326"},  {0x8058, 1, "ShowCardErrorById 327"},
      {0x8041, 0, "ShowCardErrorById 323"},  {0x0041, 1, nullptr},
      {0x002D, 1, nullptr},
  };
  for (const auto& c : cases) {
    ui.calls.clear();
    term->connectProtocol = c.protocol;
    term->scripted.push_back(c.state);
    Cardfunc::CheckCardState();
    if (c.report == nullptr)
      EXPECT_TRUE(ui.calls.empty()) << std::hex << c.state;
    else
      EXPECT_TRUE(ui.Called(c.report)) << std::hex << c.state;
  }
  EXPECT_TRUE(ui.list.empty());  // nothing was read
}

TEST_F(SessionTest, ReaderFailureDropsTheTerminalBeforeTheMessage) {
  bool terminalGoneAtMessage = false;
  Cardui::TCardUi hook;
  // This handler replaces the recorder's so that it can look at the global terminal pointer at the
  // very moment of the message. It adds its line to ui.calls itself, which keeps Called usable
  // below.
  hook.MessageById = [&](int, unsigned, int id, const std::vector<Translator::FmtArg>&) {
    terminalGoneAtMessage = Cardterm::CardTerminal == nullptr;
    ui.calls.push_back("Message " + std::to_string(id));
    return 1;
  };
  Cardui::Bind(hook);
  term->scripted.push_back(0xFFFF);
  Cardfunc::CheckCardState();
  EXPECT_EQ(Cardterm::CardTerminal, nullptr);
  EXPECT_TRUE(terminalGoneAtMessage);
  EXPECT_TRUE(ui.Called("Message 302"));
  Cardfunc::PollTick(250);  // no terminal: nothing happens
}

TEST_F(SessionTest, InsertionReadsAndListsTheCard) {
  ui.calls.clear();
  // The removal needs a check of its own. Without it the terminal would find the card present at
  // both polls and report no change.
  card.Remove();
  Cardfunc::CheckCardState();  // removal
  card.Insert();
  for (int i = 0; i < 4; ++i) Cardfunc::PollTick(250);
  EXPECT_TRUE(ui.Called("ShowCardWaitById 330"));
  EXPECT_TRUE(ui.cardWindow);
  EXPECT_FALSE(ui.statusWindow);
  EXPECT_FALSE(ui.busy);
  EXPECT_EQ(ui.cursor, 0);
  EXPECT_FALSE(ui.list.empty());
  EXPECT_EQ(Fbdef::anzfiles, 3);
}

TEST_F(SessionTest, FailedReadingIsRetriedOnceAndShowsTheWindowAgain) {
  card.Remove();
  Cardfunc::CheckCardState();
  card.Insert();
  // The first reading of file 0x0102 fails with a wrong status word.
  card.AddFault(VirtualLogbookCard::Fault::Status(0xB0, 75, 0x6581));
  ui.calls.clear();
  // One check covers the failed reading and its repeat. The fault is bound to the 75th READ
  // BINARY, past the 70 chunks of the first file; the repeat does not meet it again and fills the
  // list.
  Cardfunc::CheckCardState();
  EXPECT_TRUE(ui.Called("Message 0 16 544"));
  EXPECT_TRUE(ui.cardWindow);  // shown again for the successful retry
  EXPECT_FALSE(ui.statusWindow);
  EXPECT_FALSE(ui.list.empty());
  EXPECT_FALSE(ui.Called("ShowCardErrorById 329"));
}

TEST_F(SessionTest, SecondFailureShowsTheInitError) {
  card.Remove();
  Cardfunc::CheckCardState();
  card.Insert();
  // Here the damage is in the card's data, so the repeat fails like the first reading: message 352
  // appears twice, then error 329 follows and the status window stays open.
  card.SetFile(0x0101, mxtest::CardFileBuilder().BadHeaderSum().Build());
  ui.calls.clear();
  Cardfunc::CheckCardState();
  EXPECT_EQ(ui.CallsStarting("Message 0 16 352").size(), 2u);
  EXPECT_TRUE(ui.Called("ShowCardErrorById 329"));
  EXPECT_TRUE(ui.statusWindow);
}

TEST_F(SessionTest, PollsWaitWhileACardOperationRuns) {
  card.Remove();
  const size_t before = term->polls;
  {
    // While the guard lives, eight ticks (2000 ms) bring no poll. After its scope four ticks bring
    // exactly one, so missed polls are not made up for.
    Cardfunc::OperationGuard busy;
    for (int i = 0; i < 8; ++i) Cardfunc::PollTick(250);
    EXPECT_EQ(term->polls, before);
  }
  for (int i = 0; i < 4; ++i) Cardfunc::PollTick(250);
  EXPECT_EQ(term->polls, before + 1);
}

// The first three calls get one scripted state each, and each state has its own report. The error
// text for 0xFFFF ends in four characters whose value is left open, so only the length is
// compared.
TEST_F(SessionTest, LostCardIsReported) {
  term->scripted.push_back(0xFFFF);
  EXPECT_TRUE(Cardfunc::CardLost());
  ASSERT_FALSE(ui.CallsStarting("ShowCardError Fehler CardOs ").empty());
  EXPECT_EQ(ui.CallsStarting("ShowCardError Fehler CardOs ")[0].size(),
            std::string("ShowCardError Fehler CardOs 9000").size());
  term->scripted.push_back(0x802D);
  EXPECT_TRUE(Cardfunc::CardLost());
  EXPECT_TRUE(ui.Called("Message 0 16 320"));
  term->scripted.push_back(0x8055);
  EXPECT_TRUE(Cardfunc::CardLost());
  EXPECT_TRUE(ui.Called("ShowCardErrorById 321"));
  // The card is there again: the first look reports the change (the cache
  // no longer fits it), the next finds it usable.
  EXPECT_TRUE(Cardfunc::CardLost());
  EXPECT_TRUE(Cardfunc::CardChanged);
  EXPECT_FALSE(Cardfunc::CardLost());
}

// A foreign card gives -1 like a failure, but the message is left to the caller and the busy state
// lasts until EndCardAccess. A caller that skips that call leaves the UI busy.
TEST_F(SessionTest, ForeignCardOpensWithoutMessageAndKeepsBusy) {
  card.SetVersion(0xC123);
  ui.calls.clear();
  EXPECT_EQ(Cardfunc::CardOpen(0x0101), -1);
  EXPECT_TRUE(ui.CallsStarting("Message").empty());
  EXPECT_TRUE(ui.busy);
  Cardfunc::EndCardAccess();
  EXPECT_FALSE(ui.busy);
}

TEST_F(SessionTest, SwapHelpers) {
  EXPECT_EQ(Cardfunc::Swap16(0x1234), 0x3412);
  EXPECT_EQ(Cardfunc::Swap32(0x12345678u), 0x78563412u);
  uint8_t h[28];
  for (int i = 0; i < 28; ++i) h[i] = static_cast<uint8_t>(i);
  // The header is swapped by field width: two 16-bit values, a 32-bit value at byte 4, three more
  // 16-bit values, while bytes 14 and 15 stay as they are.
  Cardfunc::SwapCardHeader(h);
  const uint8_t want[16] = {1, 0, 3, 2, 7, 6, 5, 4, 9, 8, 11, 10, 13, 12, 14, 15};
  EXPECT_EQ(0, std::memcmp(h, want, 16));
}

}  // namespace

namespace {

TEST_F(SessionTest, CardGoneDuringTheCardCheckIsNotForeign) {
  card.RemoveAfter(1);  // answers the version, then is gone
  ui.calls.clear();
  EXPECT_EQ(Cardfunc::CardOpen(0x0101), -1);
  // CardOpen returns the same -1 as for a foreign card; this result tells the two apart. Busy is
  // released here without EndCardAccess.
  EXPECT_EQ(Cardfunc::LastOpenResult(), 1);
  EXPECT_TRUE(ui.Called("Message 0 16 320"));
  EXPECT_FALSE(ui.busy);
}

}  // namespace

namespace {

// A read that gets no answer is judged by what the reader says: a removal
// it reports late is still the removal; a card it keeps showing is a read
// error, but only after the reader had its time to notice a removal.
TEST_F(SessionTest, ReadWithoutAnswerIsJudgedByTheReader) {
  std::vector<uint8_t> buf(7768);
  {
    card.RemoveAfter(5);
    term->removalLag = 6;  // six more polls find the card there
    ui.calls.clear();
    // Sleeping only advances the virtual ticks, so the difference from this start is exactly the
    // time the read spent waiting.
    const uint32_t start = clock->ticks;
    EXPECT_FALSE(Cardfunc::CardReadFile(0x0102, buf.data(), 7768));
    EXPECT_TRUE(Cardfunc::LastAccessLostCard());
    EXPECT_EQ(ui.CallsStarting("Message"), std::vector<std::string>{"Message 0 16 320"});
    EXPECT_LT(clock->ticks - start, Cardfunc::kSettleMs);
    EXPECT_FALSE(ui.busy);
  }
  {
    card.Insert();
    term->removalLag = 0;
    Connect();
    // The card stays in the reader but READ BINARY gets no answer, so the read waits out the
    // settle time and then returns false without a message of its own.
    card.AddFault(VirtualLogbookCard::Fault::Mute(0xB0, 0));
    ui.calls.clear();
    const uint32_t start = clock->ticks;
    EXPECT_FALSE(Cardfunc::CardReadFile(0x0103, buf.data(), 7768));
    EXPECT_FALSE(Cardfunc::LastAccessLostCard());
    EXPECT_TRUE(ui.CallsStarting("Message").empty());
    EXPECT_GE(clock->ticks - start, Cardfunc::kSettleMs);
    EXPECT_FALSE(ui.busy);
  }
  {
    // A failed command that says the card is gone needs no waiting.
    card.ClearFaults();
    card.RemoveAfter(2);
    // With 100 polls of lag, polling would not reveal the removal soon; the verdict has to come
    // from the failed command. File 0x0103 is not cached, as its last read failed, so commands are
    // really sent.
    term->removalLag = 100;
    term->transmitTellsRemoval = true;
    ui.calls.clear();
    const uint32_t start = clock->ticks;
    EXPECT_FALSE(Cardfunc::CardReadFile(0x0103, buf.data(), 7768));
    EXPECT_TRUE(Cardfunc::LastAccessLostCard());
    EXPECT_TRUE(ui.Called("Message 0 16 320"));
    EXPECT_EQ(clock->ticks, start);
  }
}

}  // namespace

}  // namespace cardfunc_test
