// The reader library's flat handle interface: a reader is opened by device
// name and named by a small handle (1..31) afterwards. A handle drives either
// a PC/SC reader (through PCSClib) or a serial reader on a COM port (through
// the serial reader engine). Every function returns an integer code and
// never throws.
#pragma once

#include <cstdint>

#include "reader/Pcsclib.h"
#include "serial/CxCardEngine.h"
#include "serial/CxLibContext.h"
#include "serial/CxSerialPort.h"

// Result codes.
enum : int32_t {
  CX_OK = 0,
  CX_COM_ERROR = 1,
  CX_RESET_FAILED = 5,
  CX_NOT_ACTIVATED = 21,
  CX_BAD_HANDLE = 22,
  CX_NO_CARD = 23,
  CX_BAD_BUFFER = 24,
  CX_STATUS_FAILED = 26,
  CX_CARD_IN_USE = 30,
  CX_UNKNOWN_MEMORY_CARD = 50,
};

// Flags of CxOpen.
enum : int16_t {
  CX_OPEN_ECHO_ONLY = 0x10,
  CX_OPEN_COMMAND_ONLY = 0x20,
  CX_OPEN_PCSC = 0x80,
  CX_OPEN_STAY_9600 = 0x2000,
  CX_OPEN_KEEP_UP = 0x4000,
};

struct CxReaderStatus {
  uint32_t version;
  uint32_t cardPresent;
  uint32_t cardChanged;
  uint32_t bytesSent;
  uint32_t bytesReceived;
  uint32_t errorTotal;
  uint32_t reserved;
  uint32_t errorCode;
  uint32_t errorDetail;
  uint32_t lineErrors;
};

struct CxAtrSummary {
  uint32_t blockWaitingTime;
  uint32_t ifsc;
  uint32_t historicalCount;
  uint32_t protocol;  // T, bit 7 set for inverse convention
  uint8_t historical[15];
};

// One open handle.
class CxSessionType : public CxSessionSlot {
 public:
  static constexpr uint32_t kResponseSize = 261;

  explicit CxSessionType(CxLibContext* context) : port(context) {}
  ~CxSessionType() override = default;

  int32_t pcsc = 0;
  PCSClib reader;
  CxSerialPort port;
  CxCardEngine engine;
  int32_t errorCode = 0, errorDetail = 0, errorExtra = 0;
  uint8_t response[kResponseSize] = {};
  uint32_t responseLength = 0;
  // Result of the last CxSendCommand; a failed one leaves no bytes to fetch
  // and CxGetResponse reports its code.
  int32_t responseResult = 0;
  int32_t allowedKind = 0;
  // Set, under the session's lock, when a close or re-open has ended the
  // session while a call on another thread still held it.
  bool ended = false;
};

namespace Cxapi {

constexpr uint32_t kStatusVersion = 0x20101;
constexpr int32_t kDeviceOpenFailed = 1018;

int32_t CxOpen(const char* deviceName, int16_t flags, int32_t unused);
int32_t CxClose(int32_t handle);
int32_t CxGetStatus(int32_t handle, CxReaderStatus* status);
int32_t CxResetCard(int32_t handle);
int32_t CxPowerOff(int32_t handle);
int32_t CxGetAtr(int32_t handle, CxAtrSummary* summary);
int32_t CxGetResponse(int32_t handle, uint8_t* buffer, uint32_t bufferSize, uint32_t* length);
int32_t CxSendCommand(int32_t handle, const uint8_t* apdu, uint32_t apduLength);

// The library state the functions work on: the program's context unless a
// test installs its own (null restores the program's).
void UseContext(CxLibContext* context);
CxLibContext& Context();

}  // namespace Cxapi
