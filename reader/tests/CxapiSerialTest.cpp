// The handle interface's serial side, on simulated readers in virtual time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "reader/Cxapi.h"
#include "testing/serial/SimCards.h"
#include "testing/serial/SimLine.h"
#include "testing/serial/SimReaders.h"

using namespace Cxapi;

namespace {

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
  ASSERT_EQ(CxGetAtr(h, &atr), CX_OK);
  EXPECT_EQ(atr.protocol, 1u);
  EXPECT_EQ(atr.ifsc, card.ifsc);
  // Milliseconds, rounded up from the parser's microseconds.
  EXPECT_EQ(atr.blockWaitingTime, (16u * 100000u + 11000000u / 9600u + 999u) / 1000u);

  ASSERT_EQ(CxSendCommand(h, apdu, sizeof apdu), CX_OK);
  uint8_t small[4];
  uint32_t length = 0;
  EXPECT_EQ(CxGetResponse(h, small, sizeof small, &length), CX_BAD_BUFFER);
  uint8_t response[64];
  ASSERT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_OK);
  ASSERT_EQ(length, sizeof apdu + 2);
  EXPECT_EQ(0, std::memcmp(response, apdu, sizeof apdu));
  ASSERT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_OK);
  EXPECT_EQ(length, 0u);

  EXPECT_EQ(CxPowerOff(h), CX_OK);
  EXPECT_EQ(CxClose(h), CX_OK);
  EXPECT_EQ(CxClose(h), CX_BAD_HANDLE);
}

TEST_P(CxapiSerialTest, OpeningThePortAgainReusesItsHandle) {
  int32_t first = CxOpen("COM1", 0, 0);
  ASSERT_NE(first, 0);
  line.acceptName = "com1";
  EXPECT_EQ(CxOpen("com1", 0, 0), first);
  int sessions = 0;
  for (const auto& slot : line.context.sessions) sessions += slot ? 1 : 0;
  EXPECT_EQ(sessions, 2);  // the handle and the pseudo-session of handle 0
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

TEST(CxapiSerial, NoReaderOnThePortOpensNothing) {
  sim::SimLine line;
  UseContext(&line.context);
  EXPECT_EQ(CxOpen("COM1", 0, 0), 0);
  UseContext(nullptr);
}

}  // namespace
