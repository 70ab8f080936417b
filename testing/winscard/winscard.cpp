// A stand-in for the PC/SC resource manager, for running the program under
// Wine (whose own winscard.dll does nothing). The virtual logbook card lives
// in-process; readers, insertion, removal and faults follow the scenario file
// named by MX_WINSCARD_SCENARIO (see Scenario.h).
// Lean: the system PC/SC declarations must stay out; this file declares its own.
#define WIN32_LEAN_AND_MEAN
#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testing/logbookcard/CardImageBuilder.h"
#include "testing/logbookcard/VirtualLogbookCard.h"
#include "testing/winscard/PcscRecords.h"
#include "testing/winscard/Scenario.h"

#define MX_EXPORT extern "C" __declspec(dllexport)

namespace {

using namespace mxpcsc;

// A whole file through Win32 (C++ file streams would bring the run-time's
// locale machinery into this DLL, which every start of the program loads).
// False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  out.clear();
  char buf[16384];
  DWORD got = 0;
  // End of file is a successful ReadFile of 0 bytes, so `ok` ends up true there and false only
  // when a read fails.
  bool ok = true;
  while ((ok = ReadFile(h, buf, sizeof buf, &got, nullptr) != 0) && got > 0) out.append(buf, got);
  CloseHandle(h);
  return ok;
}

// Holds what the exported calls share: the parsed scenario, the virtual card, the event clock and
// the open handles. A call that needs it takes a Guard first and then works on the members
// directly. Events take effect only inside such calls; there is no timer or thread behind them.
class Simulator {
 public:
  // A scenario that does not parse gives way to the defaults, and a bad card image leaves the card
  // as it was built; loadError_ keeps the last reason.
  Simulator() {
    InitializeCriticalSection(&lock_);
    // Read through Win32, not the C run-time: this DLL's run-time keeps its
    // own copy of the environment, taken when it was loaded.
    char pathBuf[1024];
    // On success the result excludes the NUL; for a value too long it is the size needed. A result
    // at or above the buffer size therefore counts as no path.
    DWORD pathLen = GetEnvironmentVariableA("MX_WINSCARD_SCENARIO", pathBuf, sizeof pathBuf);
    const char* path = pathLen > 0 && pathLen < sizeof pathBuf ? pathBuf : nullptr;
    std::string text;
    if (path && *path && !ReadWholeFile(path, text)) loadError_ = std::string("cannot open scenario ") + path;
    std::string err;
    auto sc = mxtest::ParseScenario(text, err);
    if (!sc) {
      loadError_ = "scenario " + err;
      sc = mxtest::ParseScenario("", err);
    }
    scenario_ = *sc;
    triggerFired_.assign(scenario_.triggers.size(), false);
    card_ =
        std::make_unique<mxtest::VirtualLogbookCard>(scenario_.version, scenario_.files, scenario_.lifeCycle);
    // The order matters: an image file, read next, replaces the sample.
    if (scenario_.sample) card_->SetImage(mxtest::JoinFiles(mxtest::SampleCardFiles()));
    if (!scenario_.imagePath.empty()) {
      std::string bytes;
      bool read = ReadWholeFile(scenario_.imagePath, bytes);
      std::vector<uint8_t> image(bytes.begin(), bytes.end());
      // Accepted are one to eight whole files; a partial file or an empty image is refused.
      if (!read)
        loadError_ = "cannot read image " + scenario_.imagePath;
      else if (image.empty() || image.size() % mxtest::VirtualLogbookCard::kFileSize != 0 ||
               image.size() / mxtest::VirtualLogbookCard::kFileSize > 8)
        loadError_ = "image " + scenario_.imagePath + " is not a card image";
      else
        card_->SetImage(image);
    }
    for (const mxtest::ScenarioFault& f : scenario_.faults) {
      if (f.kind == "mute")
        card_->AddFault(mxtest::VirtualLogbookCard::Fault::Mute(f.ins, f.nth));
      else if (f.kind == "status")
        card_->AddFault(mxtest::VirtualLogbookCard::Fault::Status(f.ins, f.nth, uint16_t(f.value)));
      else
        card_->AddFault(mxtest::VirtualLogbookCard::Fault::Length(f.ins, f.nth, int(f.value)));
    }
    if (!scenario_.cardAtStart) card_->Remove();
    if (!loadError_.empty()) Trace("scenario error: " + loadError_);
  }

  // Scope lock around one call. Events are applied after locking and before the call looks at the
  // state, so it answers for this moment. Holding it across a sleep would shut out other threads.
  struct Guard {
    explicit Guard(Simulator& s) : s_(s) {
      EnterCriticalSection(&s_.lock_);
      s_.Advance();
    }
    ~Guard() { LeaveCriticalSection(&s_.lock_); }
    Simulator& s_;
  };

  // Applies every scenario event that is due.
  void Advance() {
    ULONGLONG now = GetTickCount64();
    if (!started_) return;
    ULONGLONG elapsed = now - start_;
    // The list is sorted, so the first event not yet due ends the loop. With events at 150 and 400
    // and a call at 450, both are applied here, in that order.
    while (nextEvent_ < scenario_.events.size() && scenario_.events[nextEvent_].atMs <= elapsed)
      Apply(scenario_.events[nextEvent_++]);
    // A file named by a "when" line: the test says the program got there.
    for (size_t i = 0; i < scenario_.triggers.size(); ++i) {
      if (triggerFired_[i] ||
          GetFileAttributesA(scenario_.triggers[i].whenFile.c_str()) == INVALID_FILE_ATTRIBUTES)
        continue;
      triggerFired_[i] = true;
      Apply(scenario_.triggers[i]);
    }
  }

  void Apply(const mxtest::ScenarioEvent& e) {
    Trace("event " + e.what);
    if (e.what == "insert") {
      card_->Insert();
    } else if (e.what == "remove") {
      card_->Remove();
    } else if (e.what == "mute") {
      cardMute_ = true;
      card_->SetMute(true);
    } else if (e.what == "unmute") {
      cardMute_ = false;
      card_->SetMute(false);
    } else if (e.what == "reader-error") {
      readerError_ = true;
    } else if (e.what == "reader-ok") {
      readerError_ = false;
    } else if (e.what == "remove-after") {
      card_->RemoveAfter(size_t(e.arg));
    }
    // Counted even when the event changes nothing visible. A remove and an insert between two
    // polls leave the card present, but the count has grown by 2 and the caller still sees a
    // change.
    ++eventCount_;
  }

  // The state word of reader `index` as a status change reports it.
  DWORD ReaderState(size_t index) const {
    if (index != 0) return kStateEmpty;  // only the first reader ever holds the card
    DWORD s;
    if (!card_->Present())
      s = kStateEmpty;
    else {
      s = kStatePresent;
      if (cardMute_) s |= kStateMute;
    }
    return s | (DWORD(eventCount_ & 0xFFFF) << 16);
  }

  void Trace(const std::string& line) {
    if (scenario_.tracePath.empty()) return;
    if (FILE* f = std::fopen(scenario_.tracePath.c_str(), "ab")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }

  void Save() {
    if (scenario_.savePath.empty() || !card_) return;
    std::vector<uint8_t> image = card_->Image();
    if (FILE* f = std::fopen(scenario_.savePath.c_str(), "wb")) {
      if (!image.empty()) std::fwrite(image.data(), 1, image.size(), f);
      std::fclose(f);
    }
  }

  ~Simulator() { DeleteCriticalSection(&lock_); }

  CRITICAL_SECTION lock_;
  mxtest::Scenario scenario_;
  std::unique_ptr<mxtest::VirtualLogbookCard> card_;
  std::string loadError_;
  // Set by the first SCardEstablishContext, which also takes start_; event times count from there.
  bool started_ = false;
  ULONGLONG start_ = 0;
  size_t nextEvent_ = 0;
  std::vector<bool> triggerFired_;
  size_t eventCount_ = 0;
  // While set, listing readers, waiting for a change and connecting fail; calls on an open card
  // handle do not look at it.
  bool readerError_ = false;
  bool cardMute_ = false;
  ULONG_PTR nextContext_ = 0x1000;
  std::vector<ULONG_PTR> contexts_;
  // The single open card handle, 0 for none. A new connect replaces it.
  ULONG_PTR cardHandle_ = 0;
};

// Created at the first PC/SC call; lives until the process ends.
Simulator* g_sim = nullptr;

Simulator& Sim() {
  if (!g_sim) g_sim = new Simulator();
  return *g_sim;
}

bool ValidContext(Simulator& s, ULONG_PTR ctx) {
  for (ULONG_PTR c : s.contexts_)
    if (c == ctx) return true;
  return false;
}

std::string Hex(const BYTE* p, DWORD n) {
  std::string out;
  char b[4];
  for (DWORD i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    out += b;
  }
  return out;
}

std::string Code(LONG r) {
  char b[16];
  std::snprintf(b, sizeof b, "%08lX", static_cast<unsigned long>(r));
  return b;
}

}  // namespace

// Protocol control records, exported as data like the real library's.
MX_EXPORT const IoRequest g_rgSCardT0Pci = {1, sizeof(IoRequest)};
MX_EXPORT const IoRequest g_rgSCardT1Pci = {2, sizeof(IoRequest)};
MX_EXPORT const IoRequest g_rgSCardRawPci = {0x10000, sizeof(IoRequest)};

MX_EXPORT LONG WINAPI SCardEstablishContext(DWORD scope, LPCVOID, LPCVOID, ULONG_PTR* context) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  if (!s.started_) {
    s.started_ = true;
    s.start_ = GetTickCount64();
    // The Guard ran before the clock did and applied nothing; this second pass makes events at 0
    // take effect before the first context is handed out.
    s.Advance();
  }
  LONG r = kSuccess;
  if (!context)
    r = kInvalidParameter;
  else if (s.scenario_.noService) {
    *context = 0;
    r = kNoService;
  } else {
    *context = s.nextContext_++;
    s.contexts_.push_back(*context);
  }
  s.Trace("SCardEstablishContext scope=" + std::to_string(scope) + " -> " + Code(r));
  return r;
}

MX_EXPORT LONG WINAPI SCardReleaseContext(ULONG_PTR context) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  LONG r = kInvalidHandle;
  for (size_t i = 0; i < s.contexts_.size(); ++i) {
    if (s.contexts_[i] == context) {
      s.contexts_.erase(s.contexts_.begin() + i);
      r = kSuccess;
      break;
    }
  }
  // Written before the call returns, so a test can read the image right after it.
  s.Save();
  s.Trace("SCardReleaseContext -> " + Code(r));
  return r;
}

// Pairs with the malloc in SCardListReadersA.
MX_EXPORT LONG WINAPI SCardFreeMemory(ULONG_PTR, LPCVOID mem) {
  std::free(const_cast<void*>(mem));
  return kSuccess;
}

MX_EXPORT LONG WINAPI SCardListReadersA(ULONG_PTR context, LPCSTR, LPSTR readers, DWORD* length) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  LONG r = kSuccess;
  std::string multi;
  // A NUL after each name and one more at the end form the list, so two names of 22 and 7
  // characters take 32 bytes.
  for (const std::string& name : s.scenario_.readers) multi += name + '\0';
  multi += '\0';
  // After the error checks, no buffer asks for the size, kAutoAllocate asks for memory, and a
  // short buffer gets the size and an error. Auto-allocate must be tested before the comparison,
  // since 0xFFFFFFFF would pass as a very large buffer.
  if (!ValidContext(s, context))
    r = kInvalidHandle;
  else if (!length)
    r = kInvalidParameter;
  else if (s.scenario_.readers.empty() || s.readerError_)
    r = kNoReadersAvailable;
  else if (!readers)
    *length = DWORD(multi.size());
  else if (*length == kAutoAllocate) {
    char* mem = static_cast<char*>(std::malloc(multi.size()));
    std::memcpy(mem, multi.data(), multi.size());
    *reinterpret_cast<char**>(readers) = mem;
    *length = DWORD(multi.size());
  } else if (*length < multi.size()) {
    *length = DWORD(multi.size());
    r = kInsufficientBuffer;
  } else {
    std::memcpy(readers, multi.data(), multi.size());
    *length = DWORD(multi.size());
  }
  s.Trace("SCardListReadersA -> " + Code(r));
  return r;
}

// Works by polling: a pass takes the lock, lets due events happen, compares the readers with what
// the caller knew and lets go again. An error, a change or the deadline ends it.
MX_EXPORT LONG WINAPI SCardGetStatusChangeA(ULONG_PTR context, DWORD timeout, ReaderStateA* states,
                                            DWORD count) {
  Simulator& s = Sim();
  // INFINITE is cut to 0x7FFFFFFF ms, about 24.8 days.
  ULONGLONG deadline = GetTickCount64() + (timeout == INFINITE ? 0x7FFFFFFF : timeout);
  for (;;) {
    LONG r = kTimeout;
    {
      Simulator::Guard g(s);
      if (!ValidContext(s, context))
        r = kInvalidHandle;
      else if (count && !states)
        r = kInvalidParameter;
      else if (s.readerError_)
        r = kReaderUnavailable;
      else {
        bool changed = false;
        for (DWORD i = 0; i < count; ++i) {
          ReaderStateA& st = states[i];
          size_t index = s.scenario_.readers.size();
          for (size_t k = 0; k < s.scenario_.readers.size(); ++k)
            if (st.szReader && s.scenario_.readers[k] == st.szReader) index = k;
          DWORD now = index < s.scenario_.readers.size() ? s.ReaderState(index) : kStateUnavailable;
          st.dwEventState = now;
          st.cbAtr = 0;
          if (now & kStatePresent) {
            std::vector<uint8_t> atr = s.card_->Atr();
            st.cbAtr = DWORD(std::min<size_t>(atr.size(), sizeof st.rgbAtr));
            std::memcpy(st.rgbAtr, atr.data(), st.cbAtr);
          }
          // State bits and event count are compared apart, leaving out the changed bit that a
          // caller may hand back from dwEventState. A caller that starts with 0 sees a change at
          // once, as the current bits are never 0.
          if ((now & 0xFFFF) != (st.dwCurrentState & 0xFFFF & ~kStateChanged) ||
              (st.dwCurrentState >> 16) != (now >> 16)) {
            st.dwEventState |= kStateChanged;
            changed = true;
          }
        }
        if (changed) r = kSuccess;
      }
      // The deadline is tested after a pass, so a timeout of 0 still reports the current state
      // once.
      if (r != kTimeout || GetTickCount64() >= deadline) {
        s.Trace("SCardGetStatusChangeA -> " + Code(r) +
                (count && states ? " state=" + Code(LONG(states[0].dwEventState)) : std::string()));
        return r;
      }
    }
    // Outside the Guard's scope, so other threads can make calls meanwhile.
    Sleep(5);
  }
}

// Checks run from the context to the card, and the first failure gives the result. Connecting
// works on the first reader alone, the one that holds the card; other names give kNoSmartcard.
MX_EXPORT LONG WINAPI SCardConnectA(ULONG_PTR context, LPCSTR reader, DWORD share, DWORD protocols,
                                    ULONG_PTR* card, DWORD* active) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  LONG r = kSuccess;
  if (!ValidContext(s, context))
    r = kInvalidHandle;
  else if (!reader || !card || !active)
    r = kInvalidParameter;
  else if (s.readerError_)
    r = kReaderUnavailable;
  else if (s.scenario_.readers.empty() || s.scenario_.readers[0] != reader)
    r = kNoSmartcard;
  else if (!s.card_->Present())
    r = kNoSmartcard;
  else if (s.cardMute_)
    r = kUnresponsiveCard;
  else if (!(protocols & kProtocolT1))
    r = kProtoMismatch;
  else {
    s.card_->Reset();
    s.cardHandle_ = 0x5000 + context;
    *card = s.cardHandle_;
    *active = kProtocolT1;
  }
  s.Trace("SCardConnectA share=" + std::to_string(share) + " -> " + Code(r));
  return r;
}

MX_EXPORT LONG WINAPI SCardReconnect(ULONG_PTR card, DWORD, DWORD protocols, DWORD, DWORD* active) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  LONG r = kSuccess;
  // The zero test is needed: cardHandle_ is 0 when nothing is connected, and a zero handle would
  // match it.
  if (!card || card != s.cardHandle_)
    r = kInvalidHandle;
  else if (!s.card_->Present())
    r = kRemovedCard;
  else if (!(protocols & kProtocolT1))
    r = kProtoMismatch;
  else {
    s.card_->Reset();
    if (active) *active = kProtocolT1;
  }
  s.Trace("SCardReconnect -> " + Code(r));
  return r;
}

// Also succeeds after the card was pulled, so a caller can give up its handle. The card is reset
// whatever the disposition, which goes to the trace alone.
MX_EXPORT LONG WINAPI SCardDisconnect(ULONG_PTR card, DWORD disposition) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  LONG r = kSuccess;
  if (!card || card != s.cardHandle_)
    r = kInvalidHandle;
  else {
    s.cardHandle_ = 0;
    s.card_->Reset();
  }
  s.Trace("SCardDisconnect disposition=" + std::to_string(disposition) + " -> " + Code(r));
  return r;
}

MX_EXPORT LONG WINAPI SCardState(ULONG_PTR card, DWORD* state, DWORD* protocol, BYTE* atr, DWORD* atrLength) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  if (!card || card != s.cardHandle_) return kInvalidHandle;
  if (!s.card_->Present()) return kRemovedCard;
  if (state) *state = kSpecific;
  if (protocol) *protocol = kProtocolT1;
  std::vector<uint8_t> a = s.card_->Atr();
  if (atrLength) {
    if (atr && *atrLength < a.size()) {
      *atrLength = DWORD(a.size());
      return kInsufficientBuffer;
    }
    if (atr) std::memcpy(atr, a.data(), a.size());
    *atrLength = DWORD(a.size());
  }
  return kSuccess;
}

MX_EXPORT LONG WINAPI SCardTransmit(ULONG_PTR card, const IoRequest* sendPci, const BYTE* send,
                                    DWORD sendLength, IoRequest*, BYTE* recv, DWORD* recvLength) {
  Simulator& s = Sim();
  Simulator::Guard g(s);
  LONG r = kSuccess;
  std::vector<uint8_t> answer;
  if (!card || card != s.cardHandle_)
    r = kInvalidHandle;
  else if (!sendPci || !send || !recv || !recvLength)
    r = kInvalidParameter;
  else if (sendPci->dwProtocol != kProtocolT1)
    r = kProtoMismatch;
  else if (!s.card_->Present())
    r = kRemovedCard;
  else {
    answer = s.card_->Transmit(send, sendLength);
    // No bytes back means the exchange failed. Whether the card is still there is asked again,
    // since a remove-after count can run out during this very command.
    if (answer.empty())
      r = s.card_->Present() ? kNotTransacted : kRemovedCard;
    else if (answer.size() > *recvLength)
      r = kInsufficientBuffer;
    else {
      std::memcpy(recv, answer.data(), answer.size());
      *recvLength = DWORD(answer.size());
    }
  }
  // At most the first 8 command bytes are shown. The status word is the last two bytes of the
  // answer; after a failure the buffer is not read, as it may be null.
  s.Trace("SCardTransmit " + (send ? Hex(send, std::min<DWORD>(sendLength, 8)) : std::string("-")) + " -> " +
          Code(r) + (r == kSuccess ? " sw=" + Hex(recv + *recvLength - 2, 2) : std::string()));
  return r;
}

MX_EXPORT LONG WINAPI SCardControl(ULONG_PTR, DWORD, LPCVOID, DWORD, LPVOID, DWORD, DWORD* returned) {
  if (returned) *returned = 0;
  return kUnsupportedFeature;
}

// Tests only: forget all state; the next call reads the scenario again.
MX_EXPORT void WINAPI MxWinscardReload() {
  // The image is saved before the card goes. No other call may be running, because the lock is
  // destroyed too. Context numbers start again at 0x1000, so earlier handles must not be used.
  if (g_sim) {
    g_sim->Save();
    delete g_sim;
    g_sim = nullptr;
  }
}

// Tests g_sim instead of calling Sim(), which would build a simulator at unload.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // The card image reaches its file even when the program never released its context.
  if (reason == DLL_PROCESS_DETACH && g_sim) g_sim->Save();
  return TRUE;
}
