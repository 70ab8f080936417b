// COM-port adapter over the Win32 communication functions (Windows builds).
#include "classlib/rtl/Win32.h"

#include <memory>

#include "serial/CxCommDriver.h"

namespace {

// Maps the CxCommDriver calls onto one port handle opened for overlapped I/O. After Open,
// CreateEvents has to run before a read, write or modem wait, because each of these signals
// completion through its own event. Reads and writes go through Transfer and block until they
// finish, while a modem wait can stay pending between StartModemWait and CollectModemWait or
// CancelModemWait. GetState belongs before SetState, which builds on the settings read last. Close
// tears down the events first and the handle last.
class Win32ComDriver final : public CxCommDriver {
 public:
  ~Win32ComDriver() override { Close(); }

  bool Open(const char* name) override {
    handle_ = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                          nullptr);
    return handle_ != INVALID_HANDLE_VALUE;
  }
  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    // The handle must still be open here: with handle_ invalid, CancelModemWait returns without
    // cancelling.
    CloseEvents();  // ends a pending modem wait first
    BOOL ok = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ok != 0;
  }
  bool CreateEvents() override {
    // The modem wait's record lives on the heap: if the system never lets go
    // of it, it is left behind rather than freed under a pending wait.
    if (modem_) CloseEvents();
    modem_ = new ModemWait{};
    // Manual-reset, so the signal outlasts the wait in CancelModemWait; StartModemWait resets it
    // before each use.
    modem_->overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!modem_->overlapped.hEvent) return false;
    for (OVERLAPPED* o : {&write_, &read_}) {
      ZeroMemory(o, sizeof *o);
      o->hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
      if (!o->hEvent) return false;
    }
    return true;
  }
  void CloseEvents() override {
    CancelModemWait();
    if (modem_) {
      // Still set here means the cancel did not see the wait end within kCancelWaitMs; the event
      // handle then stays open along with the record.
      if (modemPending_) {
        modem_ = nullptr;  // still in use by the system: never freed
      } else {
        if (modem_->overlapped.hEvent) CloseHandle(modem_->overlapped.hEvent);
        delete modem_;
        modem_ = nullptr;
      }
    }
    modemPending_ = false;
    for (OVERLAPPED* o : {&write_, &read_}) {
      if (o->hEvent) CloseHandle(o->hEvent);
      ZeroMemory(o, sizeof *o);
    }
  }
  bool SetEventMask(uint32_t mask) override { return SetCommMask(handle_, mask) != 0; }
  // Returns true both when an event was already there (completed set, mask filled) and when the
  // wait is pending (mask untouched). There is one record, so a pending wait has to be collected
  // or cancelled before the next start.
  bool StartModemWait(bool& completed, uint32_t& mask) override {
    if (!modem_) return false;
    modem_->mask = 0;
    ResetEvent(modem_->overlapped.hEvent);
    if (WaitCommEvent(handle_, &modem_->mask, &modem_->overlapped)) {
      completed = true;
      mask = modem_->mask;
      return true;
    }
    completed = false;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    modemPending_ = true;
    return true;
  }
  bool CollectModemWait(uint32_t& mask) override {
    if (!modem_ || !modemPending_) return false;
    DWORD n = 0;
    // FALSE means do not block: an unfinished wait also gives false here and stays pending for a
    // later call.
    if (!GetOverlappedResult(handle_, &modem_->overlapped, &n, FALSE)) return false;
    modemPending_ = false;
    mask = modem_->mask;
    return true;
  }
  void CancelModemWait() override {
    if (!modem_ || !modemPending_ || handle_ == INVALID_HANDLE_VALUE) return;
    // An empty event mask completes the wait; cancelling the request covers
    // drivers that ignore that. Then wait until the system is done with it.
    SetCommMask(handle_, 0);
    CancelIoEx(handle_, &modem_->overlapped);
    if (WaitForSingleObject(modem_->overlapped.hEvent, kCancelWaitMs) == WAIT_OBJECT_0) {
      DWORD n = 0;
      GetOverlappedResult(handle_, &modem_->overlapped, &n, FALSE);
      modemPending_ = false;
    }
  }
  bool GetProperties(CxCommProperties& p) override {
    COMMPROP c{};
    if (!GetCommProperties(handle_, &c)) return false;
    p.serviceMask = c.dwServiceMask;
    p.maxTxQueue = c.dwMaxTxQueue;
    p.maxRxQueue = c.dwMaxRxQueue;
    p.provSubType = c.dwProvSubType;
    p.provCapabilities = c.dwProvCapabilities;
    p.settableParams = c.dwSettableParams;
    p.settableBaud = c.dwSettableBaud;
    p.settableData = c.wSettableData;
    p.settableStopParity = c.wSettableStopParity;
    return true;
  }
  bool Setup(uint32_t in, uint32_t out) override { return SetupComm(handle_, in, out) != 0; }
  bool GetState(CxCommState& s) override {
    DCB d{};
    d.DCBlength = sizeof d;
    if (!GetCommState(handle_, &d)) return false;
    // Kept for the DCB fields that CxCommState does not carry, such as XonLim and XoffLim;
    // SetState passes them back unchanged.
    dcb_ = d;
    s.baudRate = d.BaudRate;
    s.binary = d.fBinary;
    s.parityCheck = d.fParity;
    s.outxCtsFlow = d.fOutxCtsFlow;
    s.outxDsrFlow = d.fOutxDsrFlow;
    s.dtrControl = static_cast<uint8_t>(d.fDtrControl);
    s.dsrSensitivity = d.fDsrSensitivity;
    s.txContinueOnXoff = d.fTXContinueOnXoff;
    s.outX = d.fOutX;
    s.inX = d.fInX;
    s.errorCharOn = d.fErrorChar;
    s.nullStrip = d.fNull;
    s.rtsControl = static_cast<uint8_t>(d.fRtsControl);
    s.abortOnError = d.fAbortOnError;
    s.byteSize = d.ByteSize;
    s.parity = d.Parity;
    s.stopBits = d.StopBits;
    s.errorChar = d.ErrorChar;
    s.eventChar = d.EvtChar;
    return true;
  }
  bool SetState(const CxCommState& s) override {
    DCB d = dcb_;
    d.DCBlength = sizeof d;
    d.BaudRate = s.baudRate;
    d.fBinary = s.binary;
    d.fParity = s.parityCheck;
    d.fOutxCtsFlow = s.outxCtsFlow;
    d.fOutxDsrFlow = s.outxDsrFlow;
    // A two-bit field in the DCB, like fRtsControl: values 0 to 3 fit, and 4 would be stored as 0.
    d.fDtrControl = s.dtrControl;
    d.fDsrSensitivity = s.dsrSensitivity;
    d.fTXContinueOnXoff = s.txContinueOnXoff;
    d.fOutX = s.outX;
    d.fInX = s.inX;
    d.fErrorChar = s.errorCharOn;
    d.fNull = s.nullStrip;
    d.fRtsControl = s.rtsControl;
    d.fAbortOnError = s.abortOnError;
    d.ByteSize = s.byteSize;
    d.Parity = s.parity;
    d.StopBits = s.stopBits;
    d.ErrorChar = s.errorChar;
    d.EvtChar = s.eventChar;
    if (!SetCommState(handle_, &d)) return false;
    dcb_ = d;
    return true;
  }
  bool SetReadInterval(uint32_t interval) override {
    // The total timeouts stay 0, so only the gap between bytes can end a read early; MAXDWORD as
    // the interval makes a read return at once with what is already buffered.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = interval;
    return SetCommTimeouts(handle_, &t) != 0;
  }
  bool ClearError(uint32_t& errors, uint32_t& inQueue) override {
    DWORD e = 0;
    COMSTAT st{};
    // If abortOnError is set, a line error blocks further reads and writes until this call clears
    // it.
    if (!ClearCommError(handle_, &e, &st)) return false;
    errors = e;
    inQueue = st.cbInQue;
    return true;
  }
  bool Read(uint8_t* buffer, uint32_t count, uint32_t& got) override {
    return Transfer(
        &read_, [&](DWORD* n) { return ReadFile(handle_, buffer, count, n, &read_); }, got);
  }
  bool Write(const uint8_t* bytes, uint32_t count, uint32_t& written) override {
    return Transfer(
        &write_, [&](DWORD* n) { return WriteFile(handle_, bytes, count, n, &write_); }, written);
  }
  // Waits until the buffered output has been sent; Purge is the call that can discard it.
  bool Flush() override { return FlushFileBuffers(handle_) != 0; }
  bool Escape(int function) override {
    return EscapeCommFunction(handle_, static_cast<DWORD>(function)) != 0;
  }
  bool GetModemStatus(uint32_t& status) override {
    DWORD s = 0;
    if (!GetCommModemStatus(handle_, &s)) return false;
    status = s;
    return true;
  }
  bool Purge(uint32_t flags) override { return PurgeComm(handle_, flags) != 0; }

 private:
  template <typename Call>
  bool Transfer(OVERLAPPED* o, Call call, uint32_t& done) {
    DWORD n = 0;
    ResetEvent(o->hEvent);
    if (!call(&n)) {
      if (GetLastError() != ERROR_IO_PENDING) return false;
      // TRUE blocks until the transfer ends. A read ended by a timeout still succeeds: 3 bytes out
      // of 10 requested give true with done = 3.
      if (!GetOverlappedResult(handle_, o, &n, TRUE)) return false;
    }
    done = n;
    return true;
  }

  struct ModemWait {
    OVERLAPPED overlapped;
    DWORD mask;
  };
  static constexpr DWORD kCancelWaitMs = 5000;

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  ModemWait* modem_ = nullptr;
  bool modemPending_ = false;
  OVERLAPPED write_{}, read_{};
  DCB dcb_{};
};

}  // namespace

std::unique_ptr<CxCommDriver> MxMakeWin32ComDriver() {
  return std::make_unique<Win32ComDriver>();
}
