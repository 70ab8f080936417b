#include "serial/CxAtrInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cxatrinfo_test {

using Bytes = std::vector<uint8_t>;

// Feeds the bytes; returns the answer to the last one (or the first non-zero
// answer before it, which ends the feed).
int Feed(CxAtrInfo& a, const Bytes& bytes) {
  a.AtrReset();
  int r = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    r = a.AtrFeed(bytes[i]);
    if (r != 0 && i + 1 < bytes.size() && r != 1) return r;
  }
  return r;
}

Bytes WithTck(Bytes b) {
  uint8_t x = 0;
  for (size_t i = 1; i < b.size(); ++i) x ^= b[i];
  b.push_back(x);
  return b;
}

TEST(CxAtrInfo, ResetValues) {
  CxAtrInfo a;
  a.AtrReset();
  EXPECT_EQ(a.CWT, 854479u);  // (2^13 + 11) x 10^6 / 9600 needs 64 bits
  EXPECT_EQ(a.BWT, 1601145u);
  EXPECT_EQ(a.Fi, 372u);
  EXPECT_EQ(a.IFSC, 32);
  EXPECT_EQ(a.state, CxAtrInfo::kTS);
  EXPECT_EQ(a.edcDefault, 1);
}

TEST(CxAtrInfo, MinimalAtr) {
  CxAtrInfo a;
  EXPECT_EQ(Feed(a, {0x3B, 0x00}), 1);
  EXPECT_EQ(a.protocol, 0);
  EXPECT_EQ(a.usable, 1);
  EXPECT_STREQ(a.text, "TS T0 ");
  EXPECT_EQ(a.length, 2);
}

TEST(CxAtrInfo, T1OfferNeedsTck) {
  CxAtrInfo a;
  a.AtrReset();
  Bytes atr = {0x3B, 0x90, 0x11, 0x81, 0x31, 0xFE, 0x55};  // T=1 with TA3 TB3
  atr = WithTck(atr);
  int r = 0;
  for (size_t i = 0; i + 1 < atr.size(); ++i) EXPECT_EQ(r = a.AtrFeed(atr[i]), 0) << i;
  EXPECT_EQ(a.tckExpected, 1);
  EXPECT_EQ(a.AtrFeed(atr.back()), 3);
  EXPECT_EQ(a.protocol, 1);
  EXPECT_EQ(a.IFSC, 0xFE);
  EXPECT_EQ(a.BWI, 5);
  EXPECT_EQ(a.CWI, 5);
  // A wrong TCK is an error.
  atr.back() ^= 1;
  EXPECT_EQ(Feed(a, atr), 2);
}

TEST(CxAtrInfo, Ta1BaudRates) {
  struct Case {
    uint8_t ta1;
    uint32_t baud;
  } cases[] = {{0x11, 9600}, {0x12, 19200}, {0x13, 38400}, {0x95, 0}, {0x18, 115200}, {0x94, 0}, {0x00, 0}};
  for (const auto& c : cases) {
    CxAtrInfo a;
    Feed(a, {0x3B, 0x10, c.ta1});
    EXPECT_EQ(a.ta1Baud, c.baud) << std::hex << int(c.ta1);
    EXPECT_EQ(a.ta1TimingBaud, c.baud);
  }
}

TEST(CxAtrInfo, SpecificModeUsesTa1) {
  CxAtrInfo a;
  // TA1 = 0x13, TD1 -> TA2 (specific mode, T=0).
  EXPECT_EQ(Feed(a, {0x3B, 0x90, 0x13, 0x10, 0x00}), 1);
  EXPECT_EQ(a.specificMode, 1);
  EXPECT_EQ(a.DnumInUse, 4u);
  EXPECT_EQ(a.DdenInUse, 1u);
  EXPECT_EQ(a.FiInUse, 372u);
  EXPECT_EQ(a.ta1Baud, 38400u);
}

TEST(CxAtrInfo, T1TcClearsEdcDefault) {
  CxAtrInfo a;
  // TD1 T=1 -> TD2 T=1 -> TC3 = 0x00.
  EXPECT_EQ(Feed(a, WithTck({0x3B, 0x80, 0x81, 0x41, 0x00})), 3);
  EXPECT_EQ(a.edcDefault, 0);
  EXPECT_EQ(a.edcCrcBit, 0);
}

TEST(CxAtrInfo, LaterGroupsOnlyForT1) {
  CxAtrInfo a;
  // TD1 announces T=1, TD2 announces T=15 with TA3 TB3 TC3: global bytes,
  // not T=1 parameters.
  EXPECT_EQ(Feed(a, WithTck({0x3B, 0x80, 0x81, 0x7F, 0x10, 0x23, 0x01})), 3);
  EXPECT_EQ(a.IFSC, 32);
  EXPECT_EQ(a.CWI, 13);
  EXPECT_EQ(a.BWI, 4);
  EXPECT_EQ(a.CWT, 854479u);
  EXPECT_EQ(a.edcDefault, 1);
  // The same bytes after a T=1 announcement do set them.
  EXPECT_EQ(Feed(a, WithTck({0x3B, 0x80, 0x81, 0x71, 0x10, 0x23, 0x01})), 3);
  EXPECT_EQ(a.IFSC, 0x10);
  EXPECT_EQ(a.CWI, 3);
  EXPECT_EQ(a.BWI, 2);
  EXPECT_EQ(a.edcDefault, 0);
  EXPECT_EQ(a.edcCrcBit, 1);
}

TEST(CxAtrInfo, OsrHistoricalBytesRaiseIfsc) {
  Bytes body = {0x3B, 0x8A, 0x01};  // TD1 T=1, K = 10
  for (char ch : std::string("OSR WN V12")) body.push_back(static_cast<uint8_t>(ch));
  CxAtrInfo a;
  EXPECT_EQ(Feed(a, WithTck(body)), 3);
  EXPECT_EQ(a.IFSC, 254);
  // Without TCK (T=0 only) the IFSC stays.
  Bytes t0 = {0x3B, 0x0A};
  for (char ch : std::string("OSR WN V12")) t0.push_back(static_cast<uint8_t>(ch));
  EXPECT_EQ(Feed(a, t0), 1);
  EXPECT_EQ(a.IFSC, 32);
}

TEST(CxAtrInfo, ProgrammingVoltage) {
  struct Case {
    Bytes atr;
    int usable;
  } cases[] = {
      {{0x3B, 0x20, 0x00}, 1},              // PI1 = 0: no Vpp
      {{0x3B, 0x20, 0x0C}, 0},              // PI1 = 12 V
      {{0x3B, 0x20, 0x05}, 1},              // PI1 = 5 V
      {{0x3B, 0xA0, 0x0C, 0x00}, 0},        // TD1 without TB2
      {{0x3B, 0xA0, 0x0C, 0x20, 0x32}, 1},  // PI2 = 50: 5.0 V
  };
  for (const auto& c : cases) {
    CxAtrInfo a;
    EXPECT_EQ(Feed(a, c.atr), 1);
    EXPECT_EQ(a.usable, c.usable) << a.text;
  }
}

TEST(CxAtrInfo, InverseConvention) {
  CxAtrInfo a;
  a.AtrReset();
  EXPECT_EQ(a.AtrFeed(0x03), 0);
  EXPECT_EQ(a.inverse, 1);
  EXPECT_EQ(a.bytes[0], 0x3F);
  EXPECT_EQ(Cxatrinfo::InverseConventionByte(0x3F), 0x03);
  EXPECT_EQ(Cxatrinfo::InverseConventionByte(0x03), 0x3F);
  EXPECT_EQ(a.AtrFeed(0x00), 1);
}

TEST(CxAtrInfo, BadTsAndFeedAfterError) {
  CxAtrInfo a;
  a.AtrReset();
  EXPECT_EQ(a.AtrFeed(0x3A), 2);
  EXPECT_EQ(a.AtrFeed(0x3B), 2);
  EXPECT_EQ(a.state, CxAtrInfo::kError);
}

TEST(CxAtrInfo, EndlessInterfaceChainIsRefused) {
  CxAtrInfo a;
  a.AtrReset();
  EXPECT_EQ(a.AtrFeed(0x3B), 0);
  EXPECT_EQ(a.AtrFeed(0xF0), 0);
  int r = 0, fed = 0;
  // Every TD announces all four interface bytes again.
  while (r == 0 && fed < 1000) {
    r = a.AtrFeed(0xF1);
    ++fed;
  }
  EXPECT_EQ(r, 2);
  EXPECT_LE(a.length, CxAtrInfo::kMaxBytes);
  EXPECT_LT(std::strlen(a.text), sizeof a.text);
  EXPECT_LT(fed, 40);
}

// The text is cut at the first label that does not fit: a later, shorter
// label is not appended after a dropped one.
TEST(CxAtrInfo, TextEndsAtTheFirstLabelThatDoesNotFit) {
  // Groups 2 to 11 offer T=1 with TA and TB, TA, TA and TB, TA, ... and a TD.
  Bytes atr = {0x3B, 0x80};
  for (int g = 2; g <= 11; ++g) {
    const bool tb = (g - 2) % 3 != 1;
    atr.push_back(static_cast<uint8_t>(0x81 | 0x10 | (tb ? 0x20 : 0)));  // TD(g-1)
    atr.push_back(g == 2 ? 0x01 : 0x20);                                 // TA
    if (tb) atr.push_back(0x45);                                         // TB
  }
  atr.push_back(0x01);  // TD11: nothing more
  atr = WithTck(atr);
  ASSERT_LE(atr.size(), size_t{CxAtrInfo::kMaxBytes});
  CxAtrInfo a;
  EXPECT_EQ(Feed(a, atr), 3);
  // "1TB11 " no longer fits; "TD11 " would.
  EXPECT_STREQ(a.text,
               "TS T0 TD1 mTA2 gTB2 TD2 1TA3 TD3 1TA4 1TB4 TD4 1TA5 1TB5 TD5 1TA6 TD6 1TA7 1TB7 TD7 1TA8 "
               "1TB8 TD8 1TA9 TD9 1TA10 1TB10 TD10 1TA11 ");
}

TEST(CxAtrInfo, LongHistoricalBytesStayInBuffer) {
  CxAtrInfo a;
  Bytes atr = {0x3B, 0xFF, 0x11, 0x00, 0x00, 0x81, 0xF1, 0xFE, 0x45, 0x00, 0x01};
  for (int i = 0; i < 15; ++i) atr.push_back(0x41);
  atr.push_back(0);  // would be TCK: ATR now 27 bytes, fits
  a.AtrReset();
  int r = 0;
  for (uint8_t b : atr) r = a.AtrFeed(b);
  EXPECT_NE(r, 0);
  EXPECT_LE(a.length, CxAtrInfo::kMaxBytes);
}

// Every ATR of the list that pcsc-tools ships: no crash, bounded storage, and
// where the list's ATR is complete and consistent the parser agrees about
// the historical bytes and the check byte.
TEST(CxAtrInfo, PcscToolsAtrList) {
  std::ifstream in("/usr/share/pcsc/smartcard_list.txt");
  if (!in) GTEST_SKIP() << "pcsc-tools ATR list not installed";
  std::string line;
  int parsed = 0, complete = 0, checked = 0;
  while (std::getline(in, line)) {
    if (line.size() < 5 || !(line.rfind("3B", 0) == 0 || line.rfind("3F", 0) == 0)) continue;
    Bytes atr;
    bool wildcard = false;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      if (w.size() != 2 || !isxdigit(static_cast<unsigned char>(w[0])) ||
          !isxdigit(static_cast<unsigned char>(w[1]))) {
        wildcard = true;
        break;
      }
      atr.push_back(static_cast<uint8_t>(std::stoul(w, nullptr, 16)));
    }
    if (wildcard || atr.size() < 2) continue;
    ++parsed;
    CxAtrInfo a;
    a.AtrReset();
    int r = 0;
    size_t used = 0;
    for (size_t i = 0; i < atr.size(); ++i) {
      // The list holds the direct-convention value 3F; the reader sees 03.
      uint8_t b = (i == 0 && atr[0] == 0x3F) ? 0x03 : atr[i];
      r = a.AtrFeed(b);
      used = i + 1;
      if (r != 0) break;
      ASSERT_LE(a.length, CxAtrInfo::kMaxBytes) << line;
    }
    ASSERT_LE(a.length, CxAtrInfo::kMaxBytes) << line;
    ASSERT_LT(std::strlen(a.text), sizeof a.text) << line;
    if ((r == 1 || r == 3) && used == atr.size()) {
      ++complete;
      EXPECT_EQ(a.length, static_cast<int>(atr.size())) << line;
      EXPECT_GE(a.historicalPos, 0) << line;
      EXPECT_EQ(a.historicalPos + a.K + (r == 3 ? 1 : 0), a.length) << line;
      if (r == 3) ++checked;
    }
  }
  EXPECT_GT(parsed, 3000);
  EXPECT_GT(complete, 2500);
  EXPECT_GT(checked, 1000);
}

}  // namespace cxatrinfo_test
