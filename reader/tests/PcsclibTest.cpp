/*
 * Tests the PC/SC reader class against the scripted resource manager: opening by device number,
 * connecting, status, transmitting, ATR parsing and closing. A test scripts answers through F(),
 * calls the class and checks its result codes along with what the fake recorded. Opening a reader
 * uses up one reader-state step, so NextState() must come before OpenReader(), and likewise before
 * a GetStatus() that should see a given state. PcsclibOpenTest starts from an open reader with an
 * empty slot.
 */
#include "reader/Pcsclib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reader/tests/FakePcsc.h"

namespace pcsclib_test {

using namespace Pcscbind;
using fakepcsc::F;

namespace {

class PcsclibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakepcsc::Install();
    F().readers = {"OMNIKEY CardMan 5x21 0", "MelvQ Reader 1", "Other Reader 2"};
    F().status = {};
  }
  void TearDown() override {
    lib.CloseReader();  // while the fake still answers
    Unbind();
  }
  // The next reader-state query answers `state`.
  void NextState(uint32_t state) { F().status.push_back({0, state}); }
  PCSClib lib;
};

TEST_F(PcsclibTest, OpensOnlyKnownFamiliesThatAreUsable) {
  struct Case {
    int32_t number;
    uint32_t state;
    uint32_t result;
  } cases[] = {
      {0, ScardStateEmpty, PCSClib_ResultOK},
      {1, ScardStatePresent, PCSClib_ResultOK},
      {2, ScardStateEmpty, PCSClib_ReaderRefused},        // no known family
      {3, ScardStateEmpty, PCSClib_ReaderRefused},        // past the last reader
      {0, ScardStateUnavailable, PCSClib_ReaderRefused},  // not usable
      {0, ScardStateExclusive | ScardStatePresent, PCSClib_ReaderRefused},
      {-1, 0, PCSClib_InvalidDeviceNumber},
      {1000, 0, PCSClib_InvalidDeviceNumber},
  };
  for (const auto& c : cases) {
    // Resets the fake for every case, so openContexts starts at 0 and reader states left over from
    // the previous case are gone.
    SetUp();
    PCSClib l;
    NextState(c.state);
    EXPECT_EQ(l.OpenReader(7, c.number), c.result) << c.number << " " << c.state;
    if (c.result == PCSClib_ResultOK) {
      EXPECT_EQ(l.openTag, 7);
      EXPECT_EQ(F().openContexts, 1);
      EXPECT_EQ(l.OpenReader(7, c.number), PCSClib_AlreadyConnected);
    } else {
      EXPECT_EQ(l.openTag, 0);
      // A refused open must give back the context it established to look at the readers.
      EXPECT_EQ(F().openContexts, 0);
    }
  }
}

TEST_F(PcsclibTest, NameTooLongForTheFieldIsRefused) {
  // The name starts like the one accepted above, so its 56 characters are what gets it refused.
  F().readers = {"OMNIKEY CardMan " + std::string(40, 'x')};
  NextState(ScardStateEmpty);
  EXPECT_EQ(lib.OpenReader(1, 0), PCSClib_ReaderRefused);
  EXPECT_EQ(F().openContexts, 0);
}

TEST_F(PcsclibTest, NoResourceManager) {
  F().establishResult = ScardENoService;
  EXPECT_EQ(lib.OpenReader(1, 0), PCSClib_NoResourceManager);
  EXPECT_EQ(lib.context, 0u);
  EXPECT_EQ(lib.ConnectCard(0, 0), PCSClib_NoResourceManager);
  int32_t present = 0, changed = 0;
  EXPECT_EQ(lib.GetStatus(&present, &changed), PCSClib_NoResourceManager);
}

class PcsclibOpenTest : public PcsclibTest {
 protected:
  void SetUp() override {
    PcsclibTest::SetUp();
    NextState(ScardStateEmpty);
    ASSERT_EQ(lib.OpenReader(1, 0), PCSClib_ResultOK);
  }
};

TEST_F(PcsclibOpenTest, ConnectsExclusivelyWithTheAskedProtocols) {
  // The mask counts only with its top bit set; the low bits then name the protocols. So 0x8002
  // asks for T=1 alone and 0x8000 for none, while 0x0001 lacks the top bit and gets both T=0 and
  // T=1, like a mask of 0. A cold connect adds a reconnect that unpowers the card.
  struct Case {
    int32_t cold;
    int16_t mask;
    uint32_t protocols;
    bool reconnect;
  } cases[] = {
      {0, 0, ScardProtocolT0 | ScardProtocolT1, false},
      {1, 0, ScardProtocolT0 | ScardProtocolT1, true},
      {0, static_cast<int16_t>(0x8001), ScardProtocolT0, false},
      {0, static_cast<int16_t>(0x8002), ScardProtocolT1, false},
      {0, static_cast<int16_t>(0x8000), 0, false},
      {0, 0x0001, ScardProtocolT0 | ScardProtocolT1, false},
  };
  for (const auto& c : cases) {
    F().calls.clear();
    ASSERT_EQ(lib.ConnectCard(c.cold, c.mask), PCSClib_ResultOK);
    EXPECT_EQ(F().lastShare, ScardShareExclusive);
    EXPECT_EQ(F().lastProtocols, c.protocols);
    EXPECT_EQ(F().Count("Reconnect"), c.reconnect ? 1u : 0u);
    if (c.reconnect) {
      EXPECT_EQ(F().lastDisposition, ScardUnpowerCard);
    }
    EXPECT_EQ(lib.presence, 2);
    // Without this the next case would be answered with PCSClib_AlreadyConnected.
    EXPECT_EQ(lib.DisconnectCard(), PCSClib_ResultOK);
  }
}

TEST_F(PcsclibOpenTest, ConnectTwiceAnswersAlreadyConnectedWithoutPcsc) {
  ASSERT_EQ(lib.ConnectCard(0, 0), PCSClib_ResultOK);
  // Set to a wrong value on purpose: the repeated connect must restore 2 from what the class
  // knows, without any PC/SC call.
  lib.presence = 1;
  F().calls.clear();
  EXPECT_EQ(lib.ConnectCard(0, 0), PCSClib_AlreadyConnected);
  EXPECT_EQ(lib.presence, 2);
  EXPECT_TRUE(F().calls.empty());
}

TEST_F(PcsclibOpenTest, ConnectResultsMapToCodes) {
  struct Case {
    int32_t rv;
    uint32_t result;
    int32_t presence;
  } cases[] = {
      {ScardWRemovedCard, PCSClib_NoCard, 0},
      {ScardESharingViolation, PCSClib_CardInUse, 2},
      {ScardENoSmartcard, PCSClib_InvalidCard, 2},
  };
  for (const auto& c : cases) {
    F().connectResult = c.rv;
    // Set beforehand to show that a connect clears the flag even when it fails.
    lib.changed = 1;
    EXPECT_EQ(lib.ConnectCard(0, 0), c.result) << std::hex << c.rv;
    EXPECT_EQ(lib.presence, c.presence);
    EXPECT_EQ(lib.changed, 0);
    lib.card = 0;
  }
  // An unresponsive card gets a cold reset; its result decides.
  F().connectResult = ScardWUnresponsiveCard;
  F().reconnectResult = 0;
  EXPECT_EQ(lib.ConnectCard(0, 0), PCSClib_ResultOK);
  EXPECT_EQ(F().Count("Reconnect"), 1u);
}

TEST_F(PcsclibOpenTest, ChangedFlagStaysUntilTheNextConnect) {
  int32_t present = -1, changed = -1;
  NextState(ScardStateEmpty);
  ASSERT_EQ(lib.GetStatus(&present, &changed), PCSClib_ResultOK);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(changed, 0);
  // Three queries in a row show that reading does not clear the flag, unlike cardChanged in the
  // handle interface, which reports a change once.
  for (int i = 0; i < 3; ++i) {
    NextState(ScardStatePresent);
    ASSERT_EQ(lib.GetStatus(&present, &changed), PCSClib_ResultOK);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(changed, 1);
  }
  ASSERT_EQ(lib.ConnectCard(0, 0), PCSClib_ResultOK);
  // An exclusive hold on a present card reads as presence 2, the connected value. The unavailable
  // state further down counts as no card even though the present bit is set with it, and that drop
  // raises the flag again.
  NextState(ScardStatePresent | ScardStateExclusive);
  ASSERT_EQ(lib.GetStatus(&present, &changed), PCSClib_ResultOK);
  EXPECT_EQ(present, 2);
  EXPECT_EQ(changed, 0);
  NextState(ScardStatePresent | ScardStateUnavailable);
  ASSERT_EQ(lib.GetStatus(&present, &changed), PCSClib_ResultOK);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(changed, 1);
  F().status.push_back({ScardENoService, 0});
  EXPECT_EQ(lib.GetStatus(&present, &changed), PCSClib_SomeErrors);
}

TEST_F(PcsclibOpenTest, TransmitUsesTheNegotiatedProtocolsRecord) {
  uint8_t apdu[] = {0x00, 0xB0, 0x00, 0x00, 0x02};
  uint8_t response[16];
  uint32_t length = sizeof response;
  EXPECT_EQ(lib.Transmit(apdu, sizeof apdu, response, &length), PCSClib_DeviceNotOpen);
  struct Case {
    uint32_t protocol;
    const SCARD_IO_REQUEST* pci;
    uint32_t result;
  } cases[] = {
      {ScardProtocolT0, &fakepcsc::kFakeT0, PCSClib_ResultOK},
      {ScardProtocolT1, &fakepcsc::kFakeT1, PCSClib_ResultOK},
      {ScardProtocolRaw, nullptr, PCSClib_SomeErrors},
  };
  F().answer = {0x12, 0x34, 0x90, 0x00};
  for (const auto& c : cases) {
    F().connectProtocol = c.protocol;
    ASSERT_EQ(lib.ConnectCard(0, 0), PCSClib_ResultOK);
    // Cleared so that a null afterwards proves the raw case was turned down before any transmit
    // reached PC/SC.
    F().lastPci = nullptr;
    length = sizeof response;
    EXPECT_EQ(lib.Transmit(apdu, sizeof apdu, response, &length), c.result);
    EXPECT_EQ(F().lastPci, c.pci);
    if (c.result == PCSClib_ResultOK) {
      EXPECT_EQ(length, 4u);
    }
    lib.DisconnectCard();
  }
  F().connectProtocol = ScardProtocolT1;
  ASSERT_EQ(lib.ConnectCard(0, 0), PCSClib_ResultOK);
  F().transmitResult = ScardENotTransacted;
  EXPECT_EQ(lib.Transmit(apdu, sizeof apdu, response, &length), PCSClib_TransmitError);
  // An answer without a status word is no answer.
  F().transmitResult = 0;
  // One byte cannot hold the two-byte status word, so the transmit counts as failed, though length
  // still tells how much arrived.
  F().answer = {0x90};
  length = sizeof response;
  EXPECT_EQ(lib.Transmit(apdu, sizeof apdu, response, &length), PCSClib_TransmitError);
  EXPECT_EQ(length, 1u);
}

TEST_F(PcsclibOpenTest, CardInfoFromTheAtr) {
  EXPECT_EQ(lib.GetCardInfo(nullptr), PCSClib_InvalidCard);  // not connected
  ASSERT_EQ(lib.ConnectCard(0, 0), PCSClib_ResultOK);
  PCSClibCardInfo info;
  // Direct convention, T=1, TA1 0x13 (D 4), TA3 IFSC 0x80, TC3 CRC, "AB".
  F().atr = {0x3B, 0x92, 0x13, 0x81, 0x51, 0x80, 0x01, 'A', 'B'};
  // The check byte is the XOR of everything after TS, which is why the loop starts at 1; here it
  // comes to 0xD3 and makes the ATR 10 bytes long.
  uint8_t tck = 0;
  for (size_t i = 1; i < F().atr.size(); ++i) tck ^= F().atr[i];
  F().atr.push_back(tck);
  ASSERT_EQ(lib.GetCardInfo(&info), PCSClib_ResultOK);
  EXPECT_EQ(info.atrLength, F().atr.size());
  EXPECT_EQ(info.inverse, 0u);
  EXPECT_EQ(info.protocol, 1u);
  EXPECT_EQ(info.IFSC, 0x80u);
  EXPECT_EQ(info.edcCrcBit, 1u);
  EXPECT_EQ(info.historicalCount, 2u);
  EXPECT_EQ(info.atr[info.historicalOffset], 'A');
  // With D 4 the baud rate is 9600 * 4 = 38400. The block guard time is still counted at 9600
  // baud: 22 bit times are 2291 microseconds, cut to a whole number.
  EXPECT_EQ(info.dNumerator, 4u);
  EXPECT_EQ(info.ta1Baud, 38400u);
  EXPECT_EQ(info.BGT, 2291u);
  EXPECT_EQ(info.usable, 1u);
  EXPECT_STRNE(info.atrText, "");

  // Inverse convention as the reader hands it over (TS 3F): parsed inverse.
  F().atr = {0x3F, 0x00};
  ASSERT_EQ(lib.GetCardInfo(&info), PCSClib_ResultOK);
  EXPECT_EQ(info.inverse, 1u);
  EXPECT_EQ(info.historicalCount, 0u);

  // A wrong TCK, a bad TS and an unfinished ATR are errors.
  for (auto atr : {std::vector<uint8_t>{0x3B, 0x80, 0x01, 0x00}, std::vector<uint8_t>{0x42, 0x00},
                   std::vector<uint8_t>{0x3B, 0x85, 'A'}}) {
    // In turn: 0x80 ^ 0x01 would need the check byte 0x81, not 0; 0x42 is neither 3B nor 3F; and
    // T0 0x85 promises a TD1 and 5 historical bytes, but the data stops after one byte.
    F().atr = atr;
    EXPECT_EQ(lib.GetCardInfo(&info), PCSClib_SomeErrors);
  }
  F().stateResult = ScardWRemovedCard;
  EXPECT_EQ(lib.GetCardInfo(&info), PCSClib_SomeErrors);
}

TEST_F(PcsclibOpenTest, CloseReleasesEverything) {
  ASSERT_EQ(lib.ConnectCard(0, 0), PCSClib_ResultOK);
  EXPECT_EQ(lib.CloseReader(), PCSClib_ResultOK);
  // Closing with the card still connected has to give back the card as well as the context.
  EXPECT_EQ(F().openCards, 0);
  EXPECT_EQ(F().openContexts, 0);
  EXPECT_EQ(lib.openTag, 0);
  EXPECT_EQ(lib.presence, 0);
}

TEST(PcsclibCodeText, TableAndUnknownCodes) {
  char buffer[64];
  EXPECT_STREQ(Pcsclib::CodeText(5, buffer, sizeof buffer), "PCSClib_NoCard no card in reader");
  // Code 14 has no text of its own, so the answer falls back to the number as eight hex digits,
  // 0000000E, ended by a newline.
  EXPECT_STREQ(Pcsclib::CodeText(14, buffer, sizeof buffer), "Unknown PCSClib_Error 0000000E\n");
}

}  // namespace

}  // namespace pcsclib_test
