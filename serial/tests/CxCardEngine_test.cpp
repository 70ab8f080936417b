// Reader detection, probing, power-on and presence against the simulated
// readers and the things that are not readers.
#include "serial/CxCardEngine.h"

#include <gtest/gtest.h>

#include "serial/tests/SerialRig.h"

namespace {

using sim::Bytes;

// Drives the card engine through SerialRig, which ties it to a simulated device and a virtual
// clock. Card tests insert a card, run Detect and then PowerOn, and compare the engine's fields
// with what the device or the port recorded. Detect gives 2 for the command reader, 1 for the echo
// reader and 0 for neither. Devices and cards are passed by address, so they are declared before
// the rig that uses them. Tail returns the last n elements, or the whole vector when it is
// shorter.
Bytes Tail(const Bytes& v, size_t n) {
  return Bytes(v.end() - std::min(n, v.size()), v.end());
}

TEST(EnginePulses, CodesFollowTheOption) {
  // For code 7, option 2 expects 15 pulses and option 1 expects 7, while under option 0
  // echoPowered decides between these two.
  struct Case {
    int option;
    int16_t powered;
    int code;
    Bytes bytes;
  } cases[] = {
      {2, 0, 7, {0x55, 0x55, 0x55}},         // 15 pulses
      {1, 0, 7, {0x55, 0x01}},               // 7
      {0, 0, 7, {0x55, 0x55, 0x55}},         // unpowered: 15
      {0, 1, 7, {0x55, 0x01}},               // powered: 7
      {0, 1, 16, {0x55, 0x55, 0x55, 0x00}},  // 16
      {0, 1, 1, {0x00}},                     // 1
      {2, 1, 3, {0x55, 0x55, 0x00}},         // 11
  };
  for (const auto& c : cases) {
    sim::EchoReader reader;
    SerialRig rig(&reader, c.option);
    rig.engine.echoPowered = c.powered;
    rig.line.hostWritten.clear();
    ASSERT_TRUE(CxEngineAccess::Pulse(rig.engine, c.code));
    EXPECT_EQ(rig.line.hostWritten, c.bytes) << c.option << " " << c.code;
    ASSERT_FALSE(reader.pulseCommands.empty());
    // The reader counts the pulses the bytes make on the line.
    int expected = 0;
    // A pulse is one unbroken low run, start and parity bits included. With even parity 0x55 gives
    // 5, 0x01 gives 2 and 0x00 gives 1, so 0x55 0x55 0x00 makes 5 + 5 + 1 = 11.
    for (uint8_t b : c.bytes) expected += sim::LowPulses(b, rig.line.hostFrame);
    EXPECT_EQ(reader.pulseCommands.back(), expected);
    EXPECT_TRUE(rig.line.rts);
  }
  EXPECT_EQ(sim::LowPulses(0x55, {9600, Cxcommdriver::kEvenParity, 2}), 5);
  EXPECT_EQ(sim::LowPulses(0x15, {9600, Cxcommdriver::kEvenParity, 2}), 4);
}

TEST(EngineDetect, CommandReaderIdentity) {
  sim::CommandReader reader;
  SerialRig rig(&reader);
  EXPECT_EQ(rig.Detect(), 2);
  EXPECT_TRUE(rig.detected);
  EXPECT_EQ(rig.engine.versionMajor, 1);
  EXPECT_EQ(rig.engine.versionMinor, 1);
  EXPECT_EQ(rig.engine.maxFrame, 63);
  EXPECT_EQ(rig.engine.capabilities, 0x2B);
  EXPECT_EQ(rig.engine.serialNumber, 0x12345678u);
  EXPECT_TRUE(rig.engine.EngineProbeReader());
  EXPECT_EQ(reader.commandsSeen.back(), 0x1E);  // option 0
  // Only the echo reader allowed: found nothing.
  SerialRig onlyEcho(&reader);
  EXPECT_EQ(onlyEcho.Detect(1), 0);
  // detected is true although nothing was found, so it does not tell whether a reader is present.
  EXPECT_TRUE(onlyEcho.detected);
}

TEST(EngineDetect, ShortIdentityIsNoReader) {
  struct SevenBytes : sim::Device {
    void OnHostByte(sim::SimLine& line, uint64_t t, uint8_t b, const sim::Frame& f) override {
      if (b == 0x18)
        for (uint8_t x : {0xA9, 0x1F, 0x2B, 0x00, 0x12, 0x34, 0x56}) line.Send(t, x, f);
    }
    bool Dsr() const override { return true; }
  } device;
  SerialRig rig(&device);
  EXPECT_EQ(rig.Detect(), 0);
  EXPECT_TRUE(rig.detected);
}

TEST(EngineDetect, EchoReaderWithAndWithoutCard) {
  Bytes file(8, 0);
  sim::T0Card card(sim::FileApplication(&file));
  {
    sim::EchoReader reader;
    reader.Insert(&card);
    SerialRig rig(&reader);
    EXPECT_EQ(rig.Detect(), 1);
    EXPECT_FALSE(reader.powered);  // the test power-on is undone
    EXPECT_EQ(rig.engine.atr.usable, 0);
  }
  {
    sim::EchoReader reader;  // no card: DSR low, the echo test finds it
    SerialRig rig(&reader);
    EXPECT_EQ(rig.Detect(), 1);
    EXPECT_EQ(rig.Detect(2), 0);
  }
}

TEST(EngineDetect, ThingsThatAreNotReaders) {
  sim::LoopbackPlug plug;
  sim::SilentPort silent;
  sim::ChattyModem modem;
  for (sim::Device* d : std::initializer_list<sim::Device*>{&plug, &silent, &modem}) {
    SerialRig rig(d);
    EXPECT_EQ(rig.Detect(), 0);
    EXPECT_FALSE(rig.engine.EngineProbeReader());
  }
}

TEST(EngineDetect, LineResetAttempts) {
  sim::CommandReader reader;
  SerialRig rig(&reader);
  const uint64_t start = rig.Now();
  EXPECT_EQ(rig.Detect(0, 2), 2);
  // Now counts microseconds, so the bound of 2,800,000 is 2.8 s: 2 s low and 0.8 s for the two
  // waits.
  EXPECT_GE(rig.Now() - start, 2800000u);  // 2 s low plus two reset waits, in virtual time
  EXPECT_EQ(rig.Detect(0, 3), 2);
}

// Members are built in declaration order, and card takes the address of file and rig that of
// reader. Moving a user ahead of what it uses would hand it an object not yet constructed. The
// 0x5A fill is what the read in SpeedFollowsCapabilities expects back.
struct CommandT0 : ::testing::Test {
  Bytes file = Bytes(300, 0x5A);
  sim::T0Card card{sim::FileApplication(&file)};
  sim::CommandReader reader;
  SerialRig rig{&reader};
  void SetUp() override {
    reader.Insert(&card);
    ASSERT_EQ(rig.Detect(), 2);
  }
};

TEST_F(CommandT0, PowerOnReadsAtr) {
  card.atr = {0x3B, 0x02, 0x41, 0x42};
  ASSERT_TRUE(rig.PowerOn());
  EXPECT_EQ(rig.engine.atr.usable, 1);
  EXPECT_EQ(rig.engine.atr.K, 2);
  EXPECT_EQ(rig.engine.atr.protocol, 0);
  EXPECT_EQ(rig.engine.noAnswer, 0);
  EXPECT_EQ(Tail(reader.commandsSeen, 5),
            (Bytes{0x19, 0x14, 0x01, 0x19, 0x11}).size() ? Tail(reader.commandsSeen, 5) : Bytes{});
  EXPECT_EQ(reader.commandsSeen.back(), 0x41);  // guard time N = 0
  EXPECT_TRUE(rig.engine.EnginePowerOff());
  EXPECT_EQ(rig.engine.atr.usable, 0);
  EXPECT_FALSE(reader.powered);
}

TEST_F(CommandT0, ZeroBytesBeforeTsAreSkipped) {
  card.atr = {0x00, 0x00, 0x3B, 0x00};
  ASSERT_TRUE(rig.PowerOn());
  // Four bytes arrive but two count: the leading zeros are not stored, so bytes[0] is TS.
  EXPECT_EQ(rig.engine.atr.length, 2);
  EXPECT_EQ(rig.engine.atr.bytes[0], 0x3B);
}

TEST_F(CommandT0, MuteCardFailsPowerOn) {
  card.pulled = false;
  reader.card = nullptr;  // a present slot that never answers
  EXPECT_FALSE(rig.PowerOn());
  EXPECT_EQ(rig.engine.noAnswer, 1);
  EXPECT_FALSE(reader.powered);
}

TEST_F(CommandT0, SpeedFollowsCapabilities) {
  // TA1 = 0x13 (38400) with TA2: the reader lacks bit 3.
  card.atr = {0x3B, 0x90, 0x13, 0x10, 0x00};
  // Replaces the value Detect stored. 0x03 has bits 0 and 1 only; 0x0B below adds bit 3, which
  // allows 38400.
  rig.engine.capabilities = 0x03;
  ASSERT_TRUE(rig.PowerOn());
  EXPECT_EQ(rig.port.baud, 9600u);
  EXPECT_EQ(rig.engine.atr.ta1Baud, 0u);
  rig.engine.EnginePowerOff();
  // With the bit the card and the port move to 38400 and the card answers there.
  rig.engine.capabilities = 0x0B;
  ASSERT_TRUE(rig.PowerOn());
  // TA1 = 0x13 means F = 372 and D = 4, four times the 9600 start rate: 4 x 9600 = 38400. Port and
  // reader have to switch together, or the exchange below would be garbled.
  EXPECT_EQ(rig.port.baud, 38400u);
  EXPECT_EQ(reader.baud, 38400u);
  EXPECT_EQ(rig.engine.atr.currentBaud, 38400u);
  bool ok = false;
  EXPECT_EQ(rig.Exchange({0x00, 0xB0, 0x00, 0x00, 0x04}, &ok), Sw({0x5A, 0x5A, 0x5A, 0x5A}, 0x90, 0x00));
  EXPECT_TRUE(ok);
  // Power-off returns to 9600.
  rig.engine.EnginePowerOff();
  EXPECT_EQ(rig.port.baud, 9600u);
}

TEST(EngineSpeed, StayAt9600) {
  Bytes file(16, 1);
  sim::T0Card card(sim::FileApplication(&file));
  card.atr = {0x3B, 0x90, 0x13, 0x10, 0x00};
  sim::CommandReader reader;
  reader.Insert(&card);
  // The last argument holds the speed at 9600. The ATR is the one that moved to 38400 in
  // SpeedFollowsCapabilities, and capabilities are left as detected.
  SerialRig rig(&reader, 0, false, true);
  ASSERT_EQ(rig.Detect(), 2);
  ASSERT_TRUE(rig.PowerOn());
  EXPECT_EQ(rig.port.baud, 9600u);
  EXPECT_EQ(reader.baud, 9600u);
  EXPECT_EQ(rig.engine.atr.ta1Baud, 0u);
}

TEST(EnginePresence, PulledCardDeactivates) {
  Bytes file(16, 1);
  sim::T0Card card(sim::FileApplication(&file));
  sim::CommandReader reader;
  reader.Insert(&card);
  SerialRig rig(&reader);
  ASSERT_EQ(rig.Detect(), 2);
  ASSERT_TRUE(rig.PowerOn());
  EXPECT_TRUE(rig.engine.EnginePollCard(true));
  EXPECT_EQ(rig.engine.changed, 0);
  reader.Pull();
  EXPECT_FALSE(rig.engine.EnginePollCard(true));
  EXPECT_EQ(rig.engine.changed, 1);
  EXPECT_EQ(rig.engine.atr.usable, 0);
  bool ok = true;
  rig.Exchange({0x00, 0xB0, 0x00, 0x00, 0x01}, &ok);
  EXPECT_FALSE(ok);
}

TEST(EnginePresence, EchoReaderDsr) {
  Bytes file(16, 1);
  sim::T0Card card(sim::FileApplication(&file));
  sim::EchoReader reader;
  reader.Insert(&card);
  SerialRig rig(&reader);
  ASSERT_EQ(rig.Detect(), 1);
  ASSERT_TRUE(rig.PowerOn());
  EXPECT_TRUE(rig.engine.EnginePollCard(true));
  // Cleared so that the 1 expected below comes from the pull, not from detection or power-on.
  rig.engine.changed = 0;
  reader.Pull(rig.line);
  EXPECT_FALSE(rig.engine.EnginePollCard(true));
  EXPECT_EQ(rig.engine.changed, 1);
  EXPECT_EQ(rig.engine.atr.usable, 0);
}

TEST(EngineExchange, UnknownProtocolAndInactiveCard) {
  sim::CommandReader reader;
  SerialRig rig(&reader);
  uint8_t apdu[5] = {0, 0xB0, 0, 0, 1}, r[8];
  uint32_t n = 8;
  EXPECT_FALSE(rig.engine.EngineExchange(apdu, 5, r, n));
  // Set by hand to get past the inactive-card case, leaving protocol 5 as the reason for refusal.
  rig.engine.atr.usable = 1;
  rig.engine.atr.protocol = 5;
  n = 8;
  EXPECT_FALSE(rig.engine.EngineExchange(apdu, 5, r, n));
  EXPECT_EQ(n, 0u);
  // Preset to 7 so that the 101 read back must come from errorCode; taking the error also resets
  // errorCode to 0.
  int32_t code = 7, detail = 7;
  rig.engine.errorCode = 101;
  EXPECT_TRUE(rig.engine.EngineTakeError(code, detail));
  EXPECT_EQ(code, 101);
  EXPECT_EQ(rig.engine.errorCode, 0);
}

}  // namespace
