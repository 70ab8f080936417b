// The binding against a private pcscd with vpcd readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reader/Pcscbind.h"
#include "testing/pcsc/PcscStack.h"
#include "testing/pcsc/SimCard.h"
#include "testing/pcsc/VpcdCard.h"

namespace pcsclive_test {

using namespace Pcscbind;
using pcscstack::WaitForState;

namespace {

// Talks to a real daemon through the binding, with one context per test. The context and card
// members are 0 when nothing is held, which TearDown() relies on; a test that ends its own
// connection must set card back to 0.
class PcscLiveTest : public pcscstack::LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    // A skip or fatal failure in the base SetUp() only leaves that function, so it has to be
    // checked here before the binding is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(PcscEstablishContext(ScardScopeUser, nullptr, nullptr, &context), ScardSuccess);
  }
  void TearDown() override {
    if (card) PcscDisconnect(card, ScardLeaveCard);
    if (context) PcscReleaseContext(context);
  }
  // Asks for the size first, then for the names. The list is NUL-separated with an empty name at
  // its end: for "A" and "B" the loop starts at 0, goes on to 2 and stops at 4.
  std::vector<std::string> List() {
    uint32_t length = 0;
    if (PcscListReaders(context, nullptr, nullptr, &length) != ScardSuccess) return {};
    std::vector<char> buffer(length);
    if (PcscListReaders(context, nullptr, buffer.data(), &length) != ScardSuccess) return {};
    std::vector<std::string> names;
    for (size_t i = 0; i < length && buffer[i]; i += names.back().size() + 1)
      names.emplace_back(buffer.data() + i);
    return names;
  }
  SCARDCONTEXT context = 0;
  SCARDHANDLE card = 0;
};

TEST_F(PcscLiveTest, ListsBothSlotsOfTheVpcdReader) {
  EXPECT_EQ(List(), (std::vector<std::string>{Reader(0), Reader(1)}));
  uint32_t tooSmall = 4;
  char buffer[4];
  EXPECT_EQ(PcscListReaders(context, nullptr, buffer, &tooSmall), ScardEInsufficientBuffer);
}

TEST_F(PcscLiveTest, StatusChangeFollowsInsertionAndRemoval) {
  mxtest::EchoCard echo;
  mxtest::VpcdCard vpcd(echo, Port());
  EXPECT_TRUE(WaitForState(Reader(), ScardStateEmpty) & ScardStateEmpty);

  SCARD_READERSTATEA state{};
  std::string name = Reader();
  state.szReader = name.c_str();
  // Unaware makes the call answer at once with the present state, even with timeout 0. Feeding
  // that answer back as the current state turns the next call into a wait for a change, which
  // times out here.
  state.dwCurrentState = ScardStateUnaware;
  ASSERT_EQ(PcscGetStatusChange(context, 0, &state, 1), ScardSuccess);
  EXPECT_TRUE(state.dwEventState & ScardStateEmpty);
  state.dwCurrentState = state.dwEventState;
  EXPECT_EQ(PcscGetStatusChange(context, 0, &state, 1), ScardETimeout);

  ASSERT_TRUE(vpcd.Insert());
  ASSERT_EQ(PcscGetStatusChange(context, 10000, &state, 1), ScardSuccess);
  EXPECT_TRUE(state.dwEventState & ScardStateChanged);
  EXPECT_TRUE(state.dwEventState & ScardStatePresent);
  EXPECT_EQ(std::vector<uint8_t>(state.rgbAtr, state.rgbAtr + state.cbAtr), echo.Atr());

  vpcd.Remove();
  state.dwCurrentState = state.dwEventState;
  ASSERT_EQ(PcscGetStatusChange(context, 10000, &state, 1), ScardSuccess);
  EXPECT_TRUE(state.dwEventState & ScardStateEmpty);
}

TEST_F(PcscLiveTest, ConnectT1TransmitStateAndReconnect) {
  mxtest::EchoCard echo;
  mxtest::VpcdCard vpcd(echo, Port());
  InsertCard(vpcd);
  if (HasFatalFailure()) return;

  uint32_t active = 0;
  ASSERT_EQ(PcscConnect(context, Reader().c_str(), ScardShareShared, ScardProtocolT1, &card, &active),
            ScardSuccess);
  EXPECT_EQ(active, ScardProtocolT1);

  // The echo card returns the command plus a two-byte status word: 8 bytes out, 10 back.
  const uint8_t command[] = {0x00, 0xA4, 0x08, 0x00, 0x02, 0x01, 0x01, 0x00};
  uint8_t answer[300];
  uint32_t length = sizeof answer;
  ASSERT_EQ(PcscTransmit(card, Table().T1Pci, command, sizeof command, nullptr, answer, &length),
            ScardSuccess);
  ASSERT_EQ(length, sizeof command + 2);
  EXPECT_EQ(0, std::memcmp(answer, command, sizeof command));
  EXPECT_EQ(answer[length - 2], 0x90);

  // A receive record in the Windows layout comes back filled.
  SCARD_IO_REQUEST recv{0, sizeof(SCARD_IO_REQUEST)};
  // The final 00 asks for 256 bytes, so 258 come back with the status word; the last data byte, at
  // index 255, is 255.
  const uint8_t read[] = {0x00, 0xB0, 0x00, 0x00, 0x00};
  length = sizeof answer;
  ASSERT_EQ(PcscTransmit(card, LinkedT1Pci(), read, sizeof read, &recv, answer, &length), ScardSuccess);
  EXPECT_EQ(length, 258u);
  EXPECT_EQ(answer[255], 255);

  uint32_t cardState = 0, protocol = 0;
  uint8_t atr[36];
  uint32_t atrLength = sizeof atr;
  ASSERT_EQ(PcscState(card, &cardState, &protocol, atr, &atrLength), ScardSuccess);
  // Windows reports a card with a protocol set as specific, pcsc-lite as
  // negotiable.
  EXPECT_TRUE(cardState == ScardSpecific || cardState == ScardNegotiable) << cardState;
  EXPECT_EQ(protocol, ScardProtocolT1);
  EXPECT_EQ(std::vector<uint8_t>(atr, atr + atrLength), echo.Atr());
  // Two bytes of room are too few for the ATR, and the call must say so rather than hand over a
  // cut one.
  atrLength = 2;
  EXPECT_EQ(PcscState(card, &cardState, &protocol, atr, &atrLength), ScardEInsufficientBuffer);

  // Reconnecting with ScardUnpowerCard must really cycle the card's power, which the simulated
  // card counts. The same card handle goes on working afterwards.
  size_t powerOns = vpcd.PowerOns();
  ASSERT_EQ(PcscReconnect(card, ScardShareExclusive, ScardProtocolT1, ScardUnpowerCard, &active),
            ScardSuccess);
  EXPECT_EQ(active, ScardProtocolT1);
  EXPECT_GT(vpcd.PowerOns(), powerOns);
  // A transmit overwrites length with the answer's size, so the room is set again before the next
  // one.
  length = sizeof answer;
  EXPECT_EQ(PcscTransmit(card, Table().T1Pci, command, sizeof command, nullptr, answer, &length),
            ScardSuccess);

  EXPECT_EQ(PcscDisconnect(card, ScardUnpowerCard), ScardSuccess);
  card = 0;
}

TEST_F(PcscLiveTest, CardPulledDuringAnExchangeFailsTheTransmit) {
  // The card answers one exchange and is pulled during the second, so the first transmit must
  // succeed and only the later ones fail.
  mxtest::PulledCard pulled(1);
  mxtest::VpcdCard vpcd(pulled, Port());
  InsertCard(vpcd);
  if (HasFatalFailure()) return;
  uint32_t active = 0;
  ASSERT_EQ(PcscConnect(context, Reader().c_str(), ScardShareShared, ScardProtocolT1, &card, &active),
            ScardSuccess);
  const uint8_t command[] = {0x00, 0xCA, 0x01, 0x82, 0x02};
  uint8_t answer[300];
  uint32_t length = sizeof answer;
  EXPECT_EQ(PcscTransmit(card, LinkedT1Pci(), command, sizeof command, nullptr, answer, &length),
            ScardSuccess);
  // vpcd reports the card pulled under way as an empty answer, a reader
  // may report an error: either way no response APDU comes back.
  length = sizeof answer;
  int32_t rv = PcscTransmit(card, LinkedT1Pci(), command, sizeof command, nullptr, answer, &length);
  EXPECT_TRUE(rv != ScardSuccess || length < 2) << rv << " " << length;
  // Waiting for the empty state lets the daemon notice the removal, so that the next transmit has
  // a definite outcome: an error.
  EXPECT_TRUE(WaitForState(Reader(), ScardStateEmpty) & ScardStateEmpty);
  length = sizeof answer;
  EXPECT_NE(PcscTransmit(card, LinkedT1Pci(), command, sizeof command, nullptr, answer, &length),
            ScardSuccess);
}

TEST_F(PcscLiveTest, CardWithoutT1IsRefusedForT1) {
  // This card's ATR offers T=0, so a connect that asks for T=1 alone finds no protocol in common.
  mxtest::EchoCard t0(mxtest::EchoCard::T0Atr());
  mxtest::VpcdCard vpcd(t0, Port());
  InsertCard(vpcd);
  if (HasFatalFailure()) return;
  uint32_t active = 0;
  EXPECT_EQ(PcscConnect(context, Reader().c_str(), ScardShareShared, ScardProtocolT1, &card, &active),
            ScardEProtoMismatch);
  card = 0;
}

}  // namespace

}  // namespace pcsclive_test
