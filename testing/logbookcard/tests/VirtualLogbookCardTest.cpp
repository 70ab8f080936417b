/*
 * Drives the software card with raw APDUs and compares whole answers, status words, counters and
 * file bytes. Most tests first select a file, because reads and updates act on the current
 * selection, and then probe the limits of the 7768-byte file. The fault test depends on the order
 * of its commands, since each rule fires on a counted one.
 */
#include "testing/logbookcard/VirtualLogbookCard.h"

#include <gtest/gtest.h>

using mxtest::VirtualLogbookCard;
using Bytes = std::vector<uint8_t>;

namespace {

// An answer without room for a status word, such as the empty one of a pulled card, gives 0, which
// matches no status expected here.
uint16_t SwOf(const Bytes& a) {
  return a.size() < 2 ? 0 : static_cast<uint16_t>((a[a.size() - 2] << 8) | a.back());
}

Bytes SelectPath(uint16_t id) {
  return {0x00, 0xA4, 0x08, 0x00, 0x02, static_cast<uint8_t>(id >> 8),
          static_cast<uint8_t>(id), 0x00};
}

TEST(VirtualLogbookCard, AtrIsT1WithValidCheckByte) {
  VirtualLogbookCard card;
  auto atr = card.Atr();
  ASSERT_GE(atr.size(), 4u);
  EXPECT_EQ(atr[0], 0x3B);
  // The check byte covers everything after the first byte, so XOR over the rest, check byte
  // included, must give 0.
  uint8_t x = 0;
  for (size_t i = 1; i < atr.size(); ++i) x ^= atr[i];
  EXPECT_EQ(x, 0);
}

TEST(VirtualLogbookCard, GetDataAnswersVersionAndLifeCycle) {
  VirtualLogbookCard card(0xC002, 2, 0x20);
  EXPECT_EQ(card.Transmit({0x00, 0xCA, 0x01, 0x82, 0x02}), (Bytes{0xC0, 0x02, 0x90, 0x00}));
  EXPECT_EQ(card.Transmit({0x00, 0xCA, 0x01, 0x83, 0x01}), (Bytes{0x20, 0x90, 0x00}));
  card.SetGetDataSupported(false);
  EXPECT_EQ(card.Transmit({0x00, 0xCA, 0x01, 0x82, 0x02}), (Bytes{0x6D, 0x00}));
  // A foreign class is refused as such even while GET DATA is switched off: 6E00, not 6D00.
  EXPECT_EQ(SwOf(card.Transmit({0xA0, 0xCA, 0x01, 0x82, 0x02})), 0x6E00);
}

TEST(VirtualLogbookCard, SelectAnswerLayoutDependsOnVersion) {
  // sizeAt is the index of the size's high byte; 7768 is 0x1E58, so 0x1E is expected there and
  // 0x58 after it.
  struct Case {
    uint16_t version;
    size_t sizeAt;
  } cases[] = {{0xC806, 4}, {0xC80B, 4}, {0xC002, 1}};
  for (const auto& c : cases) {
    VirtualLogbookCard card(c.version, 2);
    auto a = card.Transmit(SelectPath(0x0102));
    ASSERT_EQ(SwOf(a), 0x9000) << std::hex << c.version;
    ASSERT_GE(a.size(), 10u);
    EXPECT_EQ((a[c.sizeAt] << 8) | a[c.sizeAt + 1], 7768) << std::hex << c.version;
    EXPECT_EQ(card.Selected(), 0x0102);
    // Two files means 0x0101 and 0x0102, so 0x0103 is the first one missing.
    EXPECT_EQ(SwOf(card.Transmit(SelectPath(0x0103))), 0x6A82);
  }
}

TEST(VirtualLogbookCard, ReadAndUpdateBinaryWithinTheSelectedFile) {
  VirtualLogbookCard card(0xC806, 1);
  EXPECT_EQ(SwOf(card.Transmit({0x00, 0xB0, 0x00, 0x00, 0x10})), 0x6986);  // nothing selected
  card.Transmit(SelectPath(0x0101));
  Bytes upd = {0x00, 0xD6, 0x1E, 0x50, 0x08, 1, 2, 3, 4, 5, 6, 7, 8};  // offset 7760
  EXPECT_EQ(card.Transmit(upd), (Bytes{0x90, 0x00}));
  EXPECT_EQ(card.File(0x0101)[7767], 8);
  auto rd = card.Transmit({0x00, 0xB0, 0x1E, 0x50, 0x08});
  EXPECT_EQ(rd, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x90, 0x00}));
  // Past the end: a short answer with its warning, then a wrong offset.
  rd = card.Transmit({0x00, 0xB0, 0x1E, 0x54, 0x10});
  // Offset 0x1E54 is 7764, which leaves 4 of the 16 bytes asked for; with the status word that
  // makes 6.
  EXPECT_EQ(rd.size(), 6u);
  EXPECT_EQ(SwOf(rd), 0x6282);
  // 0x1E58 is 7768, one past the last byte, so there is nothing to answer.
  EXPECT_EQ(SwOf(card.Transmit({0x00, 0xB0, 0x1E, 0x58, 0x01})), 0x6B00);
  Bytes over = {0x00, 0xD6, 0x1E, 0x54, 0x08, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(SwOf(card.Transmit(over)), 0x6B00);
  // The update would end at 7772, past the file, and is refused whole: the 5 from the first update
  // still stands.
  EXPECT_EQ(card.File(0x0101)[7764], 5);  // untouched
  Bytes badLc = {0x00, 0xD6, 0x00, 0x00, 0x04, 1, 2};
  EXPECT_EQ(SwOf(card.Transmit(badLc)), 0x6700);
  // Refused commands count too: four reads and three updates were sent, but only the first update
  // stored its 8 bytes.
  EXPECT_EQ(card.Count().readBinary, 4u);
  EXPECT_EQ(card.Count().updateBinary, 3u);
  EXPECT_EQ(card.Count().bytesWritten, 8u);
}

TEST(VirtualLogbookCard, FaultsMuteRemovalStatusAndLength) {
  VirtualLogbookCard card(0xC806, 2);
  // Each rule counts matching commands for itself, so the three hit the second, third and fourth
  // read. Four data bytes and the status word make 6; the length rules turn that into 5 and 9, and
  // the fifth read is normal again.
  card.AddFault(VirtualLogbookCard::Fault::Status(0xB0, 2, 0x6581));
  card.AddFault(VirtualLogbookCard::Fault::Length(0xB0, 3, -1));
  card.AddFault(VirtualLogbookCard::Fault::Length(0xB0, 4, 3));
  card.Transmit(SelectPath(0x0101));
  const Bytes rd = {0x00, 0xB0, 0x00, 0x00, 0x04};
  EXPECT_EQ(card.Transmit(rd).size(), 6u);
  EXPECT_EQ(card.Transmit(rd), (Bytes{0x65, 0x81}));
  EXPECT_EQ(card.Transmit(rd).size(), 5u);
  EXPECT_EQ(card.Transmit(rd).size(), 9u);
  EXPECT_EQ(card.Transmit(rd).size(), 6u);

  card.RemoveAfter(2);
  EXPECT_FALSE(card.Transmit(rd).empty());
  EXPECT_FALSE(card.Transmit(rd).empty());
  EXPECT_FALSE(card.Present());
  EXPECT_TRUE(card.Transmit(rd).empty());
  card.Insert();
  EXPECT_EQ(SwOf(card.Transmit(rd)), 0x6986);  // selection lost with the card
  card.SetMute(true);
  EXPECT_TRUE(card.Transmit(rd).empty());
}

TEST(VirtualLogbookCard, FileOfAnotherSizeAndImage) {
  VirtualLogbookCard card(0xC80B, 3);
  card.SetFile(0x0102, Bytes(1000, 0x11));
  auto a = card.Transmit(SelectPath(0x0102));
  EXPECT_EQ((a[4] << 8) | a[5], 1000);
  EXPECT_EQ(card.FileCount(), 3);
  card.RemoveFile(0x0102);
  // Counting stops at the gap, so 0x0103 is still stored but appears neither in the count nor in
  // the image.
  EXPECT_EQ(card.FileCount(), 1);
  EXPECT_EQ(card.Image().size(), 7768u);
  card.SetImage(Bytes(2 * 7768, 0x33));
  EXPECT_EQ(card.FileCount(), 2);
  EXPECT_EQ(card.File(0x0102)[0], 0x33);
  EXPECT_THROW(card.SetImage(Bytes(100)), std::invalid_argument);
}

}  // namespace
