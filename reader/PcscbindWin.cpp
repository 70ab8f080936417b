// winscard.dll: the table by LoadLibrary/GetProcAddress; the T=1 header
// record and SCardFreeMemory through the import library, so the program, like
// the tool always did, needs winscard.dll present to start.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN  // keeps the platform's smart-card header out
#endif
#include "classlib/rtl/Win32.h"

#include "reader/Pcscbind.h"

extern "C" __declspec(dllimport) const Pcscbind::SCARD_IO_REQUEST g_rgSCardT1Pci;
extern "C" __declspec(dllimport) LONG WINAPI SCardFreeMemory(Pcscbind::SCARDCONTEXT context, LPCVOID memory);

namespace Pcscbind::Platform {
namespace {

// Keeps the load-time import of SCardFreeMemory in every program that uses
// the terminal's T=1 record.
LONG(WINAPI* volatile g_linkedFree)(Pcscbind::SCARDCONTEXT, LPCVOID) = &SCardFreeMemory;

template <class F>
void Lookup(HMODULE module, const char* name, F& slot) {
  slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

const char* DefaultLibraryName() {
  return "winscard.dll";
}

void* LoadTable(const char* name, PcscTable& t) {
  HMODULE module = LoadLibraryA(name);
  if (!module) return nullptr;
  Lookup(module, "SCardConnectA", t.Connect);
  Lookup(module, "SCardReconnect", t.Reconnect);
  Lookup(module, "SCardDisconnect", t.Disconnect);
  Lookup(module, "SCardGetStatusChangeA", t.GetStatusChange);
  Lookup(module, "SCardEstablishContext", t.EstablishContext);
  Lookup(module, "SCardReleaseContext", t.ReleaseContext);
  Lookup(module, "SCardControl", t.Control);
  Lookup(module, "SCardState", t.State);
  Lookup(module, "SCardTransmit", t.Transmit);
  Lookup(module, "SCardListReadersA", t.ListReaders);
  Lookup(module, "g_rgSCardT0Pci", t.T0Pci);
  Lookup(module, "g_rgSCardT1Pci", t.T1Pci);
  Lookup(module, "g_rgSCardRawPci", t.RawPci);
  return module;
}

void ReleaseLibrary(void* module) {
  FreeLibrary(static_cast<HMODULE>(module));
}

const SCARD_IO_REQUEST* LinkedT1Pci() {
  (void)g_linkedFree;
  return &g_rgSCardT1Pci;
}

}  // namespace Pcscbind::Platform
