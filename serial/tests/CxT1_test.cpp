// T=1 block protocol on both reader kinds against a card written from
// ISO/IEC 7816-3, with faults injected at every step.
#include <gtest/gtest.h>

#include <memory>

#include "serial/tests/SerialRig.h"

namespace {

using sim::Bytes;

// Builds a whole T=1 block as the tests expect it on the line: NAD 0, PCB, LEN, the information
// bytes, then the LRC, which is the XOR of everything before it. Block(0x82, {}) gives 00 82 00
// 82. LEN is one byte, so inf may hold at most 255 bytes.
Bytes Block(uint8_t pcb, Bytes inf) {
  Bytes b = {0x00, pcb, static_cast<uint8_t>(inf.size())};
  for (uint8_t x : inf) b.push_back(x);
  uint8_t lrc = 0;
  for (uint8_t x : b) lrc ^= x;
  b.push_back(lrc);
  return b;
}

// The values wrap at 256: Counting(256, 0xB0) runs from B0 through FF and 00 to AF.
Bytes Counting(size_t n, uint8_t start = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(start + i);
  return b;
}

// Faults on the card are keyed by the number of the block it receives, counted from 1. Start sends
// no blocks, so in a fresh test block 1 is the IFS request and block 2 the first command, while
// blocksIn counts from 0.
struct T1Fixture : ::testing::TestWithParam<int> {
  size_t answerSize = 4;  // data bytes the card answers with (plus 90 00)
  // The answer starts counting at the INS byte, so an answer left over from another command shows
  // up as a mismatch. answerSize is read through this at the time of the command, which lets a
  // test change it between exchanges.
  sim::T1Card card{[this](const Bytes& apdu) {
    Bytes r = Counting(answerSize, apdu.size() > 1 ? apdu[1] : 0);
    r.push_back(0x90);
    r.push_back(0x00);
    return r;
  }};
  sim::EchoReader echo;
  sim::CommandReader command;
  // Declared last and so destroyed first, while the reader and the card it works with still exist.
  std::unique_ptr<SerialRig> rig;

  // Settings that shape the answer to reset, such as inverse and tc3, must be made before this
  // call, because PowerOn reads it. A failed ASSERT here leaves only Start; the calling test runs
  // on.
  void Start() {
    if (GetParam() == 1) {
      echo.Insert(&card);
      rig = std::make_unique<SerialRig>(&echo);
    } else {
      command.Insert(&card);
      rig = std::make_unique<SerialRig>(&command);
    }
    ASSERT_EQ(rig->Detect(), GetParam());
    ASSERT_TRUE(rig->PowerOn());
    ASSERT_EQ(rig->engine.atr.protocol, 1);
  }
  Bytes Expected(uint8_t ins) { return Sw(Counting(answerSize, ins), 0x90, 0x00); }
  // Sums over all retry counters, so a test sees that a retry happened without depending on which
  // counter took it.
  int RetriesTotal() const {
    int n = 0;
    for (int c : rig->engine.retryCounters) n += c;
    return n;
  }
};

TEST_P(T1Fixture, FirstExchangeAsksForIfs254) {
  Start();
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Expected(0xB0));
  EXPECT_TRUE(ok);
  ASSERT_EQ(card.blocksIn.size(), 2u);
  // S(IFS request) announcing 254 bytes; the LRC is C1 ^ 01 ^ FE = 3E.
  EXPECT_EQ(card.blocksIn[0], (Bytes{0x00, 0xC1, 0x01, 0xFE, 0x3E}));
  EXPECT_EQ(card.blocksIn[1], Block(0x00, {0x00, 0xB0, 0x00, 0x00, 0x04}));
  EXPECT_EQ(card.ifsd, 0xFE);
  // Sequence numbers carry over to the next exchange.
  EXPECT_EQ(rig->Exchange({0x00, 0xB2, 0x00, 0x00, 0x04}, &ok), Expected(0xB2));
  EXPECT_TRUE(ok);
  // Bit 0x40 of an I-block's PCB is N(S): the first command went out with 0, this one with 1.
  EXPECT_EQ(card.blocksIn.back()[1], 0x40);
  EXPECT_EQ(RetriesTotal(), 0);
  // The exchanges ran raised and gave the priority back, waits included.
  EXPECT_EQ(rig->line.context.BoostLevel(), 0);
  EXPECT_EQ(rig->line.priority.current, 0);
  EXPECT_GT(rig->line.priority.history.size(), 4u);
}

TEST_P(T1Fixture, CommandLongerThanIfscIsChained) {
  Start();
  Bytes apdu = {0x00, 0xD6, 0x00, 0x00, 65};
  Bytes data = Counting(65, 0x20);
  apdu.insert(apdu.end(), data.begin(), data.end());
  bool ok = false;
  EXPECT_EQ(rig->Exchange(apdu, &ok), Expected(0xD6));
  EXPECT_TRUE(ok);
  // The 70 command bytes split at the card's IFSC of 32 into 32 + 32 + 6, three I-blocks after the
  // IFS request. PCB bit 0x20 marks that more follows, and N(S) alternates: 0x20, 0x60, 0x00.
  ASSERT_EQ(card.blocksIn.size(), 4u);
  EXPECT_EQ(card.blocksIn[1][1], 0x20);
  EXPECT_EQ(card.blocksIn[1][2], 32);
  EXPECT_EQ(card.blocksIn[2][1], 0x60);
  EXPECT_EQ(card.blocksIn[3][1], 0x00);
  EXPECT_EQ(card.blocksIn[3][2], 70 - 64);
  ASSERT_EQ(card.apdus.size(), 1u);
  EXPECT_EQ(card.apdus[0], apdu);
}

TEST_P(T1Fixture, ChainedResponseIsCollected) {
  // With the status word this makes 258 bytes, more than the 254 that fit one block, so the card
  // sends 254 + 4.
  answerSize = 256;
  Start();
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x00}, &ok), Expected(0xB0));
  EXPECT_TRUE(ok);
  // IFS request, I-block, R-block asking for the rest of the chain.
  ASSERT_EQ(card.blocksIn.size(), 3u);
  // 0x90 is an R-block without error and with N(R) = 1: the card's first block carried N(S) = 0
  // and the next one is wanted.
  EXPECT_EQ(card.blocksIn[2], Block(0x90, {}));
}

TEST_P(T1Fixture, ResponseLargerThanBufferIsAborted) {
  answerSize = 600;  // the second block of the chain overflows
  Start();
  bool ok = true;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x00}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(card.aborts, 1);
  int32_t code = 0, detail = 0;
  rig->engine.EngineTakeError(code, detail);
  // 101 is the buffer error, as opposed to a transmission error.
  EXPECT_EQ(code, 101);
  // The protocol is usable afterwards.
  answerSize = 4;
  EXPECT_EQ(rig->Exchange({0x00, 0xB2, 0x00, 0x00, 0x04}, &ok), Expected(0xB2));
  EXPECT_TRUE(ok);
}

TEST_P(T1Fixture, WaitingTimeExtension) {
  card.wtxOn = {2};
  Start();
  bool ok = false;
  const uint64_t start = rig->Now();
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Expected(0xB0));
  EXPECT_TRUE(ok);
  // The S(WTX response) must repeat the multiplier the card requested, here 3.
  EXPECT_EQ(card.blocksIn[2], (Bytes{0x00, 0xE3, 0x01, 0x03, 0xE1}));
  // The card took two block waiting times: only the extension let it answer.
  EXPECT_GT(rig->Now() - start, 2u * 1601145u);
  EXPECT_EQ(RetriesTotal(), 0);
}

TEST_P(T1Fixture, ThreeTimeoutsAfterAValidBlockResynchronise) {
  // Silences the command and both R-blocks that follow it. The IFS request was answered, so one
  // valid block has come in and resynchronising is allowed.
  card.muteOn = {2, 3, 4};
  Start();
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Expected(0xB0));
  EXPECT_TRUE(ok);
  ASSERT_GE(card.blocksIn.size(), 7u);
  EXPECT_EQ(card.blocksIn[2], Block(0x82, {}));  // R-block, other error
  EXPECT_EQ(card.blocksIn[3], Block(0x82, {}));
  EXPECT_EQ(card.blocksIn[4], (Bytes{0x00, 0xC0, 0x00, 0xC0}));
  // A resynchronisation puts the protocol back to its start, so the IFS is announced again and the
  // command is resent with N(S) = 0.
  EXPECT_EQ(card.blocksIn[5], (Bytes{0x00, 0xC1, 0x01, 0xFE, 0x3E}));
  EXPECT_EQ(card.blocksIn[6], Block(0x00, {0x00, 0xB0, 0x00, 0x00, 0x04}));
  EXPECT_EQ(card.resynchs, 1);
}

TEST_P(T1Fixture, NoValidBlockEverFails) {
  // Even the IFS request goes unanswered. Without one valid block from the card the host fails the
  // exchange and sends no S(RESYNCH request).
  card.muteOn = {1, 2, 3, 4};
  Start();
  bool ok = true;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rig->engine.failureCounter, 1);
  EXPECT_EQ(card.resynchs, 0);
}

TEST_P(T1Fixture, SilentCardGivesUpAfterTwoResynchs) {
  Start();
  bool ok = false;
  // This exchange must succeed first: it supplies the valid block without which no
  // resynchronisation would be tried.
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  ASSERT_TRUE(ok);
  card.mute = true;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rig->engine.failureCounter, 1);
  int resynchRequests = 0;
  for (const Bytes& b : card.blocksIn) resynchRequests += b == Bytes{0x00, 0xC0, 0x00, 0xC0};
  EXPECT_EQ(resynchRequests, 2);
}

TEST_P(T1Fixture, DamagedAnswersAreRequestedAgain) {
  struct Case {
    const char* what;
    std::function<void(T1Fixture&)> inject;
    uint8_t rPcb;
  } cases[] = {
      {"wrong LRC", [](T1Fixture& f) { f.card.corruptOn = {static_cast<int>(f.card.blocksIn.size()) + 1}; },
       0x81},
      {"parity error",
       [](T1Fixture& f) {
         // A byte of the card's answer (after the echoes of the block sent).
         const int echoes = f.GetParam() == 1 ? 10 : 10;
         // Positions count all device bytes since the line began, so they have to be computed at
         // injection time; a fixed index would fall into an earlier exchange.
         f.rig->line.corruptDeviceBytes = {f.rig->line.deviceBytesSent + echoes + 2 +
                                           (f.GetParam() == 2 ? 2 : 0)};
       },
       0x81},
      {"lost byte",
       [](T1Fixture& f) {
         f.rig->line.loseDeviceBytes = {f.rig->line.deviceBytesSent + 10 + 4 + (f.GetParam() == 2 ? 2 : 0)};
       },
       0x82},
      {"truncated", [](T1Fixture& f) { f.card.truncateOn = {static_cast<int>(f.card.blocksIn.size()) + 1}; },
       0x82},
      // LEN 0xFF is reserved, and above the IFSD of 254 the host announced.
      {"LEN 0xFF", [](T1Fixture& f) { f.card.len255On = {static_cast<int>(f.card.blocksIn.size()) + 1}; },
       0x82},
  };
  Start();
  bool ok = false;
  // Gets the IFS request out of the way, so that each case below adds just two blocks: the command
  // and one R-block.
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  ASSERT_TRUE(ok);
  for (auto& c : cases) {
    const size_t before = card.blocksIn.size();
    const int retries = RetriesTotal();
    c.inject(*this);
    EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Expected(0xB0)) << c.what;
    EXPECT_TRUE(ok) << c.what;
    ASSERT_EQ(card.blocksIn.size(), before + 2) << c.what;
    // The repeated answer was accepted after the R-block went out and toggled nr. If nr is now 0,
    // the R-block carried 1, and a wrong LRC gives PCB 0x81 | 0x10 = 0x91.
    const uint8_t nr = rig->engine.nr ^ 1;  // N(R) the R-block carried
    EXPECT_EQ(card.blocksIn[before + 1], Block(static_cast<uint8_t>(c.rPcb | (nr << 4)), {})) << c.what;
    EXPECT_EQ(RetriesTotal(), retries + 1) << c.what;
  }
}

// The card gives up a chained answer with S(ABORT) and, once that is
// answered, asks for the command again: the answer holds only the new chain.
TEST_P(T1Fixture, CardAbortLeavesNothingOfTheAbortedChain) {
  answerSize = 40;
  Start();
  bool ok = false;
  rig->Exchange({0x00, 0xB2, 0x00, 0x00, 0x28}, &ok);
  ASSERT_TRUE(ok);
  // Set only after the first exchange, because the host's IFS request overwrites it with 254.
  card.ifsd = 16;  // blocks smaller than the host allows: a chain of 16 + 16 + 10
  // After two blocks of the chain, instead of the third.
  card.abortOn = {static_cast<int>(card.blocksIn.size()) + 3};
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x28}, &ok), Expected(0xB0));
  EXPECT_TRUE(ok);
  EXPECT_EQ(card.abortsAnswered, 1);
  // One from the first exchange, one whose answer was aborted, and its repetition.
  ASSERT_EQ(card.apdus.size(), 3u);  // the command went out again
  // The next exchange carries nothing of this one either.
  EXPECT_EQ(rig->Exchange({0x00, 0xB4, 0x00, 0x00, 0x28}, &ok), Expected(0xB4));
  EXPECT_TRUE(ok);
}

TEST_P(T1Fixture, CardAsksForANewIfsc) {
  card.ifsRequestOn = {2};
  Start();
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Expected(0xB0));
  EXPECT_TRUE(ok);
  EXPECT_EQ(card.blocksIn[2], (Bytes{0x00, 0xE1, 0x01, 0x40, 0xA0}));
  // The card's request replaces the 32 from its answer to reset, so the 70-byte command below
  // needs two blocks instead of three.
  EXPECT_EQ(rig->engine.atr.IFSC, 64);
  Bytes apdu = {0x00, 0xD6, 0x00, 0x00, 65};
  apdu.resize(70, 0x44);
  const size_t before = card.blocksIn.size();
  EXPECT_EQ(rig->Exchange(apdu, &ok), Expected(0xD6));
  EXPECT_EQ(card.blocksIn.size(), before + 2);  // 64 + 6
}

TEST_P(T1Fixture, CardPulledMidExchange) {
  Start();
  bool ok = false;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  ASSERT_TRUE(ok);
  card.pullOn = {static_cast<int>(card.blocksIn.size()) + 1};
  // With the echo reader the removal must also be signalled by the reader itself, at a set time
  // while the exchange is running.
  if (GetParam() == 1) rig->line.At(rig->Now() + 100000, [&] { echo.Pull(rig->line); });
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rig->engine.failureCounter, 1);
  // Unlike a card that merely stays silent, a removed one loses its answer to reset and needs a
  // new power-on.
  EXPECT_EQ(rig->engine.atr.usable, 0);
}

TEST_P(T1Fixture, CardWithOwnEdcIsNotServed) {
  card.tc3 = true;
  Start();
  EXPECT_EQ(rig->engine.atr.edcDefault, 0);
  bool ok = true;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
  // The refusal comes before anything is sent, so not even the IFS request reaches the card.
  EXPECT_TRUE(card.blocksIn.empty());
}

TEST_P(T1Fixture, InverseConventionCard) {
  card.inverse = true;
  Start();
  EXPECT_EQ(rig->engine.atr.inverse, 1);
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Expected(0xB0));
  EXPECT_TRUE(ok);
}

// The parameter both selects the reader and is the kind that Detect must report.
INSTANTIATE_TEST_SUITE_P(Readers, T1Fixture, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Echo" : "Command"; });

}  // namespace
