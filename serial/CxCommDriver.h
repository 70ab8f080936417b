// The calls the serial port layer makes on an operating-system COM port,
// shaped after the Win32 communication functions. The Win32 adapter maps each
// to one system call; tests plug in simulated lines.
#pragma once

#include <cstdint>

// Capabilities (values as the Win32 COMMPROP record carries them).
struct CxCommProperties {
  uint32_t serviceMask = 0;
  uint32_t maxTxQueue = 0;
  uint32_t maxRxQueue = 0;
  uint32_t provSubType = 0;
  uint32_t provCapabilities = 0;
  uint32_t settableParams = 0;
  uint32_t settableBaud = 0;
  uint16_t settableData = 0;
  uint16_t settableStopParity = 0;
};

namespace Cxcommdriver {
constexpr uint32_t kServiceSerial = 0x1;
constexpr uint32_t kProvRs232 = 0x1;
constexpr uint32_t kPcapDtrDsr = 0x1, kPcapRlsd = 0x4, kPcapIntTimeouts = 0x80;
constexpr uint32_t kSpParityCheck = 0x2, kSpBaud = 0x4, kSpDataBits = 0x8, kSpStopBits = 0x10;
constexpr uint32_t kSpParity = 0x1;
constexpr uint32_t kBaud9600 = 0x800, kBaud38400 = 0x4000;
constexpr uint16_t kData8 = 0x8;
constexpr uint16_t kStop10 = 0x1, kStop20 = 0x4, kParityNone = 0x100, kParityOdd = 0x200, kParityEven = 0x400;
// Line settings.
constexpr uint8_t kNoParity = 0, kOddParity = 1, kEvenParity = 2;
constexpr uint8_t kOneStopBit = 0, kTwoStopBits = 2;
constexpr uint8_t kDtrDisable = 0, kDtrEnable = 1, kRtsDisable = 0, kRtsEnable = 1;
// Escape functions.
constexpr int kSetRts = 3, kClrRts = 4, kSetDtr = 5, kClrDtr = 6;
// Modem status and event bits.
constexpr uint32_t kCtsOn = 0x10, kDsrOn = 0x20, kRingOn = 0x40, kRlsdOn = 0x80;
constexpr uint32_t kEvCts = 0x8, kEvDsr = 0x10, kEvRlsd = 0x20;
// Purge flags.
constexpr uint32_t kPurgeTxAbort = 0x1, kPurgeRxAbort = 0x2, kPurgeTxClear = 0x4, kPurgeRxClear = 0x8;
// Line error bits.
constexpr uint32_t kErrRxOver = 0x1, kErrOverrun = 0x2, kErrParity = 0x4, kErrFrame = 0x8, kErrBreak = 0x10,
                   kErrTxFull = 0x100;
}  // namespace Cxcommdriver

// Line settings (the fields of the Win32 DCB the layer uses).
struct CxCommState {
  uint32_t baudRate = 9600;
  bool binary = true;
  bool parityCheck = false;
  bool outxCtsFlow = false;
  bool outxDsrFlow = false;
  uint8_t dtrControl = 0;
  bool dsrSensitivity = false;
  bool txContinueOnXoff = false;
  bool outX = false;
  bool inX = false;
  bool errorCharOn = false;
  bool nullStrip = false;
  uint8_t rtsControl = 0;
  bool abortOnError = false;
  uint8_t byteSize = 8;
  uint8_t parity = 0;
  uint8_t stopBits = 0;
  char errorChar = 0;
  char eventChar = 0;
};

class CxCommDriver {
 public:
  virtual ~CxCommDriver() = default;
  // CreateFileA for read and write, no sharing, open existing, overlapped.
  virtual bool Open(const char* name) = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Close() = 0;
  // The three manual-reset events of the modem-event wait, write and read.
  virtual bool CreateEvents() = 0;
  virtual void CloseEvents() = 0;
  virtual bool SetEventMask(uint32_t mask) = 0;
  // Starts an overlapped WaitCommEvent; completed is true when it finished at
  // once (mask then holds the events).
  virtual bool StartModemWait(bool& completed, uint32_t& mask) = 0;
  // Collects the pending wait's result without waiting; false while pending.
  virtual bool CollectModemWait(uint32_t& mask) = 0;
  // Ends a pending modem-event wait and returns only once the system is done
  // with its event and record, so both may be freed afterwards.
  virtual void CancelModemWait() = 0;
  virtual bool GetProperties(CxCommProperties& props) = 0;
  virtual bool Setup(uint32_t inQueue, uint32_t outQueue) = 0;
  virtual bool GetState(CxCommState& state) = 0;
  virtual bool SetState(const CxCommState& state) = 0;
  // Read interval timeout in ms, no total timeouts.
  virtual bool SetReadInterval(uint32_t intervalMs) = 0;
  virtual bool ClearError(uint32_t& errors, uint32_t& inQueue) = 0;
  // Overlapped ReadFile / WriteFile, waiting for completion.
  virtual bool Read(uint8_t* buffer, uint32_t count, uint32_t& got) = 0;
  virtual bool Write(const uint8_t* bytes, uint32_t count, uint32_t& written) = 0;
  virtual bool Flush() = 0;
  virtual bool Escape(int function) = 0;
  virtual bool GetModemStatus(uint32_t& status) = 0;
  virtual bool Purge(uint32_t flags) = 0;
};
