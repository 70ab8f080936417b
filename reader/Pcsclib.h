// The reader library's wrapper of one PC/SC reader and the card in it: opens
// a reader by its number in the reader list (only the two known reader
// families), connects exclusively, watches presence, exchanges APDUs and
// parses the card's ATR. Small result codes; never throws.
#pragma once

#include <cstdint>

#include "reader/Pcscbind.h"

// Result codes.
enum : uint32_t {
  PCSClib_ResultOK = 0,
  PCSClib_NoResourceManager = 1,
  PCSClib_AlreadyConnected = 2,
  PCSClib_ReaderRefused = 3,  // no entry in the code-text table
  PCSClib_InvalidDeviceNumber = 4,
  PCSClib_NoCard = 5,
  PCSClib_InvalidCard = 6,
  PCSClib_UnknownCard = 7,
  PCSClib_SomeErrors = 8,
  PCSClib_InvalidProtocol = 9,
  PCSClib_DeviceNotOpen = 10,
  PCSClib_TransmitError = 11,
  PCSClib_NewerVersionRequired = 12,
  PCSClib_CardInUse = 14,  // no entry in the code-text table
};

constexpr int32_t CHIP_MAX_DEVICENUMBER = 1000;

struct PCSClibCardInfo {
  uint32_t atrLength;
  uint8_t atr[36];
  char atrText[136];
  uint32_t historicalCount;
  uint32_t historicalOffset;
  uint32_t protocolCount;
  uint8_t protocols[4];
  uint32_t inverse;
  uint32_t fmaxNumerator, fmaxDenominator;
  uint32_t Fi;
  uint32_t dNumerator, dDenominator;
  uint32_t ta1Baud;
  uint32_t Icc;
  uint32_t Vpp, VppDivisor;
  uint32_t N;
  uint32_t WI;
  uint32_t workWaitingTime;
  uint32_t IFSC;
  uint32_t CWI, CWT;
  uint32_t BWI, BWT;
  uint32_t BGT;
  uint32_t edcCrcBit;
  uint32_t modeChange;
  uint32_t protocol;
  uint32_t specificMode;
  uint32_t FiInUse, dNumeratorInUse, dDenominatorInUse, timingBaud;
  uint32_t cardClass;
  uint32_t reserved1;
  uint32_t usable;
  uint8_t reserved2[20];
};

class PCSClib {
 public:
  static constexpr size_t kNameSize = 52;
  static constexpr uint32_t kListSize = 4096;
  static constexpr uint32_t kAtrSize = 33;

  PCSClib() = default;
  virtual ~PCSClib();
  PCSClib(const PCSClib&) = delete;
  PCSClib& operator=(const PCSClib&) = delete;

  uint32_t OpenReader(int32_t tag, int32_t number);
  uint32_t ConnectCard(int32_t coldReset, int16_t protocolMask);
  uint32_t GetStatus(int32_t* present, int32_t* changed);
  uint32_t DisconnectCard();
  uint32_t CloseReader();
  // `responseLength` holds the buffer's size on entry and the length the
  // resource manager returned afterwards.
  uint32_t Transmit(const uint8_t* apdu, uint32_t apduLength, uint8_t* response, uint32_t* responseLength);
  // The reader names as a multi-string (empty when none can be listed).
  const char* ListReaders();
  uint32_t GetCardInfo(PCSClibCardInfo* info);

  // Fields, in order.
  int32_t openTag = 0;
  char readerName[kNameSize] = {};
  Pcscbind::SCARDCONTEXT context = 0;
  Pcscbind::SCARDHANDLE card = 0;
  uint32_t activeProtocol = 0;
  int32_t presence = 0;
  int32_t changed = 0;
  char readerList[kListSize] = {};

 private:
  bool ReaderState(uint32_t* eventState);
  void Release();
};

namespace Pcsclib {
// The entry of the library's code-text table for `code`, or
// "Unknown PCSClib_Error %08X\n" formatted with it.
const char* CodeText(uint32_t code, char* buffer, size_t size);
}  // namespace Pcsclib
