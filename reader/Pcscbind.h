// Run-time binding of the PC/SC resource manager: one table of entry points
// with the resource manager's Windows shapes (32-bit codes and flags,
// pointer-sized handles), bound all or nothing on first use. On Windows the
// entries come from winscard.dll; natively from pcsc-lite, whose own integer
// widths and names are adapted behind the same table. Callers never see which.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define MX_PCSC_API __stdcall
#else
#define MX_PCSC_API
#endif

namespace Pcscbind {

using SCARDCONTEXT = uintptr_t;
using SCARDHANDLE = uintptr_t;

// Reader state record as the "A" functions take it.
struct SCARD_READERSTATEA {
  const char* szReader;
  void* pvUserData;
  uint32_t dwCurrentState;
  uint32_t dwEventState;
  uint32_t cbAtr;
  uint8_t rgbAtr[36];
};

// Protocol control header.
struct SCARD_IO_REQUEST {
  uint32_t dwProtocol;
  uint32_t cbPciLength;
};

// Result codes (32-bit values of the resource manager).
constexpr int32_t ScardSuccess = 0;
constexpr int32_t ScardEInvalidHandle = static_cast<int32_t>(0x80100003u);
constexpr int32_t ScardEInvalidParameter = static_cast<int32_t>(0x80100004u);
constexpr int32_t ScardENoMemory = static_cast<int32_t>(0x80100006u);
constexpr int32_t ScardEInsufficientBuffer = static_cast<int32_t>(0x80100008u);
constexpr int32_t ScardETimeout = static_cast<int32_t>(0x8010000Au);
constexpr int32_t ScardESharingViolation = static_cast<int32_t>(0x8010000Bu);
constexpr int32_t ScardENoSmartcard = static_cast<int32_t>(0x8010000Cu);
constexpr int32_t ScardEProtoMismatch = static_cast<int32_t>(0x8010000Fu);
constexpr int32_t ScardENotTransacted = static_cast<int32_t>(0x80100016u);
constexpr int32_t ScardEReaderUnavailable = static_cast<int32_t>(0x80100017u);
constexpr int32_t ScardENoService = static_cast<int32_t>(0x8010001Du);
constexpr int32_t ScardENoReadersAvailable = static_cast<int32_t>(0x8010002Eu);
constexpr int32_t ScardWUnresponsiveCard = static_cast<int32_t>(0x80100066u);
constexpr int32_t ScardWUnpoweredCard = static_cast<int32_t>(0x80100067u);
constexpr int32_t ScardWResetCard = static_cast<int32_t>(0x80100068u);
constexpr int32_t ScardWRemovedCard = static_cast<int32_t>(0x80100069u);

constexpr uint32_t ScardScopeUser = 0;
constexpr uint32_t ScardShareExclusive = 1;
constexpr uint32_t ScardShareShared = 2;
constexpr uint32_t ScardProtocolT0 = 1;
constexpr uint32_t ScardProtocolT1 = 2;
constexpr uint32_t ScardProtocolRaw = 4;
constexpr uint32_t ScardLeaveCard = 0;
constexpr uint32_t ScardResetCard = 1;
constexpr uint32_t ScardUnpowerCard = 2;
constexpr uint32_t ScardEjectCard = 3;

constexpr uint32_t ScardStateUnaware = 0x0;
constexpr uint32_t ScardStateIgnore = 0x1;
constexpr uint32_t ScardStateChanged = 0x2;
constexpr uint32_t ScardStateUnknown = 0x4;
constexpr uint32_t ScardStateUnavailable = 0x8;
constexpr uint32_t ScardStateEmpty = 0x10;
constexpr uint32_t ScardStatePresent = 0x20;
constexpr uint32_t ScardStateAtrmatch = 0x40;
constexpr uint32_t ScardStateExclusive = 0x80;
constexpr uint32_t ScardStateInuse = 0x100;
constexpr uint32_t ScardStateMute = 0x200;

// Card states of SCardState, numbered as on Windows.
constexpr uint32_t ScardUnknown = 0;
constexpr uint32_t ScardAbsent = 1;
constexpr uint32_t ScardPresent = 2;
constexpr uint32_t ScardSwallowed = 3;
constexpr uint32_t ScardPowered = 4;
constexpr uint32_t ScardNegotiable = 5;
constexpr uint32_t ScardSpecific = 6;

// The binding table, in look-up order; the last three entries are addresses
// of the library's protocol header records.
struct PcscTable {
  int32_t(MX_PCSC_API* Connect)(SCARDCONTEXT context, const char* reader, uint32_t shareMode,
                                uint32_t preferredProtocols, SCARDHANDLE* card, uint32_t* activeProtocol);
  int32_t(MX_PCSC_API* Reconnect)(SCARDHANDLE card, uint32_t shareMode, uint32_t preferredProtocols,
                                  uint32_t initialization, uint32_t* activeProtocol);
  int32_t(MX_PCSC_API* Disconnect)(SCARDHANDLE card, uint32_t disposition);
  int32_t(MX_PCSC_API* GetStatusChange)(SCARDCONTEXT context, uint32_t timeout, SCARD_READERSTATEA* states,
                                        uint32_t count);
  int32_t(MX_PCSC_API* EstablishContext)(uint32_t scope, const void* reserved1, const void* reserved2,
                                         SCARDCONTEXT* context);
  int32_t(MX_PCSC_API* ReleaseContext)(SCARDCONTEXT context);
  int32_t(MX_PCSC_API* Control)(SCARDHANDLE card, uint32_t controlCode, const void* in, uint32_t inLength,
                                void* out, uint32_t outSize, uint32_t* returned);
  int32_t(MX_PCSC_API* State)(SCARDHANDLE card, uint32_t* state, uint32_t* protocol, uint8_t* atr,
                              uint32_t* atrLength);
  int32_t(MX_PCSC_API* Transmit)(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                                 uint32_t sendLength, SCARD_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                                 uint32_t* recvLength);
  int32_t(MX_PCSC_API* ListReaders)(SCARDCONTEXT context, const char* groups, char* readers,
                                    uint32_t* length);
  const SCARD_IO_REQUEST* T0Pci;
  const SCARD_IO_REQUEST* T1Pci;
  const SCARD_IO_REQUEST* RawPci;
};

// 1 when bound (loading the library on the first call), 0 when the library
// or any of its entries is missing; a failed attempt is retried next time.
int PcscBind();

// Forwarders: bind, then call the entry; ScardEReaderUnavailable when unbound.
int32_t PcscConnect(SCARDCONTEXT context, const char* reader, uint32_t shareMode, uint32_t preferredProtocols,
                    SCARDHANDLE* card, uint32_t* activeProtocol);
int32_t PcscReconnect(SCARDHANDLE card, uint32_t shareMode, uint32_t preferredProtocols,
                      uint32_t initialization, uint32_t* activeProtocol);
int32_t PcscDisconnect(SCARDHANDLE card, uint32_t disposition);
int32_t PcscGetStatusChange(SCARDCONTEXT context, uint32_t timeout, SCARD_READERSTATEA* states,
                            uint32_t count);
int32_t PcscEstablishContext(uint32_t scope, const void* reserved1, const void* reserved2,
                             SCARDCONTEXT* context);
int32_t PcscReleaseContext(SCARDCONTEXT context);
int32_t PcscState(SCARDHANDLE card, uint32_t* state, uint32_t* protocol, uint8_t* atr, uint32_t* atrLength);
int32_t PcscTransmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                     uint32_t sendLength, SCARD_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                     uint32_t* recvLength);
int32_t PcscListReaders(SCARDCONTEXT context, const char* groups, char* readers, uint32_t* length);

// The bound table; every entry is null while unbound.
const PcscTable& Table();

// T=1 header record for the terminal's exchanges: on Windows winscard.dll's
// export, linked when the program loads; natively the bound library's.
const SCARD_IO_REQUEST* LinkedT1Pci();

// Library loaded by PcscBind ("winscard.dll", natively "libpcsclite.so.1").
// Tests point it at another library; a bound library stays bound.
void SetLibraryName(const char* name);
// Uses `table` instead of a library until Unbind (tests: a scripted
// resource manager). Every entry must be set.
void InstallTable(const PcscTable& table);
// Forgets the binding; a loaded library is released.
void Unbind();

}  // namespace Pcscbind

namespace Pcscbind::Platform {
// Implemented once per platform: loads `name` and fills `table` all or
// nothing; returns the module handle, or null (nothing stays loaded).
void* LoadTable(const char* name, PcscTable& table);
void ReleaseLibrary(void* module);
const char* DefaultLibraryName();
const SCARD_IO_REQUEST* LinkedT1Pci();
}  // namespace Pcscbind::Platform
