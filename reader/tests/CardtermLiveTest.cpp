// The PC/SC terminal against a private pcscd with vpcd readers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "reader/Cardterm.h"
#include "reader/Readerseams.h"
#include "testing/logbookcard/VirtualLogbookCard.h"
#include "testing/pcsc/PcscStack.h"
#include "testing/pcsc/SimCard.h"
#include "testing/pcsc/VpcdCard.h"

namespace cardtermlive_test {

using namespace Pcscbind;

namespace {

// At namespace scope because the seams are plain function pointers: the lambdas bound to them
// cannot capture anything.
std::vector<std::string> g_offered;
std::vector<std::string> g_trace;
int g_choice = 0;

// Polls until the state word reports a change (or a reader error).
uint16_t PollUntilChange(TCCardTerminal& t, int timeoutMs = 10000) {
  // Polls at least once. On a time-out the last state comes back without the 0x8000 bit, so the
  // caller's comparison fails and shows what was seen.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  uint16_t s = 0;
  do {
    s = t.PollState();
    if ((s & 0x8000) || s == 0xFFFF) return s;
  } while (std::chrono::steady_clock::now() < deadline);
  return s;
}

class CardtermLiveTest : public pcscstack::LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so it has to be checked
    // before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    g_offered.clear();
    g_choice = 0;
    Readerseams::ChooseReader = [](const std::vector<std::string>& names) {
      g_offered = names;
      return g_choice;
    };
    g_trace.clear();
    Readerseams::LogLine = [](const std::string& text) { g_trace.push_back(text); };
    Cardterm::ReaderTraceEnabled = true;
  }
  void TearDown() override {
    // The terminal goes while the recording hooks are still bound, so anything it logs on the way
    // out still lands in g_trace and is printed below after a failure.
    terminal.reset();
    Readerseams::ChooseReader = &Readerseams::DefaultChooseReader;
    Readerseams::LogLine = &Readerseams::DefaultLogLine;
    Cardterm::ReaderTraceEnabled = false;
    if (HasFailure())
      for (const auto& line : g_trace) std::printf("trace: %s\n", line.c_str());
  }
  // A terminal on slot 0 that has seen its empty slot.
  TSmartCardTerminal& OpenEmpty() {
    // The service must have noticed the empty slot first, or the first poll could see another
    // state. 0x8000 marks a change: the first poll reports 0x802D, and the next one gives the same
    // state as 0x002D.
    pcscstack::WaitForState(Reader(), ScardStateEmpty);
    terminal = std::make_unique<TSmartCardTerminal>(0);
    EXPECT_TRUE(terminal->IsReady());
    EXPECT_EQ(PollUntilChange(*terminal), 0x802D);
    EXPECT_EQ(terminal->PollState(), 0x002D);
    return *terminal;
  }
  std::unique_ptr<TSmartCardTerminal> terminal;
};

// The constructor gets 0 here as well; which slot is watched comes from g_choice, the index the
// chooser returns.
TEST_F(CardtermLiveTest, BothSlotsAreOfferedAndTheChosenOneIsWatched) {
  g_choice = 1;
  TSmartCardTerminal t(0);
  EXPECT_EQ(g_offered, (std::vector<std::string>{Reader(0), Reader(1)}));
  EXPECT_EQ(t.ReaderName(), Reader(1));
  ASSERT_TRUE(t.IsReady());

  mxtest::EchoCard echo;
  mxtest::VpcdCard inOtherSlot(echo, Port(0));
  ASSERT_TRUE(inOtherSlot.Insert());
  // Waits until the service knows of the card in slot 0. Without this the empty state polled next
  // would prove nothing.
  pcscstack::WaitForState(Reader(0), ScardStatePresent);
  EXPECT_EQ(PollUntilChange(t), 0x802D);
  EXPECT_EQ(t.PollState(), 0x002D);  // the card in slot 0 is not ours
}

// Runs one terminal through insertion, exchange, removal and a second insertion, to show that it
// connects afresh without being made anew.
TEST_F(CardtermLiveTest, InsertionRemovalAndExchange) {
  auto& t = OpenEmpty();
  mxtest::EchoCard echo;
  mxtest::VpcdCard vpcd(echo, Port());
  ASSERT_TRUE(vpcd.Insert());
  EXPECT_EQ(PollUntilChange(t), 0x8041);
  EXPECT_EQ(t.GetProtocolFlag(), 1);
  EXPECT_EQ(t.PollState(), 0x0041);

  const uint8_t command[] = {0x00, 0xCA, 0x01, 0x82, 0x02};
  uint8_t answer[16];
  uint16_t length = 0, sw = 0;
  ASSERT_TRUE(t.Transmit(sizeof command, &length, &sw, command, answer, sizeof answer));
  EXPECT_EQ(sw, 0x9000);
  // The echo card sends the five command bytes back. `length` counts data only; the status word is
  // delivered apart in `sw`.
  ASSERT_EQ(length, sizeof command);
  EXPECT_EQ(0, std::memcmp(answer, command, sizeof command));

  // 256 data bytes do not fit a 16-byte buffer.
  const uint8_t read[] = {0x00, 0xB0, 0x00, 0x00, 0x00};
  EXPECT_FALSE(t.Transmit(sizeof read, &length, &sw, read, answer, sizeof answer));

  vpcd.Remove();
  EXPECT_EQ(PollUntilChange(t), 0x802D);
  EXPECT_EQ(t.GetProtocolFlag(), -1);
  EXPECT_EQ(t.PollState(), 0x002D);
  EXPECT_FALSE(t.Transmit(sizeof command, &length, &sw, command, answer, sizeof answer));

  ASSERT_TRUE(vpcd.Insert());
  EXPECT_EQ(PollUntilChange(t), 0x8041);
  EXPECT_TRUE(t.Transmit(sizeof command, &length, &sw, command, answer, sizeof answer));
}

// The card answers two exchanges and is gone in the third. That one must fail with length 0 and
// not keep the length of the answer before; the removal then shows in the next poll.
TEST_F(CardtermLiveTest, CardPulledInTheMiddleOfAnExchange) {
  auto& t = OpenEmpty();
  mxtest::PulledCard pulled(2);
  mxtest::VpcdCard vpcd(pulled, Port());
  ASSERT_TRUE(vpcd.Insert());
  ASSERT_EQ(PollUntilChange(t), 0x8041);
  const uint8_t command[] = {0x00, 0xB0, 0x00, 0x00, 0x10};
  uint8_t answer[16];
  uint16_t length = 0, sw = 0;
  EXPECT_TRUE(t.Transmit(sizeof command, &length, &sw, command, answer, sizeof answer));
  EXPECT_TRUE(t.Transmit(sizeof command, &length, &sw, command, answer, sizeof answer));
  EXPECT_FALSE(t.Transmit(sizeof command, &length, &sw, command, answer, sizeof answer));
  EXPECT_EQ(length, 0);
  EXPECT_EQ(PollUntilChange(t), 0x802D);
  EXPECT_EQ(t.GetProtocolFlag(), -1);
}

// A mute card is reported as a change, 0x8055, but not connected, so the protocol flag stays -1.
TEST_F(CardtermLiveTest, CardThatCannotBePoweredIsMute) {
  auto& t = OpenEmpty();
  mxtest::EchoCard echo;
  mxtest::VpcdCard vpcd(echo, Port());
  vpcd.SetMuteAfterPowerOn(true);
  ASSERT_TRUE(vpcd.Insert());
  EXPECT_EQ(PollUntilChange(t), 0x8055);
  EXPECT_EQ(t.GetProtocolFlag(), -1);
}

// The version 0xC80B given to the card must arrive as C8 0B, high byte first, which shows that
// commands reach the simulated card and its answers come back whole.
TEST_F(CardtermLiveTest, LogbookCardServedThroughVpcd) {
  auto& t = OpenEmpty();
  mxtest::VirtualLogbookCard book(0xC80B);
  mxtest::SimCardRef<mxtest::VirtualLogbookCard> ref(book);
  mxtest::VpcdCard vpcd(ref, Port());
  ASSERT_TRUE(vpcd.Insert());
  ASSERT_EQ(PollUntilChange(t), 0x8041);
  const uint8_t getVersion[] = {0x00, 0xCA, 0x01, 0x82, 0x02};
  uint8_t answer[16];
  uint16_t length = 0, sw = 0;
  ASSERT_TRUE(t.Transmit(sizeof getVersion, &length, &sw, getVersion, answer, sizeof answer));
  EXPECT_EQ(sw, 0x9000);
  ASSERT_EQ(length, 2);
  EXPECT_EQ(answer[0], 0xC8);
  EXPECT_EQ(answer[1], 0x0B);

  // The card pulls itself after its next answer.
  {
    // The card object is shared with the code that serves it, so it is changed under its mutex.
    // The block ends the lock before the next exchange needs the card.
    std::lock_guard<std::mutex> lock(vpcd.CardMutex());
    book.RemoveAfter(1);
  }
  EXPECT_TRUE(t.Transmit(sizeof getVersion, &length, &sw, getVersion, answer, sizeof answer));
  EXPECT_FALSE(t.Transmit(sizeof getVersion, &length, &sw, getVersion, answer, sizeof answer));
  EXPECT_EQ(PollUntilChange(t), 0x802D);
}

// A stopped service gives 0xFFFF at each poll, not just once. That value has the 0x8000 bit too,
// so it cannot be told from a change by that bit alone.
TEST_F(CardtermLiveTest, LostServiceIsAReaderError) {
  auto& t = OpenEmpty();
  pcscstack::Daemon().Stop();
  EXPECT_EQ(PollUntilChange(t), 0xFFFF);
  EXPECT_EQ(t.PollState(), 0xFFFF);
  // Destroyed while the service is still down, so the destructor must cope with a context that no
  // longer has a partner.
  terminal.reset();

  // A terminal made while the service is down has no reader.
  TSmartCardTerminal none(0);
  EXPECT_FALSE(none.IsReady());
  // Brings the service back. A new terminal is then made, which finds its reader in the
  // constructor.
  ASSERT_EQ(pcscstack::Ensure(), "");
  TSmartCardTerminal again(0);
  EXPECT_TRUE(again.IsReady());
}

}  // namespace

}  // namespace cardtermlive_test
