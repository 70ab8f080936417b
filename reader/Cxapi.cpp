/*
 * Offers card readers through small integer handles, each naming a table entry that holds a
 * session on either a PC/SC reader or a serial port. CxOpen fills an entry, CxResetCard powers the
 * card on, CxSendCommand leaves the answer in the session and CxGetResponse fetches it, and
 * CxClose empties the entry. Entry 0 is a pseudo session that keeps the error of a failed open.
 * Calls hold a session by shared reference and lock it for their duration, while the table lock is
 * held only briefly and never while waiting for a session lock, which rules out a deadlock between
 * the two.
 */
#include "reader/Cxapi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace Cxapi {

namespace {

CxLibContext* g_context = nullptr;

using SessionRef = std::shared_ptr<CxSessionType>;

void SetUpTable(CxLibContext& c) {
  std::lock_guard<std::mutex> lock(c.tableLock);
  // The table is built once per context. Later calls must leave it alone, or they would drop open
  // sessions.
  if (c.sessionsReady) return;
  for (auto& s : c.sessions) s.reset();
  c.sessions[0] = std::make_shared<CxSessionType>(&c);
  c.sessionsReady = true;
}

// The session in an entry, held: the caller keeps it alive while it works on
// it, whatever another thread does to the table meanwhile.
SessionRef Slot(int32_t handle) {
  CxLibContext& c = Context();
  std::lock_guard<std::mutex> lock(c.tableLock);
  if (handle < 0 || handle >= static_cast<int32_t>(c.sessions.size())) return nullptr;
  return std::static_pointer_cast<CxSessionType>(c.sessions[static_cast<size_t>(handle)]);
}

// Empties an entry; the session it held, if any.
SessionRef Take(int32_t handle) {
  CxLibContext& c = Context();
  std::lock_guard<std::mutex> lock(c.tableLock);
  return std::static_pointer_cast<CxSessionType>(std::move(c.sessions[static_cast<size_t>(handle)]));
}

// Ends a session taken out of the table: waits for a call still working on
// it, then closes its reader or port.
void End(const SessionRef& s) {
  if (!s) return;
  std::lock_guard<std::mutex> lock(s->lock);
  // The flag also serves threads that fetched the reference before the entry was emptied: once
  // they get the lock, they see that the session is over.
  if (s->ended) return;
  if (s->pcsc)
    s->reader.CloseReader();
  else
    s->port.PortClose();
  s->ended = true;
}

// A handle handed out (1..31 and occupied), locked for the call.
class Held {
 public:
  explicit Held(int32_t handle, bool allowZero = false) {
    if (handle < (allowZero ? 0 : 1)) return;
    ref_ = Slot(handle);
    if (!ref_) return;
    lock_ = std::unique_lock<std::mutex>(ref_->lock);
    // The table lock is already released when the session lock is awaited, so another thread may
    // have closed the session in between. The handle then counts as bad.
    if (ref_->ended) {
      // Unlock first: the mutex lives inside the session, and dropping the reference may destroy
      // it.
      lock_.unlock();
      ref_.reset();
    }
  }
  CxSessionType* operator->() const { return ref_.get(); }
  CxSessionType* get() const { return ref_.get(); }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  // The order of these two members matters. Members are destroyed in reverse, so the lock is
  // released before the reference that keeps its mutex alive.
  SessionRef ref_;
  std::unique_lock<std::mutex> lock_;
};

// The number in a device name, read like "%lu" from its first decimal digit
// (0 without one); kept to 32 bits, saturating.
uint32_t DeviceNumber(const char* name) {
  while (*name && !std::isdigit(static_cast<unsigned char>(*name))) ++name;
  // "COM3" gives 3 and "COM1002" gives 1002. The value is at most 32 bits before each step, so the
  // multiplication cannot overflow 64 bits.
  uint64_t n = 0;
  while (std::isdigit(static_cast<unsigned char>(*name))) {
    n = n * 10 + static_cast<uint64_t>(*name++ - '0');
    if (n > 0xFFFFFFFFu) n = 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(n);
}

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // True only if both names ended together, so "COM1" does not match "COM10".
  return *a == *b;
}

// Leaves the line open, as in "3 -> 00 A4"; the caller ends it with TraceText, adding an error
// word if the exchange failed.
void TraceBytes(int32_t handle, const char* arrow, const uint8_t* bytes, uint32_t n) {
  std::FILE* f = Context().trace;
  if (!f) return;
  std::fprintf(f, "%d %s", handle, arrow);
  for (uint32_t i = 0; i < n; ++i) std::fprintf(f, " %02X", bytes[i]);
}

void TraceText(const char* text) {
  if (std::FILE* f = Context().trace) std::fputs(text, f);
}

void Historical(const uint8_t* atr, uint32_t atrLength, uint32_t offset, uint32_t count,
                CxAtrSummary* summary) {
  // Clearing first leaves zeros wherever the ATR has fewer bytes than it claims. With 10 ATR
  // bytes, offset 8 and count 5, just 2 are copied.
  std::memset(summary->historical, 0, sizeof summary->historical);
  if (count > sizeof summary->historical) count = sizeof summary->historical;
  if (offset >= atrLength) return;
  count = std::min(count, atrLength - offset);
  std::memcpy(summary->historical, atr + offset, count);
}

}  // namespace

// The context is not owned and must outlive its use; null returns to the default one. Handles
// belong to the context that was active when they were opened.
void UseContext(CxLibContext* context) {
  g_context = context;
}

CxLibContext& Context() {
  return g_context ? *g_context : Cxlibcontext::Default();
}

// Returns a handle from 1 to 31, or 0 when nothing was opened. The open lock covers the whole
// call, so an entry found free stays free until it is filled at the end.
int32_t CxOpen(const char* deviceName, int16_t flags, int32_t) {
  if (!deviceName) return 0;
  CxLibContext& c = Context();
  std::lock_guard<std::mutex> openLock(c.openLock);
  SetUpTable(c);

  const uint32_t number = DeviceNumber(deviceName);
  const bool forcePcsc = (flags & CX_OPEN_PCSC) != 0;
  int32_t entry = 0;
  // Opening a serial port that is already open replaces its session and keeps the handle number.
  // If the new open then fails, the old session is gone all the same. A negative flags value skips
  // this search.
  if (!forcePcsc && flags >= 0) {
    for (int32_t i = 1; i < 32 && entry == 0; ++i) {
      SessionRef s = Slot(i);
      if (!s) continue;
      bool same;
      {
        std::lock_guard<std::mutex> lock(s->lock);
        same = !s->ended && !s->pcsc && SameName(s->port.deviceName, deviceName);
      }
      if (same) {
        // Out of the table first, so no new call reaches it; a call still
        // working on it is waited for before its port closes.
        End(Take(i));
        entry = i;
      }
    }
  }
  if (entry == 0) {
    for (int32_t i = 1; i < 32 && entry == 0; ++i)
      if (!Slot(i)) entry = i;
    if (entry == 0) return 0;
  }

  auto session = std::make_shared<CxSessionType>(&c);
  // Numbers from 1000 up select PC/SC readers counted from 0, so "COM1002" opens reader 2.
  session->pcsc = (number >= 1000 || forcePcsc) ? 1 : 0;
  // Zero stands for no poll yet, so the next serial status call goes ahead without the pause.
  c.lastStatusPoll = 0;

  bool ok = false;
  if (session->pcsc) {
    const int32_t reader = static_cast<int32_t>(number - 1000u);
    ok = session->reader.OpenReader(1, reader) == PCSClib_ResultOK;
  } else {
    session->port.PortReset();
    int code = 0;
    if (!session->port.PortOpen(deviceName, code)) {
      // No session will exist to carry this error, so it goes to entry 0, where CxGetStatus with
      // handle 0 picks it up. A serial status call on another handle clears it.
      if (code == 101) {
        SessionRef pseudo = Slot(0);
        std::lock_guard<std::mutex> lock(pseudo->lock);
        pseudo->errorCode = kDeviceOpenFailed;
        pseudo->errorDetail = 0;
      }
    } else {
      const int kinds = flags & 0x30;
      session->allowedKind = kinds == CX_OPEN_ECHO_ONLY ? 1 : kinds == CX_OPEN_COMMAND_ONLY ? 2 : 0;
      const int bits = flags & 3;
      // The two low bits map to the engine's option as 2 to 2 and 3 to 1; 0 and 1 both give 0.
      const int option = bits == 2 ? 2 : bits == 3 ? 1 : 0;
      session->engine.EngineInit(&session->port, option, (flags & CX_OPEN_KEEP_UP) != 0,
                                 (flags & CX_OPEN_STAY_9600) != 0);
      int kind = 0;
      ok = session->engine.EngineDetectReader(session->allowedKind, kind, 0) && (kind == 1 || kind == 2);
      // The session never reaches the table, so CxClose could not close this port later.
      if (!ok) session->port.PortClose();
    }
  }
  if (!ok) return 0;
  // The session is published only when it is fully open, so no other thread can get hold of a
  // half-built one.
  std::lock_guard<std::mutex> lock(c.tableLock);
  c.sessions[static_cast<size_t>(entry)] = std::move(session);
  return entry;
}

int32_t CxClose(int32_t handle) {
  if (handle < 1 || handle >= 32) return CX_BAD_HANDLE;
  // Emptying the entry decides who closes: of two threads closing the same handle, one gets the
  // session and the other CX_BAD_HANDLE.
  SessionRef s = Take(handle);
  if (!s) return CX_BAD_HANDLE;
  End(s);
  return CX_OK;
}

int32_t CxGetStatus(int32_t handle, CxReaderStatus* status) {
  CxLibContext& c = Context();
  // Makes sure entry 0 exists, so handle 0 can be asked before anything was opened.
  SetUpTable(c);
  Held s(handle, true);
  if (!s) return CX_BAD_HANDLE;
  if (!status) return CX_BAD_BUFFER;
  std::memset(status, 0, sizeof *status);
  status->version = kStatusVersion;

  if (handle != 0 && s->pcsc) {
    int32_t present = 0, changed = 0;
    if (s->reader.GetStatus(&present, &changed) != PCSClib_ResultOK) {
      // A failed query is presented as a removal, so a caller looking only at these two fields
      // stops using the card.
      status->cardPresent = 0;
      status->cardChanged = 1;
      return CX_STATUS_FAILED;
    }
    // The reader's presence also counts a connected card (2): one bit here.
    status->cardPresent = present ? 1 : 0;
    status->cardChanged = changed ? 1 : 0;
    s->reader.changed = 0;  // a change is reported once
    return CX_OK;
  }

  // Serial polls stay at least 10 ms apart, process-wide.
  const uint32_t last = c.lastStatusPoll;
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFE to 3 gives 5.
  if (last != 0 && c.Tick() - last < 10) c.SleepMs(10);

  int32_t result = CX_OK;
  if (handle != 0) {
    CxCardEngine& e = s->engine;
    bool present = false;
    bool failed = false;
    // Counts detection tries across the whole loop. A try that finds a reader adds two and uses up
    // the rest, so at most one probe and one further poll follow before the call gives up.
    int i = 1;
    for (;;) {
      present = e.EnginePollCard(true);
      // Kind 0 after a poll means the engine has no reader any more, so it is searched for again
      // before the result is trusted.
      if (e.readerKind != 0) break;
      bool probed = false;
      while (i <= 2 && !probed) {
        int kind = 0;
        bool found = e.EngineDetectReader(s->allowedKind, kind, i);
        ++i;
        if (found && kind != 0) {
          ++i;
          probed = e.EngineProbeReader();
        }
      }
      if (!probed) {
        failed = true;
        break;
      }
    }
    if (failed) {
      present = false;
      result = CX_STATUS_FAILED;
    }
    status->cardPresent = present ? 1 : 0;
    status->cardChanged = e.changed ? 1 : 0;
    e.changed = 0;  // a change is reported once
    const uint32_t now = c.Tick();
    // A tick of 0 is stored as 1, since 0 is reserved for no poll yet.
    c.lastStatusPoll = now ? now : 1;
    status->bytesSent = s->port.bytesWritten;
    status->bytesReceived = s->port.bytesRead;
    uint32_t total = static_cast<uint32_t>(e.failureCounter);
    for (int32_t r : e.retryCounters) total += static_cast<uint32_t>(r);
    status->errorTotal = total;
    status->errorCode = static_cast<uint32_t>(s->errorCode);
    status->errorDetail = static_cast<uint32_t>(s->errorDetail);
    status->lineErrors = s->port.lineErrors;
    s->port.lineErrors = 0;
  } else {
    status->errorCode = static_cast<uint32_t>(s->errorCode);
    status->errorDetail = static_cast<uint32_t>(s->errorDetail);
    status->lineErrors = static_cast<uint32_t>(s->errorExtra);
  }
  // Reading the errors uses them up, both here and in entry 0 below.
  s->errorCode = s->errorDetail = s->errorExtra = 0;
  if (handle != 0) {
    SessionRef pseudo = Slot(0);
    std::lock_guard<std::mutex> lock(pseudo->lock);
    pseudo->errorCode = pseudo->errorDetail = pseudo->errorExtra = 0;
  }
  return result;
}

int32_t CxResetCard(int32_t handle) {
  Held s(handle);
  if (!s) return CX_BAD_HANDLE;
  if (s->pcsc) {
    // ConnectCard refuses a card that is still connected, so the old connection is dropped first.
    s->reader.DisconnectCard();
    switch (s->reader.ConnectCard(1, 0)) {
      case PCSClib_ResultOK:
        return CX_OK;
      case PCSClib_NoResourceManager:
      case PCSClib_AlreadyConnected:
        return CX_BAD_HANDLE;
      case PCSClib_NoCard:
        return CX_NO_CARD;
      case PCSClib_CardInUse:
        return CX_CARD_IN_USE;
      default:
        return CX_RESET_FAILED;
    }
  }

  CxCardEngine& e = s->engine;
  if (!e.EnginePowerOff()) return CX_BAD_BUFFER;
  e.changed = 0;

  // Steps of the serial reset: probe the reader, power the card on, search for the reader again if
  // it does not respond, and try a memory card if power-on fails on a reader of kind 2. The search
  // can succeed only once, because finding a reader raises i past 2, so the loop always ends.
  enum Step { kProbe, kPowerOn, kDetect, kMemory, kDone, kFailed } step = kProbe;
  int i = 1;
  bool echoSeen = false;
  while (step != kDone && step != kFailed) {
    switch (step) {
      case kProbe:
        step = e.EngineProbeReader() ? kPowerOn : kDetect;
        break;
      case kPowerOn:
        if (e.EnginePowerOn()) {
          step = kDone;
        } else if (e.readerKind == 0) {
          // By now the tries are used up and the search below ends in failure. Setting the kind
          // back keeps the echo reader on record for later calls.
          if (echoSeen) e.readerKind = 1;
          step = kDetect;
        } else {
          step = e.readerKind == 2 ? kMemory : kFailed;
        }
        break;
      case kDetect: {
        step = kFailed;
        while (i <= 2) {
          int kind = 0;
          bool found = e.EngineDetectReader(s->allowedKind, kind, i);
          ++i;
          if (found && kind != 0) {
            if (kind == 1) echoSeen = true;
            ++i;
            step = kProbe;
            break;
          }
        }
        break;
      }
      case kMemory: {
        uint8_t h[4] = {};
        uint32_t count = 0;
        bool i2c = false;
        e.EngineReadMemoryAtr(4, h, count);
        // Four FF bytes are taken as no header, so the read is repeated with another command. The
        // count is cleared first, so a command that returns nothing is not mistaken for a full
        // header.
        if (count == 4 && h[0] == 0xFF && h[1] == 0xFF && h[2] == 0xFF && h[3] == 0xFF) {
          static const uint8_t kI2cRead[] = {0x01, 0xA0, 0x00, 0x04, 0xA1};
          count = 0;
          e.EngineMemoryCommand(3, kI2cRead, sizeof kI2cRead, 4, h, count);
          i2c = true;
        }
        if (count != 4) {
          e.EnginePowerOff();
          step = kFailed;
        } else {
          e.MemoryCardIdentify(h, i2c);
          step = kDone;
        }
        break;
      }
      default:
        step = kFailed;
        break;
    }
  }
  if (step == kDone) return e.atr.cardClass == 4 ? CX_UNKNOWN_MEMORY_CARD : CX_OK;
  // The last presence seen separates a card that failed to start from an empty slot.
  return e.lastPresence ? CX_RESET_FAILED : CX_NO_CARD;
}

// The session and its handle stay open; only CxClose gives them back.
int32_t CxPowerOff(int32_t handle) {
  Held s(handle);
  if (!s) return CX_BAD_HANDLE;
  if (s->pcsc) {
    s->reader.DisconnectCard();
    return CX_OK;
  }
  return s->engine.EnginePowerOff() ? CX_OK : CX_BAD_BUFFER;
}

int32_t CxGetAtr(int32_t handle, CxAtrSummary* summary) {
  Held s(handle);
  if (!s) return CX_BAD_HANDLE;
  if (!summary) return CX_BAD_BUFFER;
  if (s->pcsc) {
    PCSClibCardInfo info;
    if (s->reader.GetCardInfo(&info) != PCSClib_ResultOK) return CX_NOT_ACTIVATED;
    summary->blockWaitingTime = info.BWT;
    summary->ifsc = info.IFSC;
    summary->historicalCount = info.historicalCount;
    // The low 7 bits hold the protocol and bit 7 the inverse convention: protocol 1 on an inverse
    // card gives 0x81.
    summary->protocol = (info.protocol & 0x7F) | (info.inverse ? 0x80 : 0);
    Historical(info.atr, info.atrLength, info.historicalOffset, info.historicalCount, summary);
    return CX_OK;
  }
  const CxAtrInfo& a = s->engine.atr;
  if (a.cardClass == 0 && !a.usable) return CX_NOT_ACTIVATED;
  // Divides by 1000 and rounds up, so a waiting time is never shortened: 1500 becomes 2. The sum
  // is done in 64 bits so that adding 999 cannot overflow.
  summary->blockWaitingTime = static_cast<uint32_t>((static_cast<uint64_t>(a.BWT) + 999) / 1000);
  summary->ifsc = a.IFSC;
  summary->historicalCount = static_cast<uint32_t>(a.K);
  summary->protocol = (a.protocol & 0x7F) | (a.inverse ? 0x80 : 0);
  const uint32_t length = static_cast<uint32_t>(std::clamp(a.length, 0, CxAtrInfo::kMaxBytes));
  // Without a valid position the ATR length is passed as the offset, which makes Historical copy
  // nothing and leave zeros.
  Historical(a.bytes, length, a.historicalPos > 0 ? static_cast<uint32_t>(a.historicalPos) : length,
             static_cast<uint32_t>(std::max(a.K, 0)), summary);
  return CX_OK;
}

int32_t CxGetResponse(int32_t handle, uint8_t* buffer, uint32_t bufferSize, uint32_t* length) {
  Held s(handle);
  if (!s) return CX_BAD_HANDLE;
  // A buffer that is too small leaves the answer in the session, so the caller can fetch it again
  // with a larger one.
  if (!buffer || s->responseLength > bufferSize || !length) return CX_BAD_BUFFER;
  *length = 0;
  if (!s->pcsc && !s->engine.atr.usable) return CX_NOT_ACTIVATED;
  // A failed command leaves nothing to fetch: its failure, never old bytes.
  if (s->responseResult != CX_OK) return s->responseResult;
  const uint32_t n = std::min(s->responseLength, CxSessionType::kResponseSize);
  if (n) std::memcpy(buffer, s->response, n);
  *length = n;
  // An answer is handed out once. A second fetch succeeds with length 0.
  s->responseLength = 0;
  if (!s->pcsc) {
    TraceBytes(handle, "<-", buffer, n);
    TraceText("\n");
  }
  return CX_OK;
}

namespace {

// The command exchange of CxSendCommand on a held session.
int32_t Send(int32_t handle, CxSessionType& s, const uint8_t* apdu, uint32_t apduLength) {
  if (!apdu) return CX_BAD_BUFFER;
  if (s.pcsc) {
    uint32_t n = CxSessionType::kResponseSize;
    uint32_t r = s.reader.Transmit(apdu, apduLength, s.response, &n);
    // CxGetResponse copies by this length, so it must never exceed the session's response buffer.
    s.responseLength = std::min(n, CxSessionType::kResponseSize);
    if (r == PCSClib_ResultOK) {
      TraceBytes(handle, "->", apdu, apduLength);
      TraceText("\n");
      return CX_OK;
    }
    if (r == PCSClib_DeviceNotOpen) return CX_NOT_ACTIVATED;
    TraceBytes(handle, "->", apdu, apduLength);
    TraceText(" KREVO_CHIPCARD_COM_ERROR\n");
    return CX_COM_ERROR;
  }
  if (!s.engine.atr.usable) return CX_NOT_ACTIVATED;
  TraceBytes(handle, "->", apdu, apduLength);
  uint32_t n = CxSessionType::kResponseSize;
  bool ok = s.engine.EngineExchange(apdu, apduLength, s.response, n);
  s.responseLength = std::min(n, CxSessionType::kResponseSize);
  if (ok) {
    TraceText("\n");
    return CX_OK;
  }
  // Moves the engine's error into the session, where the next CxGetStatus reports and clears it.
  int32_t code = 0, detail = 0;
  s.engine.EngineTakeError(code, detail);
  s.errorCode = code;
  s.errorDetail = detail;
  if (code == 101) {
    TraceText(" KREVO_ILLEGAL_BUFLEN\n");
    return CX_BAD_BUFFER;
  }
  TraceText(" KREVO_CHIPCARD_COM_ERROR\n");
  return CX_COM_ERROR;
}

}  // namespace

// Sending and fetching are two separately locked calls. Threads sharing a handle must keep each
// pair together themselves, or one may fetch or discard the other's answer.
int32_t CxSendCommand(int32_t handle, const uint8_t* apdu, uint32_t apduLength) {
  Held s(handle);
  if (!s) return CX_BAD_HANDLE;
  s->responseLength = 0;
  const int32_t result = Send(handle, *s.get(), apdu, apduLength);
  // Remembered for CxGetResponse, which returns this failure instead of data.
  s->responseResult = result;
  if (result != CX_OK) s->responseLength = 0;
  return result;
}

}  // namespace Cxapi
