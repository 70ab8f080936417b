// Synchronous memory cards on the command reader and the ISO/IEC 7816-4
// command emulation over them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "serial/tests/SerialRig.h"

namespace {

using sim::Bytes;

struct MemoryFixture : ::testing::Test {
  // Declared ahead of rig because the rig is built on a pointer to this reader. Members are
  // destroyed in reverse order, so the rig goes first.
  sim::CommandReader reader;
  std::unique_ptr<SerialRig> rig;
  Bytes resetAnswer;

  // The reset as the handle interface runs it for a card without an ATR.
  void Start(sim::MemoryChip* chip) {
    reader.Insert(chip);
    rig = std::make_unique<SerialRig>(&reader);
    ASSERT_EQ(rig->Detect(), 2);
    ASSERT_TRUE(rig->engine.EngineProbeReader());
    // Power-on has to fail here. A memory card has no ATR to give, and that failure is what leads
    // to the four-byte memory reset below.
    ASSERT_FALSE(rig->engine.EnginePowerOn());
    uint8_t h[4];
    uint32_t n = 0;
    ASSERT_TRUE(rig->engine.EngineReadMemoryAtr(4, h, n));
    ASSERT_EQ(n, 4u);
    bool i2c = false;
    // Four bytes of 0xFF mean that no chip drove the data line during the reset. The I2C frame is
    // then tried, and its reply replaces h. The i2c flag tells MemoryCardIdentify which of the two
    // ways produced the bytes.
    if (h[0] == 0xFF && h[1] == 0xFF && h[2] == 0xFF && h[3] == 0xFF) {
      const uint8_t frame[5] = {0x01, 0xA0, 0x00, 0x04, 0xA1};
      ASSERT_TRUE(rig->engine.EngineMemoryCommand(3, frame, 5, 4, h, n));
      i2c = true;
    }
    resetAnswer.assign(h, h + 4);
    // The result is 3 for an unrecognised card too (see UnknownMemoryCard), so tests have to look
    // at atr.cardClass and memory.size to learn what was found.
    EXPECT_EQ(rig->engine.MemoryCardIdentify(h, i2c), 3);
  }
  Bytes Apdu(Bytes apdu, bool* ok = nullptr) { return rig->Exchange(std::move(apdu), ok); }
};

TEST_F(MemoryFixture, TwoWireCard) {
  sim::TwoWireChip chip;
  chip.pin[0] = 1, chip.pin[1] = 2, chip.pin[2] = 3;
  // A cleared bit means protected. The flag read of byte 0 near the end of the read checks returns
  // 0x01 because of this line.
  chip.protection &= ~1u;  // byte 0 protected
  Start(&chip);
  EXPECT_EQ(resetAnswer, (Bytes{0xA2, 0x13, 0x10, 0x91}));
  EXPECT_EQ(rig->engine.atr.protocol, 10);
  EXPECT_EQ(rig->engine.atr.cardClass, 1);
  EXPECT_EQ(rig->engine.memory.size, 256u);
  EXPECT_EQ(rig->port.baud, 38400u);  // the reader and the port support it

  // No selection: the whole card.
  Bytes all = Apdu({0x00, 0xB0, 0x00, 0x00, 0x00});
  // An expected length of 0 stands for 256, so a full read gives 256 data bytes plus the two
  // status bytes, 258 in all.
  ASSERT_EQ(all.size(), 258u);
  EXPECT_EQ(Bytes(all.begin(), all.end() - 2), Bytes(chip.main, chip.main + 256));
  EXPECT_EQ(Bytes(all.end() - 2, all.end()), (Bytes{0x90, 0x00}));
  // 0xF0 + 0x20 = 0x110 runs 16 bytes past the card's 0x100. The 16 cells that exist are still
  // returned, and 62 82 reports the early end.
  EXPECT_EQ(Apdu({0x00, 0xB0, 0x00, 0xF0, 0x20}), Sw(Bytes(chip.main + 0xF0, chip.main + 0x100), 0x62, 0x82));
  // Offset 0x0100 is 256, the first one past the last cell. Nothing can be returned, so the answer
  // is an error rather than a short read.
  EXPECT_EQ(Apdu({0x00, 0xB0, 0x01, 0x00, 0x01}), Sw({}, 0x6B, 0x00));
  // With the top bit of P1 set, the parameter is no longer a plain offset, and this form is
  // refused.
  EXPECT_EQ(Apdu({0x00, 0xB0, 0x80, 0x00, 0x01}), Sw({}, 0x6A, 0x81));
  // Class 0x80 reads one flag byte per cell instead of the data. Cells 0x1E and 0x1F are
  // unprotected (0x00), while 0x20 and 0x21 give 0x80 because only the first 32 cells have a
  // protection bit.
  Bytes flags = Apdu({0x80, 0xB0, 0x00, 0x1E, 0x04});
  EXPECT_EQ(flags, Sw({0x00, 0x00, 0x80, 0x80}, 0x90, 0x00));
  EXPECT_EQ(Apdu({0x80, 0xB0, 0x00, 0x00, 0x01}), Sw({0x01}, 0x90, 0x00));

  // Unsupported things.
  EXPECT_EQ(Apdu({0x00, 0xB2, 0x00, 0x00, 0x01}), Sw({}, 0x6D, 0x00));
  EXPECT_EQ(Apdu({0x80, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}), Sw({}, 0x6E, 0x00));
  EXPECT_EQ(Apdu({0x10, 0xB0, 0x00, 0x00, 0x01}), Sw({}, 0x6E, 0x00));
  // GET DATA works on a selected data object. With the whole card selected there is none, so the
  // conditions of use are not met.
  EXPECT_EQ(Apdu({0x00, 0xCA, 0x00, 0x40, 0x01}), Sw({}, 0x69, 0x85));

  // Without the PIN nothing is written.
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x00, 0x40, 0x02, 0xAA, 0xBB}), Sw({}, 0x62, 0x00));
  // The chip fills each cell with its own index, so 0x40 here shows that the refused write changed
  // nothing. The status word alone would not prove it.
  EXPECT_EQ(chip.main[0x40], 0x40);

  // A pulled card gets no answer at all.
  reader.Pull();
  // Starts as true so that the false expected below must come from the exchange itself.
  bool ok = true;
  EXPECT_TRUE(Apdu({0x00, 0xB0, 0x00, 0x00, 0x01}, &ok).empty());
  EXPECT_FALSE(ok);
}

TEST_F(MemoryFixture, CardPulledDuringAWrite) {
  sim::I2cEeprom chip(2048, 16);
  Start(&chip);
  // Five header bytes and 200 data bytes make the 205 of the resize. The write is long enough to
  // still be running when the card goes.
  Bytes apdu = {0x00, 0xD6, 0x00, 0x00, 200};
  apdu.resize(205, 0xEE);
  EXPECT_EQ(Apdu({0x00, 0xB0, 0x00, 0x00, 0x01}), Sw({chip.mem[0]}, 0x90, 0x00));  // selects the card
  // Rig time is in microseconds, so the card leaves 8 ms after this point, in the middle of the
  // transfer.
  rig->line.At(rig->Now() + 8000, [&] { reader.Pull(); });
  bool ok = false;
  Bytes r = Apdu(apdu, &ok);
  // Where exactly the pull lands is left open: the exchange may fail outright or end with 62 00. A
  // success status is the one result that must not appear, and some leading bytes may already be
  // stored.
  EXPECT_TRUE(!ok || r == Sw({}, 0x62, 0x00));
  EXPECT_NE(Bytes(chip.mem.begin(), chip.mem.begin() + 200), Bytes(apdu.begin() + 5, apdu.end()));
}

TEST_F(MemoryFixture, TwoWirePin) {
  sim::TwoWireChip chip;
  chip.pin[0] = 1, chip.pin[1] = 2, chip.pin[2] = 3;
  Start(&chip);
  // VERIFY with class 0x80 presents nothing. It returns the number of attempts left, three on a
  // fresh chip.
  EXPECT_EQ(Apdu({0x80, 0x20, 0x00, 0x00, 0x01}), Sw({3}, 0x90, 0x00));
  // The low digit of 63 Cx is the number of attempts left: one wrong try takes it from 3 to 2.
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 9, 9, 9}), Sw({}, 0x63, 0xC2));
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 1, 2, 3}), Sw({}, 0x90, 0x00));
  // 7 is binary 111, one set bit for each attempt left. The correct PIN has therefore restored the
  // attempt lost above.
  EXPECT_EQ(chip.errorCounter, 7);
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x02, 1, 2}), Sw({}, 0x67, 0x00));
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x01, 0x03, 1, 2, 3}), Sw({}, 0x6A, 0x86));

  // Writing and protecting.
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x00, 0x40, 0x03, 0xAA, 0xBB, 0xCC}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(Bytes(chip.main + 0x40, chip.main + 0x43), (Bytes{0xAA, 0xBB, 0xCC}));
  // A protect command carries the data the cells already hold. Cells 2 and 3 contain 0x02 and
  // 0x03, so both match, and mask 0xC picks out their two protection bits, now cleared.
  EXPECT_EQ(Apdu({0x80, 0xD6, 0x00, 0x02, 0x02, 0x02, 0x03}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(chip.protection & 0xC, 0u);
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x00, 0x02, 0x01, 0x77}), Sw({}, 0x62, 0x00));
  EXPECT_EQ(chip.main[2], 0x02);
  // Protecting bytes whose data differ, or bytes that cannot be protected.
  EXPECT_EQ(Apdu({0x80, 0xD6, 0x00, 0x05, 0x01, 0x99}), Sw({}, 0x62, 0x00));
  EXPECT_EQ(Apdu({0x80, 0xD6, 0x00, 0x40, 0x01, 0xAA}), Sw({}, 0x62, 0x00));

  // New PIN, then three wrong presentations block the card.
  EXPECT_EQ(Apdu({0x00, 0x24, 0x00, 0x00, 0x06, 1, 2, 3, 7, 8, 9}), Sw({}, 0x90, 0x00));
  // The command data were the current PIN 1 2 3 followed by the new PIN 7 8 9. From here on the
  // old one counts as a wrong presentation.
  EXPECT_EQ(Bytes(chip.pin, chip.pin + 3), (Bytes{7, 8, 9}));
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 1, 2, 3}), Sw({}, 0x63, 0xC2));
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 1, 2, 3}), Sw({}, 0x63, 0xC1));
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 1, 2, 3}), Sw({}, 0x63, 0xC0));
  // Once the counter has reached zero, even the right PIN is refused. The attempt query also
  // answers 69 83 instead of a count of 0.
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 7, 8, 9}), Sw({}, 0x69, 0x83));
  EXPECT_EQ(Apdu({0x80, 0x20, 0x00, 0x00, 0x00}), Sw({}, 0x69, 0x83));
}

TEST_F(MemoryFixture, ThreeWireCard) {
  sim::ThreeWireChip chip;
  chip.prot[3] = true;
  Start(&chip);
  EXPECT_EQ(resetAnswer, (Bytes{0x92, 0x23, 0x10, 0x91}));
  EXPECT_EQ(rig->engine.atr.protocol, 9);
  EXPECT_EQ(rig->engine.atr.cardClass, 2);
  EXPECT_EQ(rig->engine.memory.size, 1024u);
  EXPECT_EQ(Apdu({0x00, 0xB0, 0x00, 0x00, 0x08}), Sw(Bytes(chip.data, chip.data + 8), 0x90, 0x00));
  // The three flags belong to cells 2, 3 and 4. Only cell 3 was marked as protected above.
  EXPECT_EQ(Apdu({0x80, 0xB0, 0x00, 0x02, 0x03}), Sw({0x00, 0x01, 0x00}, 0x90, 0x00));
  // 0x03FC is cell 1020, an ordinary cell. Cells 1021 to 1023 hold the attempt counter and the two
  // PIN bytes and are reported as protected, whatever the chip's own bits say.
  EXPECT_EQ(Apdu({0x80, 0xB0, 0x03, 0xFC, 0x04}), Sw({0x00, 0x01, 0x01, 0x01}, 0x90, 0x00));

  // A padded presentation with a bad pad byte costs no attempt.
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 0x12, 0x34, 0x00}), Sw({}, 0x63, 0xC8));
  // The counter cell has one set bit per attempt, so 0xFF means eight, matching the C8 above. The
  // pad byte has to be 0xFF; with 0x00 the command is turned down before the chip sees a
  // presentation.
  EXPECT_EQ(chip.data[1021], 0xFF);
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x02, 0x12, 0x35}), Sw({}, 0x63, 0xC7));
  EXPECT_EQ(Apdu({0x80, 0x20, 0x00, 0x00, 0x01}), Sw({7}, 0x90, 0x00));
  // The same PIN with the proper pad byte is accepted, and the counter goes from seven attempts
  // back to 0xFF.
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 0x12, 0x34, 0xFF}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(chip.data[1021], 0xFF);

  // Cell 1020 and the fixed cells behind it: only 1020 is written.
  const uint8_t tail[3] = {chip.data[1021], chip.data[1022], chip.data[1023]};
  // Fixed cells may be part of a write as long as the data equal what they hold already. This lets
  // a caller write back a range that reaches the end of the card.
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x03, 0xFC, 0x04, 0x5A, tail[0], tail[1], tail[2]}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(chip.data[1020], 0x5A);
  // Cell 1022 holds 0x12 and the command offers 0x00. The mismatch is found before anything is
  // written, so cell 1020 keeps 0x5A although its own new value was acceptable.
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x03, 0xFC, 0x04, 0x5B, tail[0], 0x00, tail[2]}), Sw({}, 0x62, 0x00));
  EXPECT_EQ(chip.data[1020], 0x5A);
  EXPECT_EQ(chip.data[1022], 0x12);
  // A protected cell that differs.
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x00, 0x03, 0x01, 0x00}), Sw({}, 0x62, 0x00));
  // 40 cells across chunk boundaries.
  Bytes apdu = {0x00, 0xD6, 0x00, 0x10, 40};
  // The values run from 0xC0 to 0xE7, all different, so a chunk written twice or at the wrong
  // place would show in the comparison of cells 0x10 to 0x37.
  for (int i = 0; i < 40; ++i) apdu.push_back(static_cast<uint8_t>(0xC0 + i));
  EXPECT_EQ(Apdu(apdu), Sw({}, 0x90, 0x00));
  EXPECT_EQ(Bytes(chip.data + 0x10, chip.data + 0x38), Bytes(apdu.begin() + 5, apdu.end()));

  // New PIN.
  EXPECT_EQ(Apdu({0x00, 0x24, 0x00, 0x00, 0x04, 0x12, 0x34, 0x43, 0x21}), Sw({}, 0x90, 0x00));
  // The data were the old PIN 12 34 and then the new PIN 43 21, whose two bytes go to cells 1022
  // and 1023.
  EXPECT_EQ(chip.data[1022], 0x43);
  EXPECT_EQ(chip.data[1023], 0x21);
}

TEST_F(MemoryFixture, I2cEepromPages) {
  struct Case {
    uint32_t size, page;
  } cases[] = {{2048, 16}, {1024, 16}, {256, 8}, {128, 8}};
  for (const auto& c : cases) {
    sim::I2cEeprom chip(c.size, c.page);
    // A fresh reader for each size. The rig of the previous round is already gone at this point,
    // which matters because it points at this object.
    reader = sim::CommandReader();
    Start(&chip);
    EXPECT_EQ(rig->engine.atr.protocol, 8) << c.size;
    EXPECT_EQ(rig->engine.atr.cardClass, 3);
    EXPECT_EQ(rig->engine.memory.size, c.size);
    // Bytes 10 to 49 touch four pages of 16 (6, 16, 16 and 2 bytes) or six pages of 8 (6, 8, 8, 8,
    // 8 and 2 bytes), so both page sizes get a partial first and last page.
    Bytes apdu = {0x00, 0xD6, 0x00, 0x0A, 40};
    for (int i = 0; i < 40; ++i) apdu.push_back(static_cast<uint8_t>(0x80 + i));
    // Crosses page boundaries: each chunk must stay inside one page.
    EXPECT_EQ(Apdu(apdu), Sw({}, 0x90, 0x00)) << c.size;
    EXPECT_EQ(Bytes(chip.mem.begin() + 10, chip.mem.begin() + 50), Bytes(apdu.begin() + 5, apdu.end()));
    // The chip starts with cell i holding i * 13 + 1, cut to a byte: 118 for cell 9 and 139 for
    // cell 50. A chunk crossing a page end would wrap to the start of its page and could spoil
    // cells in front of the range.
    EXPECT_EQ(chip.mem[9], static_cast<uint8_t>(9 * 13 + 1));
    EXPECT_EQ(chip.mem[50], static_cast<uint8_t>(50 * 13 + 1));
    EXPECT_GT(chip.nacks, 0);  // acknowledge polling waited for the write cycles
    // This card type has no protection flags, so class 0x80 is refused as a whole, unlike on the
    // 2-wire and 3-wire cards.
    EXPECT_EQ(Apdu({0x80, 0xD6, 0x00, 0x00, 0x01, 0x00}), Sw({}, 0x6E, 0x00));
    EXPECT_EQ(Apdu({0x00, 0xB0, 0x00, 0x0A, 0x02}), Sw({0x80, 0x81}, 0x90, 0x00));
    // The chip lives for one round only. Powering off and dropping the rig here ends their use of
    // it before it goes out of scope.
    rig->engine.EnginePowerOff();
    rig.reset();
  }
}

TEST_F(MemoryFixture, LargeEepromUsesTwoByteAddresses) {
  sim::I2cEeprom chip(8192, 32);
  // The steps of Start are repeated by hand because Start insists that the identification frame
  // succeeds, which it must not do on this chip.
  reader.Insert(&chip);
  rig = std::make_unique<SerialRig>(&reader);
  ASSERT_EQ(rig->Detect(), 2);
  ASSERT_TRUE(rig->engine.EngineProbeReader());
  ASSERT_FALSE(rig->engine.EnginePowerOn());
  uint8_t h[4];
  uint32_t n = 0;
  ASSERT_TRUE(rig->engine.EngineReadMemoryAtr(4, h, n));
  // The 8-bit identification frame finds nothing on a 16-bit chip.
  const uint8_t frame[5] = {0x01, 0xA0, 0x00, 0x04, 0xA1};
  EXPECT_FALSE(rig->engine.EngineMemoryCommand(3, frame, 5, 4, h, n));
  // Set by hand, since no identification has run that could have chosen the card class.
  rig->engine.atr.cardClass = 3;
  // Given the size, reads and page writes use the 16-bit frames.
  ASSERT_TRUE(rig->engine.memory.MemoryImageAlloc(8192));
  ASSERT_TRUE(rig->engine.MemoryReadIntoImage(0, 8192));
  // The low byte of an image cell is the data byte, hence the mask. Index 5000 (0x1388) does not
  // fit in one address byte, so a match shows that both were sent.
  EXPECT_EQ(rig->engine.memory.cells[5000] & 0xFF, chip.mem[5000]);
  Bytes data(100);
  for (int i = 0; i < 100; ++i) data[i] = static_cast<uint8_t>(0xF0 ^ i);
  // 4000 is 125 * 32, the start of a page, so the 100 bytes cover three whole pages and 4 bytes of
  // a fourth. Cells 3999 and 4100 are checked afterwards as untouched neighbours.
  EXPECT_TRUE(rig->engine.MemoryWriteFromImage(4000, data.data(), 100, false));
  EXPECT_EQ(Bytes(chip.mem.begin() + 4000, chip.mem.begin() + 4100), data);
  EXPECT_EQ(chip.mem[3999], static_cast<uint8_t>(3999 * 13 + 1));
  EXPECT_EQ(chip.mem[4100], static_cast<uint8_t>(4100 * 13 + 1));
}

TEST_F(MemoryFixture, UnknownMemoryCard) {
  // Behaves as a 2-wire chip in all but its reset answer, which matches no known signature.
  struct Odd : sim::TwoWireChip {
    Bytes ResetAnswer() const override { return {0x3B, 0x02, 0x14, 0x50}; }
  } chip;
  Start(&chip);
  EXPECT_EQ(rig->engine.atr.cardClass, 4);
  EXPECT_EQ(rig->engine.memory.size, 0u);
  // The identification call itself returned 3 in Start. Class 4, size 0 and this flag are what
  // mark the card as one that cannot be used.
  EXPECT_EQ(rig->engine.atr.usable, 0);
}

// Identification without a card: the reset answers alone.
TEST(MemoryCardIdentify, ClassesBySignature) {
  // In the first four rows the size follows from the second byte as 64 << (byte >> 3): 0x13 gives
  // 64 << 2 = 256, 0x0B gives 128, 0x03 gives 64 and 0x23 gives 64 << 4 = 1024. The two rows after
  // them do not fit this rule and need their signatures recognised as such.
  struct Case {
    Bytes h;
    int protocol, cls;
    uint32_t size;
  } cases[] = {
      {{0xA2, 0x13, 0x10, 0x91}, 10, 1, 256}, {{0xA2, 0x03, 0x10, 0x91}, 10, 1, 64},
      {{0xA2, 0x0B, 0x10, 0x91}, 10, 1, 128}, {{0x92, 0x23, 0x10, 0x91}, 9, 2, 1024},
      {{0x13, 0x4C, 0x00, 0x00}, 9, 2, 1024}, {{0x31, 0x74, 0x08, 0x00}, 10, 1, 128},
      {{0x3B, 0x02, 0x14, 0x50}, 0, 4, 0},
  };
  for (const auto& c : cases) {
    sim::SilentPort silent;
    SerialRig rig(&silent);
    EXPECT_EQ(rig.engine.MemoryCardIdentify(c.h.data(), false), 3);
    EXPECT_EQ(rig.engine.atr.protocol, c.protocol);
    EXPECT_EQ(rig.engine.atr.cardClass, c.cls);
    EXPECT_EQ(rig.engine.memory.size, c.size);
    // The text is a fixed label, the same for each signature and with a trailing blank. It does
    // not contain the reset bytes.
    EXPECT_STREQ(rig.engine.atr.text, "H1 H2 H3 H4 ");
  }
}

TEST(CxMemoryImage, Sizes) {
  CxMemoryImage m;
  for (uint32_t bad : {1u, 32u, 100u, 65536u}) EXPECT_FALSE(m.MemoryImageAlloc(bad)) << bad;
  EXPECT_TRUE(m.MemoryImageAlloc(64));
  EXPECT_TRUE(m.MemoryImageAlloc(0x7FF0));
  // A new image starts with all of it selected, so reads without a prior SELECT cover the whole
  // card.
  EXPECT_EQ(m.selectedLength, 0x7FF0u);
  EXPECT_FALSE(m.MemoryImageAlloc(3));
  // A refused size leaves the existing image as it was.
  EXPECT_EQ(m.size, 0x7FF0u);
  // Size 0 is accepted and empties the image, in contrast to other sizes below 64.
  EXPECT_TRUE(m.MemoryImageAlloc(0));
  EXPECT_EQ(m.size, 0u);
}

// Directory functions on a 2-wire card with a card header.
struct DirectoryFixture : MemoryFixture {
  sim::TwoWireChip chip;
  // Writes the four header cells, the last being 0x80 with the directory address j in its low
  // seven bits, then copies the directory to j, or to at if that is not zero. The PIN becomes 0 0
  // 0. Tests call it before Start so that the contents are in place when the card is first read.
  void Layout(uint8_t j, Bytes directory, uint32_t at = 0) {
    chip.main[0] = 0xA2;
    chip.main[1] = 0x13;
    chip.main[2] = 0x10;
    chip.main[3] = static_cast<uint8_t>(0x80 | j);
    if (!directory.empty()) std::memcpy(chip.main + (at ? at : j), directory.data(), directory.size());
    chip.pin[0] = chip.pin[1] = chip.pin[2] = 0;
  }
};

TEST_F(DirectoryFixture, SelectByNameAndGetData) {
  // The name object fills cells 0x10 to 0x14 and the data object with tag 0x40 fills 0x15 to 0x1B.
  // Selecting ABC makes the second one, 7 bytes with its tag and length, the current selection.
  Layout(0x10, {0x4F, 0x03, 'A', 'B', 'C', 0x40, 0x05, 0x11, 0x22, 0x33, 0x44, 0x55});
  Start(&chip);
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x04, 0x03, 'A', 'B', 'X'}), Sw({}, 0x6A, 0x82));
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x04, 0x03, 'A', 'B', 'C'}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(Apdu({0x00, 0xCA, 0x00, 0x40, 0x07}), Sw({0x40, 0x05, 0x11, 0x22, 0x33, 0x44, 0x55}, 0x90, 0x00));
  // Nine bytes are asked for and the object has seven: it is returned whole with the early-end
  // warning.
  EXPECT_EQ(Apdu({0x00, 0xCA, 0x00, 0x40, 0x09}), Sw({0x40, 0x05, 0x11, 0x22, 0x33, 0x44, 0x55}, 0x62, 0x82));
  // Tag 0x41 is a valid tag but not the selected object's, so the data are not found. Tag 0x3F on
  // the next line lies outside the accepted range and gets a different error.
  EXPECT_EQ(Apdu({0x00, 0xCA, 0x00, 0x41, 0x09}), Sw({}, 0x6A, 0x88));
  EXPECT_EQ(Apdu({0x00, 0xCA, 0x00, 0x3F, 0x09}), Sw({}, 0x6A, 0x81));
  // Offsets count from the start of the selection, so offset 2 skips tag and length and lands on
  // 0x11.
  EXPECT_EQ(Apdu({0x00, 0xB0, 0x00, 0x02, 0x02}), Sw({0x11, 0x22}, 0x90, 0x00));
  // Writing stops at the end of the selected object.
  EXPECT_EQ(Apdu({0x00, 0x20, 0x00, 0x00, 0x03, 0, 0, 0}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x00, 0x05, 0x04, 1, 2, 3, 4}), Sw({}, 0x6D, 0x00));
  // Offset 5 plus 4 bytes is 9, past the object's 7. Nothing is written, and cell 0x1C, the first
  // one behind the object, still holds its index. The next write ends exactly at 5 + 2 = 7 and
  // passes.
  EXPECT_EQ(chip.main[0x10 + 12], 0x10 + 12);
  EXPECT_EQ(Apdu({0x00, 0xD6, 0x00, 0x05, 0x02, 1, 2}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(chip.main[0x10 + 5 + 5], 1);

  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x00, 0x02, 0x2F, 0x00}), Sw({}, 0x90, 0x00));
  // File 2F00 is the directory: it starts at j and has the 5 bytes of the name object, without the
  // data object behind it.
  EXPECT_EQ(rig->engine.memory.selectedStart, 0x10u);
  EXPECT_EQ(rig->engine.memory.selectedLength, 5u);
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x00, 0x02, 0x2F, 0x01}), Sw({}, 0x90, 0x00));
  // File 2F01 is the area between header and directory, from cell 4 up to j, so 0x10 - 4 = 12
  // bytes.
  EXPECT_EQ(rig->engine.memory.selectedStart, 4u);
  EXPECT_EQ(rig->engine.memory.selectedLength, 12u);
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x01}), Sw({}, 0x6A, 0x82));
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x01, 0x00, 0x02, 0x3F, 0x00}), Sw({}, 0x6A, 0x86));
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x00, 0x03, 0x3F, 0x00, 0x00}), Sw({}, 0x67, 0x00));
}

TEST_F(DirectoryFixture, TemplatesAndPaths) {
  // The outer length 0x12 is 18: a first template of 2 + 8 bytes and a second of 2 + 6. Each pairs
  // a name (tag 4F) with a path (tag 51) that gives the object's address, once as two bytes, 00
  // 60, and once as the single byte 70.
  Layout(0x10, {0x30, 0x12,                                                 //
                0x61, 0x08, 0x4F, 0x02, 'X', 'Y',  0x51, 0x02, 0x00, 0x60,  //
                0x61, 0x06, 0x4F, 0x01, 'Z', 0x51, 0x01, 0x70});
  std::memcpy(chip.main + 0x60, Bytes{0x60, 0x03, 0xA1, 0xA2, 0xA3}.data(), 5);
  std::memcpy(chip.main + 0x70, Bytes{0x40, 0x01, 0xB1}.data(), 3);
  Start(&chip);
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x04, 0x02, 'X', 'Y'}), Sw({}, 0x90, 0x00));
  // The selection begins at the object's tag, so reading from offset 0 returns tag and length
  // along with the three data bytes.
  EXPECT_EQ(Apdu({0x00, 0xB0, 0x00, 0x00, 0x05}), Sw({0x60, 0x03, 0xA1, 0xA2, 0xA3}, 0x90, 0x00));
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x04, 0x01, 'Z'}), Sw({}, 0x90, 0x00));
  EXPECT_EQ(Apdu({0x00, 0xCA, 0x00, 0x40, 0x03}), Sw({0x40, 0x01, 0xB1}, 0x90, 0x00));
  EXPECT_EQ(Apdu({0x00, 0xA4, 0x00, 0x04, 0x01, 'Q'}), Sw({}, 0x6A, 0x82));
}

TEST_F(DirectoryFixture, BrokenHeadersAndDirectories) {
  // Each row damages one thing. Start must still succeed for all of them, and only the SELECT
  // fails, with the same status as for a file that does not exist.
  struct Case {
    uint8_t j;
    Bytes dir;
    Bytes select;
  } cases[] = {
      {0x02, {}, {0x2F, 0x01}},                                          // directory inside the header
      {0x7F, {}, {0x2F, 0x00}},                                          // no directory object at J
      {0x10, {0x30, 0x04, 0x62, 0x02, 0x00, 0x00}, {0x2F, 0x00}},        // not a template
      {0x10, {0x30, 0x05, 0x61, 0x03, 0x51, 0x01, 0x40}, {0x2F, 0x00}},  // path without an AID
      {0x10, {0x4F, 0x83, 0x00}, {0x2F, 0x00}},                          // length form not accepted
      {0x10, {0x61, 0x7F, 0x4F}, {0x2F, 0x00}},                          // overruns the card
  };
  for (const auto& c : cases) {
    // Layout overwrites only the cells it needs, so without a new chip the directory of an earlier
    // row would remain in place.
    chip = sim::TwoWireChip();
    reader = sim::CommandReader();
    // Rows with a j outside the usable range have no directory bytes, so the 0x20 only keeps the
    // address valid and nothing is copied there.
    Layout(c.j, c.dir, c.j >= 4 && c.j < 0x7F ? c.j : 0x20);
    Start(&chip);
    Bytes apdu = {0x00, 0xA4, 0x00, 0x00, 0x02};
    apdu.insert(apdu.end(), c.select.begin(), c.select.end());
    EXPECT_EQ(Apdu(apdu), Sw({}, 0x6A, 0x82)) << int(c.j);
    rig->engine.EnginePowerOff();
    rig.reset();
  }
}

}  // namespace
