// T=0 exchanges on both reader kinds, with the card's procedure bytes and
// faults on the line.
#include <gtest/gtest.h>

#include <memory>

#include "serial/tests/SerialRig.h"

namespace {

using sim::Bytes;

// Reader kind 1 (echo) or 2 (command), with a T=0 card inserted and powered.
struct T0Fixture : ::testing::TestWithParam<int> {
  Bytes file = [] {
    Bytes f(300);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i);
    return f;
  }();
  sim::T0Card card{sim::FileApplication(&file)};
  sim::EchoReader echo;
  sim::CommandReader command;
  std::unique_ptr<SerialRig> rig;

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
    ASSERT_EQ(rig->engine.atr.protocol, 0);
  }
  Bytes Range(size_t from, size_t n) { return Bytes(file.begin() + from, file.begin() + from + n); }
};

TEST_P(T0Fixture, Case1SendsP3Zero) {
  Start();
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xA4, 0x00, 0x00}, &ok), Sw({}, 0x90, 0x00));
  EXPECT_TRUE(ok);
  ASSERT_EQ(card.commands.size(), 1u);
  EXPECT_EQ(card.commands[0], (Bytes{0x00, 0xA4, 0x00, 0x00, 0x00}));
}

TEST_P(T0Fixture, Case2ReadsLePlusStatus) {
  Start();
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x10, 0x20}, &ok), Sw(Range(0x10, 0x20), 0x90, 0x00));
  EXPECT_TRUE(ok);
  // P3 = 0 asks for 256 bytes: 258 come back.
  Bytes r = rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x00}, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r, Sw(Range(0, 256), 0x90, 0x00));
}

// Data from the card in the portions its procedure bytes ask for, with NULL
// bytes before each procedure byte, SW1 included.
TEST_P(T0Fixture, Case2FollowsTheProcedureBytes) {
  struct Case {
    const char* what;
    int nulls;
    bool byteByByte;
    uint32_t singleBytes;
    int stopAfter;
    uint8_t le;
    size_t returned;
  } cases[] = {
      {"NULL before INS and before SW1", 1, false, 0, -1, 3, 3},
      {"~INS for every byte", 0, true, 0, -1, 5, 5},
      {"~INS, NULLs, then INS for the rest", 2, false, 2, -1, 6, 6},
      {"256 bytes one at a time", 1, true, 0, -1, 0, 256},
      {"status after part of the data", 0, true, 0, 2, 5, 2},
  };
  Start();
  for (const Case& c : cases) {
    card.nullsBeforeAck = c.nulls;
    card.byteByByte = c.byteByByte;
    card.singleBytes = c.singleBytes;
    card.stopAfter = c.stopAfter;
    bool ok = false;
    EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x10, c.le}, &ok), Sw(Range(0x10, c.returned), 0x90, 0x00))
        << c.what;
    EXPECT_TRUE(ok) << c.what;
  }
}

// A byte that is neither NULL, INS, ~INS nor SW1 fails the exchange (a
// transmission error, not a buffer error), wherever it comes.
TEST_P(T0Fixture, Case2InvalidProcedureByteFails) {
  struct Case {
    const char* what;
    bool byteByByte;
    int at;
    uint8_t bad;
  } cases[] = {
      {"instead of INS", false, 0, 0x42},
      {"after one byte", true, 1, 0x42},
      {"instead of SW1", false, 1, 0x00},
      {"~INS asking for a byte beyond Le", false, 1, 0x4F},
  };
  Start();
  for (const Case& c : cases) {
    card.byteByByte = c.byteByByte;
    card.badProcedureAt = c.at;
    card.badProcedure = c.bad;
    bool ok = true;
    EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Bytes{}) << c.what;
    EXPECT_FALSE(ok) << c.what;
    int32_t code = -1, detail = -1;
    rig->engine.EngineTakeError(code, detail);
    EXPECT_NE(code, 101) << c.what;
    // The card may still be talking: the caller resets it.
    card.badProcedureAt = -1;
    rig->engine.EnginePowerOff();
    ASSERT_TRUE(rig->PowerOn());
  }
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Sw(Range(0, 4), 0x90, 0x00));
  EXPECT_TRUE(ok);
}

TEST_P(T0Fixture, Case3WithNullBytesAndSingleByteProcedure) {
  Start();
  card.nullsBeforeAck = 2;
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xD6, 0x00, 0x02, 0x03, 0xAA, 0xBB, 0xCC}, &ok), Sw({}, 0x90, 0x00));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Range(2, 3), (Bytes{0xAA, 0xBB, 0xCC}));
  card.nullsBeforeAck = 1;
  card.byteByByte = true;
  Bytes data(70, 0x11);
  Bytes apdu = {0x00, 0xD6, 0x00, 0x00, 70};
  apdu.insert(apdu.end(), data.begin(), data.end());
  EXPECT_EQ(rig->Exchange(apdu, &ok), Sw({}, 0x90, 0x00));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Range(0, 70), data);
}

TEST_P(T0Fixture, StatusWordsAreReturnedRaw) {
  Start();
  card.strictLe = true;
  file.resize(0x10);
  bool ok = false;
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x20}, &ok), Sw({}, 0x6C, 0x10));
  EXPECT_TRUE(ok);
  card.getResponseStyle = true;
  card.incomingIns.insert(0x88);
  EXPECT_EQ(rig->Exchange({0x00, 0x88, 0x00, 0x00, 0x02, 0x01, 0x02}, &ok), Sw({}, 0x61, 0x02));
  EXPECT_TRUE(ok);
  EXPECT_EQ(rig->Exchange({0x00, 0xC0, 0x00, 0x00, 0x02}, &ok), Sw({0x01, 0x02}, 0x90, 0x00));
  EXPECT_TRUE(ok);
}

TEST_P(T0Fixture, BadApdusNeverTouchTheLine) {
  Start();
  const Bytes bad[] = {
      {0x00, 0xB1, 0x00, 0x00, 0x01},        // odd INS
      {0x00, 0x60, 0x00, 0x00, 0x01},        // INS 6x
      {0x00, 0x92, 0x00, 0x00, 0x01},        // INS 9x
      {0xFF, 0xB0, 0x00, 0x00, 0x01},        // CLA FF
      {0x00, 0xB0, 0x00},                    // too short
      {0x00, 0xD6, 0x00, 0x00, 0x03, 0x01},  // Lc does not match
  };
  for (const Bytes& apdu : bad) {
    const size_t written = rig->line.hostWritten.size();
    bool ok = true;
    rig->Exchange(apdu, &ok);
    EXPECT_FALSE(ok);
    // The presence poll may talk to a command reader; no card bytes go out.
    if (GetParam() == 1) {
      EXPECT_EQ(rig->line.hostWritten.size(), written);
    }
    EXPECT_TRUE(card.commands.empty());
  }
  bool ok = true;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x20}, &ok, 0x21);  // room for Le + 1
  EXPECT_FALSE(ok);
  EXPECT_TRUE(card.commands.empty());
}

TEST_P(T0Fixture, MuteCardAfterHeader) {
  Start();
  card.mute = true;
  bool ok = true;
  const uint64_t start = rig->Now();
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_GE(rig->Now() - start, 1000000u);  // one work waiting time, virtually
  EXPECT_EQ(rig->engine.atr.usable, 1);     // the caller decides on a reset
}

TEST_P(T0Fixture, CardPulledMidExchange) {
  Start();
  // The card leaves after it acknowledged the header of a long read.
  rig->line.At(rig->Now() + 20000, [&] {
    card.pulled = true;
    rig->line.CancelPending(rig->line.Now());  // what the card had not sent yet is lost
    if (GetParam() == 1) echo.Pull(rig->line);
  });
  bool ok = true;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x00}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(rig->engine.EnginePollCard(true));
  EXPECT_EQ(rig->engine.changed, 1);
  EXPECT_EQ(rig->engine.atr.usable, 0);
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
}

TEST_P(T0Fixture, LostAndCorruptedBytes) {
  Start();
  bool ok = true;
  // The echo of the first header byte arrives damaged.
  rig->line.corruptDeviceBytes.insert(rig->line.deviceBytesSent + (GetParam() == 2 ? 2 : 0));
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
  // The card may still be talking: the caller resets it.
  rig->engine.EnginePowerOff();
  ASSERT_TRUE(rig->PowerOn());
  // One data byte of the answer never arrives.
  card.commands.clear();
  rig->line.loseDeviceBytes.insert(rig->line.deviceBytesSent + (GetParam() == 2 ? 2 : 0) + 5 + 3);
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
  rig->engine.EnginePowerOff();
  ASSERT_TRUE(rig->PowerOn());
  // The next exchange works again.
  EXPECT_EQ(rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Sw(Range(0, 4), 0x90, 0x00));
  EXPECT_TRUE(ok);
}

INSTANTIATE_TEST_SUITE_P(Readers, T0Fixture, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Echo" : "Command"; });

// Command reader: chunks, credit and echoes.
struct CommandCredit : ::testing::Test {
  Bytes file = Bytes(300, 0);
  sim::T0Card card{sim::FileApplication(&file)};
  sim::CommandReader reader;
  std::unique_ptr<SerialRig> rig;
  void Start() {
    reader.Insert(&card);
    rig = std::make_unique<SerialRig>(&reader);
    ASSERT_EQ(rig->Detect(), 2);
    ASSERT_TRUE(rig->PowerOn());
  }
};

TEST_F(CommandCredit, LongCommandInChunksWithinCredit) {
  reader.identity[1] = 0x00;  // maximum frame 32
  reader.bufferSize = 32;
  Start();
  EXPECT_EQ(rig->engine.maxFrame, 32);
  Bytes apdu = {0x00, 0xD6, 0x00, 0x00, 200};
  for (int i = 0; i < 200; ++i) apdu.push_back(static_cast<uint8_t>(i));
  bool ok = false;
  EXPECT_EQ(rig->Exchange(apdu, &ok), Sw({}, 0x90, 0x00));
  EXPECT_TRUE(ok);
  EXPECT_EQ(reader.lostBytes, 0);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 200), Bytes(apdu.begin() + 5, apdu.end()));
}

TEST_F(CommandCredit, StalledReaderNeverGetsAnEmptyChunk) {
  Start();
  reader.stallAfter = reader.cardBytes + 5;  // the reader swallows everything after the header
  Bytes apdu = {0x00, 0xD6, 0x00, 0x00, 200};
  apdu.resize(205, 0x33);
  const size_t before = reader.commandsSeen.size();
  bool ok = true;
  rig->Exchange(apdu, &ok);
  EXPECT_FALSE(ok);
  // Count bytes sent after the stall: none may be 0x80 (which means 128 bytes).
  for (size_t i = before; i < reader.commandsSeen.size(); ++i) EXPECT_NE(reader.commandsSeen[i], 0x80) << i;
}

TEST_F(CommandCredit, DroppedEchoFails) {
  Start();
  reader.dropEchoAt = reader.cardBytes + 2;
  bool ok = true;
  rig->Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok);
  EXPECT_FALSE(ok);
}

// Inverse-convention card on both readers.
TEST(T0Inverse, BothReaders) {
  for (int kind : {1, 2}) {
    Bytes file = {1, 2, 3, 4, 5, 6, 7, 8};
    sim::T0Card card(sim::FileApplication(&file));
    card.inverse = true;
    card.atr = {0x3F, 0x00};
    sim::EchoReader echo;
    sim::CommandReader command;
    echo.Insert(&card);
    command.Insert(&card);
    SerialRig rig(kind == 1 ? static_cast<sim::Device*>(&echo) : &command);
    ASSERT_EQ(rig.Detect(), kind);
    ASSERT_TRUE(rig.PowerOn()) << kind;
    EXPECT_EQ(rig.engine.atr.inverse, 1);
    EXPECT_EQ(rig.port.parity, 1);  // odd
    if (kind == 2) {
      EXPECT_EQ(command.commandsSeen[command.commandsSeen.size() - 2], 0x1A);
    }
    bool ok = false;
    EXPECT_EQ(rig.Exchange({0x00, 0xB0, 0x00, 0x02, 0x03}, &ok), Sw({3, 4, 5}, 0x90, 0x00)) << kind;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(rig.engine.EnginePowerOff());
    EXPECT_EQ(rig.port.parity, 2);
  }
}

}  // namespace
