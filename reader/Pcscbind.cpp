/*
 * Keeps one table of PC/SC entry points for the whole program and sends each forwarder's call
 * through it. A forwarder first calls PcscBind, which returns at once when a library is loaded or
 * a table installed; otherwise it loads the named library into a local table and publishes that
 * only when complete. Unbind empties the table, and the next forwarder then binds again.
 */
#include "reader/Pcscbind.h"

#include <string>

namespace Pcscbind {
namespace {

PcscTable g_table{};
void* g_module = nullptr;  // library handle, or the marker of an installed table
// True for a table given to InstallTable; g_module stays null then, so Unbind has no library to
// release.
bool g_installed = false;
// Built on first use, so the name is ready even if another file's static initialiser binds early.
std::string& LibraryName() {
  static std::string name = Platform::DefaultLibraryName();
  return name;
}

// Control counts although no forwarder uses it, because callers can reach it through Table().
bool Complete(const PcscTable& t) {
  return t.Connect && t.Reconnect && t.Disconnect && t.GetStatusChange && t.EstablishContext &&
         t.ReleaseContext && t.Control && t.State && t.Transmit && t.ListReaders && t.T0Pci && t.T1Pci &&
         t.RawPci;
}

}  // namespace

int PcscBind() {
  if (g_module || g_installed) return 1;
  PcscTable loaded{};
  void* module = Platform::LoadTable(LibraryName().c_str(), loaded);
  if (!module) {
    g_table = PcscTable{};
    return 0;
  }
  if (!Complete(loaded)) {
    Platform::ReleaseLibrary(module);
    g_table = PcscTable{};
    return 0;
  }
  g_table = loaded;
  g_module = module;
  return 1;
}

const PcscTable& Table() {
  return g_table;
}

// Takes effect at the next load only; while something is bound, PcscBind returns before reading
// the name.
void SetLibraryName(const char* name) {
  LibraryName() = name ? name : "";
}

// The old binding goes first, so an incomplete table leaves nothing bound and the next forwarder
// loads the library.
void InstallTable(const PcscTable& table) {
  Unbind();
  if (!Complete(table)) return;
  g_table = table;
  g_installed = true;
}

void Unbind() {
  if (g_module) Platform::ReleaseLibrary(g_module);
  g_module = nullptr;
  g_installed = false;
  g_table = PcscTable{};
}

const SCARD_IO_REQUEST* LinkedT1Pci() {
  return Platform::LinkedT1Pci();
}

// When binding fails, the outputs stay untouched and the code looks the same as one from the
// resource manager.
int32_t PcscConnect(SCARDCONTEXT context, const char* reader, uint32_t shareMode, uint32_t preferredProtocols,
                    SCARDHANDLE* card, uint32_t* activeProtocol) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.Connect(context, reader, shareMode, preferredProtocols, card, activeProtocol);
}

int32_t PcscReconnect(SCARDHANDLE card, uint32_t shareMode, uint32_t preferredProtocols,
                      uint32_t initialization, uint32_t* activeProtocol) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.Reconnect(card, shareMode, preferredProtocols, initialization, activeProtocol);
}

int32_t PcscDisconnect(SCARDHANDLE card, uint32_t disposition) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.Disconnect(card, disposition);
}

int32_t PcscGetStatusChange(SCARDCONTEXT context, uint32_t timeout, SCARD_READERSTATEA* states,
                            uint32_t count) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.GetStatusChange(context, timeout, states, count);
}

int32_t PcscEstablishContext(uint32_t scope, const void* reserved1, const void* reserved2,
                             SCARDCONTEXT* context) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.EstablishContext(scope, reserved1, reserved2, context);
}

int32_t PcscReleaseContext(SCARDCONTEXT context) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.ReleaseContext(context);
}

int32_t PcscState(SCARDHANDLE card, uint32_t* state, uint32_t* protocol, uint8_t* atr, uint32_t* atrLength) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.State(card, state, protocol, atr, atrLength);
}

// A card handle belongs to the binding that issued it, so do not carry one across Unbind.
int32_t PcscTransmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                     uint32_t sendLength, SCARD_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                     uint32_t* recvLength) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.Transmit(card, sendPci, sendBuffer, sendLength, recvPci, recvBuffer, recvLength);
}

int32_t PcscListReaders(SCARDCONTEXT context, const char* groups, char* readers, uint32_t* length) {
  if (!PcscBind()) return ScardEReaderUnavailable;
  return g_table.ListReaders(context, groups, readers, length);
}

}  // namespace Pcscbind
