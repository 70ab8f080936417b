// The handle interface's serial side, on simulated readers in virtual time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "reader/Cxapi.h"
#include "reader/tests/FakePcsc.h"
#include "testing/serial/SimCards.h"
#include "testing/serial/SimLine.h"
#include "testing/serial/SimReaders.h"

namespace cxapiserial_test {

using namespace Cxapi;

namespace {

// Runs the same session tests against two kinds of reader: parameter 1 attaches the echo reader to
// the line, the other value the command reader. Both get the same T=1 card, which answers with the
// command itself followed by 90 00, so a 5-byte APDU comes back as 7 bytes.
struct CxapiSerialTest : ::testing::TestWithParam<int> {
  sim::SimLine line;
  sim::T1Card card{[](const sim::Bytes& apdu) {
    sim::Bytes r(apdu.begin(), apdu.end());
    r.push_back(0x90);
    r.push_back(0x00);
    return r;
  }};
  sim::EchoReader echo;
  sim::CommandReader command;

  void SetUp() override {
    UseContext(&line.context);
    if (GetParam() == 1) {
      echo.Insert(&card);
      line.Attach(&echo);
    } else {
      command.Insert(&card);
      line.Attach(&command);
    }
  }
  void TearDown() override {
    // Handles are closed while the line's context is still selected. The context belongs to this
    // fixture and must not stay selected once the fixture is gone.
    for (int32_t h = 1; h < 32; ++h) CxClose(h);
    UseContext(nullptr);
  }
};

TEST_P(CxapiSerialTest, WholeSession) {
  int32_t h = CxOpen("COM1", 0, 0);
  ASSERT_GE(h, 1);
  CxAtrSummary atr{};
  EXPECT_EQ(CxGetAtr(h, &atr), CX_NOT_ACTIVATED);  // before any reset
  const uint8_t apdu[] = {0x00, 0xB0, 0x00, 0x00, 0x04};
  EXPECT_EQ(CxSendCommand(h, apdu, sizeof apdu), CX_NOT_ACTIVATED);

  CxReaderStatus s{};
  ASSERT_EQ(CxGetStatus(h, &s), CX_OK);
  EXPECT_EQ(s.cardPresent, 1u);
  EXPECT_GT(s.bytesSent, 0u);

  ASSERT_EQ(CxResetCard(h), CX_OK);
  // The block waiting time checked below comes to 1602 ms: 16 * 100000 + 11000000 / 9600 is
  // 1601145 microseconds in whole numbers, and the added 999 rounds it up.
  ASSERT_EQ(CxGetAtr(h, &atr), CX_OK);
  EXPECT_EQ(atr.protocol, 1u);
  EXPECT_EQ(atr.ifsc, card.ifsc);
  // Milliseconds, rounded up from the parser's microseconds.
  EXPECT_EQ(atr.blockWaitingTime, (16u * 100000u + 11000000u / 9600u + 999u) / 1000u);

  ASSERT_EQ(CxSendCommand(h, apdu, sizeof apdu), CX_OK);
  // Four bytes cannot hold the 7-byte answer. The refused fetch must not use the answer up,
  // because the next call with a larger buffer still gets it.
  uint8_t small[4];
  uint32_t length = 0;
  EXPECT_EQ(CxGetResponse(h, small, sizeof small, &length), CX_BAD_BUFFER);
  uint8_t response[64];
  ASSERT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_OK);
  ASSERT_EQ(length, sizeof apdu + 2);
  EXPECT_EQ(0, std::memcmp(response, apdu, sizeof apdu));
  // A successful fetch consumes the answer: fetching again is still CX_OK but gives length 0.
  ASSERT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_OK);
  EXPECT_EQ(length, 0u);

  EXPECT_EQ(CxPowerOff(h), CX_OK);
  EXPECT_EQ(CxClose(h), CX_OK);
  EXPECT_EQ(CxClose(h), CX_BAD_HANDLE);
}

TEST_P(CxapiSerialTest, OpeningThePortAgainReusesItsHandle) {
  int32_t first = CxOpen("COM1", 0, 0);
  ASSERT_NE(first, 0);
  // The second open spells the port in lower case. Getting the same handle shows that port names
  // match regardless of case, and the session count shows that no second slot was taken.
  line.acceptName = "com1";
  EXPECT_EQ(CxOpen("com1", 0, 0), first);
  int sessions = 0;
  for (const auto& slot : line.context.sessions) sessions += slot ? 1 : 0;
  EXPECT_EQ(sessions, 2);  // the handle and the pseudo-session of handle 0
}

TEST_P(CxapiSerialTest, StatusReportsACardChangeOnce) {
  int32_t h = CxOpen("COM1", 0, 0);
  ASSERT_GE(h, 1);
  CxReaderStatus s{};
  ASSERT_EQ(CxGetStatus(h, &s), CX_OK);
  EXPECT_EQ(s.cardPresent, 1u);
  EXPECT_EQ(s.cardChanged, 1u);  // the card found at the first poll
  ASSERT_EQ(CxGetStatus(h, &s), CX_OK);
  EXPECT_EQ(s.cardPresent, 1u);
  EXPECT_EQ(s.cardChanged, 0u);
}

TEST_P(CxapiSerialTest, FailedCommandLeavesNoResponseToFetch) {
  int32_t h = CxOpen("COM1", 0, 0);
  ASSERT_GE(h, 1);
  ASSERT_EQ(CxResetCard(h), CX_OK);
  const uint8_t apdu[] = {0x00, 0xB0, 0x00, 0x00, 0x04};
  uint8_t response[64];
  uint32_t length = 99;
  // An answer left unfetched, then a command that fails.
  ASSERT_EQ(CxSendCommand(h, apdu, sizeof apdu), CX_OK);
  // A null buffer with a nonzero length is refused, yet it still counts as a command: the answer
  // waiting from the previous one is dropped and the fetch repeats the refusal code.
  EXPECT_EQ(CxSendCommand(h, nullptr, 5), CX_BAD_BUFFER);
  EXPECT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_BAD_BUFFER);
  EXPECT_EQ(length, 0u);
  // A card lost in the middle of the exchange.
  card.pullOn = {static_cast<int>(card.blocksIn.size()) + 1};
  // pullOn names the next block the card will receive, one past those counted so far. The echo
  // reader has its own present flag, which is cleared as well.
  if (GetParam() == 1) echo.present = false;
  EXPECT_NE(CxSendCommand(h, apdu, sizeof apdu), CX_OK);
  length = 99;
  EXPECT_NE(CxGetResponse(h, response, sizeof response, &length), CX_OK);
  EXPECT_EQ(length, 0u);
}

TEST_P(CxapiSerialTest, ReaderKindCanBeRestricted) {
  // Allowing only the other kind finds no reader.
  int16_t other = GetParam() == 1 ? CX_OPEN_COMMAND_ONLY : CX_OPEN_ECHO_ONLY;
  EXPECT_EQ(CxOpen("COM1", other, 0), 0);
  int16_t own = GetParam() == 1 ? CX_OPEN_ECHO_ONLY : CX_OPEN_COMMAND_ONLY;
  EXPECT_NE(CxOpen("COM1", own, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, CxapiSerialTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Echo" : "Command"; });

// Opening a port again while a call on another thread is still working on
// the first session: the open waits for that call before it closes the port.
TEST(CxapiSerial, ReopenWaitsForACallOnAnotherThread) {
  sim::SimLine line;
  // Set in the card's callback while this thread polls it, hence atomic. The plain variables sent
  // and portOpenThroughout are read here only after the join.
  std::atomic<bool> inside{false};
  bool portOpenThroughout = true;
  sim::T1Card card{[&](const sim::Bytes& apdu) {
    inside = true;
    // Room for the other thread's open to run into this session.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Checked after the pause: had the second open closed the port during those 100 ms, this would
    // turn false and stay false.
    portOpenThroughout = portOpenThroughout && line.opened;
    sim::Bytes r(apdu.begin(), apdu.end());
    r.push_back(0x90);
    r.push_back(0x00);
    return r;
  }};
  sim::CommandReader reader;
  reader.Insert(&card);
  line.Attach(&reader);
  UseContext(&line.context);
  const int32_t h = CxOpen("COM1", 0, 0);
  ASSERT_GE(h, 1);
  ASSERT_EQ(CxResetCard(h), CX_OK);

  const uint8_t apdu[] = {0x00, 0xB0, 0x00, 0x00, 0x02};
  int32_t sent = -1;
  std::thread user([&] { sent = CxSendCommand(h, apdu, sizeof apdu); });
  while (!inside) std::this_thread::yield();
  // The command has reached the card by now, so this open normally starts while the other call is
  // still inside the session.
  const int32_t again = CxOpen("COM1", 0, 0);
  user.join();
  EXPECT_EQ(sent, CX_OK);
  EXPECT_TRUE(portOpenThroughout);
  EXPECT_EQ(again, h);
  // The handle now names the fresh session: nothing was activated there.
  uint8_t response[16];
  uint32_t length = 0;
  EXPECT_EQ(CxGetResponse(again, response, sizeof response, &length), CX_NOT_ACTIVATED);
  EXPECT_EQ(CxClose(again), CX_OK);
  UseContext(nullptr);
}

// The PC/SC side over a scripted resource manager.
struct CxapiPcscTest : ::testing::Test {
  void SetUp() override {
    UseContext(&line.context);
    // The fake has to be in place before CxOpen, and the single status step is the answer the open
    // uses up. The empty slot it reports is the baseline for later change checks.
    fakepcsc::Install();
    fakepcsc::F().readers = {"MelvQ Reader 0"};
    fakepcsc::F().status = {{0, Pcscbind::ScardStateEmpty}};
    fakepcsc::F().atr = {0x3B, 0x00};
    handle = CxOpen("COM1000", 0, 0);
    ASSERT_GE(handle, 1);
  }
  void TearDown() override {
    // Closing comes before Unbind() so that the releases still reach the fake.
    for (int32_t h = 1; h < 32; ++h) CxClose(h);
    UseContext(nullptr);
    Pcscbind::Unbind();
  }
  sim::SimLine line;
  int32_t handle = 0;
};

TEST_F(CxapiPcscTest, StatusReportsAChangeOnceAndPresenceAsOneBit) {
  using fakepcsc::F;
  CxReaderStatus s{};
  F().status = {{0, Pcscbind::ScardStatePresent}};
  ASSERT_EQ(CxGetStatus(handle, &s), CX_OK);
  EXPECT_EQ(s.cardPresent, 1u);
  EXPECT_EQ(s.cardChanged, 1u);
  // A status query takes one step from the script, so it is refilled before the next call; an
  // empty script would answer with a timeout.
  F().status = {{0, Pcscbind::ScardStatePresent}};
  ASSERT_EQ(CxGetStatus(handle, &s), CX_OK);
  EXPECT_EQ(s.cardChanged, 0u);
  // A connected card is presence 2 inside the reader class.
  ASSERT_EQ(CxResetCard(handle), CX_OK);
  F().status = {{0, Pcscbind::ScardStatePresent}};
  ASSERT_EQ(CxGetStatus(handle, &s), CX_OK);
  EXPECT_EQ(s.cardPresent, 1u);
  EXPECT_EQ(s.cardChanged, 0u);
}

TEST_F(CxapiPcscTest, FailedCommandLeavesNoResponseToFetch) {
  using fakepcsc::F;
  ASSERT_EQ(CxResetCard(handle), CX_OK);
  const uint8_t apdu[] = {0x00, 0xB0, 0x00, 0x00, 0x02};
  F().answer = {0x12, 0x34, 0x90, 0x00};
  ASSERT_EQ(CxSendCommand(handle, apdu, sizeof apdu), CX_OK);
  F().transmitResult = Pcscbind::ScardENotTransacted;
  EXPECT_EQ(CxSendCommand(handle, apdu, sizeof apdu), CX_COM_ERROR);
  uint8_t response[300];
  uint32_t length = 99;
  // The fetch repeats the failed command's error rather than handing out the earlier 4-byte
  // answer.
  EXPECT_EQ(CxGetResponse(handle, response, sizeof response, &length), CX_COM_ERROR);
  EXPECT_EQ(length, 0u);
  // The next good command is fetched as usual.
  F().transmitResult = 0;
  ASSERT_EQ(CxSendCommand(handle, apdu, sizeof apdu), CX_OK);
  ASSERT_EQ(CxGetResponse(handle, response, sizeof response, &length), CX_OK);
  EXPECT_EQ(length, 4u);
}

TEST(CxapiSerial, NoReaderOnThePortOpensNothing) {
  sim::SimLine line;
  UseContext(&line.context);
  EXPECT_EQ(CxOpen("COM1", 0, 0), 0);
  UseContext(nullptr);
}

}  // namespace

}  // namespace cxapiserial_test
