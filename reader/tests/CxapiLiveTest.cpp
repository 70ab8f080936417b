// The handle interface's PC/SC side (and PCSClib under it) against a private
// pcscd with vpcd readers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "reader/Cxapi.h"
#include "testing/pcsc/PcscStack.h"
#include "testing/pcsc/SimCard.h"
#include "testing/pcsc/VpcdCard.h"

namespace cxapilive_test {

using namespace Cxapi;
using namespace Pcscbind;

namespace {

// T=1 card: TA3 gives IFSC 254, TB3 BWI 3 / CWI 5, five historical bytes.
std::vector<uint8_t> RichAtr() {
  // T0 0x85 announces TD1 and five historical bytes; TD1 0x81 leads on to TD2 0x31, which
  // announces TA3 (0xFE) and TB3 (0x35).
  std::vector<uint8_t> atr = {0x3B, 0x85, 0x81, 0x31, 0xFE, 0x35, 'M', 'X', 'T', 'S', 'T'};
  uint8_t tck = 0;
  // The check byte covers everything from T0 on, so the loop skips the initial 0x3B. An answer to
  // reset that offers T=1 must carry it.
  for (size_t i = 1; i < atr.size(); ++i) tck ^= atr[i];
  atr.push_back(tck);
  return atr;
}

// Handles opened through Open() are collected here, so a test that stops at a failed ASSERT still
// gets its sessions closed. A test that closes them itself clears the list, which avoids a second
// close.
class CxapiLiveTest : public pcscstack::LiveTest {
 protected:
  void TearDown() override {
    for (int32_t h : handles) CxClose(h);
  }
  int32_t Open(const char* name, int16_t flags = 0) {
    int32_t h = CxOpen(name, flags, 0);
    // Zero means the open failed and is not a handle to close later.
    if (h) handles.push_back(h);
    return h;
  }
  // Polls until the presence is `present`; returns the last status.
  CxReaderStatus PollFor(int32_t h, uint32_t present) {
    CxReaderStatus s{};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      // Stops at the first matching status, because a change is reported only once and a further
      // read would lose cardChanged. After ten seconds the last status is returned even if it
      // doesn't match, so callers check cardPresent themselves.
      if (CxGetStatus(h, &s) == CX_OK && s.cardPresent == present) break;
    }
    return s;
  }
  std::vector<int32_t> handles;
};

TEST_F(CxapiLiveTest, WholeSessionOnAPcscReader) {
  pcscstack::WaitForState(Reader(), ScardStateEmpty);
  int32_t h = Open("COM1000");
  ASSERT_GE(h, 1);
  ASSERT_LE(h, 31);
  CxReaderStatus s{};
  ASSERT_EQ(CxGetStatus(h, &s), CX_OK);
  EXPECT_EQ(s.version, kStatusVersion);
  EXPECT_EQ(s.cardPresent, 0u);

  // Declared before vpcd, and so destroyed after it.
  mxtest::EchoCard echo(RichAtr());
  mxtest::VpcdCard vpcd(echo, Port());
  ASSERT_TRUE(vpcd.Insert());
  s = PollFor(h, 1);
  EXPECT_EQ(s.cardPresent, 1u);
  EXPECT_EQ(s.cardChanged, 1u);
  ASSERT_EQ(CxGetStatus(h, &s), CX_OK);
  EXPECT_EQ(s.cardChanged, 0u);  // a change is reported once

  CxAtrSummary atr{};
  EXPECT_EQ(CxGetAtr(h, &atr), CX_NOT_ACTIVATED);  // not connected yet
  ASSERT_EQ(CxResetCard(h), CX_OK);
  ASSERT_EQ(CxGetStatus(h, &s), CX_OK);
  EXPECT_EQ(s.cardPresent, 1u);
  // Powering the card on does not count as a card change.
  EXPECT_EQ(s.cardChanged, 0u);

  ASSERT_EQ(CxGetAtr(h, &atr), CX_OK);
  EXPECT_EQ(atr.protocol, 1u);
  EXPECT_EQ(atr.ifsc, 254u);
  EXPECT_EQ(atr.historicalCount, 5u);
  EXPECT_EQ(0, std::memcmp(atr.historical, "MXTST", 5));
  // BWI 3 gives 2^3 = 8 units of 100 ms, plus 11 bit times at 9600 baud: 800000 + 1145 = 801145
  // microseconds.
  EXPECT_EQ(atr.blockWaitingTime, 8u * 100000u + 11000000u / 9600u);  // microseconds

  const uint8_t command[] = {0x00, 0xA4, 0x08, 0x00, 0x02, 0x01, 0x01, 0x00};
  ASSERT_EQ(CxSendCommand(h, command, sizeof command), CX_OK);
  uint8_t small[4];
  uint32_t length = 99;
  // The answer is ten bytes, the echoed command and a status word. A refused fetch must not
  // discard it, since the next call reads it with a larger buffer.
  EXPECT_EQ(CxGetResponse(h, small, sizeof small, &length), CX_BAD_BUFFER);
  uint8_t response[300];
  ASSERT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_OK);
  ASSERT_EQ(length, sizeof command + 2);
  EXPECT_EQ(0, std::memcmp(response, command, sizeof command));
  EXPECT_EQ(response[length - 2], 0x90);
  // The answer is handed out once; a further fetch succeeds with length zero.
  ASSERT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_OK);
  EXPECT_EQ(length, 0u);

  EXPECT_EQ(CxPowerOff(h), CX_OK);
  // The card is still inserted here, so it is the power-off alone that ends the activation.
  EXPECT_EQ(CxSendCommand(h, command, sizeof command), CX_NOT_ACTIVATED);

  vpcd.Remove();
  s = PollFor(h, 0);
  EXPECT_EQ(s.cardPresent, 0u);
  EXPECT_EQ(s.cardChanged, 1u);

  EXPECT_EQ(CxClose(h), CX_OK);
  handles.clear();
  EXPECT_EQ(CxClose(h), CX_BAD_HANDLE);
  EXPECT_EQ(CxGetStatus(h, &s), CX_BAD_HANDLE);
}

// The number in the name less 1000 is the reader slot, so PCSC1001 means slot 1. CX_OPEN_PCSC
// applies the same subtraction to small numbers: 5 - 1000 = -995, which matches no reader.
TEST_F(CxapiLiveTest, OnlyKnownReaderFamiliesOpen) {
  struct Case {
    const char* name;
    int16_t flags;
    bool opens;
  } cases[] = {
      {"COM1000", 0, true},           // CardMan, slot 0
      {"PCSC1001", 0, true},          // CardMan, slot 1
      {"COM1002", 0, false},          // past the last reader
      {"COM5", CX_OPEN_PCSC, false},  // PC/SC reader -995
      {"COM1000", CX_OPEN_PCSC, true},
  };
  for (const auto& c : cases) {
    int32_t h = Open(c.name, c.flags);
    EXPECT_EQ(h != 0, c.opens) << c.name;
  }
}

TEST_F(CxapiLiveTest, ExclusiveConnectionsShutOutASecondHandle) {
  mxtest::EchoCard echo;
  mxtest::VpcdCard vpcd(echo, Port());
  InsertCard(vpcd);
  // A fatal assertion inside a helper returns only from that helper, so the test has to stop
  // itself.
  if (HasFatalFailure()) return;
  int32_t first = Open("COM1000");
  int32_t second = Open("COM1000");
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_NE(first, second);
  // Opening a handle does not claim the card, which is why both opens succeed. The reset makes the
  // exclusive connection, and CxPowerOff releases it for the other handle.
  ASSERT_EQ(CxResetCard(first), CX_OK);
  EXPECT_EQ(CxResetCard(second), CX_CARD_IN_USE);
  EXPECT_EQ(CxPowerOff(first), CX_OK);
  EXPECT_EQ(CxResetCard(second), CX_OK);
  // Closed while the card is still in: powering down a card that was pulled
  // before pcscd noticed confuses vpcd's slot for the next card.
  EXPECT_EQ(CxClose(first), CX_OK);
  EXPECT_EQ(CxClose(second), CX_OK);
  handles.clear();
}

TEST_F(CxapiLiveTest, ResetWithoutACardFails) {
  pcscstack::WaitForState(Reader(), ScardStateEmpty);
  int32_t h = Open("COM1000");
  ASSERT_NE(h, 0);
  // The resource manager answers "no smart card", which the library takes
  // as an unusable card: reset failed.
  EXPECT_EQ(CxResetCard(h), CX_RESET_FAILED);
  uint8_t command[5] = {0x00, 0xB0, 0x00, 0x00, 0x02};
  // A failed reset leaves the session unactivated, so the command is refused.
  EXPECT_EQ(CxSendCommand(h, command, sizeof command), CX_NOT_ACTIVATED);
}

class Pulled : public mxtest::EchoCard {
 public:
  std::vector<uint8_t> Transmit(const uint8_t* apdu, size_t n) override {
    // With left at 1, the first command finds 1 and is echoed; the second finds 0 and gets an
    // empty answer, which plays the pulled card.
    if (left-- <= 0) return {};
    return EchoCard::Transmit(apdu, n);
  }
  int left = 1;
};

TEST_F(CxapiLiveTest, CardPulledDuringAnExchangeIsACommunicationError) {
  Pulled card;
  mxtest::VpcdCard vpcd(card, Port());
  InsertCard(vpcd);
  if (HasFatalFailure()) return;
  int32_t h = Open("COM1000");
  ASSERT_NE(h, 0);
  ASSERT_EQ(CxResetCard(h), CX_OK);
  const uint8_t command[] = {0x00, 0xCA, 0x01, 0x82, 0x02};
  EXPECT_EQ(CxSendCommand(h, command, sizeof command), CX_OK);
  EXPECT_EQ(CxSendCommand(h, command, sizeof command), CX_COM_ERROR);
  uint8_t response[300];
  // Starts nonzero so that the check below proves the failed fetch wrote zero.
  uint32_t length = 7;
  // The failed command's code, never bytes of the one before.
  EXPECT_EQ(CxGetResponse(h, response, sizeof response, &length), CX_COM_ERROR);
  EXPECT_EQ(length, 0u);
  CxReaderStatus s = PollFor(h, 0);
  EXPECT_EQ(s.cardPresent, 0u);
}

TEST_F(CxapiLiveTest, BadArgumentsAreRefused) {
  CxReaderStatus s{};
  CxAtrSummary a{};
  uint8_t buffer[8];
  uint32_t length = 0;
  // 31 is within the handle range but not open; the others lie outside it. Zero is left out
  // because CxGetStatus accepts it.
  for (int32_t bad : {-1, 32, 31, 1000}) {
    EXPECT_EQ(CxClose(bad), CX_BAD_HANDLE) << bad;
    EXPECT_EQ(CxGetStatus(bad, &s), CX_BAD_HANDLE) << bad;
    EXPECT_EQ(CxResetCard(bad), CX_BAD_HANDLE) << bad;
    EXPECT_EQ(CxPowerOff(bad), CX_BAD_HANDLE) << bad;
    EXPECT_EQ(CxGetAtr(bad, &a), CX_BAD_HANDLE) << bad;
    EXPECT_EQ(CxGetResponse(bad, buffer, sizeof buffer, &length), CX_BAD_HANDLE) << bad;
    EXPECT_EQ(CxSendCommand(bad, buffer, 4), CX_BAD_HANDLE) << bad;
  }
  int32_t h = Open("COM1000");
  ASSERT_NE(h, 0);
  EXPECT_EQ(CxGetStatus(h, nullptr), CX_BAD_BUFFER);
  EXPECT_EQ(CxGetAtr(h, nullptr), CX_BAD_BUFFER);
  // The card was never reset, so this also shows that the null buffer is reported ahead of
  // CX_NOT_ACTIVATED.
  EXPECT_EQ(CxSendCommand(h, nullptr, 4), CX_BAD_BUFFER);
  EXPECT_EQ(CxGetResponse(h, nullptr, 8, &length), CX_BAD_BUFFER);
  EXPECT_EQ(CxGetResponse(h, buffer, 8, nullptr), CX_BAD_BUFFER);
}

TEST_F(CxapiLiveTest, MissingSerialPortLeavesItsErrorForHandleZeroOnce) {
  // Natively no COM port can be opened.
  EXPECT_EQ(CxOpen("COM7", 0, 0), 0);
  CxReaderStatus s{};
  // A failed open yields no handle to ask, so its error is kept under handle 0. Reading it clears
  // it, and the second read gives 0.
  ASSERT_EQ(CxGetStatus(0, &s), CX_OK);
  EXPECT_EQ(s.version, kStatusVersion);
  EXPECT_EQ(s.errorCode, static_cast<uint32_t>(kDeviceOpenFailed));
  EXPECT_EQ(s.cardPresent, 0u);
  ASSERT_EQ(CxGetStatus(0, &s), CX_OK);
  EXPECT_EQ(s.errorCode, 0u);
}

}  // namespace

}  // namespace cxapilive_test
