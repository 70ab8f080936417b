/*
 * Turns a card's answer-to-reset into working parameters, one byte at a time. AtrReset loads the
 * defaults; AtrFeed then walks a state machine from TS through the announced interface bytes and
 * the historical bytes to the check byte, writing values straight into the struct, so whatever the
 * card does not send keeps its default. Finalise runs when the end is reached and settles the
 * protocol, the parameters in force and the usable flag. The running XOR, pending bits and group
 * number live in the struct between calls, so a new ATR needs AtrReset first.
 */
#include "serial/CxAtrInfo.h"

#include <cstdio>
#include <cstring>

namespace {

struct FiEntry {
  uint32_t fi, num, den;
};
// Indexed by the high nibble of TA1. num/den is the maximum clock in MHz, so 7.5 stays exact as
// 75/10. Reserved codes have den 0, which Finalise turns into an unusable card.
constexpr FiEntry kFiTable[16] = {{0, 0, 1},     {372, 5, 1},   {558, 6, 1},   {744, 8, 1},
                                  {1116, 12, 1}, {1488, 16, 1}, {1860, 20, 1}, {0, 0, 0},
                                  {0, 0, 0},     {512, 5, 1},   {768, 75, 10}, {1024, 10, 1},
                                  {1536, 15, 1}, {2048, 20, 1}, {0, 0, 0},     {0, 0, 0}};
struct DEntry {
  uint32_t num, den;
};
// Indexed by the low nibble of TA1; codes 10 to 15 are the fractions 1/2 to 1/64. A den of 0 marks
// a reserved code and must be tested before dividing.
constexpr DEntry kDTable[16] = {{0, 0},  {1, 1},  {2, 1}, {4, 1}, {8, 1}, {16, 1}, {32, 1}, {0, 0},
                                {12, 1}, {20, 1}, {1, 2}, {1, 4}, {1, 8}, {1, 16}, {1, 32}, {1, 64}};

uint64_t Pow2(unsigned exponent) {
  return exponent >= 32 ? 0 : (uint64_t{1} << exponent);
}

// Accepts a computed rate within one percent of a standard one, so 9504 to 9696 gives 9600. 0
// means that no supported port speed fits.
uint32_t SnapBaud(uint32_t raw) {
  if (raw >= 9504 && raw <= 9696) return 9600;
  if (raw >= 19008 && raw <= 19392) return 19200;
  if (raw >= 38016 && raw <= 38784) return 38400;
  if (raw >= 57024 && raw <= 58176) return 57600;
  if (raw >= 114048 && raw <= 116352) return 115200;
  return 0;
}

}  // namespace

namespace Cxatrinfo {
// For example 0x03 complements to 0xFC, and reversing the bits gives 0x3F.
uint8_t InverseConventionByte(uint8_t b) {
  uint8_t c = static_cast<uint8_t>(~b), r = 0;
  for (int i = 0; i < 8; ++i)
    if (c & (1u << i)) r |= static_cast<uint8_t>(0x80u >> i);
  return r;
}
}  // namespace Cxatrinfo

void CxAtrInfo::ComputeWaitingTimes() {
  // A zero baud cannot be divided by, so the previous times stay in force.
  if (timingBaud == 0) return;
  // 64-bit: (2^13 + 11) x 10^6 already exceeds 32 bits.
  CWT = static_cast<uint32_t>((Pow2(CWI) + 11) * 1000000ull / timingBaud);
  // A BWI above 9 leaves BWT unchanged. At 9600 baud, BWI 4 gives 16 x 100000 + 1145 = 1601145,
  // the default in the struct.
  if (BWI <= 9) BWT = static_cast<uint32_t>(Pow2(BWI) * 100000ull + 11000000ull / timingBaud);
}

void CxAtrInfo::AtrReset() {
  *this = CxAtrInfo{};
  ComputeWaitingTimes();
  state = kTS;
}

namespace {

void AppendText(CxAtrInfo& a, const char* label, int group) {
  if (a.textFull) return;
  char buf[24];
  std::snprintf(buf, sizeof buf, label, group);
  size_t used = std::strlen(a.text), add = std::strlen(buf);
  // The text is a summary cut where it no longer fits; a shorter label after
  // a dropped one would misstate the ATR's structure.
  if (used + add < sizeof a.text)
    std::memcpy(a.text + used, buf, add + 1);
  else
    a.textFull = 1;
}

// 3571200 / 372 is 9600, the rate for Fi 372 and D 1. TA1 0x13 has D 4 and gives 38400; TA1 0x94
// gives 8 x 3571200 / 512 = 55800, which snaps to 0.
void ComputeTa1Baud(CxAtrInfo& a) {
  uint32_t raw = 0;
  if (a.Dden != 0 && a.Fi != 0) raw = a.Dnum * 3571200u / a.Dden / a.Fi;
  a.ta1Baud = a.ta1TimingBaud = SnapBaud(raw);
}

// PI2 counts tenths of a volt and wins over PI1, which counts whole volts, when it lies in 50 to
// 250. VppDiv records which unit Vpp holds.
void ComputeVpp(CxAtrInfo& a) {
  if (a.PI2 >= 50 && a.PI2 <= 250) {
    a.Vpp = a.PI2;
    a.VppDiv = 10;
  } else {
    a.Vpp = a.PI1;
    a.VppDiv = 1;
  }
}

void Finalise(CxAtrInfo& a) {
  if (!a.specificMode) {
    a.protocol = a.protocolCount > 0 ? a.protocols[0] : 0;
    // With at most one protocol and the default rate there is nothing left to negotiate.
    if (a.protocolCount <= 1 && a.ta1Baud == 9600) a.negotiable = 0;
    a.FiInUse = 372;
    a.DnumInUse = a.DdenInUse = 1;
  } else {
    a.FiInUse = a.Fi;
    a.DnumInUse = a.Dnum;
    a.DdenInUse = a.Dden;
  }
  // Vpp must be absent or exactly 5 V: 5 with divisor 1 and 50 with divisor 10 both come to 50
  // tenths. fmaxDen is tested even outside specific mode, so a reserved FI rules the card out
  // although Fi 372 is in use.
  a.usable =
      (a.DdenInUse != 0 && a.fmaxDen != 0 && a.VppDiv != 0 && (a.Vpp == 0 || a.Vpp * 10 / a.VppDiv == 50))
          ? 1
          : 0;
}

bool HistoricalIs(const CxAtrInfo& a, const char* s) {
  size_t n = std::strlen(s);
  return a.historicalPos >= 0 && static_cast<size_t>(a.K) == n &&
         static_cast<size_t>(a.historicalPos) + n <= static_cast<size_t>(a.length) &&
         std::memcmp(a.bytes + a.historicalPos, s, n) == 0;
}

}  // namespace

// After returning 1 the state is kTCK, so the caller may feed one more byte to have it verified as
// a TCK. Trace: 3B 80 01 announces T=1 and no historical bytes, the XOR from T0 on is 0x81, and a
// final 81 brings it to 0 and returns 3.
int CxAtrInfo::AtrFeed(uint8_t byte) {
  auto store = [&](uint8_t b) -> bool {
    // An ATR longer than the buffer (an endless chain of interface bytes, say)
    // is refused rather than written past the end.
    if (length >= kMaxBytes) {
      state = kError;
      return false;
    }
    check ^= b;
    bytes[length++] = b;
    return true;
  };
  // Clears the bit of the byte just handled and picks the next announced one in the order TA, TB,
  // TC, TD. With none left it moves on to the historical bytes or, when K is 0, directly to the
  // end.
  auto nextInterface = [&](uint8_t doneBit) -> int {
    pending &= static_cast<uint8_t>(~doneBit);
    if (pending & 1)
      state = kTA;
    else if (pending & 2)
      state = kTB;
    else if (pending & 4)
      state = kTC;
    else if (pending & 8)
      state = kTD;
    else {
      historicalPos = length;
      histCount = 0;
      state = kHistorical;
      if (K == 0) {
        state = kTCK;
        bool anyNonZero = false;
        for (int i = 0; i < protocolCount; ++i) anyNonZero |= protocols[i] != 0;
        if (anyNonZero) {
          tckExpected = 1;
          return 0;
        }
        Finalise(*this);
        return 1;
      }
    }
    return 0;
  };
  // Interface bytes of group 3 and later carry T=1 parameters only when the
  // TD byte before them announced T=1.
  const bool t1Group = groupProtocol == 1;

  switch (state) {
    case kTS:
      if (byte == 0x3B) {
        store(0x3B);
      } else if (byte == 0x03) {
        // The buffer holds the decoded value 0x3F. Later bytes must arrive already decoded, which
        // the caller can do once inverse is set.
        store(Cxatrinfo::InverseConventionByte(0x03));
        inverse = 1;
      } else {
        state = kError;
        return 2;
      }
      AppendText(*this, "TS ", 0);
      // TCK covers the bytes from T0 on, so the TS that store() just mixed in is dropped.
      check = 0;
      state = kT0;
      return 0;
    case kT0:
      group = 1;
      if (!store(byte)) return 2;
      AppendText(*this, "T0 ", 0);
      K = byte & 0x0F;
      pending = byte >> 4;
      return nextInterface(0);
    case kTA:
      if (!store(byte)) return 2;
      if (group == 1) {
        AppendText(*this, "gTA%d ", group);
        FI = byte >> 4;
        DI = byte & 0x0F;
        Fi = kFiTable[FI].fi;
        fmaxNum = kFiTable[FI].num;
        fmaxDen = kFiTable[FI].den;
        Dnum = kDTable[DI].num;
        Dden = kDTable[DI].den;
        ComputeTa1Baud(*this);
      } else if (group == 2) {
        AppendText(*this, "mTA%d ", group);
        specificMode = 1;
        negotiable = (byte & 0x80) ? 0 : 1;
        protocol = byte & 0x0F;
        TA2 = byte;
      } else {
        AppendText(*this, "1TA%d ", group);
        if (t1Group && byte >= 1 && byte <= 254) IFSC = byte;
      }
      return nextInterface(1);
    case kTB:
      if (!store(byte)) return 2;
      if (group == 1 || group == 2) {
        AppendText(*this, "gTB%d ", group);
        if (group == 1) {
          static constexpr uint32_t kIcc[4] = {25, 50, 100, 0};
          II = (byte >> 5) & 3;
          Icc = kIcc[II];
          PI1 = byte & 0x1F;
        } else {
          PI2 = byte;
        }
        ComputeVpp(*this);
      } else {
        AppendText(*this, "1TB%d ", group);
        if (t1Group) {
          CWI = byte & 0x0F;
          BWI = byte >> 4;
          ComputeWaitingTimes();
        }
      }
      return nextInterface(2);
    case kTC:
      if (!store(byte)) return 2;
      if (group == 1) {
        AppendText(*this, "gTC%d ", group);
        N = byte;
      } else if (group == 2) {
        AppendText(*this, "0TC%d ", group);
        WI = byte;
      } else {
        AppendText(*this, "1TC%d ", group);
        if (t1Group) {
          // TC bit 0 picks the error detection code; clearing edcDefault records that the card
          // stated it.
          edcDefault = 0;
          edcCrcBit = byte & 1;
        }
      }
      return nextInterface(4);
    case kTD: {
      if (!store(byte)) return 2;
      AppendText(*this, "TD%d ", group);
      uint8_t t = byte & 0x0F;
      bool known = false;
      for (int i = 0; i < protocolCount; ++i) known |= protocols[i] == t;
      // Repeated announcements are kept once, in order of arrival, because Finalise takes the
      // first as the default protocol.
      if (!known && protocolCount < 4) protocols[protocolCount++] = t;
      groupProtocol = t;
      pending = byte >> 4;
      ++group;
      // pending now holds the new group's bits; TD is not among them.
      return nextInterface(0);
    }
    case kHistorical:
      if (!store(byte)) return 2;
      if (++histCount < K) return 0;
      state = kTCK;
      {
        bool anyNonZero = false;
        for (int i = 0; i < protocolCount; ++i) anyNonZero |= protocols[i] != 0;
        if (anyNonZero) {
          tckExpected = 1;
          return 0;
        }
      }
      Finalise(*this);
      return 1;
    case kTCK:
      if (!store(byte)) return 2;
      if (check != 0) return 2;
      // These exact historical texts raise IFSC to 254, whatever a TA byte said, and only after
      // the checksum has matched.
      if (HistoricalIs(*this, "OSR WN V11") || HistoricalIs(*this, "OSR WN V12") ||
          HistoricalIs(*this, "OSR WN BANK V11") || HistoricalIs(*this, "OSR WN BANK V12"))
        IFSC = 254;
      Finalise(*this);
      return 3;
    default:
      state = kError;
      return 2;
  }
}
