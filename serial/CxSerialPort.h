// One COM port of a serial chip-card reader: fixed line settings 9600 8E2,
// polled reads with first-byte and inter-byte timeouts, modem lines, error
// counting. All system calls go through a CxCommDriver.
#pragma once

#include <cstdint>
#include <memory>

#include "serial/CxCommDriver.h"

class CxLibContext;

class CxSerialPort {
 public:
  explicit CxSerialPort(CxLibContext* context = nullptr);
  ~CxSerialPort();
  CxSerialPort(const CxSerialPort&) = delete;
  CxSerialPort& operator=(const CxSerialPort&) = delete;

  void PortReset();
  bool PortOpen(const char* name, int& code);
  bool PortClose();
  bool PortWrite(const uint8_t* bytes, uint32_t count);
  bool PortBytesAvailable(uint32_t& count);
  // status: 0 complete, 1 timeout or short read, 2 error.
  bool PortRead(uint8_t* buffer, uint32_t& count, int& status);
  bool PortSetTimeouts(uint32_t first, uint32_t inter);
  bool PortSetDtr(bool on);
  bool PortSetRts(bool on);
  bool PortPurge();
  bool PortSetBaud(uint32_t rate);
  bool PortSetStopBits(int stopBits);
  bool PortSetEvenParity();
  bool PortSetOddParity();
  bool PortCardDetect(bool& present, bool& changed);

  bool IsOpen() const { return open_; }
  CxLibContext& Context() const { return *context_; }
  CxCommDriver* Driver() const { return driver_.get(); }
  // Replaces the driver the next open uses (tests; the context's factory
  // provides it otherwise).
  void UseDriver(std::unique_ptr<CxCommDriver> driver) { driver_ = std::move(driver); }

  // Fields, as the handle interface and the engine read them.
  char deviceName[256] = {};
  int16_t settable38400 = 0;
  uint32_t firstTimeout = 1000;
  uint32_t interTimeout = 1000;
  int32_t parity = 2;
  int16_t dtrOn = 0, rtsOn = 0;
  int32_t stopBits = 2;
  int32_t dataBits = 8;
  uint32_t baud = 9600;
  uint32_t bytesWaiting = 0;
  int16_t lastDsr = 0;
  uint32_t lineErrors = 0;
  uint32_t eventMask = 0;
  uint32_t errRxOver = 0, errOverrun = 0, errParity = 0, errFrame = 0, errBreak = 0, errTxFull = 0;
  uint32_t bytesWritten = 0, bytesRead = 0;

 private:
  bool ErrorClear();
  bool LineSetting(bool setBaud, uint32_t newBaud, bool setData, int newData, bool setStop, int newStop,
                   bool setParity, int newParity);
  bool RestartModemWait();

  CxLibContext* context_;
  std::unique_ptr<CxCommDriver> driver_;
  bool open_ = false;
  bool modemWaitPending_ = false;
};
