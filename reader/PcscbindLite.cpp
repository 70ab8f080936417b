// pcsc-lite behind the Windows-shaped table: its entry points have no "A"
// suffix, its DWORD and LONG are the C long (64 bits on 64-bit Linux), its
// header records use those widths too, and it has no SCardState (SCardStatus
// gives the same answers). Each adapter converts at the boundary.
#include <dlfcn.h>

#include <cstring>
#include <new>
#include <vector>

#include "reader/Pcscbind.h"

namespace Pcscbind::Platform {
namespace {

using NDword = unsigned long;
using NLong = long;
using NContext = long;
using NHandle = long;

constexpr size_t kNativeAtrSize = 33;
constexpr size_t kNativeReaderNameSize = 256;

// Must match pcsc-lite's layout field for field, since the library reads and writes an array of
// these directly. With 8-byte longs the three counters are twice as wide as in SCARD_READERSTATEA,
// so records are converted, not cast.
struct NReaderState {
  const char* szReader;
  void* pvUserData;
  NDword dwCurrentState;
  NDword dwEventState;
  NDword cbAtr;
  unsigned char rgbAtr[kNativeAtrSize];
};

// Takes 16 bytes with 8-byte longs, against 8 for SCARD_IO_REQUEST, so a caller's header cannot be
// passed on by pointer.
struct NIoRequest {
  NDword dwProtocol;
  NDword cbPciLength;
};

struct Native {
  NLong (*Connect)(NContext, const char*, NDword, NDword, NHandle*, NDword*);
  NLong (*Reconnect)(NHandle, NDword, NDword, NDword, NDword*);
  NLong (*Disconnect)(NHandle, NDword);
  NLong (*GetStatusChange)(NContext, NDword, NReaderState*, NDword);
  NLong (*EstablishContext)(NDword, const void*, const void*, NContext*);
  NLong (*ReleaseContext)(NContext);
  NLong (*Control)(NHandle, NDword, const void*, NDword, void*, NDword, NDword*);
  NLong (*Status)(NHandle, char*, NDword*, NDword*, NDword*, unsigned char*, NDword*);
  NLong (*Transmit)(NHandle, const NIoRequest*, const unsigned char*, NDword, NIoRequest*, unsigned char*,
                    NDword*);
  NLong (*ListReaders)(NContext, const char*, char*, NDword*);
  const NIoRequest* T0Pci;
  const NIoRequest* T1Pci;
  const NIoRequest* RawPci;
};

// Filled by LoadTable once every symbol is found, cleared by ReleaseLibrary. The adapters call
// through it unchecked, so they may run only in between.
Native g_native{};

// The records the table hands out, in the Windows layout.
const SCARD_IO_REQUEST kT0{ScardProtocolT0, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST kT1{ScardProtocolT1, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST kRaw{ScardProtocolRaw, sizeof(SCARD_IO_REQUEST)};

// Keeps the low 32 bits, so a code reads the same whether the long holds it zero- or
// sign-extended: 2148532247 (0x80100017) becomes -2146435049, which equals
// ScardEReaderUnavailable.
int32_t Code(NLong rv) {
  return static_cast<int32_t>(static_cast<uint32_t>(rv));
}

// uintptr_t and long are equally wide on Linux, so a context survives the trip through Wide and
// Narrow unchanged.
SCARDCONTEXT Wide(NContext c) {
  return static_cast<SCARDCONTEXT>(c);
}
NContext Narrow(SCARDCONTEXT c) {
  return static_cast<NContext>(c);
}

// The library writes long-sized values, so they land in locals and are narrowed afterwards. Both
// outputs are written even on failure, as zero unless the library set them.
int32_t Connect(SCARDCONTEXT context, const char* reader, uint32_t share, uint32_t protocols,
                SCARDHANDLE* card, uint32_t* active) {
  NHandle h = 0;
  NDword a = 0;
  NLong rv = g_native.Connect(Narrow(context), reader, share, protocols, &h, &a);
  if (card) *card = static_cast<SCARDHANDLE>(h);
  if (active) *active = static_cast<uint32_t>(a);
  return Code(rv);
}

int32_t Reconnect(SCARDHANDLE card, uint32_t share, uint32_t protocols, uint32_t init, uint32_t* active) {
  NDword a = 0;
  NLong rv = g_native.Reconnect(static_cast<NHandle>(card), share, protocols, init, &a);
  if (active) *active = static_cast<uint32_t>(a);
  return Code(rv);
}

int32_t Disconnect(SCARDHANDLE card, uint32_t disposition) {
  return Code(g_native.Disconnect(static_cast<NHandle>(card), disposition));
}

int32_t GetStatusChange(SCARDCONTEXT context, uint32_t timeout, SCARD_READERSTATEA* states, uint32_t count) {
  if (count > 0 && !states) return ScardEInvalidParameter;
  std::vector<NReaderState> n;
  try {
    n.resize(count);
  } catch (const std::bad_alloc&) {
    return ScardENoMemory;
  }
  for (uint32_t i = 0; i < count; ++i) {
    n[i] = NReaderState{};
    n[i].szReader = states[i].szReader;
    n[i].pvUserData = states[i].pvUserData;
    n[i].dwCurrentState = states[i].dwCurrentState;
    n[i].dwEventState = states[i].dwEventState;
  }
  // Windows' INFINITE and pcsc-lite's are the same 32-bit value.
  NLong rv = g_native.GetStatusChange(Narrow(context), timeout, n.data(), count);
  // Runs on a timeout or failure too: a record the library left alone gets its own event state
  // back, but an ATR length of zero, because the ATR is not copied in.
  for (uint32_t i = 0; i < count; ++i) {
    states[i].dwEventState = static_cast<uint32_t>(n[i].dwEventState);
    // Cutting the length to 33 bounds both the read from the native array and the write into the
    // caller's 36 bytes.
    size_t len = n[i].cbAtr < kNativeAtrSize ? n[i].cbAtr : kNativeAtrSize;
    states[i].cbAtr = static_cast<uint32_t>(len);
    std::memcpy(states[i].rgbAtr, n[i].rgbAtr, len);
  }
  return Code(rv);
}

int32_t EstablishContext(uint32_t scope, const void* r1, const void* r2, SCARDCONTEXT* context) {
  NContext c = 0;
  NLong rv = g_native.EstablishContext(scope, r1, r2, &c);
  if (context) *context = Wide(c);
  return Code(rv);
}

int32_t ReleaseContext(SCARDCONTEXT context) {
  return Code(g_native.ReleaseContext(Narrow(context)));
}

int32_t Control(SCARDHANDLE card, uint32_t code, const void* in, uint32_t inLength, void* out,
                uint32_t outSize, uint32_t* returned) {
  NDword r = 0;
  NLong rv = g_native.Control(static_cast<NHandle>(card), code, in, inLength, out, outSize, &r);
  if (returned) *returned = static_cast<uint32_t>(r);
  return Code(rv);
}

// SCardStatus reports the card state as bits; SCardState as a number.
uint32_t WindowsCardState(NDword bits) {
  // Several bits may be set at once, so the test runs from the most advanced state down: 0x34
  // (present, powered, negotiable) gives ScardNegotiable, 5. In the reverse order it would come
  // out as ScardPresent.
  if (bits & 0x40) return ScardSpecific;
  if (bits & 0x20) return ScardNegotiable;
  if (bits & 0x10) return ScardPowered;
  if (bits & 0x08) return ScardSwallowed;
  if (bits & 0x04) return ScardPresent;
  if (bits & 0x02) return ScardAbsent;
  return ScardUnknown;
}

// SCardStatus also returns the reader name, which is received in a local buffer and dropped.
int32_t State(SCARDHANDLE card, uint32_t* state, uint32_t* protocol, uint8_t* atr, uint32_t* atrLength) {
  char name[kNativeReaderNameSize];
  NDword nameLength = sizeof name;
  NDword s = 0, p = 0;
  unsigned char a[kNativeAtrSize];
  NDword aLength = sizeof a;
  NLong rv = g_native.Status(static_cast<NHandle>(card), name, &nameLength, &s, &p, a, &aLength);
  if (rv != 0) return Code(rv);
  if (state) *state = WindowsCardState(s);
  if (protocol) *protocol = static_cast<uint32_t>(p);
  if (atrLength) {
    if (aLength > sizeof a) aLength = sizeof a;
    // A null `atr` asks only for the size and succeeds; a short buffer gets the needed size and an
    // error. With a 20-byte ATR and room for 10, *atrLength becomes 20 and nothing is copied.
    // State and protocol are already written by then.
    if (!atr || *atrLength < aLength) {
      *atrLength = static_cast<uint32_t>(aLength);
      return atr ? ScardEInsufficientBuffer : ScardSuccess;
    }
    std::memcpy(atr, a, aLength);
    *atrLength = static_cast<uint32_t>(aLength);
  }
  return ScardSuccess;
}

// Recognises the table's own records by address and swaps in the library's. A copy or a
// caller-made header is rebuilt in `scratch` with the native size, so `scratch` must outlive the
// transmit call.
const NIoRequest* NativePci(const SCARD_IO_REQUEST* pci, NIoRequest& scratch) {
  if (!pci) return nullptr;
  if (pci == &kT0) return g_native.T0Pci;
  if (pci == &kT1) return g_native.T1Pci;
  if (pci == &kRaw) return g_native.RawPci;
  scratch.dwProtocol = pci->dwProtocol;
  scratch.cbPciLength = sizeof(NIoRequest);
  return &scratch;
}

int32_t Transmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                 uint32_t sendLength, SCARD_IO_REQUEST* recvPci, uint8_t* recvBuffer, uint32_t* recvLength) {
  NIoRequest sendScratch{}, recvScratch{};
  const NIoRequest* nSend = NativePci(sendPci, sendScratch);
  NIoRequest* nRecv = nullptr;
  if (recvPci) {
    recvScratch.dwProtocol = recvPci->dwProtocol;
    recvScratch.cbPciLength = sizeof(NIoRequest);
    nRecv = &recvScratch;
  }
  NDword length = recvLength ? *recvLength : 0;
  NLong rv = g_native.Transmit(static_cast<NHandle>(card), nSend, sendBuffer, sendLength, nRecv, recvBuffer,
                               recvLength ? &length : nullptr);
  if (recvLength) *recvLength = static_cast<uint32_t>(length);
  // Only the protocol goes back; cbPciLength keeps the caller's value, as the native size would
  // not fit the Windows layout.
  if (recvPci) recvPci->dwProtocol = static_cast<uint32_t>(recvScratch.dwProtocol);
  return Code(rv);
}

int32_t ListReaders(SCARDCONTEXT context, const char* groups, char* readers, uint32_t* length) {
  NDword n = length ? *length : 0;
  NLong rv = g_native.ListReaders(Narrow(context), groups, readers, length ? &n : nullptr);
  if (length) *length = static_cast<uint32_t>(n);
  return Code(rv);
}

// Serves functions and header records alike, since F is deduced from the slot. A missing symbol
// leaves null, which LoadTable checks after all the look-ups.
template <class F>
void Lookup(void* module, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

const char* DefaultLibraryName() {
  return "libpcsclite.so.1";
}

void* LoadTable(const char* name, PcscTable& t) {
  // RTLD_NOW resolves the library's own undefined functions here, so a broken installation fails
  // at load and not in the middle of a card call.
  void* module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  Native n{};
  Lookup(module, "SCardConnect", n.Connect);
  Lookup(module, "SCardReconnect", n.Reconnect);
  Lookup(module, "SCardDisconnect", n.Disconnect);
  Lookup(module, "SCardGetStatusChange", n.GetStatusChange);
  Lookup(module, "SCardEstablishContext", n.EstablishContext);
  Lookup(module, "SCardReleaseContext", n.ReleaseContext);
  Lookup(module, "SCardControl", n.Control);
  Lookup(module, "SCardStatus", n.Status);
  Lookup(module, "SCardTransmit", n.Transmit);
  Lookup(module, "SCardListReaders", n.ListReaders);
  Lookup(module, "g_rgSCardT0Pci", n.T0Pci);
  Lookup(module, "g_rgSCardT1Pci", n.T1Pci);
  Lookup(module, "g_rgSCardRawPci", n.RawPci);
  if (!(n.Connect && n.Reconnect && n.Disconnect && n.GetStatusChange && n.EstablishContext &&
        n.ReleaseContext && n.Control && n.Status && n.Transmit && n.ListReaders && n.T0Pci && n.T1Pci &&
        n.RawPci)) {
    dlclose(module);
    return nullptr;
  }
  // The adapters read g_native on each call, so it must be set before the table is used. Being a
  // single copy, it serves one loaded library at a time.
  g_native = n;
  t.Connect = &Connect;
  t.Reconnect = &Reconnect;
  t.Disconnect = &Disconnect;
  t.GetStatusChange = &GetStatusChange;
  t.EstablishContext = &EstablishContext;
  t.ReleaseContext = &ReleaseContext;
  t.Control = &Control;
  t.State = &State;
  t.Transmit = &Transmit;
  t.ListReaders = &ListReaders;
  t.T0Pci = &kT0;
  t.T1Pci = &kT1;
  t.RawPci = &kRaw;
  return module;
}

void ReleaseLibrary(void* module) {
  // After this the adapters have nothing to call, so the caller must drop its table as well, as
  // PcscBind and Unbind do.
  g_native = Native{};
  dlclose(module);
}

// Works without a binding: the address is fixed, and NativePci swaps it for the library's record
// at transmit time.
const SCARD_IO_REQUEST* LinkedT1Pci() {
  return &kT1;
}

}  // namespace Pcscbind::Platform
