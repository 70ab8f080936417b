/*
 * Stands in for the system's PC/SC library with functions that answer from a script and record how
 * they were called. Install() resets the single shared state and hands the binding a table of
 * these functions; a test then sets results through F(), runs the code under test and reads the
 * recorded calls and arguments back. A scripted failure still leaves its call in the log. Because
 * the state is global, a script lasts until the next Install().
 */
#include "reader/tests/FakePcsc.h"

#include <algorithm>
#include <cstring>

using namespace Pcscbind;

namespace fakepcsc {

const SCARD_IO_REQUEST kFakeT0{ScardProtocolT0, 8};
const SCARD_IO_REQUEST kFakeT1{ScardProtocolT1, 8};
const SCARD_IO_REQUEST kFakeRaw{ScardProtocolRaw, 8};

namespace {

Fake g_fake;
// Nonzero, because callers treat 0 as no context and no card.
constexpr SCARDCONTEXT kContext = 0x1234;
constexpr SCARDHANDLE kCard = 0x5678;

// Arguments are recorded before the scripted result is looked at, so a refused connect can be
// inspected too. On failure the handle and protocol are left unwritten and openCards does not
// move.
int32_t MX_PCSC_API Connect(SCARDCONTEXT, const char* reader, uint32_t share, uint32_t protocols,
                            SCARDHANDLE* card, uint32_t* active) {
  g_fake.calls.push_back("Connect");
  g_fake.lastConnectReader = reader ? reader : "";
  g_fake.lastShare = share;
  g_fake.lastProtocols = protocols;
  if (g_fake.connectResult != 0) return g_fake.connectResult;
  *card = kCard;
  *active = g_fake.connectProtocol;
  ++g_fake.openCards;
  return 0;
}

int32_t MX_PCSC_API Reconnect(SCARDHANDLE, uint32_t share, uint32_t protocols, uint32_t init,
                              uint32_t* active) {
  g_fake.calls.push_back("Reconnect");
  g_fake.lastShare = share;
  g_fake.lastProtocols = protocols;
  g_fake.lastDisposition = init;
  if (active) *active = g_fake.connectProtocol;
  return g_fake.reconnectResult;
}

int32_t MX_PCSC_API Disconnect(SCARDHANDLE, uint32_t disposition) {
  g_fake.calls.push_back("Disconnect");
  g_fake.lastDisposition = disposition;
  --g_fake.openCards;
  return 0;
}

int32_t MX_PCSC_API GetStatusChange(SCARDCONTEXT, uint32_t timeout, SCARD_READERSTATEA* states,
                                    uint32_t count) {
  g_fake.calls.push_back("GetStatusChange");
  g_fake.lastTimeout = timeout;
  g_fake.lastCount = count;
  if (count) g_fake.lastCurrentState = states[0].dwCurrentState;
  // The hook runs before the script is read, so it can still add or change the step this very call
  // will answer.
  if (g_fake.onStatus) g_fake.onStatus();
  if (g_fake.status.empty()) return ScardETimeout;
  StatusStep step = g_fake.status.front();
  g_fake.status.pop_front();
  if (step.result == 0 && count) {
    states[0].dwEventState = step.eventState;
    // The ATR travels with the reader state, cut to 36 bytes if the script holds more.
    states[0].cbAtr = static_cast<uint32_t>(std::min<size_t>(g_fake.atr.size(), 36));
    if (states[0].cbAtr) std::memcpy(states[0].rgbAtr, g_fake.atr.data(), states[0].cbAtr);
  }
  return step.result;
}

int32_t MX_PCSC_API EstablishContext(uint32_t, const void*, const void*, SCARDCONTEXT* context) {
  g_fake.calls.push_back("EstablishContext");
  if (g_fake.establishResult != 0) return g_fake.establishResult;
  *context = kContext;
  ++g_fake.openContexts;
  return 0;
}

int32_t MX_PCSC_API ReleaseContext(SCARDCONTEXT) {
  g_fake.calls.push_back("ReleaseContext");
  --g_fake.openContexts;
  return 0;
}

int32_t MX_PCSC_API Control(SCARDHANDLE, uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t*) {
  g_fake.calls.push_back("Control");
  return 0;
}

int32_t MX_PCSC_API State(SCARDHANDLE, uint32_t* state, uint32_t* protocol, uint8_t* atr,
                          uint32_t* atrLength) {
  g_fake.calls.push_back("State");
  if (g_fake.stateResult != 0) return g_fake.stateResult;
  if (state) *state = g_fake.cardState;
  if (protocol) *protocol = g_fake.connectProtocol;
  // On entry atrLength holds the room in the buffer, on success the ATR's size. When the room is
  // too small it is left unchanged, though state and protocol are already written.
  if (g_fake.atr.size() > *atrLength) return ScardEInsufficientBuffer;
  if (!g_fake.atr.empty()) std::memcpy(atr, g_fake.atr.data(), g_fake.atr.size());
  *atrLength = static_cast<uint32_t>(g_fake.atr.size());
  return 0;
}

int32_t MX_PCSC_API Transmit(SCARDHANDLE, const SCARD_IO_REQUEST* pci, const uint8_t* send,
                             uint32_t sendLength, SCARD_IO_REQUEST*, uint8_t* recv, uint32_t* recvLength) {
  g_fake.calls.push_back("Transmit");
  g_fake.lastPci = pci;
  g_fake.lastCommand.assign(send, send + sendLength);
  if (g_fake.transmitResult != 0) return g_fake.transmitResult;
  if (g_fake.answer.size() > *recvLength) return ScardEInsufficientBuffer;
  if (!g_fake.answer.empty()) std::memcpy(recv, g_fake.answer.data(), g_fake.answer.size());
  *recvLength = static_cast<uint32_t>(g_fake.answer.size());
  return 0;
}

int32_t MX_PCSC_API ListReaders(SCARDCONTEXT, const char*, char* readers, uint32_t* length) {
  g_fake.calls.push_back("ListReaders");
  if (g_fake.listResult != 0) return g_fake.listResult;
  std::string multi;
  // Each name ends in a NUL and one more closes the list: "A" and "B" become A NUL B NUL NUL, 5
  // characters. A null buffer asks only for that size.
  for (const auto& r : g_fake.readers) multi += r + '\0';
  multi += '\0';
  if (!readers) {
    *length = static_cast<uint32_t>(multi.size());
    return 0;
  }
  if (*length < multi.size()) {
    *length = static_cast<uint32_t>(multi.size());
    return ScardEInsufficientBuffer;
  }
  std::memcpy(readers, multi.data(), multi.size());
  *length = static_cast<uint32_t>(multi.size());
  return 0;
}

}  // namespace

size_t Fake::Count(const std::string& call) const {
  return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

Fake& F() {
  return g_fake;
}

// Replaces the whole state, so it must run before a test scripts anything; F() keeps referring to
// the same object.
void Install() {
  g_fake = Fake{};
  PcscTable t{};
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
  t.T0Pci = &kFakeT0;
  t.T1Pci = &kFakeT1;
  t.RawPci = &kFakeRaw;
  InstallTable(t);
}

}  // namespace fakepcsc
