/*
 * Runs one COM port through a CxCommDriver: opening checks the port's capabilities and sets up the
 * line, and reads, writes and purges then work on that state. ErrorClear is their common gate; it
 * collects line errors and refreshes the queue count that PortRead polls. The setters compare with
 * the cached fields and skip the driver when nothing changes. While the port is open a modem wait
 * is kept pending where possible: PortCardDetect collects it and starts the next, and PortClose
 * cancels it before the driver's events go.
 */
#include "serial/CxSerialPort.h"

#include <cstring>

#include "serial/CxLibContext.h"

using namespace Cxcommdriver;

CxSerialPort::CxSerialPort(CxLibContext* context) : context_(context ? context : &Cxlibcontext::Default()) {
  PortReset();
}

CxSerialPort::~CxSerialPort() {
  PortClose();
}

// Line settings, timeouts, error counters and byte totals are left alone, so they can still be
// read after a close.
void CxSerialPort::PortReset() {
  deviceName[0] = 0;
  settable38400 = 0;
  bytesWaiting = 0;
  lastDsr = 0;
  lineErrors = 0;
}

// False means a closed port or a refusing driver, not a line error. An error kind counts once per
// call, however many bytes it hit.
bool CxSerialPort::ErrorClear() {
  if (!open_) return false;
  uint32_t errors = 0, inQueue = 0;
  if (!driver_->ClearError(errors, inQueue)) return false;
  lineErrors = errors;
  bytesWaiting = inQueue;
  if (errors & kErrRxOver) ++errRxOver;
  if (errors & kErrOverrun) ++errOverrun;
  if (errors & kErrParity) ++errParity;
  if (errors & kErrFrame) ++errFrame;
  if (errors & kErrBreak) ++errBreak;
  if (errors & kErrTxFull) ++errTxFull;
  return true;
}

bool CxSerialPort::RestartModemWait() {
  // A wait that completes at once is started again until one stays pending.
  for (int guard = 0; guard < 64; ++guard) {
    bool completed = false;
    uint32_t mask = 0;
    if (!driver_->StartModemWait(completed, mask)) return false;
    eventMask |= mask;
    if (!completed) {
      modemWaitPending_ = true;
      return true;
    }
  }
  // After 64 immediate completions no wait is pending, yet this still succeeds; PortCardDetect
  // tries again on its next call.
  modemWaitPending_ = false;
  return true;
}

bool CxSerialPort::PortOpen(const char* name, int& code) {
  code = 0;
  // The limit leaves room for the terminator that strcpy adds below. A bad name is refused before
  // an open port gets closed.
  if (!name || std::strlen(name) >= sizeof deviceName) {
    code = 100;
    return false;
  }
  if (open_) PortClose();
  // A driver from UseDriver or an earlier open is reused; the factory serves only when there is
  // none.
  if (!driver_) driver_ = context_->MakeDriver();
  if (!driver_ || !driver_->Open(name)) {
    code = 101;
    return false;
  }
  // Set before the configuration, because PortClose on the failure path returns early unless the
  // port counts as open.
  open_ = true;
  std::strcpy(deviceName, name);
  dtrOn = rtsOn = 0;

  bool ok = driver_->CreateEvents() && driver_->SetEventMask(kEvDsr | kEvRlsd);
  // Cleared before the first wait starts, so events of an earlier session are not reported as card
  // changes.
  eventMask = 0;
  if (ok) ok = RestartModemWait();
  errRxOver = errOverrun = errParity = errFrame = errBreak = errTxFull = 0;
  bytesWritten = bytesRead = 0;

  CxCommProperties p;
  if (ok) ok = driver_->GetProperties(p);
  if (ok) {
    // A queue maximum of 0 passes as no limit; otherwise the queues must hold what Setup requests
    // below. Comparing the masked value with the full mask demands all the listed bits, not just
    // one.
    ok = (p.serviceMask & kServiceSerial) && (p.maxTxQueue == 0 || p.maxTxQueue >= 1024) &&
         (p.maxRxQueue == 0 || p.maxRxQueue >= 1200) && p.provSubType == kProvRs232 &&
         (p.settableBaud & kBaud9600) &&
         (p.provCapabilities & (kPcapDtrDsr | kPcapRlsd | kPcapIntTimeouts)) ==
             (kPcapDtrDsr | kPcapRlsd | kPcapIntTimeouts) &&
         (p.settableParams & (kSpParity | kSpBaud | kSpDataBits | kSpStopBits)) ==
             (kSpParity | kSpBaud | kSpDataBits | kSpStopBits) &&
         (p.settableData & kData8) &&
         (p.settableStopParity & (kStop10 | kStop20 | kParityNone | kParityOdd | kParityEven)) ==
             (kStop10 | kStop20 | kParityNone | kParityOdd | kParityEven);
    settable38400 = (p.settableBaud & kBaud38400) ? 1 : 0;
  }
  if (ok) ok = driver_->Setup(1200, 1024);
  CxCommState s;
  if (ok) ok = driver_->GetState(s);
  if (ok) {
    // Fields not assigned here keep the values the driver reported.
    s.baudRate = 9600;
    s.binary = true;
    s.parityCheck = true;
    s.outxCtsFlow = false;
    s.outxDsrFlow = false;
    s.dtrControl = kDtrEnable;
    s.dsrSensitivity = false;
    s.txContinueOnXoff = false;
    s.outX = s.inX = false;
    s.errorCharOn = false;
    s.nullStrip = false;
    s.rtsControl = kRtsEnable;
    s.abortOnError = false;
    s.byteSize = 8;
    s.parity = kEvenParity;
    s.stopBits = kTwoStopBits;
    s.errorChar = s.eventChar = 0;
    ok = driver_->SetState(s);
  }
  if (ok) {
    // The cache follows only once the driver has accepted the state, since LineSetting compares
    // against it. With dtrOn and rtsOn at 1, PortClose really drops both lines.
    baud = 9600;
    dataBits = 8;
    parity = 2;
    stopBits = 2;
    dtrOn = rtsOn = 1;
    ok = PortSetTimeouts(1000, 1000);
  }
  if (!ok) {
    PortClose();
    code = 102;
    return false;
  }
  return true;
}

bool CxSerialPort::PortClose() {
  if (!open_) {
    PortReset();
    return true;
  }
  driver_->Purge(kPurgeTxAbort | kPurgeRxAbort | kPurgeTxClear | kPurgeRxClear);
  // Both setters need open_ still true, so the lines drop before the port is marked closed.
  PortSetDtr(false);
  PortSetRts(false);
  // The pending wait still writes into its record: end it before the
  // events and records go.
  if (modemWaitPending_) driver_->CancelModemWait();
  modemWaitPending_ = false;
  driver_->CloseEvents();
  bool result = driver_->Close();
  open_ = false;
  PortReset();
  return result;
}

bool CxSerialPort::PortWrite(const uint8_t* bytes, uint32_t count) {
  if (!ErrorClear()) return false;
  uint32_t written = 0;
  bool ok = driver_->Write(bytes, count, written);
  bytesWritten += count;
  bool flushed = driver_->Flush();
  return ok && flushed && written == count;
}

bool CxSerialPort::PortBytesAvailable(uint32_t& count) {
  count = 0;
  if (!ErrorClear()) return false;
  count = bytesWaiting;
  return true;
}

// On entry count is the number of bytes wanted, on return the number delivered. A timeout still
// returns true, so callers must look at status or count: asking for 5 bytes when 3 arrive gives
// true, count 3 and status 1.
bool CxSerialPort::PortRead(uint8_t* buffer, uint32_t& count, int& status) {
  status = 0;
  const uint32_t start = context_->Tick();
  for (;;) {
    if (!ErrorClear()) {
      status = 2;
      count = 0;
      return false;
    }
    if (bytesWaiting > 0) {
      uint32_t got = 0;
      // interTimeout is a public field and may be 0 although PortSetTimeouts stores at least 40,
      // so at least 1 is passed on.
      if (!driver_->SetReadInterval(interTimeout ? interTimeout : 1) || !driver_->Read(buffer, count, got)) {
        status = 2;
        count = 0;
        return false;
      }
      bytesRead += got;
      if (got < count) {
        count = got;
        status = 1;
      }
      return true;
    }
    if (count == 0) return true;
    // The unsigned difference survives a tick wrap: from 0xFFFFFFF0 to 0x10 it is 0x20, or 32.
    const uint32_t waited = context_->Tick() - start;
    if (waited >= firstTimeout) {
      status = 1;
      count = 0;
      return true;
    }
    context_->Clock().Idle(firstTimeout - waited);
  }
}

bool CxSerialPort::PortSetTimeouts(uint32_t first, uint32_t inter) {
  firstTimeout = first < 40 ? 40 : first;
  interTimeout = inter < 40 ? 40 : inter;
  return true;
}

bool CxSerialPort::PortSetDtr(bool on) {
  if ((dtrOn != 0) == on) return true;
  if (!open_ || !driver_->Escape(on ? kSetDtr : kClrDtr)) return false;
  dtrOn = on ? 1 : 0;
  return true;
}

bool CxSerialPort::PortSetRts(bool on) {
  if ((rtsOn != 0) == on) return true;
  if (!open_ || !driver_->Escape(on ? kSetRts : kClrRts)) return false;
  rtsOn = on ? 1 : 0;
  return true;
}

// Succeeds only if the queue reads empty afterwards; a byte arriving right after the purge makes
// it false.
bool CxSerialPort::PortPurge() {
  if (!ErrorClear()) return false;
  if (!driver_->Purge(kPurgeTxAbort | kPurgeRxAbort | kPurgeTxClear | kPurgeRxClear)) return false;
  uint32_t n = 0;
  return PortBytesAvailable(n) && n == 0;
}

bool CxSerialPort::LineSetting(bool setBaud, uint32_t newBaud, bool setData, int newData, bool setStop,
                               int newStop, bool setParity, int newParity) {
  // Settings that already match succeed even on a closed port, without a driver call.
  if ((!setBaud || newBaud == baud) && (!setData || newData == dataBits) &&
      (!setStop || newStop == stopBits) && (!setParity || newParity == parity))
    return true;
  if (!open_) return false;
  CxCommState s;
  if (!driver_->GetState(s)) return false;
  if (setBaud) s.baudRate = newBaud;
  int data = setData ? newData : dataBits;
  if (data < 4 || data > 8) return false;
  s.byteSize = static_cast<uint8_t>(data);
  int stop = setStop ? newStop : stopBits;
  if (stop == 1)
    s.stopBits = kOneStopBit;
  else if (stop == 2)
    s.stopBits = kTwoStopBits;
  else
    return false;
  s.parity = static_cast<uint8_t>(setParity ? newParity : parity);
  // Restated from the cached flags so that a change of line format does not move DTR or RTS.
  s.dtrControl = dtrOn ? kDtrEnable : kDtrDisable;
  s.rtsControl = rtsOn ? kRtsEnable : kRtsDisable;
  if (!driver_->SetState(s)) return false;
  if (setBaud) baud = newBaud;
  if (setData) dataBits = newData;
  if (setStop) stopBits = newStop;
  if (setParity) parity = newParity;
  return true;
}

bool CxSerialPort::PortSetBaud(uint32_t rate) {
  return LineSetting(true, rate, false, 0, false, 0, false, 0);
}
bool CxSerialPort::PortSetStopBits(int bits) {
  return LineSetting(false, 0, false, 0, true, bits, false, 0);
}
bool CxSerialPort::PortSetEvenParity() {
  return LineSetting(false, 0, false, 0, false, 0, true, kEvenParity);
}
bool CxSerialPort::PortSetOddParity() {
  return LineSetting(false, 0, false, 0, false, 0, true, kOddParity);
}

// A closed port or failed status query reads as no card. A change is a level differing from the
// last call or a DSR event since then, so a card pulled and put back between two polls, with DSR
// on both times, is still reported.
bool CxSerialPort::PortCardDetect(bool& present, bool& changed) {
  changed = false;
  present = false;
  uint32_t status = 0;
  if (open_ && driver_->GetModemStatus(status)) present = (status & kDsrOn) != 0;
  if (int16_t(present ? 1 : 0) != lastDsr) {
    changed = true;
    lastDsr = present ? 1 : 0;
  }
  if (open_) {
    uint32_t mask = 0;
    if (modemWaitPending_ && driver_->CollectModemWait(mask)) {
      eventMask |= mask;
      modemWaitPending_ = false;
    }
    uint32_t seen = eventMask;
    eventMask = 0;
    if (!modemWaitPending_) RestartModemWait();
    // The restarted wait may complete at once and add events; they are reported now rather than
    // dropped by the clearing below.
    seen |= eventMask;
    eventMask = 0;
    if (seen & kEvDsr) changed = true;
  }
  return true;
}
