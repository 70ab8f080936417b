// Answer-to-reset parser (ISO/IEC 7816-3), fed byte by byte, and the card
// parameters derived from it. Waiting times are in microseconds.
#pragma once

#include <cstdint>

struct CxAtrInfo {
  enum State : int32_t { kTS, kT0, kTA, kTB, kTC, kTD, kHistorical, kTCK, kError };
  static constexpr int kMaxBytes = 36;
  static constexpr int kMaxText = 136;

  int32_t length = 0;
  int32_t K = 0;
  uint8_t bytes[kMaxBytes] = {};
  int32_t historicalPos = -1;  // index into bytes, -1 none
  int32_t protocolCount = 0;
  uint8_t protocols[4] = {};
  int16_t inverse = 0;
  uint8_t FI = 1;
  uint32_t Fi = 372;
  uint32_t fmaxNum = 5, fmaxDen = 1;
  uint8_t DI = 1;
  uint32_t Dnum = 1, Dden = 1;
  uint32_t ta1Baud = 9600;
  uint32_t ta1TimingBaud = 9600;
  uint8_t II = 1;
  uint32_t Icc = 50;
  uint8_t PI1 = 5, PI2 = 0;
  uint32_t Vpp = 5, VppDiv = 1;
  uint8_t N = 0;
  uint8_t WI = 10;
  uint8_t IFSC = 32;
  uint8_t CWI = 13;
  uint32_t CWT = 854479;
  uint8_t BWI = 4;
  uint32_t BWT = 1601145;
  uint32_t BGT = 2291;
  int16_t edcDefault = 1;
  int16_t edcCrcBit = 0;
  int16_t tckExpected = 0;
  uint8_t check = 0;
  int32_t cardClass = 0;
  int32_t state = kTS;
  int32_t group = 0;
  uint8_t pending = 0;
  int16_t negotiable = 1;
  int16_t specificMode = 0;
  uint8_t protocol = 0;
  uint8_t TA2 = 0;
  char text[kMaxText] = {};
  uint32_t FiInUse = 372;
  uint32_t DnumInUse = 1, DdenInUse = 1;
  uint32_t currentBaud = 9600;
  uint32_t timingBaud = 9600;
  int16_t usable = 0;

  // Parser scratch: historical bytes counted so far and the protocol the
  // last TD byte announced (interface bytes of later groups belong to it).
  int32_t histCount = 0;
  int32_t groupProtocol = -1;
  // Set once a label did not fit: the text ends there.
  int16_t textFull = 0;

  void AtrReset();
  // 0 more bytes wanted, 1 complete without TCK, 2 error, 3 complete with a
  // correct TCK.
  int AtrFeed(uint8_t byte);
  // CWT and BWT from CWI, BWI and the timing baud.
  void ComputeWaitingTimes();
};

namespace Cxatrinfo {
// Complement with the bit order reversed: inverse-convention value of a byte.
uint8_t InverseConventionByte(uint8_t b);
}  // namespace Cxatrinfo
